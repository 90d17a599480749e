// A program folder on a disk that is full before the program starts (the
// small disk of host_side.sh, filled up by the test): a plain message names the
// folder and the cause, and the program goes on with no exception report.
#include "take_trouble.h"

#include <gtest/gtest.h>

namespace tarvello::testing {
namespace {

// Fills the disk of `folder` until a write fails for want of room.
void FillDisk(const std::wstring &folder) {
  const win32::UniqueFile filler(CreateFileW((folder + L"\\filler").c_str(), GENERIC_WRITE, 0, nullptr,
                                             CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(filler);
  const std::vector<char> block(64 * 1024, 'x');
  DWORD written = 0;
  while (WriteFile(filler.Get(), block.data(), static_cast<DWORD>(block.size()), &written, nullptr) &&
         written == block.size()) {
  }
  for (DWORD size = 4096; size > 0; size /= 2) {
    while (WriteFile(filler.Get(), block.data(), size, &written, nullptr) && written == size) {
    }
  }
}

using FullDiskStart = TakeTest;

TEST_F(FullDiskStart, AFullProgramDiskIsToldPlainlyAndTheWindowStaysUsable) {
  const std::wstring disk = Environment(L"TARVELLO_SMALL_DISK");
  ASSERT_FALSE(disk.empty()) << "no small disk";
  exe = disk + L"\\Tarvello.exe";
  ASSERT_TRUE(CopyFileW(BuiltProgramPath().c_str(), exe.c_str(), FALSE));
  ASSERT_NO_FATAL_FAILURE(FillDisk(disk));

  Launch();
  HWND told = WaitForDialog(*program, L"Recording file");
  ASSERT_NE(told, nullptr) << "nothing plain was said about the full disk";
  const std::wstring text = MessageBoxText(told);
  EXPECT_NE(text.find(disk + L"\\"), std::wstring::npos) << win32::Narrow(text);
  wchar_t cause[512] = {};
  FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, ERROR_DISK_FULL, 0,
                 cause, 512, nullptr);
  std::wstring expected = cause;
  while (!expected.empty() &&
         (expected.back() == L'\n' || expected.back() == L'\r' || expected.back() == L' ')) {
    expected.pop_back();
  }
  EXPECT_NE(text.find(expected), std::wstring::npos) << win32::Narrow(text);
  AnswerMessageBox(told, IDOK);
  ASSERT_TRUE(WindowShows());
  for (HWND other : program->TopLevelWindows()) {
    if (other != window && IsWindowVisible(other)) {
      ADD_FAILURE() << "also shown: " << win32::Narrow(WindowText(other)) << ": "
                    << win32::Narrow(MessageBoxText(other));
    }
  }
  EXPECT_EQ(BarEnabled(bar), kBarEnabledRecord);
  PostMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(program->WaitForExit(20s), 0u);
  program.reset();
}

} // namespace
} // namespace tarvello::testing
