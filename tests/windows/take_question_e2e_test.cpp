// A take is given up only by an explicit No: Esc or the close box on
// "Recording found" keep an earlier run's take as a take not yet saved, and Esc
// on "Save file" keeps the window and the take.
#include "support/tarvello.h"

#include <gtest/gtest.h>

namespace tarvello::testing {
namespace {

using TakeQuestion = E2eTest;

// Presses Esc on a box, as the keyboard does.
void PressEsc(HWND box) {
  PostAndSettle(box, WM_KEYDOWN, VK_ESCAPE, 0);
  PostMessageW(box, WM_KEYUP, VK_ESCAPE, 0);
}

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
    if (c.message == WM_KEYDOWN) {
      PressEsc(question);
    } else {
      PostAndSettle(question, c.message, c.wParam, 0);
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

// A Yes/No box of Windows ignores Esc; Wine's closes on it with no answer, as a
// box that cannot be shown gives none: neither gives the take up at closing.
TEST_F(TakeQuestion, EscOnTheSaveQuestionAtClosingKeepsTheWindowAndTheTake) {
  Tarvello &app = Prepare({.folder = L"save-question-esc", .recordNotice = false, .waitForWindow = false});
  const std::wstring file = app.RecordingFile();
  WriteCutShortTake(file, 1.0);
  app.Start();
  HWND found = app.Dialog(L"Recording found");
  ASSERT_NE(found, nullptr) << "no question about the earlier take";
  PressEsc(found);
  ASSERT_TRUE(app.WaitClosed(found));
  ASSERT_TRUE(app.WaitForMain());
  ASSERT_TRUE(app.SaveEnabled());
  const auto before = ReadWholeFile(file);

  AskToClose(app.Main());
  HWND question = app.Box(L"Save file");
  ASSERT_NE(question, nullptr) << "no question about saving the take";
  PressEsc(question);
  ASSERT_TRUE(app.WaitClosed(question));
  app.Settle();
  EXPECT_TRUE(app.Running()) << "the window closed";
  EXPECT_EQ(app.OtherVisibleWindows(), std::vector<std::wstring>{});
  EXPECT_TRUE(app.SaveEnabled());
  EXPECT_EQ(ReadWholeFile(file), before) << "the take changed";
  ASSERT_NO_FATAL_FAILURE(app.CloseGivingUpTheTake());
}

} // namespace
} // namespace tarvello::testing
