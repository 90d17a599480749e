/*
 * Works out where the program and the system folders are and keeps the answer for the run.
 * ComputeAppPaths() passes the module's path and two system folders through LongPathName() with
 * one shared search object, whose stored answers spare repeated disk searches. Paths() gives empty
 * strings until InitAppPaths() has run.
 */
#include "win32/app_paths.h"

#include "win32/handles.h"
#include "win32/unicode.h"

#include <windows.h>

#include <array>

namespace tarvello::win32 {

std::optional<DirectoryEntry> Win32DirectorySearch::FindFirst(const std::string &path) {
  // Misses are stored too, so a file created after the first question stays unseen by this object.
  if (const auto known = answered_.find(path); known != answered_.end()) {
    return known->second;
  }
  WIN32_FIND_DATAW data{};
  const UniqueFind search(FindFirstFileW(Widen(path).c_str(), &data));
  std::optional<DirectoryEntry> found;
  if (search) {
    found = DirectoryEntry{Narrow(data.cFileName), (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0};
  }
  answered_.emplace(path, found);
  return found;
}

namespace {

constexpr DWORD kClassicPathBuffer = MAX_PATH + 1;

template <typename Query> std::string SystemFolder(Query query) {
  std::array<wchar_t, kClassicPathBuffer> buffer{};
  const UINT length = query(buffer.data(), kClassicPathBuffer);
  // For a folder that does not fit, the call returns the size it needs, which the second test
  // catches.
  if (length == 0 || length >= kClassicPathBuffer) {
    return {};
  }
  return IncludeBackslash(Narrow(buffer.data()));
}

AppPaths g_paths;

} // namespace

std::string ModuleFileName() {
  std::array<wchar_t, kClassicPathBuffer> buffer{};
  const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), kClassicPathBuffer);
  if (length == 0 || length >= kClassicPathBuffer) {
    return {};
  }
  return Narrow(std::wstring_view(buffer.data(), length));
}

AppPaths ComputeAppPaths() {
  Win32DirectorySearch search;
  const std::string module = ModuleFileName();
  AppPaths paths;
  paths.exeFileName = FileNamePart(LongPathName(module, search));
  // C:\Tools\app.exe has its last backslash at 8, so the first 9 characters, C:\Tools\, are the
  // folder.
  const std::size_t lastBackslash = module.rfind('\\');
  const std::string folder =
      lastBackslash == std::string::npos ? std::string() : module.substr(0, lastBackslash + 1);
  paths.programDir = LongPathName(IncludeBackslash(folder), search);
  paths.windowsDir = LongPathName(SystemFolder(GetWindowsDirectoryW), search);
  paths.systemDir = LongPathName(SystemFolder(GetSystemDirectoryW), search);
  return paths;
}

void InitAppPaths() { g_paths = ComputeAppPaths(); }

const AppPaths &Paths() { return g_paths; }

} // namespace tarvello::win32
