/*
 * Makes the names of temporary files and picks out, from a note's text, the paths that carry such
 * a name. Maker and checker share the prefix and extension constants, so changing one changes
 * both, and files named the old way are no longer recognised. A line of the note must pass the
 * path form, the control characters and the name check to be kept.
 */
#include "core/take/unfinished_saves.h"

#include "core/paths.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace tarvello::take {

namespace {

constexpr std::string_view kPrefix = "~tv";
constexpr std::string_view kExtension = ".tmp";

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

bool IsFullPath(std::string_view path) {
  const bool drive = path.size() >= 3 &&
                     ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) &&
                     path.substr(1, 2) == ":\\";
  return drive || path.starts_with("\\\\");
}

// A NUL would end the name where the system reads it, before the checked file
// name; other control characters have no place in a path we make.
bool HasControlCharacter(std::string_view text) {
  return std::ranges::any_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

} // namespace

std::string TemporarySaveName(std::string_view folder, std::initializer_list<unsigned> parts) {
  std::string name(folder);
  name += kPrefix;
  for (const unsigned part : parts) {
    // Two digits for each byte hold the largest unsigned, so to_chars cannot run out of room and
    // its error code needs no look.
    std::array<char, 2 * sizeof(unsigned)> digits{};
    // Lower-case digits without padding: parts 26 and 2 give "~tv1a2.tmp".
    auto *const end = std::to_chars(digits.data(), digits.data() + digits.size(), part, 16).ptr;
    name.append(digits.data(), end);
  }
  name += kExtension;
  return name;
}

bool IsOwnTemporaryName(std::string_view path) {
  const std::string name = FileNamePart(path);
  const std::string_view view = name;
  // Longer than both ends together means at least one digit between: "~tv.tmp" is refused. This
  // test comes first because the subtractions after it would wrap on a shorter name.
  if (view.size() <= kPrefix.size() + kExtension.size() || !view.starts_with(kPrefix) ||
      !SameTextAscii(view.substr(view.size() - kExtension.size()), kExtension)) {
    return false;
  }
  return std::ranges::all_of(view.substr(kPrefix.size(), view.size() - kPrefix.size() - kExtension.size()),
                             IsHexDigit);
}

std::string UnfinishedSavesNoteText(std::string_view temporary) { return std::string(temporary) + "\r\n"; }

std::vector<std::string> NotedTemporaryFiles(std::string_view noteText) {
  std::vector<std::string> files;
  while (!noteText.empty()) {
    // Without a line feed find gives npos, and min turns that into the rest of the text.
    const std::size_t end = std::min(noteText.find('\n'), noteText.size());
    std::string_view line = noteText.substr(0, end);
    // A last line "abc" without a line feed has end 3; the cap removes 3, not 4, as remove_prefix
    // past the end is undefined.
    noteText.remove_prefix(std::min(end + 1, noteText.size()));
    if (line.ends_with('\r')) {
      line.remove_suffix(1);
    }
    if (IsFullPath(line) && !HasControlCharacter(line) && IsOwnTemporaryName(line)) {
      files.emplace_back(line);
    }
  }
  return files;
}

} // namespace tarvello::take
