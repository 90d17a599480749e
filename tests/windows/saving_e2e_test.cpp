// Saving a take and closing the window, through the real windows with a tone
// playing into the test sound card (with_tone.sh): what lands on disk, what the
// result dialog says, what stays when a save fails, and when the window closes;
// and saving as FLAC through the system menu's command.
#include "core/presets.h"
#include "support/tarvello.h"

#include <gtest/gtest.h>

namespace tarvello::testing {
namespace {

using namespace std::chrono_literals;

constexpr wchar_t kQuestion[] =
    L"This wave file has not been saved. Do you want to save it\nbefore closing the Tarvello?";
constexpr wchar_t kStillRecording[] = L"The Tarvello is still recording and can not close! Please\nstop the "
                                      L"recorder first and then close the program.";
constexpr wchar_t kSaved[] = L"Your wave file has now been saved.";
constexpr wchar_t kNotSaved[] = L"Your wave file could not been saved!";

std::string Contents(const std::wstring &path) { return ReadWholeFile(path); }

class Saving : public E2eTest {
protected:
  // Starts a copy of the program in its own folder, with no record notice.
  void Start(const std::wstring &folderName) {
    std::vector<Setting> settings;
    for (const auto &[name, value] : extraSettings) {
      settings.push_back({L"Record", name, value});
    }
    app_ = &E2eTest::Start({.folder = folderName, .settings = settings, .recordNotice = false});
    tempFile = app_->RecordingFile();
    window = app_->Main();
    bar = app_->Bar();
    status = app_->Status();
  }

  // Starts as Start does, makes the test's target folder (the folder's name
  // with "-target"), and records a take of `seconds`.
  void StartWithATake(const std::wstring &folderName, double seconds = 0.5) {
    Start(folderName);
    target = MakeTestFolder(folderName + L"-target");
    ASSERT_NO_FATAL_FAILURE(app_->RecordTake(seconds));
  }

