// Save As onto the recording file itself, under any of its names, is refused
// with a message that says why, and the take stays unsaved, by Save and by Save
// as FLAC alike (with a tone playing into the test sound card: with_tone.sh).
#include "support/tarvello.h"

#include <gtest/gtest.h>

#include <cwctype>
#include <filesystem>

namespace tarvello::testing {
namespace {

using SaveOntoItself = E2eTest;

std::wstring ShortName(const std::wstring &path) {
  wchar_t buffer[MAX_PATH] = {};
  const DWORD length = GetShortPathNameW(path.c_str(), buffer, MAX_PATH);
  return length > 0 && length < MAX_PATH ? std::wstring(buffer, length) : L"";
}

std::wstring Upper(std::wstring text) {
  for (wchar_t &c : text) {
    c = static_cast<wchar_t>(towupper(c));
  }
  return text;
}

TEST_F(SaveOntoItself, TheRecordingFileIsRefusedByItsNameItsShortNameAndInOtherLetterCase) {
  Tarvello &app = Start({.folder = L"save-onto-itself", .recordNotice = false});
  app.RecordTake();
  const std::wstring file = app.RecordingFile();
  const auto take = ReadWholeFile(file);
  const std::wstring shortName = ShortName(file);
  ASSERT_FALSE(shortName.empty());
  ASSERT_NE(std::filesystem::path(shortName).filename().wstring(), std::wstring(kRecordingFileName))
      << "no short name to try";
  struct Case {
    std::wstring name;
    bool flac;
  };
  for (const Case &c : {Case{file, false}, Case{shortName, false}, Case{Upper(file), false}, Case{file, true},
                        Case{shortName, true}, Case{Upper(file), true}}) {
    const std::wstring &name = c.name;
    SCOPED_TRACE(win32::Narrow(name) + (c.flac ? " as FLAC" : ""));
    HWND dialog = c.flac ? app.OpenFlacSaveDialog() : app.OpenSaveDialog();
    ASSERT_NE(dialog, nullptr);
    SaveDialogEnterName(dialog, name);
    // The dialog asks before replacing a file that is there: yes.
    HWND replace = app.BoxOwnedBy(dialog);
    ASSERT_NE(replace, nullptr) << "no question before replacing";
    AnswerMessageBox(replace, IDYES);
    HWND refused = app.Dialog(L"Choose another file", 2 * kPatience);
    ASSERT_NE(refused, nullptr) << "the save onto the recording file was not refused";
    EXPECT_NE(MessageBoxText(refused).find(L"the file Tarvello records into"), std::wstring::npos);
    EXPECT_EQ(app.Dialog(L"File saved", 0ms), nullptr);
    AnswerMessageBox(refused, IDOK);
    ASSERT_TRUE(app.WaitClosed(refused));
    ASSERT_TRUE(app.WaitFor("the window back", [&] { return IsWindowEnabled(app.Main()) != FALSE; }));
    EXPECT_TRUE(app.SaveEnabled()) << "the take no longer counts as unsaved";
  }
  EXPECT_EQ(ReadWholeFile(file), take);
  // Closing asks about the take, which is still there.
  app.CloseGivingUpTheTake();
}

} // namespace
} // namespace tarvello::testing
