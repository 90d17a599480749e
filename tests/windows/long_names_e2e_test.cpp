// Names too long for the system's save dialog: a stored folder or a typed name
// that the dialog cannot hold. The program stays up, says what is wrong, and the
// take is saved once a name fits.
#include "save_session.h"

#include <gtest/gtest.h>

namespace tarvello {
namespace {

using namespace std::chrono_literals;

using testing::Contents;
using testing::Exists;

constexpr wchar_t kTooLong[] = L"The folder and file name together are too long. Please choose a shorter "
                               L"name or a folder with a shorter path.";

// A folder under `folder` whose full path, trailing backslash included, is `units` long.
std::wstring DeepFolder(std::wstring folder, std::size_t units) {
  while (folder.size() < units) {
    const std::size_t part = std::min<std::size_t>(200, units - folder.size() - 1);
    folder += std::wstring(part, L'd') + L"\\";
    if (!CreateDirectoryW(folder.c_str(), nullptr)) {
      throw std::runtime_error("cannot create a deep folder");
    }
  }
  return folder;
}

class LongNames : public testing::SaveSession {};

// The dialog opens with any stored folder; one it can hold is where it opens.
TEST_F(LongNames, AStoredFolderTheDialogCannotHoldIsLeftOut) {
  const std::wstring base = testing::MakeTestFolder(L"long-stored");
  const std::wstring deep = DeepFolder(base, 240);
  const std::wstring deeper = DeepFolder(deep, 300);
  ASSERT_EQ(deeper.size(), 300u);
  struct Case {
    std::wstring stored;
    std::wstring typed; // a bare name lands in the stored folder
    std::wstring saved;
  };
  const Case cases[] = {
      {deep, L"bare", deep + L"bare.wav"},
      {deeper, base + L"deeper", base + L"deeper.wav"},
      {L"C:\\" + std::wstring(2000, L'x') + L"\\", base + L"missing", base + L"missing.wav"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.stored.size());
    Start(L"long-stored-program", {{L"Path", c.stored}});
    RecordTake(1s);
    HWND dialog = OpenSaveDialog();
    ASSERT_NE(dialog, nullptr) << "no save dialog; the program "
                               << (program->WaitForExit(0ms) ? "ended" : "still runs");
    testing::SaveDialogEnterName(dialog, c.typed);
    ExpectResult(L"File saved");
    EXPECT_EQ(Contents(c.saved), Contents(tempFile));
    TearDown();
  }
}

// A typed name that makes the path too long gives a box and leaves the dialog
// open; the longest name that fits then saves.
TEST_F(LongNames, ATypedNameTheDialogCannotHoldIsRefusedWithABox) {
  const std::wstring target = testing::MakeTestFolder(L"long-typed");
  Start(L"long-typed-program");
  RecordTake(1s);
  // The dialog adds ".wav"; the path then takes 259 characters and its terminator.
  const std::wstring longest = target + std::wstring(259 - 4 - target.size(), L'n');
  ASSERT_EQ(longest.size() + 4, 259u);

  HWND dialog = OpenSaveDialog();
  ASSERT_NE(dialog, nullptr);
  for (const std::wstring &typed : {longest + L"n", longest + std::wstring(300, L'n')}) {
    SCOPED_TRACE(typed.size());
    testing::SaveDialogEnterName(dialog, typed);
    HWND box = WaitForBoxOwnedBy(dialog);
    ASSERT_NE(box, nullptr) << "no box; the program " << (program->WaitForExit(0ms) ? "ended" : "still runs");
    EXPECT_EQ(testing::WindowText(box), L"File name too long");
    EXPECT_EQ(testing::MessageBoxText(box), kTooLong);
    testing::AnswerMessageBox(box, IDOK);
    ASSERT_TRUE(testing::WaitUntilClosed(box));
    ASSERT_TRUE(testing::Settle(dialog));
    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_EQ(testing::WaitForDialog(*program, L"File saved", 0ms), nullptr);
  }
  EXPECT_EQ(testing::FolderEntries(target), std::vector<std::wstring>{});
  EXPECT_TRUE(SaveEnabled());

  testing::SaveDialogEnterName(dialog, longest);
  ExpectResult(L"File saved");
  EXPECT_EQ(Contents(longest + L".wav"), Contents(tempFile));
  EXPECT_FALSE(SaveEnabled());
}

} // namespace
} // namespace tarvello
