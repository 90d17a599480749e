// A take left by an earlier run in a program folder on a read-only disk (run by
// with_readonly_folders.sh): it is offered and saved from where it is, not
// hidden by an empty copy in the user's VirtualStore.
#include "take_trouble.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <cstdlib>

namespace tarvello::testing {
namespace {

const std::wstring kProgramDir = L"C:\\Program Files\\Tarvello Read-Only\\";

std::wstring VirtualStore() {
  wchar_t folder[MAX_PATH] = {};
  SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder);
  return std::wstring(folder) + L"\\VirtualStore";
}

class ReadOnlyTake : public TakeTest {
protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("TARVELLO_READONLY_FOLDERS"), nullptr) << "run by with_readonly_folders.sh";
    TakeTest::SetUp();
    RemoveTree(VirtualStore());
  }
  void TearDown() override {
    TakeTest::TearDown();
    RemoveTree(VirtualStore());
  }
};

TEST_F(ReadOnlyTake, AnEarlierTakeOnAReadOnlyDiskIsOfferedAndSavedFromWhereItIs) {
  // The mount's source folder takes the file that the read-only mount then shows.
  const std::string area = std::string(std::getenv("TARVELLO_TESTENV")) + "/readonly/program/";
  WriteLeftoverTake(UnixToWindowsPath(area) + kRecordingFileName, 2 * 88200);
  file = kProgramDir + kRecordingFileName;
  const auto before = FileBytes(file);
  ASSERT_EQ(before.size(), wave::kOwnHeaderSize + 2 * 88200u) << "the mount does not show the take";
  const HANDLE probe = CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_EQ(probe, INVALID_HANDLE_VALUE) << "the take's disk is not read-only";

  exe = kProgramDir + L"Tarvello.exe";
  Launch();
  HWND question = WaitForDialog(*program, kFoundCaption);
  ASSERT_NE(question, nullptr) << "the take on the read-only disk was not offered";
  AnswerMessageBox(question, IDYES);
  const std::wstring target = MakeTestFolder(L"readonly-take-saved") + L"rescued.wav";
  ASSERT_TRUE(SaveAs(target));
  ExpectToneTake(target, 2.0);
  const auto saved = ReadTake(target);
  ASSERT_TRUE(saved.has_value());
  EXPECT_NEAR(saved->seconds, 2.0, 0.001);
  ASSERT_TRUE(WindowShows());
  EXPECT_FALSE(SaveEnabled());
}

} // namespace
} // namespace tarvello::testing
