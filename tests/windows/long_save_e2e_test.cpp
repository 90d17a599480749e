// Saving a long take: the copy runs while the saving panel shows, the window
// answers the system all the time (WM_NULL within 1 s, so it is never "Not
// Responding"), and no input reaches it until the result dialog.
#include "take_trouble.h"

#include <gtest/gtest.h>

namespace tarvello::testing {
namespace {

using LongSave = TakeTest;

TEST_F(LongSave, TheWindowAnswersAndShowsTheSavingPanelThroughoutTheCopy) {
  Install(L"long-save");
  constexpr std::uint64_t kBytes = 1024ull * 1024 * 1024;
  WriteLeftoverTake(file, kBytes);
  Launch();
  // Yes, then Cancel: the take stays, to be saved from the toolbar once the window shows.
  HWND question = WaitForDialog(*program, kFoundCaption);
  ASSERT_NE(question, nullptr);
  AnswerMessageBox(question, IDYES);
  HWND dialog = WaitForDialog(*program, L"Save As");
  ASSERT_NE(dialog, nullptr);
  PostAndSettle(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  ASSERT_TRUE(WindowShows());
  ASSERT_TRUE(program->WaitFor("Save enabled", [&] { return SaveEnabled(); }));
  Click(FindControl(window, "btnsave"));
  dialog = WaitForDialog(*program, L"Save As");
  ASSERT_NE(dialog, nullptr);
  // Asked while the save dialog runs, before the save could keep the window busy.
  HWND panel = nullptr;
  ASSERT_TRUE(program->WaitFor("the saving panel",
                               [&] { return (panel = FindControl(window, "pansave")) != nullptr; }));
  const std::wstring target = MakeTestFolder(L"long-save-target") + L"long.wav";
  SaveDialogEnterName(dialog, target);

  const auto resultShows = [&] {
    for (HWND shown : program->TopLevelWindows()) {
      if (IsWindowVisible(shown) && WindowText(shown) == L"File saved") {
        return true;
      }
    }
    return false;
  };
  int answeredWhileSaving = 0;
  const auto start = std::chrono::steady_clock::now();
  while (!resultShows()) {
    ASSERT_TRUE(program->Running());
    ASSERT_LT(std::chrono::steady_clock::now() - start, 300s) << "the save did not end";
    const bool saving = IsWindowVisible(panel) != FALSE;
    DWORD_PTR result = 0;
    const auto asked = std::chrono::steady_clock::now();
    ASSERT_NE(SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 1000, &result), 0)
        << "the window did not answer within 1 s, "
        << std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - asked)
               .count()
        << " ms into the wait";
    if (saving && !resultShows()) {
      ++answeredWhileSaving;
      EXPECT_FALSE(IsWindowEnabled(window)) << "input reaches the window during the save";
    }
    Sleep(50); // polling interval only: the loop ends on the result dialog
  }
  EXPECT_GT(answeredWhileSaving, 0) << "the save ended before the window was asked";
  HWND saved = WaitForDialog(*program, L"File saved");
  ASSERT_NE(saved, nullptr);
  PressDialogButton(saved, "BitBtn1");
  EXPECT_EQ(FileSize(target), wave::kOwnHeaderSize + kBytes);
  ASSERT_TRUE(WindowShows());
  EXPECT_FALSE(SaveEnabled());
}

} // namespace
} // namespace tarvello::testing
