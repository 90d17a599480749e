// Saving a take and closing the window, through the real windows with a tone
// playing into the test sound card (with_tone.sh): what lands on disk, what the
// result dialog says, what stays when a save fails, and when the window closes.
#include "support/recorder_window_test.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

namespace tarvello::testing {
namespace {

using namespace std::chrono_literals;

constexpr wchar_t kTempName[] = L"recorder~temp~music.temp";
constexpr wchar_t kQuestion[] =
    L"This wave file has not been saved. Do you want to save it\nbefore closing the Tarvello?";
constexpr wchar_t kStillRecording[] = L"The Tarvello is still recording and can not close! Please\nstop the "
                                      L"recorder first and then close the program.";
constexpr wchar_t kSaved[] = L"Your wave file has now been saved.";
constexpr wchar_t kNotSaved[] = L"Your wave file could not been saved!";
const wave::PcmFormat kPreset4{2, 22050, 88200, 4, 16};

bool Exists(const std::wstring &path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::vector<char> Contents(const std::wstring &path) {
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The take in `path` is in the default preset's format and ends with the tone.
void ExpectToneTake(const std::wstring &path) {
  SCOPED_TRACE(win32::Narrow(path));
  const auto take = testing::ReadTake(path);
  ASSERT_TRUE(take.has_value());
  EXPECT_EQ(take->format, kPreset4);
  ASSERT_GT(take->seconds, 0.5);
  const auto tail = testing::Tail(take->firstChannel, 22050, 0.5);
  EXPECT_GT(testing::Loudness(tail), 1000.0);
  EXPECT_NEAR(testing::DominantFrequency(tail, 22050), 440.0, 10.0);
}

// The text of the save dialog's name field, which has the focus when it opens.
std::wstring SaveDialogName(HWND dialog) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  const DWORD thread = GetWindowThreadProcessId(dialog, nullptr);
  testing::SettleThread(thread);
  GetGUIThreadInfo(thread, &info);
  HWND field = info.hwndFocus;
  if (field == nullptr || testing::ClassName(field) != L"Edit") {
    return L"<no name field>";
  }
  // Another process's edit keeps its text to itself: ask it.
  wchar_t text[1024] = {};
  SendMessageW(field, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text));
  return text;
}

// A system box (#32770) of the program owned by `owner`, once it shows.
HWND WaitForBoxOwnedBy(RunningProgram &program, HWND owner,
                       std::chrono::milliseconds timeout = testing::kPatience) {
  HWND found = nullptr;
  program.WaitFor(
      "a box owned by the save dialog",
      [&] {
        for (HWND window : program.TopLevelWindows()) {
          if (window != owner && IsWindowVisible(window) && testing::ClassName(window) == L"#32770" &&
              GetWindow(window, GW_OWNER) == owner) {
            found = window;
            return true;
          }
        }
        return false;
      },
      timeout);
  return found;
}

class Saving : public testing::RecorderWindowTest {
protected:
  // Starts a copy of the program in its own folder, with no record notice.
  void Start(const std::wstring &folderName) {
    ResetSettings();
    StoreSetting(L"Record", L"Show", L"0");
    for (const auto &[name, value] : extraSettings) {
      StoreSetting(L"Record", name.c_str(), value);
    }
    StartIn(folderName);
    tempFile = folder + kTempName;
  }

  bool SaveEnabled() { return IsWindowEnabled(Control("btnsave")) != FALSE; }

  // Records until the device has captured `duration` of sound into the
  // recording file, and stops: a take with the tone at its end.
  void RecordTake(std::chrono::milliseconds duration = 2s) {
    testing::ClickBar(bar, Bar::Record);
    ASSERT_TRUE(StatusBecomes(L"RECORDING"));
    ASSERT_TRUE(WaitFor(std::to_string(duration.count()) + " ms of sound in the recording file", [&] {
      return testing::CapturedSeconds(tempFile, kPreset4) * 1000 >= static_cast<double>(duration.count());
    }));
    testing::ClickBar(bar, Bar::Stop);
    ASSERT_TRUE(StatusBecomes(L"STOPPED"));
    ASSERT_TRUE(SaveEnabled());
  }

