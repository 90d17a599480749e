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

class FullDiskStart : public E2eTest {
protected:
  void SetUp() override { ASSERT_FALSE(disk.empty()) << "no small disk (host_side.sh --small-disk)"; }

  // The built program copied into `folder` on the small disk, ready to start.
  Tarvello &PrepareIn(const std::wstring &folder, bool waitForWindow) {
    const std::wstring exe = folder + L"Tarvello.exe";
    EXPECT_TRUE(CopyFileW(BuiltProgramPath().c_str(), exe.c_str(), FALSE));
    return Prepare({.exe = exe, .recordNotice = false, .waitForWindow = waitForWindow});
  }

  // Fills the disk and starts the program: the text of its "Recording file" box, answered.
  std::wstring StartOnTheFullDisk(Tarvello &app) {
    FillDisk(disk);
    app.Start();
    return app.AnswerBox(L"Recording file");
  }

  const std::wstring disk = Host::SmallDisk();
};

// Record, on a disk where the recording file cannot be written: one report
// that names the folder and the disk's real trouble, and the recorder at rest.
void ExpectRecordToTellTheFullDisk(Tarvello &app, const std::wstring &disk) {
  ClickBar(app.Bar(), Bar::Record);
  HWND report = app.Box(L"Tarvello");
  ASSERT_NE(report, nullptr) << "nothing was said about the full disk; shown: "
                             << ::testing::PrintToString(app.OtherVisibleWindows());
  const std::wstring text = MessageBoxText(report);
  EXPECT_NE(text.find(disk), std::wstring::npos) << win32::Narrow(text);
  EXPECT_NE(text.find(SystemErrorText(ERROR_DISK_FULL)), std::wstring::npos) << win32::Narrow(text);
  AnswerMessageBox(report, IDOK);
  ASSERT_TRUE(app.WaitClosed(report));
  app.Settle();
  EXPECT_EQ(app.OtherVisibleWindows(), std::vector<std::wstring>{}) << "more than one box";
  EXPECT_EQ(app.Text("lbaction"), L"STOPPED");
  EXPECT_EQ(app.BarButtons(), kBarEnabledRecord);
}

TEST_F(FullDiskStart, AFullProgramDiskIsToldPlainlyAndTheWindowStaysUsable) {
  Tarvello &app = PrepareIn(disk, false);
  const std::wstring text = StartOnTheFullDisk(app);
  ASSERT_NE(text, L"<no box>") << "nothing plain was said about the full disk";
  EXPECT_NE(text.find(disk), std::wstring::npos) << win32::Narrow(text);
  EXPECT_NE(text.find(SystemErrorText(ERROR_DISK_FULL)), std::wstring::npos) << win32::Narrow(text);
  ASSERT_TRUE(app.WaitForMain());
  for (HWND other : app.TopLevelWindows()) {
    if (other != app.Main() && IsWindowVisible(other)) {
      ADD_FAILURE() << "also shown: " << win32::Narrow(WindowText(other)) << ": "
                    << win32::Narrow(MessageBoxText(other));
    }
  }
  EXPECT_EQ(app.BarButtons(), kBarEnabledRecord);
  // Record finds the disk as full as before, and says so.
  ASSERT_NO_FATAL_FAILURE(ExpectRecordToTellTheFullDisk(app, disk));
  app.Close();
}

// A program folder so long that its name and the cause do not both fit the
// box's 256 characters: the folder is shortened in its middle, the cause stays.
TEST_F(FullDiskStart, ALongFolderIsShortenedInItsMiddleAndTheCauseStays) {
  const std::wstring lastFolder = L"the last folder of them all";
  std::wstring folder = disk;
  for (int depth = 0; depth < 4; ++depth) {
    folder += L"Recordings of a long afternoon, voices " + std::to_wstring(depth) + L"\\";
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr)) << win32::Narrow(folder);
  }
  folder += lastFolder + L"\\";
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr)) << win32::Narrow(folder);
  ASSERT_GT(folder.size(), 200u);
  Tarvello &app = PrepareIn(folder, false);
  const std::wstring text = StartOnTheFullDisk(app);
  ASSERT_NE(text, L"<no box>") << "nothing was said about the full disk";
  const std::wstring cause =
      L"\n" + SystemErrorText(ERROR_DISK_FULL) + L"\nNothing can be recorded until this is put right.";
  EXPECT_LE(text.size(), 256u);
  EXPECT_TRUE(text.ends_with(cause)) << win32::Narrow(text);
  EXPECT_TRUE(text.starts_with(L"Tarvello cannot write its recording file in the folder " + disk))
      << win32::Narrow(text);
  // Cut in the middle, at a folder's edge; the last folder whole.
  EXPECT_NE(text.find(disk + L"...\\"), std::wstring::npos) << win32::Narrow(text);
  EXPECT_NE(text.find(L"\\" + lastFolder + L"\\\n"), std::wstring::npos) << win32::Narrow(text);
  ASSERT_TRUE(app.WaitForMain());
  app.Close();
}

// Filled after the start, the disk still takes the fresh template into the
// room the old one leaves, and the recording stops at its first writes: one
// box says the disk is full, and promises only what was kept.
TEST_F(FullDiskStart, RecordOnADiskThatFilledUpAfterTheStartSaysTheDiskIsFull) {
  Tarvello &app = PrepareIn(disk, true);
  app.Start();
  ASSERT_EQ(app.BarButtons(), kBarEnabledRecord);
  ASSERT_NO_FATAL_FAILURE(FillDisk(disk));

  ClickBar(app.Bar(), Bar::Record);
  HWND box = app.Box(L"Recording stopped");
  ASSERT_NE(box, nullptr) << "nothing was said about the full disk; shown: "
                          << ::testing::PrintToString(app.OtherVisibleWindows());
  const std::wstring text = MessageBoxText(box);
  AnswerMessageBox(box, IDOK);
  ASSERT_TRUE(app.WaitClosed(box));
  app.Settle();
  EXPECT_EQ(app.OtherVisibleWindows(), std::vector<std::wstring>{}) << "more than one box";
  EXPECT_NE(text.find(L"the disk is full"), std::wstring::npos) << win32::Narrow(text);
  EXPECT_EQ(app.Text("lbaction"), L"STOPPED");
  // What it promises is what there is: a take to save, or nothing.
  const bool kept = text.find(L"is kept and can be played and saved") != std::wstring::npos;
  EXPECT_EQ(kept, app.SaveEnabled()) << win32::Narrow(text);
  EXPECT_EQ(!kept, text.find(L"Nothing was recorded.") != std::wstring::npos) << win32::Narrow(text);
  if (kept) {
    app.CloseGivingUpTheTake();
  } else {
    app.Close();
  }
}

} // namespace
} // namespace tarvello::testing
