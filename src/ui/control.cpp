#include "ui/control.h"

#include "core/errors.h"
#include "ui/dpi.h"
#include "ui/handle_table.h"
#include "win32/unicode.h"

#include <vector>

namespace tarvello::ui {

namespace {
// Which object drives which window. Looked up for every message, so it is kept
// here: a window property would cost a round trip to the window server each
// time under Wine. Windows of others (system dialogs) are simply not in it.
using Objects = HandleTable<HWND, Control>;
} // namespace

Control::~Control() { Detach(); }

void Control::Attach(HWND handle) {
  handle_ = handle;
  Objects::Add(handle, this);
}

void Control::Detach() {
  if (handle_ != nullptr) {
    Objects::Remove(handle_, this);
  }
  handle_ = nullptr;
}

void Control::DestroyOwnWindow() {
  HWND handle = handle_;
  Detach();
  if (handle != nullptr && IsWindow(handle)) {
    DestroyWindow(handle);
  }
}

Control *ControlFromHandle(HWND handle) { return Objects::Find(handle); }

LRESULT Control::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(handle_, message, wParam, lParam);
}

LRESULT CALLBACK Control::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    // NOLINTNEXTLINE(performance-no-int-to-ptr): WM_NCCREATE carries the creation data's address in lParam
    static_cast<Control *>(reinterpret_cast<CREATESTRUCTW *>(lParam)->lpCreateParams)->Attach(window);
  }
  Control *control = ControlFromHandle(window);
  if (control == nullptr) {
    return DefWindowProcW(window, message, wParam, lParam);
  }
  if (message == WM_NCDESTROY) {
    // The window goes; the object may live on and must not reach it any more.
    control->Detach();
    return DefWindowProcW(window, message, wParam, lParam);
  }
  return control->Dispatch(message, wParam, lParam);
}

Control *FindControlWithin(HWND root, const std::string &name) {
  for (const auto &[handle, control] : Objects::All()) {
    if (control->Name() == name && IsChild(root, handle)) {
      return control;
    }
  }
  return nullptr;
}

HWND CheckCreated(HWND window, const std::string &what) {
  if (window == nullptr) {
    throw Error("Cannot create the window " + what);
  }
  return window;
}

void RegisterWindowClass(const WNDCLASSEXW &windowClass) {
  if (RegisterClassExW(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    throw Error("Cannot register the window class " + win32::Narrow(windowClass.lpszClassName));
  }
}

void Control::SetEnabled(bool enabled) { EnableWindow(handle_, enabled ? TRUE : FALSE); }
bool Control::Enabled() const { return IsWindowEnabled(handle_) != FALSE; }
void Control::SetVisible(bool visible) { ShowWindow(handle_, visible ? SW_SHOWNA : SW_HIDE); }
bool Control::Visible() const { return (GetWindowLongPtrW(handle_, GWL_STYLE) & WS_VISIBLE) != 0; }
void Control::SetBounds(const Bounds &bounds) {
  design_ = bounds;
  const Bounds b = DeviceBounds(Dpi());
  SetWindowPos(handle_, nullptr, b.left, b.top, b.width, b.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

UINT Control::Dpi() const { return DpiOf(handle_); }

Bounds ScaleBounds(const Bounds &b, UINT dpi) {
  return {Scale(b.left, dpi), Scale(b.top, dpi), Scale(b.width, dpi), Scale(b.height, dpi)};
}

Bounds Control::DeviceBounds(UINT dpi) const { return ScaleBounds(design_.value_or(Bounds{}), dpi); }

void Control::ApplyDpi(UINT dpi) {
  if (design_ && handle_ != nullptr) {
    const Bounds b = DeviceBounds(dpi);
    SetWindowPos(handle_, nullptr, b.left, b.top, b.width, b.height, SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void ApplyDpiWithin(HWND root, UINT dpi) {
  // Collected first: laying a control out may make or drop windows.
  std::vector<Control *> within;
  for (const auto &[handle, control] : Objects::All()) {
    if (IsChild(root, handle)) {
      within.push_back(control);
    }
  }
  for (Control *control : within) {
    control->ApplyDpi(dpi);
  }
}

} // namespace tarvello::ui
