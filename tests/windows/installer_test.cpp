// The release installer, as a user meets it: a silent install into Program
// Files with a Start-menu shortcut and an entry among the installed programs,
// the installed program recording and closing, a crash leaving its recording
// file, and a silent uninstall that leaves nothing of Tarvello behind but its
// name in the maker's shared list's history, while another product's entries
// there stay as they were.
#include "installed_program.h"

#include <gtest/gtest.h>

namespace tarvello {
namespace {

using namespace std::chrono_literals;
using testing::Exists;

constexpr wchar_t kUninstallKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tarvello";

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

class Installer : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_FALSE(places.folder.empty());
    RemoveLeftovers();
    ASSERT_TRUE(Exists(installer)) << win32::Narrow(installer);
    testing::WriteWholeFile(testing::ProductListPath(), testing::kOtherProductList);
  }
  // A failed run must not spoil the next one.
  void TearDown() override {
    RemoveLeftovers();
    DeleteFileW(testing::ProductListPath().c_str());
  }

  void RemoveLeftovers() const {
    for (const std::wstring &file :
         {places.exe, places.flacLicense, places.marker, places.recording, uninstaller, places.shortcut}) {
      DeleteFileW(file.c_str());
    }
    RemoveDirectoryW(places.folder.c_str());
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, kUninstallKey);
  }

  const std::wstring installer = testing::UnixToWindowsPath(TARVELLO_INSTALLER_UNIX);
  const testing::InstalledPlaces places;
  const std::wstring uninstaller = places.folder + L"\\Uninstall.exe";
};

TEST_F(Installer, InstallsRunsAndUninstallsWithoutATrace) {
  ASSERT_FALSE(Exists(places.folder));
  ASSERT_EQ(testing::RunToEnd(installer, L"/S"), 0u);

  // The program as built, the uninstaller, the shortcut and the entry among the installed programs.
  EXPECT_EQ(testing::ReadWholeFile(places.exe), testing::ReadWholeFile(testing::BuiltProgramPath()));
  EXPECT_TRUE(Exists(uninstaller));
  testing::ExpectFlacLicense(places);
  EXPECT_EQ(testing::IconImages(uninstaller), testing::IconImages(places.exe)) << "the uninstaller's icon";
  EXPECT_TRUE(Exists(places.shortcut)) << win32::Narrow(places.shortcut);
  EXPECT_EQ(UninstallValue(L"DisplayName"), L"Tarvello");
  EXPECT_EQ(UninstallValue(L"DisplayVersion"), L"" TARVELLO_VERSION);
  EXPECT_EQ(UninstallValue(L"Publisher"), L"Quenlow Software");
  EXPECT_EQ(UninstallValue(L"InstallLocation"), places.folder);
  EXPECT_EQ(UninstallValue(L"UninstallString"), L"\"" + uninstaller + L"\"");
  EXPECT_EQ(UninstallValue(L"DisplayIcon"), places.exe);
  // The size shown is what the installed files take, in KiB.
  const auto entries = testing::TarvelloEntries();
  ASSERT_EQ(entries.size(), 1u);
  const std::uint64_t installedBytes =
      testing::FileSize(places.exe) + testing::FileSize(places.flacLicense) + testing::FileSize(uninstaller);
  const auto size = entries.front().Number(L"EstimatedSize");
  ASSERT_TRUE(size.has_value());
  EXPECT_NEAR(static_cast<double>(*size), static_cast<double>(installedBytes) / 1024, 1.0);

  testing::RecordWithInstalledProgramAndLeaveACrashBehind(places);

  // Run in place (_?=), the uninstaller ends only when it is done; it cannot
  // remove itself while it runs, which its usual copy in the temp folder does.
  ASSERT_EQ(testing::RunToEnd(uninstaller, L"/S _?=" + places.folder), 0u);
  EXPECT_FALSE(UninstallKeyExists());
  ASSERT_TRUE(DeleteFileW(uninstaller.c_str()));
  // Only the uninstaller itself was left, which the usual run removes: the folder can go.
  if (Exists(places.folder)) {
    EXPECT_TRUE(RemoveDirectoryW(places.folder.c_str())) << "left in the program folder after uninstalling";
  }
  testing::ExpectNothingLeft(places, testing::kOtherProductListAfterRemoval);
}

} // namespace
} // namespace tarvello
