// A recording that fills the disk: the program runs from a small disk
// (host_side.sh --small-disk) with a tone playing into the test sound card.
#include "support/tarvello.h"

#include <gtest/gtest.h>

namespace tarvello::testing {
namespace {

class FullDisk : public E2eTest {};

TEST_F(FullDisk, ARecordingStoppedByAFullDiskIsToldAndKeptAsATakeToPlayAndSave) {
  const std::wstring disk = Host::SmallDisk();
  ASSERT_FALSE(disk.empty()) << "no small disk";
  const std::wstring exe = disk + L"Tarvello.exe";
  ASSERT_TRUE(CopyFileW(BuiltProgramPath().c_str(), exe.c_str(), FALSE));
  const std::wstring target = MakeTestFolder(L"full-disk-saved") + L"take.wav";

  Tarvello &app = Start({.folder = L"full-disk", .exe = exe, .recordNotice = false});
  ASSERT_TRUE(app.Record());

  ASSERT_NO_FATAL_FAILURE(app.ExpectStoppedKeepingTake(L"the disk is full", 4 * kPatience));

  // The take plays.
  ClickBar(app.Bar(), Bar::Play);
  EXPECT_TRUE(app.StatusBecomes(L"PLAYING"));
  EXPECT_TRUE(app.Stop());

  // Closing asks about it, and it is saved onto another disk.
  ASSERT_TRUE(app.CloseSavingTakeAs(target));
  EXPECT_TRUE(app.WaitForExit().has_value());
  ExpectToneTake(target, 1.0);
}

} // namespace
} // namespace tarvello::testing
