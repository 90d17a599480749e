// The whole program from the keyboard alone, with a tone playing into the test
// sound card (with_tone.sh): real key input (SendInput) and no pointer. The
// bar's own keys record and stop; shortcut keys and the window's system menu
// reach the toolbar's commands, each as its button's click does and not while
// the button is disabled; the dialogs keep their own keys.
#include "support/keyboard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>

namespace tarvello::testing {
namespace {

using namespace std::chrono_literals;

const wave::PcmFormat kPreset4{2, 22050, 88200, 4, 16};

// The commands at the top of the system menu: the buttons' hints with their keys.
const std::vector<std::wstring> kCommandItems{L"Save current sound to file\tCtrl+S",
                                              L"Set recorder properties\tAlt+Enter", L"Show volume control",
                                              L"About Tarvello\tF1", L"Close\tCtrl+W"};

class Keyboard : public KeyboardTest {
protected:
  // The "Save file" question that a close brought, answered with N: the take is
  // given up and the program ends with 0.
  void AnswerNoToSaving() {
    HWND question = OnlyDialog(L"Save file");
    ASSERT_NE(question, nullptr);
    Press(question, {'N'});
    const auto code = app().WaitForExit();
    ASSERT_TRUE(code.has_value()) << "No did not close the window";
    EXPECT_EQ(*code, 0u);
    app().Ended();
  }

  // The commands' items, each with whether it is greyed, and the separator
  // after them; the system's own items follow.
  std::vector<std::pair<std::wstring, bool>> CommandItems(const std::vector<MenuItem> &items) {
    std::vector<std::pair<std::wstring, bool>> commands;
    for (std::size_t i = 0; i < items.size() && i < kCommandItems.size(); ++i) {
      commands.emplace_back(items[i].text, (items[i].state & MF_GRAYED) != 0);
    }
    EXPECT_GT(items.size(), kCommandItems.size() + 1) << "the system's own items are missing";
    if (items.size() > kCommandItems.size()) {
      EXPECT_NE(items[kCommandItems.size()].state & MF_SEPARATOR, 0u) << "no separator after the commands";
    }
    return commands;
  }

