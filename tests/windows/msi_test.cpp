// The Windows Installer package, as an administrator deploys it: a silent
// per-machine install with msiexec, the installed program recording and
// closing, a crash leaving its recording file, and a silent removal that
// leaves nothing of Tarvello behind but its name in the maker's shared list's
// history, also in the removing user's own copy of the list, while another
// product's entries there stay as they were; and a newer version's package
// replacing the installed one.
#include "installed_program.h"

#include <gtest/gtest.h>

#include <msi.h>
#include <msidefs.h>
#include <msiquery.h>
#include <shlobj.h>

#include <algorithm>
#include <vector>

namespace tarvello {
namespace {

using namespace std::chrono_literals;
using testing::Exists;

std::wstring Msiexec() { return testing::SystemFolder() + L"\\msiexec.exe"; }

std::optional<DWORD> Msiexec(const std::wstring &action, const std::wstring &package) {
  return testing::RunToEnd(Msiexec(), action + L" \"" + package + L"\" /qn");
}

// The installed products' code for Tarvello's upgrade code; "" when none is installed.
std::wstring InstalledProductCode() {
  wchar_t code[39] = {};
  if (MsiEnumRelatedProductsW(L"{ECCC7FE2-A23C-4328-9122-2027C9F78AB8}", 0, 0, code) != ERROR_SUCCESS) {
    return {};
  }
  return code;
}

std::wstring ProductInfo(const std::wstring &code, const wchar_t *property) {
  wchar_t value[1024] = {};
  DWORD size = 1024;
  if (MsiGetProductInfoW(code.c_str(), property, value, &size) != ERROR_SUCCESS) {
    return L"<none>";
  }
  return value;
}

void CloseMsi(MSIHANDLE handle) { MsiCloseHandle(handle); }
MSIHANDLE NoMsi() { return 0; }
using UniqueMsi = win32::UniqueResource<MSIHANDLE, CloseMsi, NoMsi>;

// The size that the package gives the program file: what Windows Installer
// adds up as the installed size.
std::optional<std::uint64_t> PackagedProgramSize(const std::wstring &package) {
  MSIHANDLE handle = 0;
  if (MsiOpenDatabaseW(package.c_str(), MSIDBOPEN_READONLY, &handle) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  const UniqueMsi database(handle);
  if (MsiDatabaseOpenViewW(database.Get(), L"SELECT `FileSize` FROM `File` WHERE `FileName` = 'Tarvello.exe'",
                           &handle) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  const UniqueMsi view(handle);
  if (MsiViewExecute(view.Get(), 0) != ERROR_SUCCESS || MsiViewFetch(view.Get(), &handle) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  const UniqueMsi record(handle);
  return static_cast<std::uint64_t>(MsiRecordGetInteger(record.Get(), 1));
}

// How the package runs "Tarvello.exe /unregister" at removal: for each such
// action, whether it runs as the removing user (impersonated) rather than as
// the system. Only deferred actions (in the script) are listed.
std::vector<bool> UnregisterRunsAsUser(const std::wstring &package) {
  std::vector<bool> runs;
  MSIHANDLE handle = 0;
  if (MsiOpenDatabaseW(package.c_str(), MSIDBOPEN_READONLY, &handle) != ERROR_SUCCESS) {
    return runs;
  }
  const UniqueMsi database(handle);
  if (MsiDatabaseOpenViewW(database.Get(),
                           L"SELECT `Type` FROM `CustomAction` WHERE `Source` = 'TarvelloExe' AND "
                           L"`Target` = '/unregister'",
                           &handle) != ERROR_SUCCESS) {
    return runs;
  }
  const UniqueMsi view(handle);
  if (MsiViewExecute(view.Get(), 0) != ERROR_SUCCESS) {
    return runs;
  }
  while (MsiViewFetch(view.Get(), &handle) == ERROR_SUCCESS) {
    const UniqueMsi record(handle);
    const int type = MsiRecordGetInteger(record.Get(), 1);
    if ((type & msidbCustomActionTypeInScript) != 0) {
      runs.push_back((type & msidbCustomActionTypeNoImpersonate) == 0);
    }
  }
  std::sort(runs.begin(), runs.end());
  return runs;
}

// The running user's VirtualStore copy of the product list, where the entries
// of a user whom the Windows folder refuses are kept.
std::wstring UsersCopyOfTheList() {
  wchar_t data[MAX_PATH] = {};
  GetEnvironmentVariableW(L"LOCALAPPDATA", data, MAX_PATH);
  const std::wstring list = testing::ProductListPath();
  return std::wstring(data) + L"\\VirtualStore" + list.substr(list.find(L':') + 1);
}

bool ShortcutExists(const testing::InstalledPlaces &places) {
  return Exists(places.shortcut) || Exists(places.userShortcut);
}

class Msi : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(Exists(package)) << win32::Narrow(package);
    ASSERT_TRUE(Exists(nextPackage)) << win32::Narrow(nextPackage);
    ASSERT_TRUE(testing::TarvelloEntries().empty()) << "Tarvello is installed already";
    ASSERT_FALSE(Exists(places.folder));
    testing::WriteWholeFile(testing::ProductListPath(), testing::kOtherProductList);
  }
  // A failed run must not spoil the next one.
  void TearDown() override {
    for (const std::wstring &candidate : {nextPackage, package}) {
      if (!testing::TarvelloEntries().empty()) {
        Msiexec(L"/x", candidate);
      }
    }
    testing::RemoveTree(places.folder);
    DeleteFileW(places.shortcut.c_str());
    DeleteFileW(places.userShortcut.c_str());
    DeleteFileW(testing::ProductListPath().c_str());
    DeleteFileW(UsersCopyOfTheList().c_str());
  }

  const std::wstring package = testing::UnixToWindowsPath(TARVELLO_MSI_UNIX);
  const std::wstring nextPackage = testing::UnixToWindowsPath(TARVELLO_NEXT_MSI_UNIX);
  const testing::InstalledPlaces places;
};

TEST_F(Msi, InstallsRunsAndIsRemovedWithoutATrace) {
  ASSERT_EQ(Msiexec(L"/i", package), 0u);

  EXPECT_EQ(testing::ReadWholeFile(places.exe), testing::ReadWholeFile(testing::BuiltProgramPath()));
  testing::ExpectFlacLicense(places);
  EXPECT_TRUE(ShortcutExists(places));
  const auto entries = testing::TarvelloEntries();
  ASSERT_EQ(entries.size(), 1u);
  const testing::InstalledEntry &entry = entries.front();
  EXPECT_EQ(entry.Text(L"DisplayVersion"), L"" TARVELLO_VERSION);
  EXPECT_EQ(entry.Text(L"Publisher"), L"Quenlow Software");
  EXPECT_EQ(entry.Text(L"InstallLocation"), places.folder + L"\\");
  // The icon of the entry is the program's own: Windows Installer keeps a copy
  // of the package's product icon (Windows also names it as DisplayIcon).
  const std::wstring code = InstalledProductCode();
  ASSERT_EQ(code, entry.key);
  const std::wstring icon = ProductInfo(code, INSTALLPROPERTY_PRODUCTICON);
  EXPECT_TRUE(testing::ReadWholeFile(icon) ==
              testing::ReadWholeFile(testing::UnixToWindowsPath(TARVELLO_ICON_UNIX)))
      << "the product icon " << win32::Narrow(icon) << " is not the program's icon";
  // The size: Windows Installer adds up the package's file sizes into the
  // entry's EstimatedSize (Wine's writes 0 there); the package gives the
  // program's real size.
  EXPECT_EQ(PackagedProgramSize(package), testing::FileSize(places.exe));

  testing::RecordWithInstalledProgramAndLeaveACrashBehind(places);
  // The removing user's own copy of the list, as a run refused by the Windows folder left it.
  const std::wstring copy = UsersCopyOfTheList();
  ASSERT_TRUE(SHCreateDirectoryExW(nullptr, copy.substr(0, copy.rfind(L'\\')).c_str(), nullptr) ==
                  ERROR_SUCCESS ||
              GetLastError() == ERROR_ALREADY_EXISTS);
  testing::WriteWholeFile(
      copy, "[Software]\r\nZemrant=\r\nTarvello=\r\n[AllSoftware]\r\nZemrant=\r\n"
            "Tarvello=\r\n[Software.Zemrant]\r\nVersion=2.0\r\nHint=Keeps notes\r\n"
            "FilePath=C:\\Program Files\\Zemrant\\\r\nLastRun=01/02/2025 10:11:12\r\n"
            "[Software.Tarvello]\r\nVersion=1.2.3\r\nFilePath=C:\\Program Files\\Tarvello\\\r\n");

  ASSERT_EQ(Msiexec(L"/x", package), 0u);
  testing::ExpectNothingLeft(places, testing::kOtherProductListAfterRemoval);
  EXPECT_EQ(testing::ReadWholeFile(copy), testing::kOtherProductListAfterRemoval)
      << "the removing user's copy of the list";
}

TEST_F(Msi, RemovalRunsTheProgramsOwnCleanUpAsTheSystemAndAsTheRemovingUser) {
  // Under Wine both runs see the same user's folders, so the copy above is
  // reached either way: the package itself shows that the user's run is there.
  EXPECT_EQ(UnregisterRunsAsUser(package), (std::vector<bool>{false, true}));
}

TEST_F(Msi, ANewerVersionReplacesTheInstalledOne) {
  ASSERT_EQ(Msiexec(L"/i", package), 0u);
  ASSERT_EQ(testing::TarvelloEntries().size(), 1u);
  const std::wstring firstCode = testing::TarvelloEntries().front().key;
  {
    // A run lists the program, marks its folder and stores the settings.
    testing::Tarvello program({.exe = places.exe, .resetSettings = false});
    program.Start();
    ASSERT_NE(program.Main(), nullptr);
    testing::AskToClose(program.Main());
    ASSERT_EQ(program.WaitForExit(), 0u);
    program.Ended();
  }

  ASSERT_EQ(Msiexec(L"/i", nextPackage), 0u);
  const auto entries = testing::TarvelloEntries();
  ASSERT_EQ(entries.size(), 1u) << "both versions are listed";
  EXPECT_EQ(entries.front().Text(L"DisplayVersion"), L"" TARVELLO_NEXT_VERSION);
  EXPECT_NE(entries.front().key, firstCode) << "the newer version has a product code of its own";
  EXPECT_TRUE(Exists(places.exe)) << "replacing the older version took the program away";
  EXPECT_TRUE(ShortcutExists(places));

  ASSERT_EQ(Msiexec(L"/x", nextPackage), 0u);
  testing::ExpectNothingLeft(places, testing::kOtherProductListAfterRemoval);
}

} // namespace
} // namespace tarvello
