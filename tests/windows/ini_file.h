#pragma once
// Reads an ini file as stored on disk, to check what the profile functions wrote
// without going through them.

#include "core/product_list.h"
#include "win32/unicode.h"

#include <windows.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace tarvello::testing {

struct IniLine {
  std::string section;
  std::string key;
  std::string value;
  bool operator==(const IniLine &) const = default;
};

// How a line shows in a failed expectation.
inline void PrintTo(const IniLine &line, std::ostream *out) {
  *out << "[" << line.section << "] " << line.key << "=" << line.value;
}

// The file's text: as stored, or in UTF-8 when it is UTF-16LE with its mark.
inline std::optional<std::string> ReadIniText(const std::wstring &path) {
  std::ifstream file{std::filesystem::path(path), std::ios::binary};
  if (!file) {
    return std::nullopt;
  }
  std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (bytes.starts_with("\xFF\xFE")) {
    std::wstring wide((bytes.size() - 2) / sizeof(wchar_t), L'\0');
    std::memcpy(wide.data(), bytes.data() + 2, wide.size() * sizeof(wchar_t));
    return win32::Narrow(wide);
  }
  return bytes;
}

// Every key line in file order; nothing when the file cannot be read.
inline std::optional<std::vector<IniLine>> ReadIniLines(const std::wstring &path) {
  const auto text = ReadIniText(path);
  if (!text) {
    return std::nullopt;
  }
  std::istringstream in{*text};
  std::vector<IniLine> lines;
  std::string section;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    if (line.empty() || line.front() == ';') {
      continue;
    }
    if (line.front() == '[' && line.back() == ']') {
      section = line.substr(1, line.size() - 2);
      continue;
    }
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) {
      lines.push_back({section, line, ""});
    } else {
      lines.push_back({section, line.substr(0, equals), line.substr(equals + 1)});
    }
  }
  return lines;
}

// Every key line in file order; none when the file cannot be read.
inline std::vector<IniLine> Lines(const std::wstring &path) {
  auto lines = ReadIniLines(path);
  return lines ? *lines : std::vector<IniLine>{};
}

// The maker's shared product list in the Windows folder.
inline std::wstring ProductListPath() {
  wchar_t folder[MAX_PATH + 1] = {};
  GetWindowsDirectoryW(folder, MAX_PATH + 1);
  return std::wstring(folder) + L"\\" + win32::Widen(kProductListFile);
}

// The lines of one section, in file order.
inline std::vector<IniLine> SectionLines(const std::vector<IniLine> &lines, const std::string &section) {
  std::vector<IniLine> found;
  for (const auto &line : lines) {
    if (line.section == section) {
      found.push_back(line);
    }
  }
  return found;
}

// The value of one key; nothing when it is absent.
inline std::optional<std::string> IniValue(const std::vector<IniLine> &lines, const std::string &section,
                                           const std::string &key) {
  for (const auto &line : lines) {
    if (line.section == section && line.key == key) {
      return line.value;
    }
  }
  return std::nullopt;
}

inline void WriteTextFile(const std::wstring &path, const std::string &text) {
  std::ofstream out{std::filesystem::path(path), std::ios::binary | std::ios::trunc};
  out << text;
}

inline std::string ReadTextFile(const std::wstring &path) {
  std::ifstream in{std::filesystem::path(path), std::ios::binary};
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace tarvello::testing
