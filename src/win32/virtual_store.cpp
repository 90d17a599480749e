#include "win32/virtual_store.h"

#include "core/paths.h"
#include "win32/acl.h"
#include "win32/app_paths.h"
#include "win32/unicode.h"

#include <shlobj.h>

namespace tarvello::win32 {

namespace {

bool IsFolder(const std::wstring &path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Creates the folder and those above it that are missing.
// NOLINTNEXTLINE(misc-no-recursion): one call for each missing level of the path, no deeper
bool MakeFolders(const std::wstring &folder) {
  if (folder.empty() || IsFolder(folder)) {
    return true;
  }
  const std::size_t cut = folder.find_last_of(L'\\');
  if (cut != std::wstring::npos && cut > 2 && !MakeFolders(folder.substr(0, cut))) {
    return false;
  }
  return CreateDirectoryW(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

class Win32VirtualStoreFiles final : public VirtualStoreFiles {
public:
  bool Exists(const std::string &path) override {
    const DWORD attributes = GetFileAttributesW(Widen(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  }

  // Whatever it meets, the error of the refused write stays the one reported.
  bool PrepareCopy(const std::string &original, const std::string &copy) override {
    const LastErrorKeeper refusal;
    const std::wstring wideCopy = Widen(copy);
    if (!MakeFolders(wideCopy.substr(0, wideCopy.find_last_of(L'\\')))) {
      return false;
    }
    return !Exists(original) || CopyFileW(Widen(original).c_str(), wideCopy.c_str(), FALSE);
  }
};

} // namespace

std::string UserVirtualStoreFolder() {
  // The system names the folder in the environment of every user process;
  // asking the shell instead would load it at start-up just for this.
  wchar_t folder[MAX_PATH] = {};
  const DWORD length = GetEnvironmentVariableW(L"LOCALAPPDATA", folder, MAX_PATH);
  if ((length == 0 || length >= MAX_PATH) &&
      FAILED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder))) {
    return {};
  }
  std::string path = Narrow(folder);
  if (!path.empty() && path.back() == '\\') {
    path.pop_back();
  }
  return path + "\\VirtualStore";
}

bool RefusedForRights(DWORD error, const std::string &path) {
  // A folder in the file's place also gives "access denied": no copy helps there.
  return (error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT) && !IsFolder(Widen(path));
}

WriteResult FailedWrite(const std::string &path) {
  const LastErrorKeeper failure;
  return RefusedForRights(failure.Error(), path) ? WriteResult::RefusedForRights : WriteResult::Failed;
}

VirtualStore ProgramFileStore() {
  static Win32VirtualStoreFiles files;
  static const std::string root = UserVirtualStoreFolder();
  return VirtualStore(root, {Paths().programDir, MarkerDir(), Paths().windowsDir}, files);
}

std::string LocateFile(const std::string &path) { return ProgramFileStore().Locate(path); }

UniqueFile CreateFileForWriting(const std::string &path, DWORD access, DWORD share, DWORD disposition) {
  // Every step after a failed attempt keeps its error: it is the one left.
  UniqueFile file;
  ProgramFileStore().Write(path, [&](const std::string &target) {
    file = UniqueFile(CreateFileW(Widen(target).c_str(), access, share, nullptr, disposition,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    return file ? WriteResult::Written : FailedWrite(target);
  });
  return file;
}

} // namespace tarvello::win32
