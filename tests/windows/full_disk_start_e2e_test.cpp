// A program folder on a disk that is full before the program starts (the
// small disk of host_side.sh, filled up by the test): a plain message names the
// folder and the cause, and the program goes on with no exception report.
#include "support/tarvello.h"

#include <gtest/gtest.h>

namespace tarvello::testing {
namespace {

// Fills the disk of `folder` (ending in '\') until a write fails for want of room.
void FillDisk(const std::wstring &folder) {
  const win32::UniqueFile filler(CreateFileW((folder + L"filler").c_str(), GENERIC_WRITE, 0, nullptr,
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

std::wstring SystemText(DWORD code) {
  wchar_t text[512] = {};
  FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text, 512,
                 nullptr);
  std::wstring trimmed = text;
  while (!trimmed.empty() && (trimmed.back() == L'\n' || trimmed.back() == L'\r' || trimmed.back() == L' ')) {
    trimmed.pop_back();
  }
  return trimmed;
}

using FullDiskStart = E2eTest;

TEST_F(FullDiskStart, AFullProgramDiskIsToldPlainlyAndTheWindowStaysUsable) {
  const std::wstring disk = Host::SmallDisk();
  ASSERT_FALSE(disk.empty()) << "no small disk (host_side.sh --small-disk)";
  const std::wstring exe = disk + L"Tarvello.exe";
  ASSERT_TRUE(CopyFileW(BuiltProgramPath().c_str(), exe.c_str(), FALSE));
  Tarvello &app = Prepare({.exe = exe, .recordNotice = false, .waitForWindow = false});
  ASSERT_NO_FATAL_FAILURE(FillDisk(disk));

  app.Start();
  const std::wstring text = app.AnswerBox(L"Recording file");
  ASSERT_NE(text, L"<no box>") << "nothing plain was said about the full disk";
  EXPECT_NE(text.find(disk), std::wstring::npos) << win32::Narrow(text);
  EXPECT_NE(text.find(SystemText(ERROR_DISK_FULL)), std::wstring::npos) << win32::Narrow(text);
  ASSERT_TRUE(app.WaitForMain());
  for (HWND other : app.TopLevelWindows()) {
    if (other != app.Main() && IsWindowVisible(other)) {
      ADD_FAILURE() << "also shown: " << win32::Narrow(WindowText(other)) << ": "
                    << win32::Narrow(MessageBoxText(other));
    }
  }
  EXPECT_EQ(app.BarButtons(), kBarEnabledRecord);
  app.Close();
}

} // namespace
} // namespace tarvello::testing
