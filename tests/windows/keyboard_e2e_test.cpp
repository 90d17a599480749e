// The whole program from the keyboard alone, with a tone playing into the test
// sound card (with_tone.sh): real key input (SendInput) and no pointer. The
// bar's own keys record and stop; shortcut keys and the window's system menu
// reach the toolbar's commands, each as its button's click does and not while
// the button is disabled; the dialogs keep their own keys.
#include "support/tarvello.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace tarvello::testing {
namespace {

using namespace std::chrono_literals;

const wave::PcmFormat kPreset4{2, 22050, 88200, 4, 16};

// The commands at the top of the system menu: the buttons' hints with their keys.
const std::vector<std::wstring> kCommandItems{L"Save current sound to file\tCtrl+S",
                                              L"Set recorder properties\tAlt+Enter", L"Show volume control",
                                              L"About Tarvello\tF1", L"Close\tCtrl+W"};

INPUT KeyInput(WORD virtualKey, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = virtualKey;
  input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC));
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  return input;
}

struct MenuItem {
  std::wstring text; // empty for a separator
  UINT state = 0;
};

class Keyboard : public E2eTest {
protected:
  // The program, recording at once (no record notice), with its main window shown.
  void StartIn(const std::wstring &folder) {
    Tarvello &started = Start({.folder = folder, .recordNotice = false});
    window = started.Main();
    bar = started.Bar();
  }
  HWND window = nullptr;
  HWND bar = nullptr;

  // Waits until `target` has the keyboard, so that the input goes there.
  ::testing::AssertionResult HasKeyboard(HWND target) {
    return app().WaitFor("\"" + win32::Narrow(WindowText(target)) + "\" to have the keyboard",
                         [&] { return GetForegroundWindow() == target; });
  }

  enum class Release { Reverse, InOrder };

