// The sound server goes away in the middle of a recording: the test has a
// PulseAudio server of its own (host_side.sh --own-sound-server) and stops it.
#include "support/tarvello.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>

namespace tarvello::testing {
namespace {

class InputStops : public E2eTest {
protected:
  // The run gets a log of its own.
  void SetUp() override { log = UseOwnLog(L"input-stops-data"); }

  std::wstring log;
};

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

  // The input going away is one event: one line in the log, the one that says
  // what the user was told.
  const std::string logged = ReadWholeFile(log);
  std::cout << "log:\n" << logged;
  EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1) << logged;
  EXPECT_NE(logged.find("Recording stopped: "), std::string::npos) << logged;
  EXPECT_NE(logged.find("stopped delivering sound"), std::string::npos) << logged;
}

} // namespace
} // namespace tarvello::testing