  // The preset chosen in the properties dialog by its item, and OK.
  void ChooseQuality(int quality) {
    HWND dialog = app_->OpenProperties();
    ASSERT_NE(dialog, nullptr);
    struct Search {
      std::string text;
      HWND found = nullptr;
    } search{std::string(kPresets[static_cast<std::size_t>(quality)].dialogItem)};
    EnumChildWindows(
        dialog,
        [](HWND child, LPARAM data) -> BOOL {
          auto &s = *reinterpret_cast<Search *>(data);
          if (win32::Narrow(WindowText(child)) == s.text) {
            s.found = child;
            return FALSE;
          }
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    ASSERT_NE(search.found, nullptr) << search.text;
    Click(search.found);
    ASSERT_TRUE(Checked(search.found));
    app_->CloseDialog(dialog, "btnOK");
  }

  // Closes the window by the toolbar's Close button.
  void PressClose() { Click(app_->Control("btnclose")); }

  // The save button, `file` given in the save dialog, and the result dialog
  // with `caption` ("File saved" when the take was saved).
  void SaveFromToolbar(const std::wstring &file, const std::wstring &caption = L"File saved") {
    HWND dialog = app_->OpenSaveDialog();
    ASSERT_NE(dialog, nullptr);
    SaveDialogEnterName(dialog, file);
    ExpectResult(caption, caption == L"File saved");
  }

  // Close pressed with an unsaved take: the "Save file" question, answered.
  void PressCloseAndAnswer(int answer) {
    PressClose();
    EXPECT_EQ(app_->AnswerSaveQuestion(answer), kQuestion);
  }

  // Close pressed, Yes to the question, and `path` given in the save dialog.
  void CloseSavingAs(const std::wstring &path) {
    ASSERT_NO_FATAL_FAILURE(PressCloseAndAnswer(IDYES));
    HWND dialog = app_->Dialog(L"Save As");
    ASSERT_NE(dialog, nullptr);
    SaveDialogEnterName(dialog, path);
  }

  enum class After { Stays, Closes };

  // The result dialog with `caption`; checks its message and picture, then
  // presses OK. After OK the window is back, or, when the save was the last
  // step of an agreed close, the program ends.
  void ExpectResult(const std::wstring &caption, bool saved, After after = After::Stays,
                    const std::wstring &heading = L"SAVING WAVE FILE.") {
    HWND result = app_->Dialog(caption);
    ASSERT_NE(result, nullptr) << win32::Narrow(caption);
    EXPECT_EQ(WindowText(FindControl(result, "lblsaved")), saved ? kSaved : kNotSaved);
    EXPECT_EQ(IsWindowVisible(FindControl(result, "Imok")) != FALSE, saved);
    EXPECT_EQ(IsWindowVisible(FindControl(result, "Imerror")) != FALSE, !saved);
    // The main window waits, disabled, under the saving panel until OK.
    EXPECT_FALSE(IsWindowEnabled(window));
    EXPECT_TRUE(IsWindowVisible(app_->Control("pansave")));
    EXPECT_EQ(app_->Text("Label10"), heading);
    PressDialogButton(result, "BitBtn1");
    if (after == After::Closes) {
      ExpectClosed();
      return;
    }
    ASSERT_TRUE(app_->WaitClosed(result));
    // The dialog hides inside the save, before the window is given back: that
    // comes as the save returns, so it is waited for.
    EXPECT_TRUE(app_->WaitFor("the main window enabled again, without the saving panel", [&] {
      return IsWindowEnabled(window) && !IsWindowVisible(app_->Control("pansave"));
    }));
  }

  // The saved file is the tone take, the device's finished recording file byte for byte.
  void ExpectSavedTake(const std::wstring &file) {
    ExpectToneTake(file);
    EXPECT_EQ(Contents(file), Contents(tempFile));
  }

  // A close that asks nothing ends the program, and the folder saved in last is remembered.
  void CloseRemembering(const std::wstring &folder) {
    PressClose();
    ExpectClosed();
    EXPECT_EQ(StoredSetting(L"Record", L"Path"), folder);
  }

  // Closing agreed: the program ends with 0 and its recording file is gone.
  void ExpectClosed() {
    ASSERT_NO_FATAL_FAILURE(app_->ExpectEndWithZero("the close"));
    EXPECT_FALSE(Exists(tempFile));
  }

  // The window refused to close: still there, the take kept and unsaved.
  void ExpectStillOpenWithTheTake() {
    app_->Settle();
    EXPECT_TRUE(app_->Running());
    EXPECT_TRUE(IsWindow(window) && IsWindowVisible(window) && IsWindowEnabled(window));
    EXPECT_TRUE(app_->SaveEnabled());
    EXPECT_TRUE(Exists(tempFile));
  }

  std::vector<std::pair<std::wstring, std::wstring>> extraSettings;
  Tarvello *app_ = nullptr;
  std::wstring tempFile;
  std::wstring target; // the folder the test saves in, ending in a backslash
  HWND window = nullptr;
  HWND bar = nullptr;
  HWND status = nullptr;
};

// The sox check after this program reads the file that this test leaves behind.
TEST_F(Saving, ANameWithoutExtensionIsSavedAsWavAndItsFolderIsRemembered) {
  ASSERT_NO_FATAL_FAILURE(StartWithATake(L"saving-format"));

  HWND dialog = app_->OpenSaveDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(SaveDialogName(dialog), L"New recording");
  SaveDialogEnterName(dialog, target + L"take");
  ExpectResult(L"File saved", true);
  EXPECT_FALSE(app_->SaveEnabled());

  EXPECT_FALSE(Exists(target + L"take"));
  ExpectSavedTake(target + L"take.wav");
  // Saved: closing asks nothing.
  CloseRemembering(target);
  EXPECT_TRUE(Exists(target + L"take.wav"));
}

// The save button opens the dialog in the remembered folder: a bare name lands there.
TEST_F(Saving, TheSaveButtonOpensTheDialogInTheRememberedFolder) {
  target = MakeTestFolder(L"saving-remembered-target");
  extraSettings = {{L"Path", target}};
  Start(L"saving-remembered");
  ASSERT_NO_FATAL_FAILURE(app_->RecordTake());
  ASSERT_NO_FATAL_FAILURE(SaveFromToolbar(L"bare"));
  ExpectToneTake(target + L"bare.wav");
}

// Wine's own question before replacing a file: No leaves the file and the
// dialog open; Yes replaces the file with the new take.
TEST_F(Saving, SavingOverAnExistingFileAsksFirstAndThenReplacesIt) {
  ASSERT_NO_FATAL_FAILURE(StartWithATake(L"saving-replace"));
  ASSERT_NO_FATAL_FAILURE(SaveFromToolbar(target + L"take"));
  const auto first = Contents(target + L"take.wav");
  const auto firstTake = ReadTake(target + L"take.wav");
  ASSERT_TRUE(firstTake.has_value());

  ASSERT_NO_FATAL_FAILURE(app_->RecordTake(1.0));
  HWND dialog = app_->OpenSaveDialog();
  ASSERT_NE(dialog, nullptr);
  // The dialog offers the name chosen last, in its folder.
  EXPECT_EQ(SaveDialogName(dialog), L"take.wav");

  SaveDialogEnterName(dialog, target + L"take");
  HWND question = app_->BoxOwnedBy(dialog);
  ASSERT_NE(question, nullptr) << "no question before replacing";
  AnswerMessageBox(question, IDNO);
  ASSERT_TRUE(app_->WaitClosed(question));
  ASSERT_TRUE(Settle(dialog));
  EXPECT_TRUE(IsWindowVisible(dialog));
  EXPECT_EQ(app_->Dialog(L"File saved", 0ms), nullptr);
  EXPECT_EQ(Contents(target + L"take.wav"), first);

  SaveDialogEnterName(dialog, target + L"take");
  question = app_->BoxOwnedBy(dialog);
  ASSERT_NE(question, nullptr) << "no question before replacing";
  AnswerMessageBox(question, IDYES);
  ExpectResult(L"File saved", true);
  const auto second = Contents(target + L"take.wav");
  EXPECT_EQ(second, Contents(tempFile));
  ExpectToneTake(target + L"take.wav");
  // The second take, not the first one's file again: it holds the second
  // captured for it, twice the first take's length, and other sound than the first.
  const auto secondTake = ReadTake(target + L"take.wav");
  ASSERT_TRUE(secondTake.has_value());
  EXPECT_GE(secondTake->seconds, 1.0);
  EXPECT_NE(secondTake->firstChannel, firstTake->firstChannel);
}

// Targets that the save dialog hands over but that cannot be written: the
// copy fails, the take stays, and the remembered folder stays as it was.
TEST_F(Saving, ATargetThatCannotBeWrittenGivesFileErrorAndKeepsTheTake) {
  extraSettings = {{L"Path", L"C:\\before\\"}};
  Start(L"saving-unwritable");
  target = MakeTestFolder(L"saving-unwritable-target");
  ASSERT_TRUE(CreateDirectoryW((target + L"taken.wav").c_str(), nullptr));
  ASSERT_NO_FATAL_FAILURE(app_->RecordTake());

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
    HWND dialog = app_->OpenSaveDialog();
    ASSERT_NE(dialog, nullptr);
    SaveDialogEnterName(dialog, target + c.typed);
    if (c.asksToReplace) {
      HWND question = app_->BoxOwnedBy(dialog);
      ASSERT_NE(question, nullptr);
      AnswerMessageBox(question, IDYES);
    }
    ExpectResult(L"File error", false);
    EXPECT_TRUE(app_->SaveEnabled());
    EXPECT_TRUE(Exists(tempFile));
  }
  EXPECT_FALSE(Exists(target + L"missing"));

  // The take is still there to be saved.
  ASSERT_NO_FATAL_FAILURE(SaveFromToolbar(target + L"take"));
  ExpectToneTake(target + L"take.wav");
  CloseRemembering(target);
}

TEST_F(Saving, AFailedSaveWhileClosingKeepsTheWindowOpen) {
  extraSettings = {{L"Path", L"C:\\before\\"}};
  ASSERT_NO_FATAL_FAILURE(StartWithATake(L"saving-close-unwritable"));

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
  ASSERT_NO_FATAL_FAILURE(StartWithATake(L"saving-device-error"));
  {
    const win32::UniqueFile held(CreateFileW(tempFile.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                             FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(held);

    ASSERT_NO_FATAL_FAILURE(SaveFromToolbar(target + L"button", L"Device error"));
    EXPECT_TRUE(app_->SaveEnabled());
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
  ASSERT_NO_FATAL_FAILURE(app_->RecordTake());
  ASSERT_TRUE(Exists(tempFile));
  PressClose();
  HWND question = app_->Dialog(L"Save file");
  ASSERT_NE(question, nullptr);
  EXPECT_EQ(ClassName(question), L"#32770");
  EXPECT_EQ(MessageBoxText(question), kQuestion);
  AnswerMessageBox(question, IDNO);
  ExpectClosed();
  // Nothing saved: no folder is remembered.
  EXPECT_EQ(StoredSetting(L"Record", L"Path"), L"<none>");
}

// Yes, then Cancel in the save dialog: the window stays with the take. Yes,
// then a good name: the take is saved and the window closes.
TEST_F(Saving, ClosingWithAnUnsavedTakeAndYesSavesBeforeClosing) {
  ASSERT_NO_FATAL_FAILURE(StartWithATake(L"saving-close-yes"));

  ASSERT_NO_FATAL_FAILURE(PressCloseAndAnswer(IDYES));
  HWND dialog = app_->Dialog(L"Save As");
  ASSERT_NE(dialog, nullptr);
  PostAndSettle(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
  ASSERT_TRUE(app_->WaitClosed(dialog));
  ExpectStillOpenWithTheTake();

  ASSERT_NO_FATAL_FAILURE(CloseSavingAs(target + L"take"));
  ExpectResult(L"File saved", true, After::Closes);
  ExpectToneTake(target + L"take.wav");
  EXPECT_EQ(StoredSetting(L"Record", L"Path"), target);
}

TEST_F(Saving, ClosingWhileRecordingWarnsAndTheRecordingGoesOn) {
  Start(L"saving-close-recording");
  ClickBar(bar, Bar::Record);
  ASSERT_TRUE(app_->StatusBecomes(L"RECORDING"));
  ASSERT_TRUE(app_->TextBecomes("lblss", L"01"));

  PressClose();
  HWND warning = app_->Dialog(L"Recording");
  ASSERT_NE(warning, nullptr);
  EXPECT_EQ(ClassName(warning), L"#32770");
  EXPECT_EQ(MessageBoxText(warning), kStillRecording);
  // The clock runs on while the warning shows...
  EXPECT_TRUE(
      app_->WaitFor("the clock to pass 01 under the warning", [&] { return app_->Text("lblss") > L"01"; }));
  AnswerMessageBox(warning, IDOK);
  ASSERT_TRUE(app_->WaitClosed(warning));

  // ...and after it, with the recording.
  const std::wstring after = app_->Text("lblss");
  EXPECT_TRUE(app_->WaitFor("the clock to pass " + win32::Narrow(after) + " after the warning",
                            [&] { return app_->Text("lblss") > after; }));
  EXPECT_EQ(WindowText(status), L"RECORDING");
  EXPECT_EQ(BarEnabled(bar), kBarEnabledStop);
  EXPECT_TRUE(app_->Running());
  EXPECT_FALSE(app_->SaveEnabled());

  ClickBar(bar, Bar::Stop);
  ASSERT_TRUE(app_->StatusBecomes(L"STOPPED"));
  EXPECT_TRUE(app_->SaveEnabled());
}

TEST_F(Saving, ClosingWhilePlayingASavedTakeStopsAndClosesWithoutAQuestion) {
  // Long enough that the playback is still on when the close comes right after its start.
  ASSERT_NO_FATAL_FAILURE(StartWithATake(L"saving-close-playing", 2.0));
  ASSERT_NO_FATAL_FAILURE(SaveFromToolbar(target + L"take"));

  ClickBar(bar, Bar::Play);
  ASSERT_EQ(WindowText(status), L"PLAYING");
  PressClose();
  // The close was handled: no question, no box of any kind; the program ends.
  EXPECT_EQ(app_->Running() ? app_->OtherVisibleWindows() : std::vector<std::wstring>{},
            std::vector<std::wstring>{});
  ExpectClosed();
  ExpectToneTake(target + L"take.wav");
}

// Names and folders outside the ANSI code page: Greek and Chinese letters.
TEST_F(Saving, NamesAndFoldersInGreekAndChineseLettersSave) {
  Start(L"saving-unicode");
  target = MakeTestFolder(L"Ηχογραφήσεις 录音");
  ASSERT_NO_FATAL_FAILURE(app_->RecordTake());
  ASSERT_NO_FATAL_FAILURE(SaveFromToolbar(target + L"Δοκιμή 测试"));
  ExpectSavedTake(target + L"Δοκιμή 测试.wav");
  CloseRemembering(target);
}

// Every preset saved as FLAC through the system menu's command, in one run.
// The name is given without an extension and gets ".flac". Beside each file
// the test leaves the take's sound as the recording file holds it
// ("presetN.take"); Debian's flac then tests each file, checks its MD5 and
// decodes it to exactly those bytes (flac_check.sh, after this program).
TEST_F(Saving, EveryPresetIsSavedAsFlacFromTheSystemMenu) {
  Start(L"saving-flac");
  target = MakeTestFolder(L"saving-flac-target");
  for (int quality = 0; quality < kPresetCount; ++quality) {
    const QualityPreset &preset = kPresets[static_cast<std::size_t>(quality)];
    SCOPED_TRACE(std::string(preset.dialogItem));
    ASSERT_NO_FATAL_FAILURE(ChooseQuality(quality));
    const wave::PcmFormat format{preset.channels, preset.rate, BytesPerSecond(preset), BlockAlign(preset),
                                 preset.bits};
    ASSERT_NO_FATAL_FAILURE(app_->RecordTake(0.3, format));
    const std::wstring name = target + L"preset" + std::to_wstring(quality);
    HWND dialog = app_->OpenFlacSaveDialog();
    ASSERT_NE(dialog, nullptr);
    SaveDialogEnterName(dialog, name);
    ExpectResult(L"File saved", true, After::Stays, L"SAVING FLAC FILE.");
    EXPECT_FALSE(app_->SaveEnabled());
    EXPECT_FALSE(Exists(name));
    EXPECT_EQ(Contents(name + L".flac").substr(0, 4), "fLaC");

    // The take itself stays a WAVE file of the preset.
    const std::string take = Contents(tempFile);
    const auto header =
        wave::ReadWaveHeader(std::span(reinterpret_cast<const std::uint8_t *>(take.data()), take.size()));
    ASSERT_EQ(header.problem, wave::WaveHeaderProblem::None);
    EXPECT_EQ(header.layout.format, format);
    ASSERT_GT(header.layout.dataBytes, 0u);
    WriteWholeFile(name + L".take", take.substr(header.layout.dataOffset, header.layout.dataBytes));
  }
  CloseRemembering(target);
}

// The FLAC command asks as Save does: in the folder of the last save, offering
// the last name, here with the extension of its own files; and Save then
// offers that name as a wave file again.
TEST_F(Saving, SaveAsFlacOffersTheLastNameInTheLastFolder) {
  target = MakeTestFolder(L"saving-flac-name-target");
  extraSettings = {{L"Path", target}};
  Start(L"saving-flac-name");
  ASSERT_NO_FATAL_FAILURE(app_->RecordTake());
  HWND dialog = app_->OpenFlacSaveDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(SaveDialogName(dialog), L"New recording");
  SaveDialogEnterName(dialog, L"first");
  ExpectResult(L"File saved", true, After::Stays, L"SAVING FLAC FILE.");
  EXPECT_TRUE(Exists(target + L"first.flac"));

  ASSERT_NO_FATAL_FAILURE(app_->RecordTake());
  dialog = app_->OpenSaveDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(SaveDialogName(dialog), L"first.wav");
  SaveDialogEnterName(dialog, L"second");
  ExpectResult(L"File saved", true);
  ExpectSavedTake(target + L"second.wav");

  ASSERT_NO_FATAL_FAILURE(app_->RecordTake());
  dialog = app_->OpenFlacSaveDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(SaveDialogName(dialog), L"second.flac");
  // Cancelled: the take stays unsaved, as with Save.
  PostAndSettle(dialog, WM_COMMAND, IDCANCEL, 0);
  ASSERT_TRUE(app_->WaitClosed(dialog));
  EXPECT_TRUE(app_->SaveEnabled());
  ASSERT_NO_FATAL_FAILURE(PressCloseAndAnswer(IDNO));
  ExpectClosed();
}

} // namespace
} // namespace tarvello::testing
