#include "core/save_names.h"

#include <algorithm>

namespace tarvello {

std::size_t Utf16Length(std::string_view text) {
  std::size_t units = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte & 0xC0) != 0x80) {
      units += byte >= 0xF0 ? 2 : 1; // a four-byte sequence needs a surrogate pair
    }
  }
  return units;
}

namespace {

bool HasDriveLetter(std::string_view path) {
  const char letter = path.empty() ? '\0' : path.front();
  return path.size() > 1 && path[1] == ':' &&
         ((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z'));
}

} // namespace

bool InitialFolderFits(std::string_view folder) { return Utf16Length(folder) + 2 + 1 <= kDialogPathLimit; }

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): folder, name, extension: the order they join in
bool TypedNameFits(std::string_view currentFolder, std::string_view typed, std::string_view extension) {
  if (typed.empty()) {
    return true;
  }
  std::size_t built = Utf16Length(typed);
  const bool relative = typed.front() != '\\' && !(typed.size() > 1 && typed[1] == ':');
  if (relative) {
    built += Utf16Length(currentFolder);
    if (currentFolder.empty() || currentFolder.back() != '\\') {
      ++built;
    }
  } else if (!HasDriveLetter(typed)) {
    built += 2; // a rooted name without a drive letter keeps the current folder's
  }
  // The extension is counted even when the name has one: the check errs on the safe side.
  return built + Utf16Length(extension) + 1 <= kDialogPathLimit;
}

std::string NameForType(std::string_view lastName, std::string_view lastExtension,
                        std::string_view extension) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  const bool endsInLast = !lastExtension.empty() && lastName.size() > lastExtension.size() &&
                          std::equal(lastExtension.begin(), lastExtension.end(),
                                     lastName.end() - static_cast<std::ptrdiff_t>(lastExtension.size()),
                                     [&](char a, char b) { return lower(a) == lower(b); });
  if (!endsInLast) {
    return std::string(lastName);
  }
  return std::string(lastName.substr(0, lastName.size() - lastExtension.size())) + std::string(extension);
}

} // namespace tarvello
