// The sound server goes away in the middle of a recording: the test has a
// PulseAudio server of its own (host_side.sh --own-sound-server) and stops it.
#include "support/tarvello.h"

#include <gtest/gtest.h>

namespace tarvello::testing {
namespace {

class InputStops : public E2eTest {};

TEST_F(InputStops, ARecordingWhoseInputGoesQuietStopsWithAMessageAndKeepsWhatCame) {
  Tarvello &app = Start({.folder = L"input-stops", .recordNotice = false});
  ASSERT_TRUE(app.Record());
  ASSERT_TRUE(app.HeaderDeclaresAtLeast(1.0));
  ASSERT_TRUE(Host::Do("stop-sound-server"));

  ASSERT_NO_FATAL_FAILURE(app.ExpectStoppedKeepingTake(L"stopped delivering sound", 2 * kPatience));

  const std::wstring target = app.Folder() + L"kept.wav";
  ASSERT_TRUE(app.CloseSavingTakeAs(target));
  EXPECT_TRUE(app.WaitForExit().has_value());
  ExpectToneTake(target, 1.0);
}

} // namespace
} // namespace tarvello::testing
