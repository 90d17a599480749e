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

// UTF-16 units one by one in UTF-8's forms, an unpaired surrogate as any other
// unit: the text's lines and names read as in UTF-8, and each unit comes back.
std::string UnitsAsBytes(std::string_view utf16le) {
  std::string bytes;
  bytes.reserve(utf16le.size() * 3 / 2);
  for (std::size_t at = 0; at + 1 < utf16le.size(); at += 2) {
    const auto unit = static_cast<char32_t>(static_cast<unsigned char>(utf16le[at]) |
                                            (static_cast<unsigned char>(utf16le[at + 1]) << 8));
    if (unit < 0x80) {
      bytes += static_cast<char>(unit);
    } else if (unit < 0x800) {
      bytes += static_cast<char>(0xC0 | (unit >> 6));
      bytes += static_cast<char>(0x80 | (unit & 0x3F));
    } else {
      bytes += static_cast<char>(0xE0 | (unit >> 12));
      bytes += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
      bytes += static_cast<char>(0x80 | (unit & 0x3F));
    }
  }
  return bytes;
}

// The units back from whole lines of UnitsAsBytes's text.
std::string BytesAsUnits(std::string_view bytes) {
  std::string utf16le;
  utf16le.reserve(bytes.size() * 2);
  for (std::size_t at = 0; at < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[at]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : 3;
    char32_t unit = length == 1 ? lead : length == 2 ? (lead & 0x1Fu) : (lead & 0x0Fu);
    for (std::size_t i = 1; i < length && at + i < bytes.size(); ++i) {
      unit = (unit << 6) | (static_cast<unsigned char>(bytes[at + i]) & 0x3Fu);
    }
    utf16le += static_cast<char>(unit & 0xFF);
    utf16le += static_cast<char>((unit >> 8) & 0xFF);
    at += length;
  }
  return utf16le;
}

// The lines of a text without a byte-order mark, without the product's.
std::string LinesWithoutProduct(std::string_view listText, std::string_view name) {
  std::string result;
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

} // namespace

std::string WithoutProduct(std::string_view listText, std::string_view name) {
  // A UTF-8 byte-order mark stays in front of whatever follows it.
  if (listText.starts_with(kUtf8Mark)) {
    return std::string(kUtf8Mark) + LinesWithoutProduct(listText.substr(kUtf8Mark.size()), name);
  }
  return LinesWithoutProduct(listText, name);
}

std::string ListWithoutProduct(std::string_view fileBytes, std::string_view name) {
  if (ProfileEncodingOf(fileBytes) != ProfileEncoding::Utf16Le) {
    return WithoutProduct(fileBytes, name); // ANSI and UTF-8 agree with ASCII in every byte that counts
  }
  const std::string_view units = fileBytes.substr(kUtf16LeMark.size());
  const std::string_view oddByte = units.substr(units.size() - units.size() % 2);
  return std::string(kUtf16LeMark) + BytesAsUnits(LinesWithoutProduct(UnitsAsBytes(units), name)) +
         std::string(oddByte);
}

bool IsBlankList(std::string_view listText) {
  constexpr std::string_view kBlanks = " \t\r\n";
  if (ProfileEncodingOf(listText) != ProfileEncoding::Utf16Le) {
    if (listText.starts_with(kUtf8Mark)) {
      listText.remove_prefix(kUtf8Mark.size());
    }
    return listText.find_first_not_of(kBlanks) == std::string_view::npos;
  }
  // Unit by unit: a unit such as U+0A0D is made of blank bytes but is no blank.
  listText.remove_prefix(kUtf16LeMark.size());
  if (listText.size() % 2 != 0) {
    return false;
  }
  for (std::size_t at = 0; at < listText.size(); at += 2) {
    if (listText[at + 1] != '\0' || kBlanks.find(listText[at]) == std::string_view::npos) {
      return false;
    }
  }
  return true;
}

} // namespace tarvello
