// A take left by an earlier run is given up only by an explicit No: Esc or the
// close box on "Recording found" keep it as a take not yet saved.
#include "support/tarvello.h"

#include <gtest/gtest.h>

namespace tarvello::testing {
namespace {

using TakeQuestion = E2eTest;

TEST_F(TakeQuestion, EscOrTheCloseBoxKeepsTheEarlierTakeForLater) {
  struct Case {
    const char *how;
    UINT message;
    WPARAM wParam;
  };
  for (const Case &c : {Case{"Esc", WM_KEYDOWN, VK_ESCAPE}, Case{"close box", WM_SYSCOMMAND, SC_CLOSE}}) {
    SCOPED_TRACE(c.how);
    Tarvello &app = Prepare(
        {.folder = std::wstring(L"take-question-") + (c.message == WM_KEYDOWN ? L"esc" : L"close-box"),
         .recordNotice = false,
         .waitForWindow = false});
    const std::wstring file = app.RecordingFile();
    WriteCutShortTake(file, 3.0);
    const auto before = ReadWholeFile(file);
    app.Start();
    HWND question = app.Dialog(L"Recording found");
    ASSERT_NE(question, nullptr) << "no question about the earlier take";
    PostAndSettle(question, c.message, c.wParam, 0);
    if (c.message == WM_KEYDOWN) {
      PostMessageW(question, WM_KEYUP, c.wParam, 0);
    }
    ASSERT_TRUE(app.WaitClosed(question));
    ASSERT_TRUE(app.WaitForMain());
    // The take is there to play and to save, and nothing was written over it.
    EXPECT_TRUE(app.BarBecomes(kBarEnabledPlay | kBarEnabledRecord));
    EXPECT_TRUE(app.SaveEnabled());
    const auto sizes = app.RecordingSizes();
    ASSERT_TRUE(sizes.has_value());
    EXPECT_EQ(sizes->present, before.size() - wave::kOwnHeaderSize);
    // Closing asks about it; only No gives it up.
    ASSERT_NO_FATAL_FAILURE(app.CloseGivingUpTheTake());
    EXPECT_FALSE(Exists(file)) << "the given-up take is still there";
  }
}

} // namespace
} // namespace tarvello::testing
