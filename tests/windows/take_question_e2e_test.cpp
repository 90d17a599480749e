// A take left by an earlier run is given up only by an explicit No: Esc or the
// close box on "Recording found" keep it as a take not yet saved.
#include "take_trouble.h"

#include <gtest/gtest.h>

namespace tarvello::testing {
namespace {

using TakeQuestion = TakeTest;

TEST_F(TakeQuestion, EscOrTheCloseBoxKeepsTheEarlierTakeForLater) {
  struct Case {
    const char *how;
    UINT message;
    WPARAM wParam;
  };
  for (const Case &c : {Case{"Esc", WM_KEYDOWN, VK_ESCAPE}, Case{"close box", WM_SYSCOMMAND, SC_CLOSE}}) {
    SCOPED_TRACE(c.how);
    Install(std::wstring(L"take-question-") + (c.message == WM_KEYDOWN ? L"esc" : L"close-box"));
    WriteLeftoverTake(file, 3 * 88200);
    const auto before = FileBytes(file);
    Launch();
    HWND question = WaitForDialog(*program, kFoundCaption);
    ASSERT_NE(question, nullptr) << "no question about the earlier take";
    PostAndSettle(question, c.message, c.wParam, 0);
    if (c.message == WM_KEYDOWN) {
      PostMessageW(question, WM_KEYUP, c.wParam, 0);
    }
    ASSERT_TRUE(WaitUntilClosed(question));
    ASSERT_TRUE(WindowShows());
    // The take is there to play and to save, and nothing was written over it.
    EXPECT_TRUE(program->WaitFor("Play and Record",
                                 [&] { return BarEnabled(bar) == (kBarEnabledPlay | kBarEnabledRecord); }));
    EXPECT_TRUE(SaveEnabled());
    const auto sizes = RecordingSizes(file);
    ASSERT_TRUE(sizes.has_value());
    EXPECT_EQ(sizes->present, before.size() - wave::kOwnHeaderSize);
    // Closing asks about it; only No gives it up.
    PostMessageW(window, WM_CLOSE, 0, 0);
    HWND save = WaitForDialog(*program, L"Save file");
    ASSERT_NE(save, nullptr) << "closing did not ask about the kept take";
    AnswerMessageBox(save, IDNO);
    ASSERT_TRUE(program->WaitForExit(20s).has_value());
    EXPECT_FALSE(GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES)
        << "the given-up take is still there";
    program.reset();
  }
}

} // namespace
} // namespace tarvello::testing