  static std::vector<std::pair<std::wstring, bool>> Expected(bool saveGreyed, bool propertiesGreyed) {
    return {{kCommandItems[0], saveGreyed},
            {kCommandItems[1], propertiesGreyed},
            {kCommandItems[2], false},
            {kCommandItems[3], false},
            {kCommandItems[4], false}};
  }
};

// Ctrl+S before any take and while recording, and Alt+Enter while recording, do
// nothing: the next key that does act opens the only box that shows.
TEST_F(Keyboard, ATakeIsRecordedAndSavedWithKeysAloneAndDisabledCommandsDoNothing) {
  StartIn(L"keyboard-save");
  const std::wstring target = MakeTestFolder(L"keyboard-save-target") + L"take.wav";

  Press(window, {VK_CONTROL, 'S'});
  Press(window, {VK_F1});
  HWND about = OnlyDialog(L"About Tarvello");
  ASSERT_NO_FATAL_FAILURE(CloseWith(about, VK_RETURN));

  ASSERT_NO_FATAL_FAILURE(RecordWithBarKeys());
  Press(window, {VK_CONTROL, 'S'});
  Press(window, {VK_MENU, VK_RETURN});
  Press(window, {VK_CONTROL, 'W'});
  HWND warning = OnlyDialog(L"Recording");
  ASSERT_NE(warning, nullptr);
  ASSERT_NO_FATAL_FAILURE(CloseWith(warning, VK_RETURN));
  EXPECT_EQ(app().Text("lbaction"), L"RECORDING");
  // The shortcuts left the bar's focus where the bar's keys put it.
  EXPECT_EQ(SendMessageW(bar, kGetBarFocus, 0, 0), static_cast<LRESULT>(Bar::Record));

  // Recording until the take is long enough to be judged by its tail.
  ASSERT_TRUE(app().CapturedAtLeast(0.6, kPreset4));
  ASSERT_NO_FATAL_FAILURE(StopWithBarKeys());

  ASSERT_NO_FATAL_FAILURE(SaveWithKeys(target));

  const auto take = ReadTake(target);
  ASSERT_TRUE(take.has_value()) << win32::Narrow(target);
  EXPECT_EQ(take->format, kPreset4);
  ASSERT_GT(take->seconds, 0.5);
  const auto tail = Tail(take->firstChannel, 22050, 0.5);
  EXPECT_GT(Loudness(tail), 1000.0);
  EXPECT_NEAR(DominantFrequency(tail, 22050), 440.0, 10.0);
  EXPECT_FALSE(app().SaveEnabled());

  // The bar has the keyboard again, from where it was.
  Press(window, {VK_LEFT});
  EXPECT_EQ(SendMessageW(bar, kGetBarFocus, 0, 0), static_cast<LRESULT>(Bar::Play));

  // The take is saved: Ctrl+S does nothing, and Ctrl+W closes without a question.
  Press(window, {VK_CONTROL, 'S'});
  Press(window, {VK_CONTROL, 'W'});
  const auto code = app().WaitForExit();
  ASSERT_TRUE(code.has_value()) << "Ctrl+W did not close the window";
  EXPECT_EQ(*code, 0u);
  app().Ended();
}

// Alt+Enter, F1 and Ctrl+W each do what their buttons' clicks do; the dialogs
// they open answer their own Enter and Esc.
TEST_F(Keyboard, EachShortcutDoesWhatItsButtonDoes) {
  StartIn(L"keyboard-shortcuts");
  ASSERT_NO_FATAL_FAILURE(RecordWithBarKeys());
  ASSERT_NO_FATAL_FAILURE(StopWithBarKeys());

  // Esc is the properties' Cancel; letting go of Alt opens no window menu.
  Press(window, {VK_MENU, VK_RETURN});
  HWND properties = OnlyDialog(L"Recording properties");
  ASSERT_NE(properties, nullptr);
  ASSERT_NO_FATAL_FAILURE(CloseWith(properties, VK_ESCAPE));
  EXPECT_EQ(OpenMenu(), nullptr);
  EXPECT_FALSE(ReadString(L"Record", L"Quality").has_value()) << "Cancel stored the settings";

  // Enter is the properties' OK, which stores the settings. Alt let go before
  // Enter opens no window menu either.
  Press(window, {VK_MENU, VK_RETURN}, Release::InOrder);
  properties = OnlyDialog(L"Recording properties");
  ASSERT_NE(properties, nullptr);
  ASSERT_NO_FATAL_FAILURE(CloseWith(properties, VK_RETURN));
  EXPECT_EQ(ReadString(L"Record", L"Quality"), "4");

  Press(window, {VK_F1});
  HWND about = OnlyDialog(L"About Tarvello");
  ASSERT_NE(about, nullptr);
  // F1 inside the About box is the box's, not another About box's.
  Press(about, {VK_F1});
  ASSERT_NO_FATAL_FAILURE(CloseWith(about, VK_RETURN));

  // The take is not saved: Ctrl+W asks, and No gives it up and closes.
  Press(window, {VK_CONTROL, 'W'});
  ASSERT_NO_FATAL_FAILURE(AnswerNoToSaving());
  EXPECT_FALSE(Exists(app().RecordingFile()));
}

// Alt+Space opens the system menu with the toolbar's commands on top, greyed
// while their buttons are disabled; choosing one acts as its button's click.
TEST_F(Keyboard, TheSystemMenuListsTheCommandsWithTheirStateAndRunsThem) {
  StartIn(L"keyboard-menu");
  auto items = OpenSystemMenu();
  EXPECT_EQ(CommandItems(items), Expected(true, false));
  // The system's own Close stays, below the commands.
  EXPECT_TRUE(std::any_of(items.begin() + static_cast<std::ptrdiff_t>(kCommandItems.size()), items.end(),
                          [](const MenuItem &item) {
                            return item.text.starts_with(L"&Close") || item.text.starts_with(L"Close");
                          }));
  // The greyed Save is no command, and with no volume control in this system
  // folder the volume item shows nothing: the properties, next, are the only window.
  ASSERT_NO_FATAL_FAILURE(Choose(0));
  ASSERT_NO_FATAL_FAILURE(CloseMenu());
  OpenSystemMenu();
  ASSERT_NO_FATAL_FAILURE(Choose(2));
  OpenSystemMenu();
  ASSERT_NO_FATAL_FAILURE(Choose(1));
  HWND first = OnlyDialog(L"Recording properties");
  ASSERT_NE(first, nullptr);
  ASSERT_NO_FATAL_FAILURE(CloseWith(first, VK_ESCAPE));

  ASSERT_NO_FATAL_FAILURE(RecordWithBarKeys());
  EXPECT_EQ(CommandItems(OpenSystemMenu()), Expected(true, true));
  ASSERT_NO_FATAL_FAILURE(CloseMenu());
  ASSERT_NO_FATAL_FAILURE(StopWithBarKeys());
  EXPECT_EQ(CommandItems(OpenSystemMenu()), Expected(false, false));

  ASSERT_NO_FATAL_FAILURE(Choose(0));
  HWND dialog = OnlyDialog(L"Save As");
  ASSERT_NE(dialog, nullptr);
  ASSERT_NO_FATAL_FAILURE(CloseWith(dialog, VK_ESCAPE));
  EXPECT_TRUE(app().SaveEnabled()) << "a cancelled save keeps the take";
  // The bar has the keyboard again.
  Press(window, {VK_RIGHT});
  EXPECT_EQ(SendMessageW(bar, kGetBarFocus, 0, 0), static_cast<LRESULT>(Bar::Record));

  OpenSystemMenu();
  ASSERT_NO_FATAL_FAILURE(Choose(1));
  HWND properties = OnlyDialog(L"Recording properties");
  ASSERT_NE(properties, nullptr);
  ASSERT_NO_FATAL_FAILURE(CloseWith(properties, VK_ESCAPE));

  OpenSystemMenu();
  ASSERT_NO_FATAL_FAILURE(Choose(3));
  HWND about = OnlyDialog(L"About Tarvello");
  ASSERT_NE(about, nullptr);
  ASSERT_NO_FATAL_FAILURE(CloseWith(about, VK_RETURN));

  OpenSystemMenu();
  ASSERT_NO_FATAL_FAILURE(Choose(4));
  ASSERT_NO_FATAL_FAILURE(AnswerNoToSaving());
}

// "Save as FLAC..." stands below the recorder's items and is greyed exactly
// while Save is; Ctrl+Shift+S is its key, and does nothing while Save cannot.
// It opens the save dialog for FLAC files.
TEST_F(Keyboard, SaveAsFlacFollowsSaveFromTheMenuAndWithCtrlShiftS) {
  constexpr std::size_t kSaveAsFlacItem = 8;
  StartIn(L"keyboard-flac");
  const std::wstring target = MakeTestFolder(L"keyboard-flac-target") + L"take";
  Press(window, {VK_CONTROL, VK_SHIFT, 'S'});
  Press(window, {VK_F1});
  HWND about = OnlyDialog(L"About Tarvello");
  ASSERT_NO_FATAL_FAILURE(CloseWith(about, VK_RETURN));

  auto items = OpenSystemMenu();
  ASSERT_GT(items.size(), kSaveAsFlacItem);
  EXPECT_EQ(items[kSaveAsFlacItem].text, L"Save as FLAC...\tCtrl+Shift+S");
  EXPECT_NE(items[kSaveAsFlacItem].state & MF_GRAYED, 0u) << "no take yet";
  ASSERT_NO_FATAL_FAILURE(CloseMenu());

  ASSERT_NO_FATAL_FAILURE(RecordWithBarKeys());
  EXPECT_NE(OpenSystemMenu()[kSaveAsFlacItem].state & MF_GRAYED, 0u) << "while recording";
  ASSERT_NO_FATAL_FAILURE(CloseMenu());
  Press(window, {VK_CONTROL, VK_SHIFT, 'S'});
  EXPECT_EQ(app().Text("lbaction"), L"RECORDING");
  ASSERT_NO_FATAL_FAILURE(StopWithBarKeys());
  EXPECT_EQ(OpenSystemMenu()[kSaveAsFlacItem].state & MF_GRAYED, 0u) << "a take not yet saved";
  ASSERT_NO_FATAL_FAILURE(CloseMenu());

  Press(window, {VK_CONTROL, VK_SHIFT, 'S'});
  HWND dialog = OnlyDialog(L"Save As");
  ASSERT_NE(dialog, nullptr);
  // The dialog's lists: "Save as type" offers FLAC files alone.
  std::vector<std::wstring> types;
  EnumChildWindows(
      dialog,
      [](HWND child, LPARAM found) -> BOOL {
        if (ClassName(child) == L"ComboBox" && (GetWindowLongW(child, GWL_STYLE) & 0x3) == CBS_DROPDOWNLIST) {
          for (LRESULT i = 0; i < SendMessageW(child, CB_GETCOUNT, 0, 0); ++i) {
            std::wstring item(static_cast<std::size_t>(SendMessageW(child, CB_GETLBTEXTLEN, i, 0)) + 1,
                              L'\0');
            SendMessageW(child, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item.data()));
            reinterpret_cast<std::vector<std::wstring> *>(found)->push_back(item.c_str());
          }
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&types));
  EXPECT_NE(std::find(types.begin(), types.end(), L"FLAC file (.flac)"), types.end());
  EXPECT_EQ(std::find(types.begin(), types.end(), L"Wave file (.wav)"), types.end());
  ASSERT_NO_FATAL_FAILURE(Type(dialog, target));
  Press(dialog, {VK_RETURN});
  HWND result = app().Dialog(L"File saved", 2 * kPatience);
  ASSERT_NE(result, nullptr);
  ASSERT_NO_FATAL_FAILURE(CloseWith(result, VK_RETURN));
  EXPECT_EQ(ReadWholeFile(target + L".flac").substr(0, 4), "fLaC");
  EXPECT_FALSE(app().SaveEnabled());
  EXPECT_NE(OpenSystemMenu()[kSaveAsFlacItem].state & MF_GRAYED, 0u) << "the take is saved";
  ASSERT_NO_FATAL_FAILURE(CloseMenu());
}

} // namespace
} // namespace tarvello::testing
