// Saving a long take: the copy runs while the saving panel shows, the window
// answers the system all the time (WM_NULL within 1 s, so it is never "Not
// Responding"), and no input reaches it until the result dialog.
#include "support/tarvello.h"

#include <gtest/gtest.h>

namespace tarvello::testing {
namespace {

using LongSave = E2eTest;

TEST_F(LongSave, TheWindowAnswersAndShowsTheSavingPanelThroughoutTheCopy) {
  Tarvello &app = Prepare({.folder = L"long-save", .recordNotice = false, .waitForWindow = false});
  constexpr std::uint64_t kBytes = 1024ull * 1024 * 1024;
  WriteCutShortTakeOfSize(app.RecordingFile(), kBytes);
  // Made before the start: the save dialog may open in it (the folder it
  // showed last), and a folder in use cannot be made anew.
  const std::wstring target = MakeTestFolder(L"long-save-target") + L"long.wav";
  app.Start();
  // Yes, then Cancel: the take stays, to be saved from the toolbar once the window shows.
  HWND question = app.Dialog(L"Recording found");
  ASSERT_NE(question, nullptr);
  AnswerMessageBox(question, IDYES);
  HWND dialog = app.Dialog(L"Save As");
  ASSERT_NE(dialog, nullptr);
  PostAndSettle(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  ASSERT_TRUE(app.WaitForMain());
  ASSERT_TRUE(app.WaitFor("Save enabled", [&] { return app.SaveEnabled(); }));
  dialog = app.OpenSaveDialog();
  ASSERT_NE(dialog, nullptr);
  // Asked while the save dialog runs, before the save could keep the window busy.
  HWND panel = nullptr;
  ASSERT_TRUE(app.WaitFor("the saving panel", [&] { return (panel = app.Control("pansave")) != nullptr; }));
  SaveDialogEnterName(dialog, target);

  // Not Dialog(): that waits until the window thread is idle, which the save is not.
  const auto resultShows = [&] {
    for (HWND shown : app.TopLevelWindows()) {
      if (IsWindowVisible(shown) && WindowText(shown) == L"File saved") {
        return true;
      }
    }
    return false;
  };
  int answeredWhileSaving = 0;
  const auto start = std::chrono::steady_clock::now();
  while (!resultShows()) {
    ASSERT_TRUE(app.Running()) << "the program ended during the save";
    ASSERT_LT(std::chrono::steady_clock::now() - start, 10 * kPatience) << "the save did not end";
    const bool saving = IsWindowVisible(panel) != FALSE;
    DWORD_PTR result = 0;
    const auto asked = std::chrono::steady_clock::now();
    ASSERT_NE(SendMessageTimeoutW(app.Main(), WM_NULL, 0, 0, SMTO_NORMAL, 1000, &result), 0)
        << "the window did not answer within 1 s, "
        << std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - asked)
               .count()
        << " ms into the wait";
    if (saving && !resultShows()) {
      ++answeredWhileSaving;
      EXPECT_FALSE(IsWindowEnabled(app.Main())) << "input reaches the window during the save";
    }
    Sleep(50); // polling interval only: the loop ends on the result dialog or the program's end
  }
  EXPECT_GT(answeredWhileSaving, 0) << "the save ended before the window was asked";
  app.ConfirmResult(L"File saved");
  EXPECT_EQ(FileSize(target), wave::kOwnHeaderSize + kBytes);
  ASSERT_TRUE(app.WaitForMain());
  EXPECT_FALSE(app.SaveEnabled());
}

} // namespace
} // namespace tarvello::testing
