// The maker's shared product list: any bytes in Quenlow.ini (ANSI, UTF-8 or
// UTF-16LE, with or without a byte-order mark), as removing the product
// rewrites them.
#include "core/paths.h"
#include "core/product_list.h"
#include "fuzz_rule.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using tarvello::fuzz::Require;

constexpr std::string_view kProduct = "Tarvello";

// A file's characters, one per unit of its encoding (a byte, or a UTF-16LE unit
// after the mark); an odd last byte of UTF-16 text stays apart.
struct Units {
  std::u16string text;
  std::string oddByte;
};

Units UnitsOf(std::string_view bytes, bool utf16) {
  Units units;
  if (!utf16) {
    if (bytes.starts_with(tarvello::kUtf8Mark)) {
      bytes.remove_prefix(tarvello::kUtf8Mark.size());
    }
    for (const char c : bytes) {
      units.text += static_cast<char16_t>(static_cast<unsigned char>(c));
    }
    return units;
  }
  bytes.remove_prefix(tarvello::kUtf16LeMark.size());
  for (std::size_t at = 0; at + 1 < bytes.size(); at += 2) {
    units.text += static_cast<char16_t>(static_cast<unsigned char>(bytes[at]) |
                                        (static_cast<unsigned char>(bytes[at + 1]) << 8));
  }
  units.oddByte = bytes.substr(bytes.size() - bytes.size() % 2);
  return units;
}

std::vector<std::u16string> Lines(std::u16string_view text) {
  std::vector<std::u16string> lines;
  while (!text.empty()) {
    const std::size_t end = text.find(u'\n');
    const std::size_t length = end == std::u16string_view::npos ? text.size() : end + 1;
    lines.emplace_back(text.substr(0, length));
    text.remove_prefix(length);
  }
  return lines;
}

// A line as the profile functions read its structure: names are ASCII, so any
// other unit stands in as a byte that is no letter.
std::string Structure(std::u16string_view line) {
  std::string text;
  for (const char16_t unit : line) {
    text += unit < 0x80 ? static_cast<char>(unit) : '\x80';
  }
  // Lines end in "\r\n" or "\n".
  if (text.ends_with('\n')) {
    text.pop_back();
  }
  if (text.ends_with('\r')) {
    text.pop_back();
  }
  return std::string(tarvello::TrimBlanks(text));
}

std::string SectionName(const std::string &line) {
  const std::size_t close = line.find(']');
  return std::string(tarvello::TrimBlanks(
      std::string_view(line).substr(1, close == std::string::npos ? line.npos : close - 1)));
}

// The key lines of the file, and whether one of them, or a section, is the product's.
struct Entries {
  std::vector<std::u16string> otherKeys;
  bool hasProduct = false;
};

Entries EntriesOf(const std::vector<std::u16string> &lines) {
  Entries entries;
  std::string section;
  for (const std::u16string &line : lines) {
    const std::string structure = Structure(line);
    if (structure.starts_with('[')) {
      section = SectionName(structure);
      entries.hasProduct =
          entries.hasProduct || tarvello::SameTextAscii(section, "Software." + std::string(kProduct));
      continue;
    }
    if (structure.empty() || structure.starts_with(';')) {
      continue;
    }
    const bool listing = tarvello::SameTextAscii(section, "Software") ||
                         tarvello::SameTextAscii(section, "HiddenSoftware") ||
                         tarvello::SameTextAscii(section, "AllSoftware");
    const std::string key(tarvello::TrimBlanks(std::string_view(structure).substr(0, structure.find('='))));
    const bool own = tarvello::SameTextAscii(section, "Software." + std::string(kProduct)) ||
                     (listing && tarvello::SameTextAscii(key, kProduct));
    entries.hasProduct = entries.hasProduct || own;
    if (!own) {
      entries.otherKeys.push_back(line);
    }
  }
  return entries;
}

// Whether `part` is `whole` with some of its elements left out, in order.
bool IsSubsequence(const std::vector<std::u16string> &part, const std::vector<std::u16string> &whole) {
  std::size_t at = 0;
  for (const std::u16string &element : whole) {
    if (at < part.size() && part[at] == element) {
      ++at;
    }
  }
  return at == part.size();
}

bool IsBlankText(const Units &units) {
  return units.oddByte.empty() && units.text.find_first_not_of(u" \t\r\n", 0) == std::u16string::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string_view file(reinterpret_cast<const char *>(data), size);
  const bool utf16 = tarvello::ProfileEncodingOf(file) == tarvello::ProfileEncoding::Utf16Le;
  const std::string rest = tarvello::ListWithoutProduct(file, kProduct);

  Require(tarvello::ProfileEncodingOf(rest) == tarvello::ProfileEncodingOf(file) || rest.empty(),
          "the list keeps its encoding");
  const Units before = UnitsOf(file, utf16);
  const Units after = UnitsOf(rest, utf16);
  Require(after.oddByte == before.oddByte, "an odd last byte stays");
  const std::vector<std::u16string> linesBefore = Lines(before.text);
  const std::vector<std::u16string> linesAfter = Lines(after.text);
  Require(IsSubsequence(linesAfter, linesBefore),
          "every line left is a line of the list, unchanged and in order");

  const Entries entriesBefore = EntriesOf(linesBefore);
  const Entries entriesAfter = EntriesOf(linesAfter);
  Require(!entriesAfter.hasProduct, "no entry of the product is left");
  Require(entriesAfter.otherKeys == entriesBefore.otherKeys, "every other product's entry stays");
  Require(entriesBefore.hasProduct || rest == file, "a list without the product stays as it was");
  Require(tarvello::ListWithoutProduct(rest, kProduct) == rest,
          "taking the product out twice changes nothing");
  Require(tarvello::IsBlankList(rest) == IsBlankText(after),
          "a list counts as blank when it holds only blanks");
  return 0;
}
