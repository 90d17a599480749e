// The release installer, as a user meets it: a silent install into Program
// Files with a Start-menu shortcut and an entry among the installed programs,
// the installed program starting and closing, and a silent uninstall that
// leaves nothing of the installer behind.
#include "support/settings_registry.h"
#include "support/tarvello.h"
#include "win32/unicode.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <fstream>
#include <iterator>

namespace tarvello {
namespace {

using namespace std::chrono_literals;

constexpr wchar_t kUninstallKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tarvello";

std::wstring KnownFolder(REFKNOWNFOLDERID id) {
  PWSTR path = nullptr;
  std::wstring result;
  if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &path))) {
    result = path;
  }
  CoTaskMemFree(path);
  return result;
}

bool Exists(const std::wstring &path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string Bytes(const std::wstring &path) {
  std::ifstream file(path.c_str(), std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The REG_SZ value, or "<none>".
std::wstring UninstallValue(const wchar_t *name) {
  wchar_t value[1024] = {};
  DWORD size = sizeof value;
  if (RegGetValueW(HKEY_LOCAL_MACHINE, kUninstallKey, name, RRF_RT_REG_SZ, nullptr, value, &size) !=
      ERROR_SUCCESS) {
    return L"<none>";
  }
  return value;
}

bool UninstallKeyExists() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kUninstallKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return false;
  }
  RegCloseKey(key);
  return true;
}

// Runs a command line to its end; its exit code, or nothing after `timeout`.
std::optional<DWORD> RunToEnd(const std::wstring &exe, const std::wstring &arguments,
                              std::chrono::milliseconds timeout = 120s) {
  std::wstring commandLine = L"\"" + exe + L"\" " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &info)) {
    return std::nullopt;
  }
  CloseHandle(info.hThread);
  const win32::UniqueHandle process(info.hProcess);
  if (WaitForSingleObject(process.Get(), static_cast<DWORD>(timeout.count())) != WAIT_OBJECT_0) {
    TerminateProcess(process.Get(), 99);
    return std::nullopt;
  }
  DWORD code = 0;
  GetExitCodeProcess(process.Get(), &code);
  return code;
}

class Installer : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_FALSE(programFiles.empty());
    ASSERT_FALSE(startMenu.empty());
    RemoveLeftovers();
    ASSERT_TRUE(Exists(installer)) << win32::Narrow(installer);
  }
  // A failed run must not spoil the next one.
  void TearDown() override { RemoveLeftovers(); }

  void RemoveLeftovers() const {
    for (const std::wstring &file : {exe, marker, uninstaller, shortcut}) {
      DeleteFileW(file.c_str());
    }
    RemoveDirectoryW(folder.c_str());
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, kUninstallKey);
  }

  const std::wstring installer = testing::UnixToWindowsPath(TARVELLO_INSTALLER_UNIX);
  const std::wstring programFiles = KnownFolder(FOLDERID_ProgramFiles);
  const std::wstring startMenu = KnownFolder(FOLDERID_CommonPrograms);
  const std::wstring folder = programFiles + L"\\Tarvello";
  const std::wstring exe = folder + L"\\Tarvello.exe";
  const std::wstring marker = folder + L"\\Tarvello.qo";
  const std::wstring uninstaller = folder + L"\\Uninstall.exe";
  const std::wstring shortcut = startMenu + L"\\Tarvello.lnk";
};

TEST_F(Installer, InstallsRunsAndUninstallsWithoutATrace) {
  ASSERT_FALSE(Exists(folder));
  ASSERT_EQ(RunToEnd(installer, L"/S"), 0u);

  // The program as built, the uninstaller, the shortcut and the entry among the installed programs.
  EXPECT_EQ(Bytes(exe), Bytes(testing::BuiltProgramPath()));
  EXPECT_TRUE(Exists(uninstaller));
  EXPECT_TRUE(Exists(shortcut)) << win32::Narrow(shortcut);
  EXPECT_EQ(UninstallValue(L"DisplayName"), L"Tarvello");
  EXPECT_EQ(UninstallValue(L"DisplayVersion"), L"" TARVELLO_VERSION);
  EXPECT_EQ(UninstallValue(L"Publisher"), L"Quenlow Software");
  EXPECT_EQ(UninstallValue(L"InstallLocation"), folder);
  EXPECT_EQ(UninstallValue(L"UninstallString"), L"\"" + uninstaller + L"\"");
  EXPECT_EQ(UninstallValue(L"DisplayIcon"), exe);

  {
    // The installed program starts, shows its window and closes.
    testing::Tarvello program({.exe = exe});
    ASSERT_NO_FATAL_FAILURE(program.Start());
    ASSERT_NO_FATAL_FAILURE(program.Close());
  }

  // Run in place (_?=), the uninstaller ends only when it is done; it cannot
  // remove itself while it runs, which its usual copy in the temp folder does.
  ASSERT_EQ(RunToEnd(uninstaller, L"/S _?=" + folder), 0u);
  EXPECT_FALSE(Exists(exe));
  EXPECT_FALSE(Exists(marker));
  EXPECT_FALSE(Exists(shortcut));
  EXPECT_FALSE(UninstallKeyExists());
  DeleteFileW(uninstaller.c_str());
  // Nothing else is left in the folder: it can go.
  if (Exists(folder)) {
    EXPECT_TRUE(RemoveDirectoryW(folder.c_str())) << "left in the program folder after uninstalling";
  }
  EXPECT_FALSE(Exists(folder));
}

} // namespace
} // namespace tarvello
