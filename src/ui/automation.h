#pragma once
// What other processes (tests, automation) can read of the program's windows:
// custom messages for what no standard message tells. Names and hints travel as
// global atoms, made only when asked for: a window property on every control
// would cost start-up two round trips to the window server per control.

#include <windows.h>

namespace tarvello::ui {

// Sent to a form: the handle of its control named by the global atom wParam, or 0.
inline constexpr UINT kFindControl = WM_APP + 0x001;
// Sent to a form: the name of its control wParam (a window handle) as a new
// global atom, which the asker deletes; 0 when it has no such control.
inline constexpr UINT kGetControlName = WM_APP + 0x002;
// Sent to a toolbar button: its hint as a new global atom, which the asker deletes.
inline constexpr UINT kGetHint = WM_APP + 0x003;
// Sent to the main window: the text of the item at position wParam of its
// system menu as a new global atom, which the asker deletes (0 for a separator
// or no item); and that item's GetMenuState flags, or -1 when there is none.
// Other processes cannot read a window's menu under Wine.
inline constexpr UINT kGetSystemMenuText = WM_APP + 0x004;
inline constexpr UINT kGetSystemMenuState = WM_APP + 0x005;
// The same for the items of the system menu's "Record from" submenu, as it
// was last opened.
inline constexpr UINT kGetInputMenuText = WM_APP + 0x006;
inline constexpr UINT kGetInputMenuState = WM_APP + 0x007;

// A label's text colour and background, as COLORREF.
inline constexpr UINT kGetTextColour = WM_APP + 0x101;
inline constexpr UINT kGetBackground = WM_APP + 0x102;
// The room a label's text takes with its own font, as MAKELRESULT(width, height).
inline constexpr UINT kGetTextExtent = WM_APP + 0x103;

// The bar's enabled buttons, as the kBarEnabled* bits, and the button that has
// the bar's focus, as its BarButton number.
inline constexpr UINT kGetBarEnabled = WM_APP + 0x201;
inline constexpr UINT kGetBarFocus = WM_APP + 0x202;
inline constexpr int kBarEnabledPlay = 1;
inline constexpr int kBarEnabledStop = 2;
inline constexpr int kBarEnabledRecord = 4;

} // namespace tarvello::ui
