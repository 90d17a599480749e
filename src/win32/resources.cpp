#include "win32/resources.h"

#include "core/errors.h"
#include "win32/acl.h"
#include "win32/handles.h"
#include "win32/unicode.h"
#include "win32/virtual_store.h"

#include <windows.h>

namespace tarvello::win32 {

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): name, type, path: the resource functions' order
bool ExtractResourceToFile(const std::string &name, const std::string &type, const std::string &path,
                           unsigned long *error) {
  const auto failedWith = [error](DWORD code) {
    if (error != nullptr) {
      *error = code;
    }
  };
  failedWith(ERROR_SUCCESS);
  // Resource names and types given as strings are matched without regard to case.
  HRSRC resource = FindResourceW(nullptr, Widen(name).c_str(), Widen(type).c_str());
  if (resource == nullptr) {
    return false;
  }
  HGLOBAL loaded = LoadResource(nullptr, resource);
  const void *bytes = loaded ? LockResource(loaded) : nullptr;
  const DWORD size = SizeofResource(nullptr, resource);
  if (bytes == nullptr) {
    return false;
  }

  UniqueFile file = CreateFileForWriting(path, GENERIC_WRITE, 0, CREATE_ALWAYS);
  if (!file) {
    failedWith(GetLastError());
    RecordLastError("Unable to create Resource " + path);
    return false;
  }
  DWORD written = 0;
  if (!WriteFile(file.Get(), bytes, size, &written, nullptr) || written != size) {
    const DWORD code = GetLastError();
    failedWith(code != ERROR_SUCCESS ? code : ERROR_DISK_FULL); // a short write: no room left
    throw Error("Unable to write " + path);
  }
  file.Reset();
  OpenFileAccess(path, AccessLevel::Modify); // the machine's other users rewrite it too
  return true;
}

} // namespace tarvello::win32
