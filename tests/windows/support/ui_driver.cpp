#include "support/ui_driver.h"

namespace tarvello::testing {

void ClickAt(HWND window, int x, int y) {
  const LPARAM at = MAKELPARAM(x, y);
  PostMessageW(window, WM_MOUSEMOVE, 0, at);
  PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageW(window, WM_LBUTTONUP, 0, at);
}

void Click(HWND control) {
  RECT r{};
  GetClientRect(control, &r);
  ClickAt(control, r.right / 2, r.bottom / 2);
}

void ClickBar(HWND bar, Bar button) { ClickAt(bar, static_cast<int>(button) * 92 + 46, 12); }

void PressKey(HWND window, WPARAM virtualKey) {
  PostMessageW(window, WM_KEYDOWN, virtualKey, 1);
  PostMessageW(window, WM_KEYUP, virtualKey, static_cast<LPARAM>(0xC0000001u));
}

int BarEnabled(HWND bar) { return static_cast<int>(SendMessageW(bar, kGetBarEnabled, 0, 0)); }

HWND WaitForDialog(RunningProgram &program, const std::wstring &caption, std::chrono::milliseconds timeout) {
  return program.WaitForVisibleWindowTitled(caption, timeout);
}

bool WaitUntilClosed(HWND window, std::chrono::milliseconds timeout) {
  return WaitUntil([&] { return !IsWindow(window) || !IsWindowVisible(window); }, timeout);
}

void PressDialogButton(HWND dialog, const std::string &buttonName) {
  HWND button = FindControl(dialog, buttonName);
  PostMessageW(GetParent(button), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
               reinterpret_cast<LPARAM>(button));
}

void AnswerMessageBox(HWND box, int button) {
  PostMessageW(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
}

std::wstring MessageBoxText(HWND box) { return WindowText(GetDlgItem(box, 0xFFFF)); }

void SaveDialogEnterName(HWND dialog, const std::wstring &fileName) {
  // The name field has the focus when the dialog opens.
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  HWND field = nullptr;
  WaitUntil([&] {
    GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info);
    field = info.hwndFocus;
    return field != nullptr && ClassName(field) == L"Edit";
  });
  SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(fileName.c_str()));
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
}

COLORREF TextColour(HWND label) { return static_cast<COLORREF>(SendMessageW(label, kGetTextColour, 0, 0)); }
COLORREF Background(HWND label) { return static_cast<COLORREF>(SendMessageW(label, kGetBackground, 0, 0)); }

} // namespace tarvello::testing
