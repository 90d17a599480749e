// The sound server goes away in the middle of a recording: the test has a
// PulseAudio server of its own (host_side.sh --own-sound-server) and stops it.
#include "device_trouble.h"
#include "support/settings_registry.h"

#include <gtest/gtest.h>

namespace tarvello::testing {
namespace {

TEST(InputStops, ARecordingWhoseInputGoesQuietStopsWithAMessageAndKeepsWhatCame) {
  ResetSettings();
  StoreSetting(L"Record", L"Show", L"0");
  const std::wstring folder = MakeTestFolder(L"input-stops");
  const std::wstring file = folder + kRecordingFileName;
  RunningProgram program(InstallProgramCopy(folder));
  HWND window = MainWindowOf(program);
  ASSERT_TRUE(ShowsUp(window));
  HWND bar = FindControl(window, "mpRecorder");
  ClickBar(bar, Bar::Record);
  ASSERT_TRUE(WaitUntil(
      [&] {
        const auto sizes = RecordingSizes(file);
        return sizes && sizes->declared >= 1.5 * 88200;
      },
      60s));
  ASSERT_TRUE(HostAction("stop-sound-server"));

  ASSERT_NO_FATAL_FAILURE(ExpectStoppedKeepingTake(program, window, L"stopped delivering sound", 60s));

  const std::wstring target = folder + L"kept.wav";
  ASSERT_TRUE(CloseSavingTakeAs(program, window, target));
  EXPECT_TRUE(program.WaitForExit(20s).has_value());
  ExpectToneTake(target, 1.5);
}

} // namespace
} // namespace tarvello::testing
