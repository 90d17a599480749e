#include "core/save_names.h"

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

} // namespace tarvello
