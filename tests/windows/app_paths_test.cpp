/*
 * Checks path expansion against the real file system through the Win32 directory search, then the
 * program's own folders computed from the running process. Expected spellings are those stored on
 * disk, such as lower-case "windows", so the results depend on the system the tests run on.
 * Folders come back with a trailing backslash, files without one, and a path that cannot be
 * expanded as an empty string.
 */
#include "support/program.h"
#include "win32/app_paths.h"
#include "win32/unicode.h"

#include <gtest/gtest.h>

namespace tarvello {
namespace {

using win32::Narrow;
using win32::Widen;

std::string ShortName(const std::wstring &longPath) {
  wchar_t buffer[MAX_PATH] = {};
  const DWORD length = GetShortPathNameW(longPath.c_str(), buffer, MAX_PATH);
  return length == 0 ? std::string() : Narrow(buffer);
}

class RealFolders : public ::testing::Test {
protected:
  win32::Win32DirectorySearch search;
};

TEST_F(RealFolders, ExpandsSystemFoldersInAnyCaseAndForm) {
  EXPECT_EQ(LongPathName(R"(c:\windows)", search), R"(C:\windows\)");
  EXPECT_EQ(LongPathName(R"(C:\WINDOWS\SYSTEM32\)", search), R"(C:\windows\system32\)");
  EXPECT_EQ(LongPathName(R"(c:\)", search), R"(C:\)");
  EXPECT_EQ(LongPathName(R"(c:\windows\WIN.INI)", search), R"(C:\windows\win.ini)");
  // A trailing backslash asks for a folder, so the same file that expands above gives nothing
  // here.
  EXPECT_EQ(LongPathName(R"(c:\windows\win.ini\)", search), "");
  EXPECT_EQ(LongPathName(R"(c:\windows\no such folder\win.ini)", search), "");
  EXPECT_EQ(LongPathName(R"(\\server\share\)", search), "");
}

TEST_F(RealFolders, ExpandsTheSystemsOwnShortAliases) {
  // Wine makes up its own aliases, so ask for them rather than writing them in.
  const std::string alias = ShortName(L"C:\\Program Files\\Common Files");
  ASSERT_FALSE(alias.empty());
  // An alias equal to the long name would let the expansions below pass without expanding
  // anything.
  ASSERT_NE(alias, R"(C:\Program Files\Common Files)");
  EXPECT_EQ(LongPathName(alias, search), R"(C:\Program Files\Common Files\)");
  EXPECT_EQ(LongPathName(alias + "\\", search), R"(C:\Program Files\Common Files\)");
}

TEST_F(RealFolders, KeepsNamesOutsideTheAnsiCodePage) {
  const std::wstring folder = testing::MakeTestFolder(L"paths");
  const std::wstring greek = folder + L"\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac \u4e2d\u6587";
  // CreateDirectoryW fails on an existing directory, so the test folder must not still hold this
  // one from an earlier run.
  ASSERT_TRUE(CreateDirectoryW(greek.c_str(), nullptr));
  const std::string alias = ShortName(greek);
  ASSERT_FALSE(alias.empty());
  EXPECT_EQ(LongPathName(alias, search), Narrow(greek) + "\\");
}

TEST(AppPaths, AreTheRunningProgramsInLongForm) {
  const auto paths = win32::ComputeAppPaths();
  EXPECT_EQ(paths.windowsDir, R"(C:\windows\)");
  EXPECT_EQ(paths.systemDir, R"(C:\windows\system32\)");
  EXPECT_EQ(paths.exeFileName, "in_process_tests.exe");
  const std::string module = win32::ModuleFileName();
  // Plain joining works only because programDir keeps its trailing backslash.
  EXPECT_EQ(paths.programDir + paths.exeFileName, module);
  EXPECT_EQ(paths.programDir.back(), '\\');
}

} // namespace
} // namespace tarvello
