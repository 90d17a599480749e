// Names too long for the system's save dialog: a stored folder or a typed name
// that the dialog cannot hold. The program stays up, says what is wrong, and the
// take is saved once a name fits.
#include "support/tarvello.h"

#include <gtest/gtest.h>

namespace tarvello {
namespace {

using namespace std::chrono_literals;

// The bytes of a file ("" when it cannot be read).
std::string Contents(const std::wstring &path) { return testing::ReadWholeFile(path); }
using testing::Exists;
using testing::Tarvello;

constexpr wchar_t kTooLong[] = L"The folder and file name together are too long. Please choose a shorter "
                               L"name or a folder with a shorter path.";

class LongNames : public testing::E2eTest {};

// The dialog opens with any stored folder; one it can hold is where it opens.
TEST_F(LongNames, AStoredFolderTheDialogCannotHoldIsLeftOut) {
  const std::wstring base = testing::MakeTestFolder(L"long-stored");
  // Long, but within what the dialog holds (and what the test area's clean-up handles).
  const std::wstring deep = base + std::wstring(240 - base.size() - 1, L'd') + L"\\";
  ASSERT_TRUE(CreateDirectoryW(deep.c_str(), nullptr));
  struct Case {
    std::wstring stored;
    std::wstring typed; // a bare name lands in the stored folder
    std::wstring saved;
  };
  const Case cases[] = {
      {deep, L"bare", deep + L"bare.wav"},
      {base + std::wstring(300 - base.size() - 1, L'x') + L"\\", base + L"longer", base + L"longer.wav"},
      {L"C:\\" + std::wstring(2000, L'x') + L"\\", base + L"missing", base + L"missing.wav"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.stored.size());
    Tarvello &app = Start({.folder = L"long-stored-program",
                           .settings = {{L"Record", L"Path", c.stored}},
                           .recordNotice = false});
    const std::wstring tempFile = app.RecordingFile();
    app.RecordTake();
    HWND dialog = app.OpenSaveDialog();
    ASSERT_NE(dialog, nullptr) << "no save dialog; the program " << (app.Running() ? "still runs" : "ended");
    testing::SaveDialogEnterName(dialog, c.typed);
    app.ConfirmResult(L"File saved");
    EXPECT_EQ(Contents(c.saved), Contents(tempFile));
    app.Finish();
  }
}

// A typed name that makes the path too long gives a box and leaves the dialog
// open; the longest name that fits then saves.
TEST_F(LongNames, ATypedNameTheDialogCannotHoldIsRefusedWithABox) {
  Tarvello &app = Start({.folder = L"long-typed-program", .recordNotice = false});
  const std::wstring tempFile = app.RecordingFile();
  const std::wstring &folder = app.Folder();
  const std::wstring area = folder.substr(0, folder.rfind(L'\\', folder.size() - 2) + 1);
  // The dialog adds ".wav"; the path then takes 259 characters and its terminator.
  const std::wstring folderName = L"long-typed\\";
  const std::wstring longest =
      area + folderName + std::wstring(259 - 4 - area.size() - folderName.size(), L'n');
  ASSERT_EQ(longest.size() + 4, 259u);
  // The test area's clean-up cannot remove a file with a name this long: the test does.
  struct Removed {
    std::wstring path;
    ~Removed() { DeleteFileW(path.c_str()); }
  } removed{longest + L".wav"};
  DeleteFileW(removed.path.c_str());
  const std::wstring target = testing::MakeTestFolder(L"long-typed");
  app.RecordTake();

  HWND dialog = app.OpenSaveDialog();
  ASSERT_NE(dialog, nullptr);
  for (const std::wstring &typed : {longest + L"n", longest + std::wstring(300, L'n')}) {
    SCOPED_TRACE(typed.size());
    testing::SaveDialogEnterName(dialog, typed);
    HWND box = app.BoxOwnedBy(dialog);
    ASSERT_NE(box, nullptr) << "no box; the program " << (app.Running() ? "still runs" : "ended");
    EXPECT_EQ(testing::WindowText(box), L"File name too long");
    EXPECT_EQ(testing::MessageBoxText(box), kTooLong);
    testing::AnswerMessageBox(box, IDOK);
    ASSERT_TRUE(app.WaitClosed(box));
    ASSERT_TRUE(testing::Settle(dialog));
    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_EQ(app.Dialog(L"File saved", 0ms), nullptr);
  }
  EXPECT_EQ(testing::FolderEntries(target), std::vector<std::wstring>{});
  EXPECT_TRUE(app.SaveEnabled());

  testing::SaveDialogEnterName(dialog, longest);
  app.ConfirmResult(L"File saved");
  EXPECT_EQ(Contents(longest + L".wav"), Contents(tempFile));
  EXPECT_FALSE(app.SaveEnabled());
}

} // namespace
} // namespace tarvello
