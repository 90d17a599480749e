// The program killed (kill -9 from the Linux side, host_side.sh) while a save
// copies a long take: the old target stays as it was, the take is offered
// again, and the save's temporary file is gone by then.
#include "take_trouble.h"

#include <gtest/gtest.h>

namespace tarvello::testing {
namespace {

using UnfinishedSave = TakeTest;

TEST_F(UnfinishedSave, AKilledSavesTemporaryFileIsRemovedAtTheNextStart) {
  Install(L"unfinished-save");
  WriteLeftoverTake(file, 600ull * 1024 * 1024);
  const std::wstring targetFolder = MakeTestFolder(L"unfinished-save-target");
  const std::wstring target = targetFolder + L"take.wav";
  WriteLeftoverTake(target, 88200); // the old target, which must stay as it is
  const auto oldTarget = FileBytes(target);

  Launch();
  HWND question = WaitForDialog(*program, kFoundCaption);
  ASSERT_NE(question, nullptr);
  AnswerMessageBox(question, IDYES);
  HWND dialog = WaitForDialog(*program, L"Save As");
  ASSERT_NE(dialog, nullptr);
  SaveDialogEnterName(dialog, target);
  HWND replace = nullptr;
  ASSERT_TRUE(program->WaitFor("the question before replacing", [&] {
    for (HWND box : program->TopLevelWindows()) {
      if (IsWindowVisible(box) && GetWindow(box, GW_OWNER) == dialog && ClassName(box) == L"#32770") {
        replace = box;
      }
    }
    return replace != nullptr;
  }));
  AnswerMessageBox(replace, IDYES);
  // Killed once the copy has begun.
  ASSERT_TRUE(program->WaitFor(
      "the save's temporary file to grow",
      [&] {
        for (const std::wstring &name : SaveTemporaries(targetFolder)) {
          if (FileSize(targetFolder + name) > 0) {
            return true;
          }
        }
        return false;
      },
      120s));
  ASSERT_TRUE(HostAction("kill", win32::Narrow(folderName)));
  ASSERT_TRUE(program->WaitForExit(20s).has_value());
  program.reset();
  EXPECT_FALSE(SaveTemporaries(targetFolder).empty()) << "the kill came after the save";
  EXPECT_EQ(FileBytes(target), oldTarget);

  // The next start offers the take again, and the temporary file is gone by then.
  Launch();
  question = WaitForDialog(*program, kFoundCaption);
  ASSERT_NE(question, nullptr) << "the take was not offered again";
  EXPECT_EQ(SaveTemporaries(targetFolder), std::vector<std::wstring>{})
      << "the unfinished save's file stayed";
  EXPECT_EQ(FileBytes(target), oldTarget);
  AnswerMessageBox(question, IDNO);
  ASSERT_TRUE(WindowShows());
}

} // namespace
} // namespace tarvello::testing
