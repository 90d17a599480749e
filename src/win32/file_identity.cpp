#include "win32/file_identity.h"

#include "win32/handles.h"
#include "win32/unicode.h"

#include <windows.h>

#include <optional>

namespace tarvello::win32 {

namespace {

std::optional<BY_HANDLE_FILE_INFORMATION> Identity(const std::string &path) {
  // No access asked: only the file's identity is read, so a file that another
  // program holds without sharing can still be told apart.
  const UniqueFile file(CreateFileW(Widen(path).c_str(), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  BY_HANDLE_FILE_INFORMATION info{};
  if (!file || !GetFileInformationByHandle(file.Get(), &info)) {
    return std::nullopt;
  }
  return info;
}

} // namespace

bool SameFile(const std::string &a, const std::string &b) {
  if (a == b) {
    return true;
  }
  const auto ia = Identity(a);
  const auto ib = Identity(b);
  return ia && ib && ia->dwVolumeSerialNumber == ib->dwVolumeSerialNumber &&
         ia->nFileIndexHigh == ib->nFileIndexHigh && ia->nFileIndexLow == ib->nFileIndexLow;
}

} // namespace tarvello::win32
