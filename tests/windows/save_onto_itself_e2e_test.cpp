// Save As onto the recording file itself, under any of its names, is refused
// with a message that says why, and the take stays unsaved (with a tone playing
// into the test sound card: with_tone.sh).
#include "device_trouble.h"
#include "save_session.h"

#include <gtest/gtest.h>

namespace tarvello::testing {
namespace {

class SaveOntoItself : public SaveSession {};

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
  Start(L"save-onto-itself");
  RecordTake(2s);
  const auto take = Contents(tempFile);
  const std::wstring shortName = ShortName(tempFile);
  ASSERT_FALSE(shortName.empty());
  ASSERT_NE(std::filesystem::path(shortName).filename().wstring(), std::wstring(kRecordingFileName))
      << "no short name to try";
  for (const std::wstring &name : {tempFile, shortName, Upper(tempFile)}) {
    SCOPED_TRACE(win32::Narrow(name));
    HWND dialog = OpenSaveDialog();
    ASSERT_NE(dialog, nullptr);
    SaveDialogEnterName(dialog, name);
    // The dialog asks before replacing a file that is there: yes.
    HWND replace = WaitForBoxOwnedBy(dialog);
    ASSERT_NE(replace, nullptr) << "no question before replacing";
    AnswerMessageBox(replace, IDYES);
    HWND refused = WaitForDialog(*program, L"Choose another file", 60s);
    ASSERT_NE(refused, nullptr) << "the save onto the recording file was not refused";
    EXPECT_NE(MessageBoxText(refused).find(L"the file Tarvello records into"), std::wstring::npos);
    EXPECT_EQ(WaitForDialog(*program, L"File saved", 0ms), nullptr);
    AnswerMessageBox(refused, IDOK);
    ASSERT_TRUE(WaitUntilClosed(refused));
    ASSERT_TRUE(WaitFor("the window back", [&] { return IsWindowEnabled(window) != FALSE; }));
    EXPECT_TRUE(SaveEnabled()) << "the take no longer counts as unsaved";
  }
  EXPECT_EQ(Contents(tempFile), take);
  // Closing asks about the take, which is still there.
  PostMessageW(window, WM_CLOSE, 0, 0);
  HWND question = WaitForDialog(*program, L"Save file");
  ASSERT_NE(question, nullptr) << "closing did not ask about the unsaved take";
  AnswerMessageBox(question, IDNO);
  ASSERT_TRUE(program->WaitForExit(20s).has_value());
  Ended();
}

} // namespace
} // namespace tarvello::testing
