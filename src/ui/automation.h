#pragma once
// What other processes (tests, automation) can read of the program's windows:
// the property that names every control, and custom messages for what no
// standard message tells.

#include <windows.h>

namespace tarvello::ui {

// The window property under which every control carries its name as a global atom.
inline constexpr wchar_t kNameProperty[] = L"Tarvello.Name";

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
