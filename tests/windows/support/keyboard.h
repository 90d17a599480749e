#pragma once
// A person at the keyboard: real key input (SendInput) into the program's
// windows, and the main window's system menu opened and walked with keys.

#include "support/tarvello.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <initializer_list>
#include <iostream>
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
  // Leading Ctrl, Shift and Alt are held first (see Chord). Returns once the
  // program has handled them, a dialog they open included.
  void Press(HWND target, std::initializer_list<WORD> keys, Release release = Release::Reverse) {
    ASSERT_TRUE(HasKeyboard(target));
    std::vector<WORD> modifiers(keys);
    const auto key = std::find_if_not(modifiers.begin(), modifiers.end(), IsModifier);
    const std::vector<WORD> rest(key, modifiers.end());
    modifiers.erase(key, modifiers.end());
    ASSERT_TRUE(Chord(modifiers, rest, release));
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
  // with no popup open is what an Alt that Wine let go of early leaves (see
  // Chord).
  std::string KeyboardState() {
    const GUITHREADINFO info = GuiThreadInfo(app().MainThreadId());
    const HWND foreground = GetForegroundWindow();
    std::string state = "in a menu: " + std::string(InMenuMode(info) ? "yes" : "no") + "; foreground: \"" +
                        win32::Narrow(WindowText(foreground)) + "\" (" +
                        win32::Narrow(ClassName(foreground)) +
                        "); focus: " + win32::Narrow(ClassName(info.hwndFocus));
    if (InMenuMode(info) && OpenMenu() == nullptr) {
      state += " (the keyboard is in the menu with no popup: Wine let go of the Alt before the Space came, "
               "and the Alt's release alone entered the menu)";
    }
    return state;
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

  // Whether Wine holds `key` down now (the desktop's key state, which the
  // program's input is read against).
  static bool HeldDown(WORD key) { return (GetAsyncKeyState(key) & 0x8000) != 0; }

  static bool IsModifier(WORD key) { return key == VK_CONTROL || key == VK_SHIFT || key == VK_MENU; }

  // The keys' names joined with "+", for messages.
  static std::string KeyNames(const std::vector<WORD> &keys) {
    std::string names;
    for (const WORD key : keys) {
      wchar_t name[32] = {};
      GetKeyNameTextW(static_cast<LONG>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC) << 16U), name, 32);
      names += (names.empty() ? "" : "+") + win32::Narrow(name);
    }
    return names;
  }

  static std::vector<INPUT> KeyInputs(const std::vector<WORD> &keys, bool up) {
    std::vector<INPUT> inputs;
    for (const WORD key : keys) {
      inputs.push_back(KeyInput(key, up));
    }
    return inputs;
  }

  // Sends key input to what has the keyboard; with `settle`, returns once the
  // program has handled it.
  void Send(std::vector<INPUT> inputs, bool settle = true) {
    if (inputs.empty()) {
      return;
    }
    ASSERT_EQ(SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)), inputs.size());
    if (settle) {
      app().Settle();
    }
  }

  // Presses `keys` with `modifiers` held, into what has the keyboard, and
  // returns once the program has handled them.
  //
  // Keys sent with SendInput are held in Wine's key state only, not in the X
  // server's. Whenever one of the program's windows gets the X focus or the
  // pointer (the window shown, a dialog closed), X sends it a KeymapNotify, and
  // Wine sets its key state to X's: it lets go of the keys the test holds. Those
  // X events reach the program after its window has become the foreground one,
  // so they can come in the middle of a chord, and the program would take its
  // key bare: a Space or an Enter for the bar, which presses its focused
  // button; and an Alt's release alone enters the menu at the window's icon
  // with no popup. A person's keys go through X and are never let go.
  // So the modifiers go down first, and the keys only once the program has
  // handled the modifiers and Wine still holds them; modifiers let go of
  // before that are released, the menu they leave is closed with Escape, and
  // the chord is pressed again, as a person who got nothing would. Modifiers
  // let go of as the keys went down cannot be undone: that fails.
  ::testing::AssertionResult Chord(const std::vector<WORD> &modifiers, const std::vector<WORD> &keys,
                                   Release release = Release::Reverse) {
    const auto held = [&] { return std::all_of(modifiers.begin(), modifiers.end(), HeldDown); };
    constexpr int kAttempts = 3;
    for (int attempt = 1;; ++attempt) {
      Send(KeyInputs(modifiers, false));
      if (held()) {
        break;
      }
      std::cout << "Wine let go of the held " << KeyNames(modifiers) << " before the " << KeyNames(keys)
                << " (attempt " << attempt << " of " << kAttempts << "): again\n";
      Send(KeyInputs(modifiers, true));
      for (int presses = 0; InMenu() && presses < 3; ++presses) {
        Send({KeyInput(VK_ESCAPE, false), KeyInput(VK_ESCAPE, true)});
      }
      if (attempt == kAttempts) {
        return ::testing::AssertionFailure()
               << "Wine let go of the held " << KeyNames(modifiers) << " before the " << KeyNames(keys) << " "
               << kAttempts << " times";
      }
    }
    Send(KeyInputs(keys, false), false);
    // Nothing but the program's KeymapNotify lets go of a modifier, and
    // nothing presses it again: still held now, it was held when the keys went
    // down, which went to the program with it.
    const bool withModifiers = held();
    std::vector<WORD> ups(modifiers);
    ups.insert(ups.end(), keys.begin(), keys.end());
    if (release == Release::Reverse) {
      std::reverse(ups.begin(), ups.end());
    }
    Send(KeyInputs(ups, true));
    if (!withModifiers) {
      return ::testing::AssertionFailure()
             << "Wine let go of the held " << KeyNames(modifiers) << " as the " << KeyNames(keys)
             << " went down: the program took " << KeyNames(keys) << " as a bare key";
    }
    return ::testing::AssertionSuccess();
  }

  // Alt+Space opens the system menu; its items as the program's menu holds them.
  // Every test opens the system menu here.
  std::vector<MenuItem> OpenSystemMenu() {
    EXPECT_TRUE(HasKeyboard(window));
    const ::testing::AssertionResult pressed = Chord({VK_MENU}, {VK_SPACE});
    if (!pressed) {
      ADD_FAILURE() << pressed.message() << " (the bar may have taken the Space as its own key); "
                    << KeyboardState();
      return {};
    }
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
