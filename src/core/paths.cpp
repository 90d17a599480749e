/*
 * Cuts, compares, trims and shortens path texts. The work is done on strings alone, except in
 * LongPathName, which looks names up through the DirectorySearch it is given. No state is kept
 * between calls. WithPathFitted measures the texts around a path and leaves the rest of the limit
 * to ShortenedInTheMiddle; both count UTF-8 characters, not bytes, by way of CharacterStarts.
 */
#include "core/paths.h"

#include <algorithm>
#include <vector>

namespace tarvello {

std::string IncludeBackslash(std::string_view path) {
  std::string result(path);
  // An empty path stays empty: a lone backslash would name the root of the current drive.
  if (!result.empty() && result.back() != '\\') {
    result += '\\';
  }
  return result;
}

std::string AsciiLower(std::string_view text) {
  std::string result(text);
  std::ranges::transform(result, result.begin(), [](char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return result;
}

std::string AsciiUpper(std::string_view text) {
  std::string result(text);
  std::ranges::transform(result, result.begin(), [](char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  });
  return result;
}

bool SameTextAscii(std::string_view a, std::string_view b) { return AsciiLower(a) == AsciiLower(b); }

std::string_view TrimBlanks(std::string_view text) {
  constexpr std::string_view kBlanks = " \t";
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) {
    return {};
  }
  // The view points into the caller's text, which must outlive it.
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

std::string LongPathName(std::string_view path, DirectorySearch &search) {
  // Relative paths and network shares end here, as does "C:" alone.
  if (path.size() < 3 || path.find(":\\") != 1) {
    return {};
  }
  if (path.size() == 3) {
    return AsciiUpper(path);
  }
  std::string accumulator = AsciiUpper(path.substr(0, 3));
  std::size_t start = 3; // zero-based index of the next component
  for (;;) {
    const std::size_t next = path.find('\\', start);
    // A backslash at the very end starts no further component: in "c:\music\" the last one is
    // "music".
    const bool last = next == std::string_view::npos || next + 1 >= path.size();
    const std::size_t end = next == std::string_view::npos ? path.size() : next;
    const std::string component(path.substr(start, end - start));
    // Each search builds on the names already expanded: once "progra~1" is found as "Program
    // Files", the next search starts with "C:\Program Files\".
    const auto entry = search.FindFirst(accumulator + component);
    if (!entry) {
      return {};
    }
    if (entry->isFolder) {
      accumulator += entry->name;
      accumulator += '\\';
      if (last) {
        return accumulator;
      }
      start = end + 1;
      continue;
    }
    // A file counts only with no backslash after it: "c:\a.txt\" gives "".
    if (next == std::string_view::npos) {
      return accumulator + entry->name;
    }
    return {}; // a file where a folder is expected
  }
}

std::string FolderPart(std::string_view path) {
  // A colon cuts too, so "C:a.txt" gives "C:"; FileNamePart cuts at backslashes alone.
  const std::size_t cut = path.find_last_of("\\:");
  return cut == std::string_view::npos ? std::string() : std::string(path.substr(0, cut + 1));
}

std::string FileNamePart(std::string_view path) {
  const std::size_t cut = path.rfind('\\');
  return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

namespace {

// Where each UTF-8 character of `text` starts, then the text's end.
std::vector<std::size_t> CharacterStarts(std::string_view text) {
  std::vector<std::size_t> starts;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) {
      starts.push_back(at);
    }
  }
  // The extra entry makes starts[count] valid and is why callers subtract 1; an empty text has 0
  // characters.
  starts.push_back(text.size());
  return starts;
}

std::size_t CharacterCount(std::string_view text) { return CharacterStarts(text).size() - 1; }

} // namespace

std::string ShortenedInTheMiddle(std::string_view path, std::size_t maxCharacters) {
  constexpr std::string_view kEllipsis = "...";
  const std::vector<std::size_t> starts = CharacterStarts(path);
  const std::size_t count = starts.size() - 1;
  if (count <= maxCharacters) {
    return std::string(path);
  }
  if (maxCharacters <= kEllipsis.size()) {
    return std::string(path.substr(0, starts[maxCharacters])); // no room to show both ends
  }
  const std::size_t room = maxCharacters - kEllipsis.size();
  // The start: the root and the first folder ("C:\Users\"), when they take a
  // third of the room at most; else as much of them as does.
  std::size_t head = room / 3;
  const std::size_t firstFolderEnd = path.find('\\', std::min<std::size_t>(path.size(), 3));
  if (firstFolderEnd != std::string_view::npos) {
    // Counts the characters up to and including that backslash. For "C:\Users\..." cut to 30, room
    // is 27, a third is 9 and the folder ends after 9, so head is 9 and 18 are left for the end.
    const auto ends = std::upper_bound(starts.begin(), starts.end(), firstFolderEnd);
    head = std::min(head, static_cast<std::size_t>(ends - starts.begin()));
  }
  // The end: the rest of the room, from a backslash within it when there is one.
  std::size_t tail = starts[count - (room - head)];
  // Searching forward can only shorten the end, so the limit still holds. A backslash that closes
  // the path is not used, as nothing but itself would remain.
  const std::size_t folderStart = path.find('\\', tail);
  if (folderStart != std::string_view::npos && folderStart + 1 < path.size()) {
    tail = folderStart;
  }
  return std::string(path.substr(0, starts[head])) + std::string(kEllipsis) + std::string(path.substr(tail));
}

std::string WithPathFitted(std::string_view before, std::string_view path, std::string_view after,
                           std::size_t maxCharacters) {
  const std::size_t around = CharacterCount(before) + CharacterCount(after);
  // The test keeps the unsigned subtraction from wrapping round. With a limit of 256 and 56
  // characters around it, the path gets 200.
  const std::size_t room = maxCharacters > around ? maxCharacters - around : 0;
  return std::string(before) + ShortenedInTheMiddle(path, room) + std::string(after);
}

// Nothing is put between the two, so programDir must already end with a backslash.
std::string TempRecordingFile(std::string_view programDir) {
  return std::string(programDir) + std::string(kTempRecordingName);
}

} // namespace tarvello
