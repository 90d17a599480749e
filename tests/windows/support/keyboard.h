#pragma once
// A person at the keyboard: real key input (SendInput) into the program's
// windows, and the main window's system menu opened and walked with keys.

#include "support/tarvello.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

namespace tarvello::testing {

inline INPUT KeyInput(WORD virtualKey, bool up) {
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

class KeyboardTest : public E2eTest {
protected:
  // The program, recording at once (no record notice), with its main window shown.
  Tarvello &StartIn(const std::wstring &folder, StartOptions options = {}) {
    options.folder = folder;
    options.recordNotice = false;
    Tarvello &started = Start(std::move(options));
    window = started.Main();
    bar = started.Bar();
    return started;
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

  // Ctrl+S, the name typed into the save dialog and Enter; the result pressed away with Enter.
  void SaveWithKeys(const std::wstring &target) {
    Press(window, {VK_CONTROL, 'S'});
    HWND dialog = OnlyDialog(L"Save As");
    ASSERT_NE(dialog, nullptr);
    ASSERT_NO_FATAL_FAILURE(Type(dialog, target));
    Press(dialog, {VK_RETURN});
    HWND result = app().Dialog(L"File saved", 2 * kPatience);
    ASSERT_NE(result, nullptr);
    ASSERT_NO_FATAL_FAILURE(CloseWith(result, VK_RETURN));
  }

  // The popup of a menu of the program (the system menu, or a submenu of it),
  // while one is open; the last one opened when several are.
  HWND OpenMenu() {
    HWND found = nullptr;
    for (HWND candidate : app().TopLevelWindows()) {
      if (ClassName(candidate) == L"#32768" && IsWindowVisible(candidate)) {
        found = candidate;
      }
    }
    return found;
  }
  // How many menu popups of the program are open.
  std::size_t OpenMenus() {
    std::size_t count = 0;
    for (HWND candidate : app().TopLevelWindows()) {
      count += ClassName(candidate) == L"#32768" && IsWindowVisible(candidate) ? 1 : 0;
    }
    return count;
  }

  // Where the keys went, for a failure's message: a menu the keyboard is in
  // with no popup open means Alt arrived alone, without the key pressed with it.
  std::string KeyboardState() {
    const GUITHREADINFO info = GuiThreadInfo(app().MainThreadId());
    const HWND foreground = GetForegroundWindow();
    return "in a menu: " + std::string(InMenuMode(info) ? "yes" : "no") + "; foreground: \"" +
           win32::Narrow(WindowText(foreground)) + "\" (" + win32::Narrow(ClassName(foreground)) +
           "); focus: " + win32::Narrow(ClassName(info.hwndFocus));
  }

  // Whether the keyboard is in a menu of the program.
  bool InMenu() { return InMenuMode(GuiThreadInfo(app().MainThreadId())); }
  static bool InMenuMode(const GUITHREADINFO &info) {
    return (info.flags & (GUI_INMENUMODE | GUI_POPUPMENUMODE)) != 0;
  }

  // A menu's items as the program holds them, asked by position with the
  // program's messages for their text and state.
  std::vector<MenuItem> MenuItems(UINT textMessage, UINT stateMessage) {
    std::vector<MenuItem> items;
    for (WPARAM i = 0;; ++i) {
      const auto state = static_cast<int>(SendMessageW(window, stateMessage, i, 0));
      if (state == -1) {
        break;
      }
      const auto atom = static_cast<ATOM>(SendMessageW(window, textMessage, i, 0));
      items.push_back({win32::Widen(TakeAtomText(atom)), static_cast<UINT>(state)});
    }
    return items;
  }

  // Alt+Space opens the system menu; its items as the program's menu holds them.
  std::vector<MenuItem> OpenSystemMenu() {
    Press(window, {VK_MENU, VK_SPACE});
    EXPECT_TRUE(app().WaitFor("the system menu to open", [&] { return OpenMenu() != nullptr; }))
        << KeyboardState();
    return MenuItems(ui::kGetSystemMenuText, ui::kGetSystemMenuState);
  }

  // The highlighted item of the open system menu, or -1.
  int Highlighted() { return HighlightedIn(ui::kGetSystemMenuState); }
  int HighlightedIn(UINT stateMessage) {
    for (WPARAM i = 0;; ++i) {
      const auto state = static_cast<int>(SendMessageW(window, stateMessage, i, 0));
      if (state == -1) {
        return -1;
      }
      if ((static_cast<UINT>(state) & MF_HILITE) != 0) {
        return static_cast<int>(i);
      }
    }
  }

  // With the menu open: Down until the item is highlighted.
  void MoveTo(std::size_t item, UINT stateMessage = ui::kGetSystemMenuState) {
    for (std::size_t moves = 0; HighlightedIn(stateMessage) != static_cast<int>(item); ++moves) {
      ASSERT_LT(moves, 20u) << "Down does not reach item " << item;
      Press(window, {VK_DOWN});
    }
  }
  // With the menu open: Down until the item is highlighted, then Enter.
  void Choose(std::size_t item) {
    MoveTo(item);
    Press(window, {VK_RETURN});
  }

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

} // namespace tarvello::testing
