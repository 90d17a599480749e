// The program killed (kill -9 from the Linux side, host_side.sh) while a save
// copies a long take: the old target stays as it was, the take is offered
// again, and the save's temporary file is gone by then.
#include "support/tarvello.h"

#include <gtest/gtest.h>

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

TEST_F(UnfinishedSave, AKilledSavesTemporaryFileIsRemovedAtTheNextStart) {
  Tarvello &app = Prepare({.folder = L"unfinished-save", .recordNotice = false, .waitForWindow = false});
  WriteCutShortTakeOfSize(app.RecordingFile(), 600ull * 1024 * 1024);
  const std::wstring targetFolder = MakeTestFolder(L"unfinished-save-target");
  const std::wstring target = targetFolder + L"take.wav";
  WriteCutShortTake(target, 1.0); // the old target, which must stay as it is
  const auto oldTarget = ReadWholeFile(target);

  app.Start();
  HWND question = app.Dialog(kFoundCaption);
  ASSERT_NE(question, nullptr);
  AnswerMessageBox(question, IDYES);
  HWND dialog = app.Dialog(L"Save As");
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
}

} // namespace
} // namespace tarvello::testing
