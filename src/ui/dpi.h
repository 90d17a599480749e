#pragma once
// Display scale. Every size the program's windows are laid out with is a pixel
// count at 96 DPI; the widget layer maps it onto the device pixels of the DPI
// its window shows at, and lays the window out again when that DPI changes.

#include <windows.h>

namespace tarvello::ui {

inline constexpr UINT kDesignDpi = 96;

// `n` design pixels at `dpi`, rounded as the system rounds (MulDiv).
inline int Scale(int n, UINT dpi) { return dpi == kDesignDpi ? n : MulDiv(n, static_cast<int>(dpi), 96); }
// `n` device pixels at `dpi` back in design pixels.
inline int Unscale(int n, UINT dpi) { return dpi == kDesignDpi ? n : MulDiv(n, 96, static_cast<int>(dpi)); }

// The DPI `window` shows at: the window's own where the system has one per
// window (Windows 10 and later), else the screen's. A null window: the screen's.
UINT DpiOf(HWND window);
// The screen's DPI, for what is made before its window.
UINT SystemDpi();
// AdjustWindowRectEx for `dpi`, where the system can do it for another DPI.
void AdjustFrameForDpi(RECT &frame, DWORD style, DWORD exStyle, UINT dpi);

} // namespace tarvello::ui
