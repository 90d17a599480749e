#include "core/product_list.h"

#include "core/paths.h"

#include <exception>
#include <optional>
#include <vector>

namespace tarvello {

std::string LastRunText(const LocalDateTime &when, RegionalClock &clock) {
  std::string text = clock.ShortDate(when);
  if (when.hour != 0 || when.minute != 0 || when.second != 0) {
    text += ' ';
    text += clock.LongTime(when);
  }
  return text;
}

namespace {

void WriteEntry(const ProductEntry &product, const ProductListContext &context) {
  ProfileStore &profile = context.profile;
  const std::string &file = kProductListFile;
  const std::string section = "Software." + product.name;

  const std::string previousFolder = profile.ReadString(file, section, "FilePath", "");
  const std::string previousRun = profile.ReadString(file, section, "LastRun", "");

  profile.WriteString(file, product.listApplication ? "Software" : "HiddenSoftware", product.name, "");
  profile.WriteString(file, section, "Version", product.version);
  profile.WriteString(file, section, "Hint", product.hint);
  profile.WriteString(file, section, "AcceptUsername", SwitchText(product.acceptUsername));
  profile.WriteString(file, section, "AcceptPassword", SwitchText(product.acceptPassword));
  profile.WriteString(file, section, "AcceptFilename", SwitchText(product.acceptFilename));
  profile.WriteString(file, section, "ListApplication", SwitchText(product.listApplication));
  profile.WriteString(file, section, "FilePath", context.programDir);
  profile.WriteString(file, "AllSoftware", product.name, "");

  if (!previousFolder.empty() && !SameTextAscii(previousFolder, context.programDir)) {
    profile.WriteString(file, section, "OldPath", previousFolder);
    profile.WriteString(file, section, "OldPathDate", previousRun);
  }

  profile.WriteString(file, section, "LastRun", LastRunText(context.clock.Now(), context.clock));
}

} // namespace

void RegisterProduct(const ProductEntry &product, const ProductListContext &context) {
  try {
    WriteEntry(product, context);
  } catch (const std::exception &error) {
    context.marker.RecordLastError(error.what());
  }
  context.files.OpenFileAccess(context.windowsDir + kProductListFile, AccessLevel::Modify);
}

} // namespace tarvello

namespace tarvello {

namespace {

// One line of the file, with its line end kept.
struct ListLine {
  std::string_view text; // as stored, line end included
  std::string_view body; // without the line end
};

std::vector<ListLine> SplitLines(std::string_view text) {
  std::vector<ListLine> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::size_t length = end == std::string_view::npos ? text.size() : end + 1;
    std::string_view body = text.substr(0, end == std::string_view::npos ? text.size() : end);
    if (!body.empty() && body.back() == '\r') {
      body.remove_suffix(1);
    }
    lines.push_back({text.substr(0, length), body});
    text.remove_prefix(length);
  }
  return lines;
}

// The section a header line opens, or nothing for any other line.
std::optional<std::string_view> SectionOf(std::string_view body) {
  const std::string_view line = TrimBlanks(body);
  if (line.empty() || line.front() != '[') {
    return std::nullopt;
  }
  const std::size_t close = line.find(']');
  return TrimBlanks(line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
}

// The key of a key line; nothing for blank lines and comments.
std::optional<std::string_view> KeyOf(std::string_view body) {
  const std::string_view line = TrimBlanks(body);
  if (line.empty() || line.front() == ';') {
    return std::nullopt;
  }
  return TrimBlanks(line.substr(0, line.find('=')));
}

bool IsListingSection(std::string_view section) {
  return SameTextAscii(section, "Software") || SameTextAscii(section, "HiddenSoftware") ||
         SameTextAscii(section, "AllSoftware");
}

} // namespace

std::string WithoutProduct(std::string_view listText, std::string_view name) {
  // A UTF-8 byte-order mark stays in front of whatever follows it.
  std::string result;
  if (listText.starts_with(kUtf8Mark)) {
    result = kUtf8Mark;
    listText.remove_prefix(kUtf8Mark.size());
  }
  const std::string ownSection = "Software." + std::string(name);
  const std::vector<ListLine> lines = SplitLines(listText);

  // Section by section: the lines before the first header form a section of their own.
  std::size_t at = 0;
  while (at < lines.size()) {
    const std::optional<std::string_view> section = SectionOf(lines[at].body);
    std::size_t end = at + 1;
    while (end < lines.size() && !SectionOf(lines[end].body)) {
      ++end;
    }
    if (section && SameTextAscii(*section, ownSection)) {
      at = end; // the product's own section goes whole
      continue;
    }
    std::string kept;
    bool removedKey = false;
    bool keptKey = false;
    for (std::size_t i = at; i < end; ++i) {
      const std::optional<std::string_view> key = i == at && section ? std::nullopt : KeyOf(lines[i].body);
      if (section && key && IsListingSection(*section) && SameTextAscii(*key, name)) {
        removedKey = true;
        continue;
      }
      keptKey = keptKey || key.has_value();
      kept += lines[i].text;
    }
    // A listing section that this product alone was in goes with it.
    if (!(removedKey && !keptKey)) {
      result += kept;
    }
    at = end;
  }
  return result;
}

bool IsBlankList(std::string_view listText) {
  for (const std::string_view mark : {kUtf8Mark, kUtf16LeMark}) {
    if (listText.starts_with(mark)) {
      listText.remove_prefix(mark.size());
    }
  }
  // In UTF-16 every blank is one of these bytes followed by a zero byte.
  return listText.find_first_not_of(std::string_view(" \t\r\n\0", 5)) == std::string_view::npos;
}

} // namespace tarvello
