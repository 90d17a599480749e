/*
 * Draws and runs a push button that works by mouse and through accessibility, with a hint window
 * made once the program is idle. A press captures the mouse, moves update whether the pointer is
 * over the button, and the release decides whether it was a click. Two flags carry this between
 * messages: Paint shows the button sunken only while both are set. Accessible presses arrive as a
 * posted message and end in the same OnClick.
 */
#include "ui/speed_button.h"

#include "ui/application.h"
#include "ui/dpi.h"
#include "win32/error_report.h"
#include "win32/unicode.h"

#include <commctrl.h>
#include <oleacc.h>
#include <windowsx.h>

namespace tarvello::ui {

void SpeedButton::Create(HWND parent, int left, int top, bool enabled) {
  CustomControl::Create(parent, Bounds{left, top, 25, 25});
  SetEnabled(enabled);
  // The pop-up hint is a window of its own: made after start-up, no hint can be
  // wanted before the window shows.
  Application::Instance().WhenIdle(this, [this] { CreateTooltip(); });
}

void SpeedButton::CreateTooltip() {
  // The idle call comes later than Create, and without a window there is nothing to attach a hint
  // to.
  if (Handle() == nullptr) {
    return;
  }
  const std::wstring hint = win32::Widen(hint_);
  Application::Instance().EnsureCommonControls();
  tooltip_ = CheckCreated(CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                          WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                          CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, Handle(), nullptr,
                                          Application::Instance().Module(), nullptr),
                          Name() + " hint");
  TOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  // The tool is the button's window itself, and TTF_SUBCLASS lets the tooltip watch its mouse
  // messages without any relaying here.
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = Handle();
  tool.uId = reinterpret_cast<UINT_PTR>(Handle());
  tool.lpszText = const_cast<wchar_t *>(hint.c_str());
  SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

bool SpeedButton::PointerInside(LPARAM lParam) const {
  RECT client{};
  GetClientRect(Handle(), &client);
  // The coordinates are signed: with the mouse captured, a pointer left of or above the button
  // gives negative ones.
  const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  return PtInRect(&client, at) != FALSE;
}

void SpeedButton::Paint(HDC dc, const RECT &client) {
  RECT area = client;
  FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
  const bool sunken = down_ && pressedInside_;
  DrawEdge(dc, &area, sunken ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
  const UINT dpi = Dpi();
  const int offset = sunken ? Scale(1, dpi) : 0;
  // Centred, then moved with the sunken edge: at 96 DPI a 16-pixel picture in a 25-pixel client
  // area starts at (25 - 16) / 2 = 4, or at 5 while pressed.
  picture_.Draw(dc, (client.right - picture_.Width(dpi)) / 2 + offset,
                (client.bottom - picture_.Height(dpi)) / 2 + offset, !Enabled(), dpi);
}

AccessiblePart SpeedButton::DescribePart(int) const {
  AccessiblePart part{.name = win32::Widen(hint_), .role = ROLE_SYSTEM_PUSHBUTTON, .defaultAction = L"Press"};
  part.state = (Enabled() ? 0 : STATE_SYSTEM_UNAVAILABLE) | (Visible() ? 0 : STATE_SYSTEM_INVISIBLE);
  GetClientRect(Handle(), &part.bounds);
  return part;
}

bool SpeedButton::DoDefaultAction(int) {
  // Posted, not sent, so the caller has its answer even if OnClick then runs a dialog of its own.
  PostMessageW(Handle(), kAccessiblePress, 0, 0);
  return true;
}

bool SpeedButton::HandleMessage(UINT message, WPARAM, LPARAM lParam, LRESULT &result) {
  switch (message) {
  case WM_LBUTTONDOWN:
  // The second press of a fast pair can arrive as a double-click and has to count as a press too.
  case WM_LBUTTONDBLCLK:
    down_ = true;
    pressedInside_ = true;
    // Capture keeps moves and the release coming here after the pointer has left the button.
    SetCapture(Handle());
    Refresh();
    return true;
  case WM_MOUSEMOVE:
    // Repaints only when the pointer crosses the edge, not at every move.
    if (down_ && pressedInside_ != PointerInside(lParam)) {
      pressedInside_ = PointerInside(lParam);
      Refresh();
    }
    return true;
  case WM_LBUTTONUP: {
    // Worked out first, since the lines below clear the state and ReleaseCapture brings
    // WM_CAPTURECHANGED at once. OnClick runs last, with the button already up and the mouse free.
    const bool click = down_ && PointerInside(lParam);
    down_ = false;
    pressedInside_ = false;
    ReleaseCapture();
    Refresh();
    if (click && Enabled() && OnClick) {
      OnClick();
    }
    return true;
  }
  case WM_CAPTURECHANGED:
    // When something else takes the capture the press is dropped, so a later release is no click.
    down_ = false;
    Invalidate();
    return true;
  case WM_ENABLE:
    Invalidate();
    NotifyStateChange(Handle(), CHILDID_SELF);
    return true;
  case kAccessiblePress:
    // What a click does: nothing while disabled.
    if (Enabled() && OnClick) {
      OnClick();
    }
    return true;
  case WM_MOUSEACTIVATE:
    result = MA_ACTIVATE; // activates the form, but never takes the focus itself
    return true;
  case kGetHint:
    // The answer is a global atom holding the text, or 0 if none could be made; each successful
    // answer adds a reference to it.
    result = GlobalAddAtomW(win32::Widen(hint_).c_str());
    return true;
  default:
    return false;
  }
}

} // namespace tarvello::ui
