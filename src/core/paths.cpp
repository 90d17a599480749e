#include "core/paths.h"

#include <algorithm>

namespace tarvello {

std::string IncludeBackslash(std::string_view path) {
  std::string result(path);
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
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

std::string LongPathName(std::string_view path, DirectorySearch &search) {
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
    const bool last = next == std::string_view::npos || next + 1 >= path.size();
    const std::size_t end = next == std::string_view::npos ? path.size() : next;
    const std::string component(path.substr(start, end - start));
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
    if (next == std::string_view::npos) {
      return accumulator + entry->name;
    }
    return {}; // a file where a folder is expected
  }
}

std::string FolderPart(std::string_view path) {
  const std::size_t cut = path.find_last_of("\\:");
  return cut == std::string_view::npos ? std::string() : std::string(path.substr(0, cut + 1));
}

std::string FileNamePart(std::string_view path) {
  const std::size_t cut = path.rfind('\\');
  return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

std::string TempRecordingFile(std::string_view programDir) {
  return std::string(programDir) + std::string(kTempRecordingName);
}

} // namespace tarvello
