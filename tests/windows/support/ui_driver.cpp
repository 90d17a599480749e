/*
 * Acts on the program's windows by posting the mouse, key and command messages that a user's input
 * would lead to, and reads their state back with sent messages. Actions go through the
 * PostAndSettle template, which posts and then waits on SettleThread for the thread that owns the
 * window, so a caller can check the outcome on its next line. Nothing is remembered between calls:
 * the functions work from the handles they are given.
 */
#include "support/ui_driver.h"

#include "win32/unicode.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <iostream>

namespace tarvello::testing {

namespace {
// Posts `what` to the thread that owns `target` and returns once that thread
// has handled it: the driver's actions end on the program's handling, never on time.
template <typename Post> void PostAndSettle(HWND target, const char *action, Post post) {
  // Looked up before posting, because the action may destroy the window and its handle would then
  // no longer lead to the thread.
  const DWORD thread = GetWindowThreadProcessId(target, nullptr);
  if (thread == 0) {
    ADD_FAILURE() << action << ": the window is gone";
    return;
  }
  post();
  EXPECT_TRUE(SettleThread(thread)) << action << ": the program did not handle it within "
                                    << kPatience.count() / 1000 << " s";
}
} // namespace

void ClickAt(HWND window, int x, int y) {
  const LPARAM at = MAKELPARAM(x, y);
  PostAndSettle(window, "click", [&] {
    PostMessageW(window, WM_MOUSEMOVE, 0, at);
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(window, WM_LBUTTONUP, 0, at);
  });
}

void PostMouse(HWND window, UINT message, WPARAM keys, int x, int y) {
  PostAndSettle(window, "mouse message", [&] { PostMessageW(window, message, keys, MAKELPARAM(x, y)); });
}

// Four arguments select this overload; the call inside has three and so reaches the template.
void PostAndSettle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  PostAndSettle(window, "posted message", [&] { PostMessageW(window, message, wParam, lParam); });
}

void Click(HWND control) {
  RECT r{};
  GetClientRect(control, &r);
  ClickAt(control, r.right / 2, r.bottom / 2);
}

void ClickBar(HWND bar, Bar button) {
  // The buttons share their border lines. The bar is laid out at kWidth x
  // kHeight at 96 DPI and scaled with the display: the point is scaled with it.
  constexpr int kPitch = MediaPlayerBar::kButtonWidth - 1;
  RECT client{};
  GetClientRect(bar, &client);
  // The centre of button n is n pitches plus half a pitch from the left, scaled by client.right /
  // kWidth. Button value 2 lies at about 2.5 pitches, or 3.75 on a bar 1.5 times as wide.
  ClickAt(bar, MulDiv(static_cast<int>(button) * kPitch + kPitch / 2, client.right, MediaPlayerBar::kWidth),
          client.bottom / 2);
}

void PressKey(HWND window, WPARAM virtualKey) {
  PostAndSettle(window, "key press", [&] {
    PostMessageW(window, WM_KEYDOWN, virtualKey, 1);
    // Bits 30 and 31 mark a key that was down and is now released; the low word is a repeat count
    // of 1.
    PostMessageW(window, WM_KEYUP, virtualKey, static_cast<LPARAM>(0xC0000001u));
  });
}

int BarEnabled(HWND bar) { return static_cast<int>(SendMessageW(bar, kGetBarEnabled, 0, 0)); }

HWND WaitForDialog(RunningProgram &program, const std::wstring &caption, std::chrono::milliseconds timeout) {
  return program.WaitForVisibleWindowTitled(caption, timeout);
}

// A timeout is only printed, not recorded as a test failure; the caller must check the result.
bool WaitUntilClosed(HWND window, std::chrono::milliseconds timeout) {
  // A window also closes when its program ends.
  if (WaitUntil([&] { return !IsWindow(window) || !IsWindowVisible(window); }, timeout)) {
    return true;
  }
  std::cerr << "waited " << timeout.count() / 1000 << " s for the window \""
            << win32::Narrow(WindowText(window)) << "\" to close\n";
  return false;
}

// Returning does not mean that the window has closed, since the program may ask a question first.
void AskToClose(HWND window) { PostAndSettle(window, WM_CLOSE, 0, 0); }

