// Every fixed-size label of every window of the real program shows its whole
// text: each label measures its text with the font it draws with, and that
// must fit its box.
#include "support/tarvello.h"

#include <gtest/gtest.h>

namespace tarvello {
namespace {

using testing::Tarvello;

using testing::kGetTextExtent;

std::vector<HWND> Labels(HWND window) {
  std::vector<HWND> labels;
  EnumChildWindows(
      window,
      [](HWND child, LPARAM found) -> BOOL {
        if (testing::ClassName(child) == L"TLabel") {
          reinterpret_cast<std::vector<HWND> *>(found)->push_back(child);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&labels));
  return labels;
}

// Checks the labels of all the program's windows; how many it checked.
int ExpectAllLabelsFit(Tarvello &program) {
  int checked = 0;
  for (HWND window : program.TopLevelWindows()) {
    for (HWND label : Labels(window)) {
      const auto extent = static_cast<DWORD>(SendMessageW(label, kGetTextExtent, 0, 0));
      RECT box{};
      GetClientRect(label, &box);
      EXPECT_LE(LOWORD(extent), box.right) << testing::ControlName(label) << " \""
                                           << win32::Narrow(testing::ControlText(label)) << "\" is too wide";
      EXPECT_LE(HIWORD(extent), box.bottom) << testing::ControlName(label) << " \""
                                            << win32::Narrow(testing::ControlText(label)) << "\" is too high";
      ++checked;
    }
  }
  return checked;
}

// The hidden windows make their controls once the program is idle after the start.
bool EveryWindowHasItsControls(Tarvello &program) {
  int made = 0;
  for (HWND window : program.TopLevelWindows()) {
    const std::wstring className = testing::ClassName(window);
    for (const wchar_t *form :
         {L"Tfmproperties", L"Tfmmessage", L"TAboutBox", L"Tfminstructions", L"Tfmsaved"}) {
      if (className == form && GetWindow(window, GW_CHILD) != nullptr) {
        ++made;
      }
    }
  }
  return made == 5;
}

TEST(LabelFit, EveryLabelOfEveryWindowShowsItsWholeText) {
  testing::ResetSettings();
  testing::WriteString(L"Record", L"Quality", "8"); // the longest quality text
  Tarvello session{{.folder = testing::FolderForThisTest(L"label-fit"), .resetSettings = false}};
  session.Start();
  ASSERT_TRUE(session.WaitFor("every window's controls", [&] { return EveryWindowHasItsControls(session); }));
  // The properties, the display, the saving panel, the About box, the result dialog and the
  // empty notice, as they are after the start.
  EXPECT_GE(ExpectAllLabelsFit(session), 22);

  // The notice with its texts.
  testing::ClickBar(session.Control("mpRecorder"), testing::Bar::Record);
  HWND notice = session.Dialog(L"Record Notice:");
  ASSERT_NE(notice, nullptr);
  ExpectAllLabelsFit(session);
  testing::PressDialogButton(notice, "btnno");
  ASSERT_TRUE(session.WaitClosed(notice));
  session.Close();
  testing::ResetSettings();
}

} // namespace
} // namespace tarvello