  // The save dialog, opened by the toolbar's save button.
  HWND OpenSaveDialog() {
    testing::Click(Control("btnsave"));
    return testing::WaitForDialog(*program, L"Save As");
  }

  // Closes the window by the toolbar's Close button.
  void PressClose() { testing::Click(Control("btnclose")); }

  // Close pressed with an unsaved take: the "Save file" question, answered.
  void PressCloseAndAnswer(int answer) {
    PressClose();
    HWND question = testing::WaitForDialog(*program, L"Save file");
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(testing::MessageBoxText(question), kQuestion);
    testing::AnswerMessageBox(question, answer);
  }

  // Close pressed, Yes to the question, and `path` given in the save dialog.
  void CloseSavingAs(const std::wstring &path) {
    ASSERT_NO_FATAL_FAILURE(PressCloseAndAnswer(IDYES));
    HWND dialog = testing::WaitForDialog(*program, L"Save As");
    ASSERT_NE(dialog, nullptr);
    testing::SaveDialogEnterName(dialog, path);
  }

  enum class After { Stays, Closes };

  // The result dialog with `caption`; checks its message and picture, then
  // presses OK. After OK the window is back, or, when the save was the last
  // step of an agreed close, the program ends.
  void ExpectResult(const std::wstring &caption, bool saved, After after = After::Stays) {
    HWND result = testing::WaitForDialog(*program, caption);
    ASSERT_NE(result, nullptr) << win32::Narrow(caption);
    EXPECT_EQ(testing::WindowText(testing::FindControl(result, "lblsaved")), saved ? kSaved : kNotSaved);
    EXPECT_EQ(IsWindowVisible(testing::FindControl(result, "Imok")) != FALSE, saved);
    EXPECT_EQ(IsWindowVisible(testing::FindControl(result, "Imerror")) != FALSE, !saved);
    // The main window waits, disabled, under the saving panel until OK.
    EXPECT_FALSE(IsWindowEnabled(window));
    EXPECT_TRUE(IsWindowVisible(Control("pansave")));
    testing::PressDialogButton(result, "BitBtn1");
    if (after == After::Closes) {
      ExpectClosed();
      return;
    }
    ASSERT_TRUE(testing::WaitUntilClosed(result));
    // The dialog hides inside the save, before the window is given back: that
    // comes as the save returns, so it is waited for.
    EXPECT_TRUE(WaitFor("the main window enabled again, without the saving panel",
                        [&] { return IsWindowEnabled(window) && !IsWindowVisible(Control("pansave")); }));
  }

  // Closing agreed: the program ends with 0 and its recording file is gone.
  void ExpectClosed() {
    ASSERT_EQ(program->WaitForExit(testing::kPatience), 0u);
    Ended();
    EXPECT_FALSE(Exists(tempFile));
  }

  // The window refused to close: still there, the take kept and unsaved.
  void ExpectStillOpenWithTheTake() {
    program->Settle();
    EXPECT_TRUE(program->Running());
    EXPECT_TRUE(IsWindow(window) && IsWindowVisible(window) && IsWindowEnabled(window));
    EXPECT_TRUE(SaveEnabled());
    EXPECT_TRUE(Exists(tempFile));
  }

