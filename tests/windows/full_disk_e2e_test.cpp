// A recording that fills the disk: the program runs from a small disk
// (host_side.sh --small-disk) with a tone playing into the test sound card.
#include "device_trouble.h"
#include "support/settings_registry.h"

#include <gtest/gtest.h>

namespace tarvello::testing {
namespace {

TEST(FullDisk, ARecordingStoppedByAFullDiskIsToldAndKeptAsATakeToPlayAndSave) {
  ResetSettings();
  StoreSetting(L"Record", L"Show", L"0");
  const std::wstring disk = Environment(L"TARVELLO_SMALL_DISK");
  ASSERT_FALSE(disk.empty()) << "no small disk";
  const std::wstring exe = disk + L"\\Tarvello.exe";
  ASSERT_TRUE(CopyFileW(BuiltProgramPath().c_str(), exe.c_str(), FALSE));
  const std::wstring target = MakeTestFolder(L"full-disk-saved") + L"take.wav";

  RunningProgram program(exe);
  HWND window = MainWindowOf(program);
  ASSERT_TRUE(ShowsUp(window));
  HWND bar = FindControl(window, "mpRecorder");
  HWND status = FindControl(window, "lbaction");
  ClickBar(bar, Bar::Record);
  ASSERT_TRUE(WaitUntil([&] { return WindowText(status) == L"RECORDING"; }, 20s));

  ASSERT_NO_FATAL_FAILURE(ExpectStoppedKeepingTake(program, window, L"the disk is full", 120s));

  // The take plays.
  ClickBar(bar, Bar::Play);
  EXPECT_TRUE(WaitUntil([&] { return WindowText(status) == L"PLAYING"; }, 20s));
  ClickBar(bar, Bar::Stop);
  EXPECT_TRUE(WaitUntil([&] { return WindowText(status) == L"STOPPED"; }, 20s));

  // Closing asks about it, and it is saved onto another disk.
  ASSERT_TRUE(CloseSavingTakeAs(program, window, target));
  EXPECT_TRUE(program.WaitForExit(20s).has_value());
  ExpectToneTake(target, 1.0);
}

} // namespace
} // namespace tarvello::testing
