/*
 * Finds the DPI a window is laid out at and sizes window frames for it, with a fallback where the
 * system lacks the per-window functions. DpiOf asks the window first and ends at SystemDpi, which
 * reads the screen once and keeps that value for the life of the process.
 */
#include "ui/dpi.h"

namespace tarvello::ui {

namespace {

// Looked up once: the functions are missing before Windows 10, where the
// program still runs at the screen's one DPI.
template <typename Function> Function User32Function(const char *name) {
  return reinterpret_cast<Function>(
      reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

using GetDpiForWindowFunction = UINT(WINAPI *)(HWND);
using AdjustWindowRectExForDpiFunction = BOOL(WINAPI *)(RECT *, DWORD, BOOL, DWORD, UINT);

GetDpiForWindowFunction GetDpiForWindowOrNull() {
  // A null result is kept too, so a system without the function is searched only once.
  static const auto function = User32Function<GetDpiForWindowFunction>("GetDpiForWindow");
  return function;
}

} // namespace

UINT SystemDpi() {
  static const UINT dpi = [] {
    HDC screen = GetDC(nullptr);
    const int logPixels = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return logPixels > 0 ? static_cast<UINT>(logPixels) : kDesignDpi;
  }();
  return dpi;
}

UINT DpiOf(HWND window) {
  if (window != nullptr) {
    if (const auto getDpi = GetDpiForWindowOrNull(); getDpi != nullptr) {
      // Zero is the system's answer for an invalid handle; the screen's DPI then stands in.
      if (const UINT dpi = getDpi(window); dpi != 0) {
        return dpi;
      }
    }
  }
  return SystemDpi();
}

void AdjustFrameForDpi(RECT &frame, DWORD style, DWORD exStyle, UINT dpi) {
  static const auto adjust = User32Function<AdjustWindowRectExForDpiFunction>("AdjustWindowRectExForDpi");
  // FALSE as the third argument means the window has no menu bar.
  if (adjust == nullptr || adjust(&frame, style, FALSE, exStyle, dpi) == FALSE) {
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
  }
}

} // namespace tarvello::ui