void PressDialogButton(HWND dialog, const std::string &buttonName) {
  HWND button = FindControl(dialog, buttonName);
  if (button == nullptr) {
    ADD_FAILURE() << "no button " << buttonName << " in the dialog";
    return;
  }
  PostAndSettle(dialog, "dialog button", [&] {
    // The command goes to the button's direct parent, which need not be the dialog itself.
    PostMessageW(GetParent(button), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                 reinterpret_cast<LPARAM>(button));
  });
}

void AnswerMessageBox(HWND box, int button) {
  PostAndSettle(box, "message box answer",
                [&] { PostMessageW(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0); });
}

std::wstring MessageBoxText(HWND box) { return WindowText(GetDlgItem(box, 0xFFFF)); }

void SaveDialogEnterName(HWND dialog, const std::wstring &fileName) {
  // The name field has the focus when the dialog opens.
  const DWORD thread = GetWindowThreadProcessId(dialog, nullptr);
  // Lets the dialog finish opening, so that the focus read next is its final one.
  SettleThread(thread);
  HWND field = GuiThreadInfo(thread).hwndFocus;
  if (field == nullptr || ClassName(field) != L"Edit") {
    ADD_FAILURE() << "the save dialog's name field does not have the focus";
    return;
  }
  // Sent, not posted: the system carries the string across to the other process only for a sent
  // message, and the name must be in place before OK.
  SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(fileName.c_str()));
  PostAndSettle(dialog, "save dialog OK", [&] {
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
  });
}

void PaintNow(HWND window) {
  RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  // A hidden window has nothing to paint, so it ends the wait too.
  EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(window) || !GetUpdateRect(window, nullptr, FALSE); },
                        kPatience))
      << "the window did not paint";
  Settle(window);
}

std::wstring ControlText(HWND control) {
  const auto length = static_cast<std::size_t>(SendMessageW(control, WM_GETTEXTLENGTH, 0, 0));
  std::wstring text(length + 1, L'\0');
  // Cuts off the terminator's place and any excess, as WM_GETTEXTLENGTH may report more than is
  // copied.
  text.resize(static_cast<std::size_t>(
      SendMessageW(control, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data()))));
  return text;
}

bool Checked(HWND box) { return SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED; }

bool ClickCheckBox(HWND box, bool ticked) {
  // A click toggles the box, so one already in the wanted state is left alone.
  if (Checked(box) != ticked) {
    Click(box);
  }
  return Checked(box) == ticked;
}

int UpDownPosition(HWND upDown) { return static_cast<int>(SendMessageW(upDown, UDM_GETPOS32, 0, 0)); }

std::pair<int, int> UpDownRange(HWND upDown) {
  const auto range = static_cast<DWORD>(SendMessageW(upDown, UDM_GETRANGE, 0, 0));
  // The lower limit is in the high word, and the casts restore signs: 0xFFFB000A gives {-5, 10}.
  return {static_cast<short>(HIWORD(range)), static_cast<short>(LOWORD(range))};
}

bool ClickArrow(HWND upDown, Arrow arrow) {
  RECT r{};
  GetClientRect(upDown, &r);
  const int before = UpDownPosition(upDown);
  ClickAt(upDown, r.right / 2, arrow == Arrow::Up ? r.bottom / 4 : r.bottom * 3 / 4);
  // False when the position did not move, as at the end of the range.
  return UpDownPosition(upDown) != before;
}

std::wstring SaveDialogName(HWND dialog) {
  const DWORD thread = GetWindowThreadProcessId(dialog, nullptr);
  SettleThread(thread);
  HWND field = GuiThreadInfo(thread).hwndFocus;
  if (field == nullptr || ClassName(field) != L"Edit") {
    return L"<no name field>";
  }
  return ControlText(field);
}

COLORREF TextColour(HWND label) { return static_cast<COLORREF>(SendMessageW(label, kGetTextColour, 0, 0)); }
COLORREF Background(HWND label) { return static_cast<COLORREF>(SendMessageW(label, kGetBackground, 0, 0)); }

} // namespace tarvello::testing