  std::vector<std::pair<std::wstring, std::wstring>> extraSettings;
  std::wstring tempFile;
};

// The sox check after this program reads the file that this test leaves behind.
TEST_F(Saving, ANameWithoutExtensionIsSavedAsWavAndItsFolderIsRemembered) {
  Start(L"saving-format");
  const std::wstring target = testing::MakeTestFolder(L"saving-format-target");
  RecordTake();

  HWND dialog = OpenSaveDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(SaveDialogName(dialog), L"New recording");
  testing::SaveDialogEnterName(dialog, target + L"take");
  ExpectResult(L"File saved", true);
  EXPECT_FALSE(SaveEnabled());

  EXPECT_FALSE(Exists(target + L"take"));
  ExpectToneTake(target + L"take.wav");
  // The saved file is the device's finished recording file, byte for byte.
  EXPECT_EQ(Contents(target + L"take.wav"), Contents(tempFile));

  // Saved: closing asks nothing.
  PressClose();
  ExpectClosed();
  EXPECT_EQ(StoredSetting(L"Record", L"Path"), target);
  EXPECT_TRUE(Exists(target + L"take.wav"));
}

// The save button opens the dialog in the remembered folder: a bare name lands there.
TEST_F(Saving, TheSaveButtonOpensTheDialogInTheRememberedFolder) {
  const std::wstring target = testing::MakeTestFolder(L"saving-remembered-target");
  extraSettings = {{L"Path", target}};
  Start(L"saving-remembered");
  RecordTake();
  HWND dialog = OpenSaveDialog();
  ASSERT_NE(dialog, nullptr);
  testing::SaveDialogEnterName(dialog, L"bare");
  ExpectResult(L"File saved", true);
  ExpectToneTake(target + L"bare.wav");
}

// Wine's own question before replacing a file: No leaves the file and the
// dialog open; Yes replaces the file with the new take.
TEST_F(Saving, SavingOverAnExistingFileAsksFirstAndThenReplacesIt) {
  Start(L"saving-replace");
  const std::wstring target = testing::MakeTestFolder(L"saving-replace-target");
  RecordTake(1s);
  HWND dialog = OpenSaveDialog();
  ASSERT_NE(dialog, nullptr);
  testing::SaveDialogEnterName(dialog, target + L"take");
  ExpectResult(L"File saved", true);
  const auto first = Contents(target + L"take.wav");
  const auto firstTake = testing::ReadTake(target + L"take.wav");
  ASSERT_TRUE(firstTake.has_value());

  RecordTake(2s);
  dialog = OpenSaveDialog();
  ASSERT_NE(dialog, nullptr);
  // The dialog offers the name chosen last, in its folder.
  EXPECT_EQ(SaveDialogName(dialog), L"take.wav");

  testing::SaveDialogEnterName(dialog, target + L"take");
  HWND question = WaitForBoxOwnedBy(*program, dialog);
  ASSERT_NE(question, nullptr) << "no question before replacing";
  testing::AnswerMessageBox(question, IDNO);
  ASSERT_TRUE(testing::WaitUntilClosed(question));
  ASSERT_TRUE(testing::Settle(dialog));
  EXPECT_TRUE(IsWindowVisible(dialog));
  EXPECT_EQ(testing::WaitForDialog(*program, L"File saved", 0ms), nullptr);
  EXPECT_EQ(Contents(target + L"take.wav"), first);

  testing::SaveDialogEnterName(dialog, target + L"take");
  question = WaitForBoxOwnedBy(*program, dialog);
  ASSERT_NE(question, nullptr) << "no question before replacing";
  testing::AnswerMessageBox(question, IDYES);
  ExpectResult(L"File saved", true);
  const auto second = Contents(target + L"take.wav");
  EXPECT_EQ(second, Contents(tempFile));
  ExpectToneTake(target + L"take.wav");
  // The second take, not the first one's file again: it holds the two
  // seconds captured for it, and other sound than the first.
  const auto secondTake = testing::ReadTake(target + L"take.wav");
  ASSERT_TRUE(secondTake.has_value());
  EXPECT_GE(secondTake->seconds, 2.0);
  EXPECT_NE(secondTake->firstChannel, firstTake->firstChannel);
}

// Targets that the save dialog hands over but that cannot be written: the
// copy fails, the take stays, and the remembered folder stays as it was.
TEST_F(Saving, ATargetThatCannotBeWrittenGivesFileErrorAndKeepsTheTake) {
  extraSettings = {{L"Path", L"C:\\before\\"}};
  Start(L"saving-unwritable");
  const std::wstring target = testing::MakeTestFolder(L"saving-unwritable-target");
  ASSERT_TRUE(CreateDirectoryW((target + L"taken.wav").c_str(), nullptr));
  RecordTake();

  struct Case {
    const wchar_t *typed;
    bool asksToReplace; // Wine takes an existing folder for a file to replace
  };
  const Case cases[] = {
      {L"missing\\take", false},
      {L"taken", true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(win32::Narrow(c.typed));
    HWND dialog = OpenSaveDialog();
    ASSERT_NE(dialog, nullptr);
    testing::SaveDialogEnterName(dialog, target + c.typed);
    if (c.asksToReplace) {
      HWND question = WaitForBoxOwnedBy(*program, dialog);
      ASSERT_NE(question, nullptr);
      testing::AnswerMessageBox(question, IDYES);
    }
    ExpectResult(L"File error", false);
    EXPECT_TRUE(SaveEnabled());
    EXPECT_TRUE(Exists(tempFile));
  }
  EXPECT_FALSE(Exists(target + L"missing"));

  // The take is still there to be saved.
  HWND dialog = OpenSaveDialog();
  ASSERT_NE(dialog, nullptr);
  testing::SaveDialogEnterName(dialog, target + L"take");
  ExpectResult(L"File saved", true);
  ExpectToneTake(target + L"take.wav");
  PressClose();
  ExpectClosed();
  EXPECT_EQ(StoredSetting(L"Record", L"Path"), target);
}

TEST_F(Saving, AFailedSaveWhileClosingKeepsTheWindowOpen) {
  extraSettings = {{L"Path", L"C:\\before\\"}};
  Start(L"saving-close-unwritable");
  const std::wstring target = testing::MakeTestFolder(L"saving-close-unwritable-target");
  RecordTake();

  ASSERT_NO_FATAL_FAILURE(CloseSavingAs(target + L"missing\\take"));
  ExpectResult(L"File error", false);
  ExpectStillOpenWithTheTake();

  ASSERT_NO_FATAL_FAILURE(PressCloseAndAnswer(IDNO));
  ExpectClosed();
  EXPECT_EQ(StoredSetting(L"Record", L"Path"), L"C:\\before\\");
}

// A save of a take that cannot be read (its recording file is held by another
// program, with no sharing) copies nothing and keeps the take; a close waiting on it stays
// cancelled. Once the file is free again, the same take saves.
TEST_F(Saving, ASaveTheDeviceCannotDoShowsDeviceErrorAndKeepsTheTake) {
  Start(L"saving-device-error");
  const std::wstring target = testing::MakeTestFolder(L"saving-device-error-target");
  RecordTake();
  {
    const win32::UniqueFile held(CreateFileW(tempFile.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                             FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(held);

    HWND dialog = OpenSaveDialog();
    ASSERT_NE(dialog, nullptr);
    testing::SaveDialogEnterName(dialog, target + L"button");
    ExpectResult(L"Device error", false);
    EXPECT_TRUE(SaveEnabled());
    EXPECT_FALSE(Exists(target + L"button.wav"));

    ASSERT_NO_FATAL_FAILURE(CloseSavingAs(target + L"closing"));
    ExpectResult(L"Device error", false);
    ExpectStillOpenWithTheTake();
    EXPECT_FALSE(Exists(target + L"closing.wav"));
  }

  ASSERT_NO_FATAL_FAILURE(CloseSavingAs(target + L"closing"));
  ExpectResult(L"File saved", true, After::Closes);
  ExpectToneTake(target + L"closing.wav");
}

TEST_F(Saving, ClosingWithAnUnsavedTakeAsksAndNoGivesTheTakeUp) {
  Start(L"saving-close-no");
  RecordTake();
  ASSERT_TRUE(Exists(tempFile));
  PressClose();
  HWND question = testing::WaitForDialog(*program, L"Save file");
  ASSERT_NE(question, nullptr);
  EXPECT_EQ(testing::ClassName(question), L"#32770");
  EXPECT_EQ(testing::MessageBoxText(question), kQuestion);
  testing::AnswerMessageBox(question, IDNO);
  ExpectClosed();
  // Nothing saved: no folder is remembered.
  EXPECT_EQ(StoredSetting(L"Record", L"Path"), L"<none>");
}

// Yes, then Cancel in the save dialog: the window stays with the take. Yes,
// then a good name: the take is saved and the window closes.
TEST_F(Saving, ClosingWithAnUnsavedTakeAndYesSavesBeforeClosing) {
  Start(L"saving-close-yes");
  const std::wstring target = testing::MakeTestFolder(L"saving-close-yes-target");
  RecordTake();

  ASSERT_NO_FATAL_FAILURE(PressCloseAndAnswer(IDYES));
  HWND dialog = testing::WaitForDialog(*program, L"Save As");
  ASSERT_NE(dialog, nullptr);
  testing::PostAndSettle(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
  ASSERT_TRUE(testing::WaitUntilClosed(dialog));
  ExpectStillOpenWithTheTake();

  ASSERT_NO_FATAL_FAILURE(CloseSavingAs(target + L"take"));
  ExpectResult(L"File saved", true, After::Closes);
  ExpectToneTake(target + L"take.wav");
  EXPECT_EQ(StoredSetting(L"Record", L"Path"), target);
}

TEST_F(Saving, ClosingWhileRecordingWarnsAndTheRecordingGoesOn) {
  Start(L"saving-close-recording");
  testing::ClickBar(bar, Bar::Record);
  ASSERT_TRUE(StatusBecomes(L"RECORDING"));
  ASSERT_TRUE(TextBecomes("lblss", L"01"));

  PressClose();
  HWND warning = testing::WaitForDialog(*program, L"Recording");
  ASSERT_NE(warning, nullptr);
  EXPECT_EQ(testing::ClassName(warning), L"#32770");
  EXPECT_EQ(testing::MessageBoxText(warning), kStillRecording);
  // The clock runs on while the warning shows...
  EXPECT_TRUE(WaitFor("the clock to pass 01 under the warning", [&] { return Text("lblss") > L"01"; }));
  testing::AnswerMessageBox(warning, IDOK);
  ASSERT_TRUE(testing::WaitUntilClosed(warning));

  // ...and after it, with the recording.
  const std::wstring after = Text("lblss");
  EXPECT_TRUE(WaitFor("the clock to pass " + win32::Narrow(after) + " after the warning",
                      [&] { return Text("lblss") > after; }));
  EXPECT_EQ(testing::WindowText(status), L"RECORDING");
  EXPECT_EQ(testing::BarEnabled(bar), testing::kBarEnabledStop);
  EXPECT_TRUE(program->Running());
  EXPECT_FALSE(SaveEnabled());

  testing::ClickBar(bar, Bar::Stop);
  ASSERT_TRUE(StatusBecomes(L"STOPPED"));
  EXPECT_TRUE(SaveEnabled());
}

TEST_F(Saving, ClosingWhilePlayingASavedTakeStopsAndClosesWithoutAQuestion) {
  Start(L"saving-close-playing");
  const std::wstring target = testing::MakeTestFolder(L"saving-close-playing-target");
  // Long enough that the playback is still on when the close comes right after its start.
  RecordTake(6s);
  HWND dialog = OpenSaveDialog();
  ASSERT_NE(dialog, nullptr);
  testing::SaveDialogEnterName(dialog, target + L"take");
  ExpectResult(L"File saved", true);

  testing::ClickBar(bar, Bar::Play);
  ASSERT_EQ(testing::WindowText(status), L"PLAYING");
  PressClose();
  // The close was handled: no question, no box of any kind; the program ends.
  EXPECT_EQ(program->Running() ? session->OtherVisibleWindows() : std::vector<std::wstring>{},
            std::vector<std::wstring>{});
  ExpectClosed();
  ExpectToneTake(target + L"take.wav");
}

// Names and folders outside the ANSI code page: Greek and Chinese letters.
TEST_F(Saving, NamesAndFoldersInGreekAndChineseLettersSave) {
  Start(L"saving-unicode");
  const std::wstring target = testing::MakeTestFolder(L"Ηχογραφήσεις 录音");
  RecordTake();
  HWND dialog = OpenSaveDialog();
  ASSERT_NE(dialog, nullptr);
  testing::SaveDialogEnterName(dialog, target + L"Δοκιμή 测试");
  ExpectResult(L"File saved", true);
  ExpectToneTake(target + L"Δοκιμή 测试.wav");
  EXPECT_EQ(Contents(target + L"Δοκιμή 测试.wav"), Contents(tempFile));

  PressClose();
  ExpectClosed();
  EXPECT_EQ(StoredSetting(L"Record", L"Path"), target);
}

} // namespace
} // namespace tarvello::testing