  // Presses the keys together, the way fingers do: down in order, up in reverse
  // (or, a hurried hand, in order), into `target`, which has the keyboard.
  // Returns once the program has handled them, a dialog they open included.
  void Press(HWND target, std::initializer_list<WORD> keys, Release release = Release::Reverse) {
    ASSERT_TRUE(HasKeyboard(target));
    std::vector<INPUT> inputs;
    for (const WORD key : keys) {
      inputs.push_back(KeyInput(key, false));
    }
    if (release == Release::InOrder) {
      for (const WORD key : keys) {
        inputs.push_back(KeyInput(key, true));
      }
    } else {
      for (auto key = std::rbegin(keys); key != std::rend(keys); ++key) {
        inputs.push_back(KeyInput(*key, true));
      }
    }
    ASSERT_EQ(SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)), inputs.size());
    app().Settle();
  }

  // Types `text` into what has the keyboard in `target`.
  void Type(HWND target, const std::wstring &text) {
    ASSERT_TRUE(HasKeyboard(target));
    std::vector<INPUT> inputs;
    for (const wchar_t c : text) {
      for (const DWORD up : {DWORD{0}, DWORD{KEYEVENTF_KEYUP}}) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wScan = c;
        input.ki.dwFlags = KEYEVENTF_UNICODE | up;
        inputs.push_back(input);
      }
    }
    ASSERT_EQ(SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)), inputs.size());
    app().Settle();
  }

  // The one window other than the main window that shows, once it shows:
  // nothing else came before it or with it.
  HWND OnlyDialog(const std::wstring &caption) {
    HWND dialog = app().Dialog(caption);
    EXPECT_NE(dialog, nullptr) << "no \"" << win32::Narrow(caption) << "\"";
    app().Settle();
    const std::vector<std::wstring> others = app().OtherVisibleWindows();
    EXPECT_EQ(others.size(), 1u) << "more than \"" << win32::Narrow(caption) << "\" shows";
    return dialog;
  }

  // Nothing shows but the main window, which has the keyboard again.
  void ExpectBackInTheMainWindow() {
    EXPECT_TRUE(HasKeyboard(window));
    app().Settle();
    EXPECT_EQ(app().OtherVisibleWindows(), std::vector<std::wstring>{});
    EXPECT_TRUE(IsWindowEnabled(window));
  }

  // Closes a dialog with one of its own keys and waits until the main window has the keyboard.
  void CloseWith(HWND dialog, WORD key) {
    Press(dialog, {key});
    ASSERT_TRUE(app().WaitClosed(dialog));
    ExpectBackInTheMainWindow();
  }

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

  // Right, Right, Space: Record has the bar's focus (from Play) and is pressed.
  void RecordWithBarKeys() {
    Press(window, {VK_RIGHT});
    Press(window, {VK_RIGHT});
    ASSERT_EQ(SendMessageW(bar, kGetBarFocus, 0, 0), static_cast<LRESULT>(Bar::Record));
    Press(window, {VK_SPACE});
    ASSERT_TRUE(app().StatusBecomes(L"RECORDING"));
  }

  // Left, Space: Stop, left of Record, is pressed.
  void StopWithBarKeys() {
    Press(window, {VK_LEFT});
    ASSERT_EQ(SendMessageW(bar, kGetBarFocus, 0, 0), static_cast<LRESULT>(Bar::Stop));
    Press(window, {VK_SPACE});
    ASSERT_TRUE(app().StatusBecomes(L"STOPPED"));
    ASSERT_TRUE(app().WaitFor("the save button to be enabled", [&] { return app().SaveEnabled(); }));
  }

  // The popup of the window's system menu, while it is open.
  HWND OpenMenu() {
    HWND found = nullptr;
    for (HWND candidate : app().TopLevelWindows()) {
      if (ClassName(candidate) == L"#32768" && IsWindowVisible(candidate)) {
        found = candidate;
      }
    }
    return found;
  }

  // Whether the keyboard is in a menu of the program.
  bool InMenu() {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(app().MainThreadId(), &info);
    return (info.flags & (GUI_INMENUMODE | GUI_POPUPMENUMODE)) != 0;
  }

  // Alt+Space opens the system menu; its items as the program's menu holds them.
  std::vector<MenuItem> OpenSystemMenu() {
    Press(window, {VK_MENU, VK_SPACE});
    EXPECT_TRUE(app().WaitFor("the system menu to open", [&] { return OpenMenu() != nullptr; }));
    std::vector<MenuItem> items;
    for (WPARAM i = 0;; ++i) {
      const auto state = static_cast<int>(SendMessageW(window, ui::kGetSystemMenuState, i, 0));
      if (state == -1) {
        break;
      }
      const auto atom = static_cast<ATOM>(SendMessageW(window, ui::kGetSystemMenuText, i, 0));
      items.push_back({win32::Widen(TakeAtomText(atom)), static_cast<UINT>(state)});
    }
    return items;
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

  // The highlighted item of the open menu, or -1.
  int Highlighted() {
    for (WPARAM i = 0;; ++i) {
      const auto state = static_cast<int>(SendMessageW(window, ui::kGetSystemMenuState, i, 0));
      if (state == -1) {
        return -1;
      }
      if ((static_cast<UINT>(state) & MF_HILITE) != 0) {
        return static_cast<int>(i);
      }
    }
  }

  // With the menu open: Down until the item is highlighted, then Enter.
  void Choose(std::size_t item) {
    for (std::size_t moves = 0; Highlighted() != static_cast<int>(item); ++moves) {
      ASSERT_LT(moves, 20u) << "Down does not reach item " << item;
      Press(window, {VK_DOWN});
    }
    Press(window, {VK_RETURN});
  }

  // Escape closes the menu; nothing else shows.
  // Escape until the menu has closed: the first one closes the menu's popup
  // and leaves the keyboard in the menu, on the window's icon.
  void CloseMenu() {
    for (int presses = 0; InMenu(); ++presses) {
      ASSERT_LT(presses, 3) << "Escape does not close the menu";
      Press(window, {VK_ESCAPE});
    }
    EXPECT_EQ(OpenMenu(), nullptr);
    ExpectBackInTheMainWindow();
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

  Press(window, {VK_CONTROL, 'S'});
  HWND dialog = OnlyDialog(L"Save As");
  ASSERT_NE(dialog, nullptr);
  ASSERT_NO_FATAL_FAILURE(Type(dialog, target));
  Press(dialog, {VK_RETURN});
  HWND result = app().Dialog(L"File saved", 60s);
  ASSERT_NE(result, nullptr);
  ASSERT_NO_FATAL_FAILURE(CloseWith(result, VK_RETURN));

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

} // namespace
} // namespace tarvello::testing
