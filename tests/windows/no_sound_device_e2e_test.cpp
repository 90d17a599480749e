// No sound device at all: Wine's sound drivers are switched off for the program
// (host_side.sh --no-sound-drivers).
#include "device_trouble.h"
#include "support/settings_registry.h"

#include <gtest/gtest.h>

namespace tarvello::testing {
namespace {

class NoSoundDevice : public ::testing::Test {
protected:
  void SetUp() override {
    ResetSettings();
    StoreSetting(L"Record", L"Show", L"0");
  }
  void Close() {
    PostMessageW(window, WM_CLOSE, 0, 0);
    if (HWND question = WaitForDialog(*program, L"Save file", 5s)) {
      AnswerMessageBox(question, IDNO);
    }
    EXPECT_TRUE(program->WaitForExit(20s).has_value());
  }
  // Answers the box with this caption and gives its text.
  std::wstring Answer(const wchar_t *caption) {
    HWND box = WaitForDialog(*program, caption);
    if (box == nullptr) {
      return L"<no box>";
    }
    const std::wstring text = MessageBoxText(box);
    AnswerMessageBox(box, IDOK);
    WaitUntilClosed(box);
    return text;
  }

  std::optional<RunningProgram> program;
  HWND window = nullptr;
};

TEST_F(NoSoundDevice, RecordSaysThatThereIsNoInputAndStaysStopped) {
  program.emplace(InstallProgramCopy(MakeTestFolder(L"no-input")));
  window = MainWindowOf(*program);
  ASSERT_TRUE(ShowsUp(window));
  HWND bar = FindControl(window, "mpRecorder");
  ClickBar(bar, Bar::Record);
  EXPECT_EQ(Answer(L"No sound input"),
            L"No sound input was found. Tarvello cannot record without a recording device or input.");
  EXPECT_EQ(WindowText(FindControl(window, "lbaction")), L"STOPPED");
  EXPECT_EQ(BarEnabled(bar), kBarEnabledRecord) << "Play offered on nothing, or Stop for nothing";
  EXPECT_FALSE(IsWindowEnabled(FindControl(window, "btnsave")));
  EXPECT_EQ(WindowText(FindControl(window, "lblss")), L"00");
  Close();
}

TEST_F(NoSoundDevice, PlaySaysThatThereIsNoOutputAndKeepsTheTake) {
  const std::wstring folder = MakeTestFolder(L"no-output");
  const std::wstring exe = InstallProgramCopy(folder);
  WriteCutShortTake(folder + kRecordingFileName, 1.0);
  program.emplace(exe);
  // The take left in the file is kept, its save cancelled.
  HWND question = WaitForDialog(*program, kFoundCaption);
  ASSERT_NE(question, nullptr);
  AnswerMessageBox(question, IDYES);
  HWND dialog = WaitForDialog(*program, L"Save As");
  ASSERT_NE(dialog, nullptr);
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  window = MainWindowOf(*program);
  ASSERT_TRUE(ShowsUp(window));
  HWND bar = FindControl(window, "mpRecorder");
  ASSERT_TRUE(WaitUntil([&] { return BarEnabled(bar) == (kBarEnabledPlay | kBarEnabledRecord); }));
  ASSERT_TRUE(IsWindowEnabled(FindControl(window, "btnsave")));

  ClickBar(bar, Bar::Play);
  EXPECT_EQ(Answer(L"No sound output"),
            L"No sound output was found. Tarvello cannot play the recording without a playback device.");
  EXPECT_EQ(WindowText(FindControl(window, "lbaction")), L"STOPPED");
  EXPECT_EQ(BarEnabled(bar), kBarEnabledPlay | kBarEnabledRecord);
  EXPECT_TRUE(IsWindowEnabled(FindControl(window, "btnsave")));
  Close();
}

} // namespace
} // namespace tarvello::testing
