// The program killed (kill -9 from the Linux side, host_side.sh) while a save
// copies a long take, or encodes it as FLAC: the old target stays as it was,
// the take is offered again, and the save's temporary file is gone by then.
#include "support/tarvello.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

namespace tarvello::testing {
namespace {

constexpr wchar_t kFoundCaption[] = L"Recording found";

// The names in `folder` that a save's temporary file has ("~tv….tmp").
std::vector<std::wstring> SaveTemporaries(const std::wstring &folder) {
  std::vector<std::wstring> found;
  for (const std::wstring &name : FolderEntries(folder)) {
    if (name.starts_with(L"~tv") && std::filesystem::path(name).extension() == L".tmp") {
      found.push_back(name);
    }
  }
  return found;
}

using UnfinishedSave = E2eTest;

// Saved as a wave file from the "Recording found" question's Yes, and as FLAC
// by the system menu's command once the question was closed without an answer.
TEST_F(UnfinishedSave, AKilledSavesTemporaryFileIsRemovedAtTheNextStart) {
  struct Case {
    const wchar_t *folder;
    bool flac;
    std::uint64_t takeBytes; // long enough for the save to be caught under way
  };
  for (const Case &c : {Case{L"unfinished-save", false, 600ull * 1024 * 1024},
                        Case{L"unfinished-save-flac", true, 200ull * 1024 * 1024}}) {
    SCOPED_TRACE(c.flac ? "as FLAC" : "as a wave file");
    Tarvello &app = Prepare({.folder = c.folder, .recordNotice = false, .waitForWindow = false});
    WriteCutShortTakeOfSize(app.RecordingFile(), c.takeBytes);
    const std::wstring targetFolder = MakeTestFolder(std::wstring(c.folder) + L"-target");
    const std::wstring target = targetFolder + (c.flac ? L"take.flac" : L"take.wav");
    WriteCutShortTake(target, 1.0); // the old target, which must stay as it is
    const auto oldTarget = ReadWholeFile(target);

    app.Start();
    HWND question = app.Dialog(kFoundCaption);
    ASSERT_NE(question, nullptr);
    HWND dialog = nullptr;
    if (c.flac) {
      PostAndSettle(question, WM_SYSCOMMAND, SC_CLOSE, 0); // the take stays, not yet saved
      ASSERT_TRUE(app.WaitForMain());
      dialog = app.OpenFlacSaveDialog();
    } else {
      AnswerMessageBox(question, IDYES);
      dialog = app.Dialog(L"Save As");
    }
    ASSERT_NE(dialog, nullptr);
    SaveDialogEnterName(dialog, target);
    HWND replace = app.BoxOwnedBy(dialog);
    ASSERT_NE(replace, nullptr) << "no question before replacing";
    AnswerMessageBox(replace, IDYES);
    // Killed once the copy has begun.
    ASSERT_TRUE(app.WaitFor(
        "the save's temporary file to grow",
        [&] {
          for (const std::wstring &name : SaveTemporaries(targetFolder)) {
            if (FileSize(targetFolder + name) > 0) {
              return true;
            }
          }
          return false;
        },
        4 * kPatience));
    ASSERT_TRUE(Host::Do("kill", win32::Narrow(app.FolderName())));
    ASSERT_TRUE(app.WaitForExit().has_value());
    app.Ended();
    EXPECT_FALSE(SaveTemporaries(targetFolder).empty()) << "the kill came after the save";
    EXPECT_EQ(ReadWholeFile(target), oldTarget);

    // The next start offers the take again, and the temporary file is gone by then.
    app.Start();
    question = app.Dialog(kFoundCaption);
    ASSERT_NE(question, nullptr) << "the take was not offered again";
    EXPECT_EQ(SaveTemporaries(targetFolder), std::vector<std::wstring>{})
        << "the unfinished save's file stayed";
    EXPECT_EQ(ReadWholeFile(target), oldTarget);
    AnswerMessageBox(question, IDNO);
    ASSERT_TRUE(app.WaitForMain());
    app.Close();
    // The giant take goes with the program: the next case needs the room.
    EXPECT_FALSE(Exists(app.RecordingFile()));
  }
}

} // namespace
} // namespace tarvello::testing
