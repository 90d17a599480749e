/*
 * Checks that a stream failing at several steps of its close leaves one line in the log, about the
 * first failure. Close() plays the stream: it passes each nonzero code to Met and calls Note at
 * the end, and CaughtLog gives back what was written.
 */
#include "caught_log.h"
#include "core/wave/close_trouble.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tarvello::wave {
namespace {

// A stream that stops and closes as SoundStream does: reset, each buffer
// released, closed; each step as the test says.
struct Closing {
  unsigned reset = 0;
  unsigned release = 0;
  unsigned close = 0;
  bool deviceFailed = false;
};

void Close(CloseTrouble &trouble, const Closing &c) {
  // This comes before the steps because a run that ended by a failure of its device must leave no
  // line at all, whatever fails afterwards.
  if (c.deviceFailed) {
    trouble.DeviceFailed();
  }
  const auto step = [&](const char *doing, unsigned code, const char *text) {
    if (code != 0) {
      trouble.Met(doing, code, text);
    }
  };
  step("Stopping the ", c.reset, "Undefined external error.");
  // With the codes 1, 33, 33 Met is called ten times, once for the reset, eight times here and
  // once for the close, yet the line carries code 1.
  for (int buffer = 0; buffer < 8; ++buffer) {
    step("Releasing a buffer of the ", c.release, "Still playing.");
  }
  step("Closing the ", c.close, "Still playing.");
  trouble.Note();
}

TEST(CloseTrouble, AStreamThatFailsToCloseNotesOneLineTheFirstFailure) {
  const struct {
    const char *what;
    Closing closing;
    std::vector<std::string> logged;
  } cases[] = {
      {"closed as asked", {}, {}},
      {"the input gone: every step fails",
       {1, 33, 33},
       {"Stopping the sound input|1|Undefined external error."}},
      {"the buffers alone", {0, 33, 0}, {"Releasing a buffer of the sound input|33|Still playing."}},
      {"the input gone after the run had ended by its failure", {1, 33, 33, true}, {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    const CaughtLog log;
    CloseTrouble trouble("sound input");
    Close(trouble, c.closing);
    EXPECT_EQ(CaughtLog::Lines(), c.logged);
    trouble.Note(); // a second note after the close writes nothing more
    EXPECT_EQ(CaughtLog::Lines(), c.logged);
  }
}

} // namespace
} // namespace tarvello::wave
