// A take left by an earlier run in a program folder on a read-only disk (run by
// with_readonly_folders.sh): it is offered and saved from where it is, not
// hidden by an empty copy in the user's VirtualStore.
#include "support/tarvello.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <cstdlib>

namespace tarvello::testing {
namespace {

std::wstring VirtualStore() {
  wchar_t folder[MAX_PATH] = {};
  SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder);
  return std::wstring(folder) + L"\\VirtualStore";
}

class ReadOnlyTake : public E2eTest {
protected:
  void SetUp() override {
    ASSERT_FALSE(Host::ReadOnlyProgramFolder().empty()) << "run by with_readonly_folders.sh";
    RemoveTree(VirtualStore());
  }
  void TearDown() override {
    E2eTest::TearDown();
    RemoveTree(VirtualStore());
  }
};

TEST_F(ReadOnlyTake, AnEarlierTakeOnAReadOnlyDiskIsOfferedAndSavedFromWhereItIs) {
  Tarvello &app = Prepare({.exe = Host::ReadOnlyProgramFolder() + L"Tarvello.exe",
                           .recordNotice = false,
                           .waitForWindow = false});
  // The mount's source folder (in the test program's environment) takes the
  // file that the read-only mount then shows.
  const std::string area = std::string(std::getenv("TARVELLO_TESTENV")) + "/readonly/program/";
  WriteCutShortTake(UnixToWindowsPath(area) + kRecordingFileName, 2.0);
  const std::wstring file = app.RecordingFile();
  const auto before = ReadWholeFile(file);
  ASSERT_EQ(before.size(), wave::kOwnHeaderSize + 2 * 88200u) << "the mount does not show the take";
  const HANDLE probe = CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_EQ(probe, INVALID_HANDLE_VALUE) << "the take's disk is not read-only";

  // Made before the start: the save dialog may open in it (the folder it
  // showed last), and a folder in use cannot be made anew.
  const std::wstring target = MakeTestFolder(L"readonly-take-saved") + L"rescued.wav";
  app.Start();
  HWND question = app.Dialog(L"Recording found");
  ASSERT_NE(question, nullptr) << "the take on the read-only disk was not offered";
  AnswerMessageBox(question, IDYES);
  ASSERT_TRUE(app.SaveAs(target));
  ExpectCutShortTake(target, 2.0);
  const auto saved = ReadTake(target);
  ASSERT_TRUE(saved.has_value());
  EXPECT_NEAR(saved->seconds, 2.0, 0.001);
  ASSERT_TRUE(app.WaitForMain());
  EXPECT_FALSE(app.SaveEnabled());
}

} // namespace
} // namespace tarvello::testing
