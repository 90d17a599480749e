#include "ui/control.h"

#include "core/errors.h"
#include "core/report_if.h"
#include "ui/dpi.h"
#include "win32/message_param.h"
#include "win32/unicode.h"

#include <vector>

namespace tarvello::ui {

namespace {
// A standard control (a button, an edit) is a window of the system's class: its
// object is a property of the window, asked only when a notification or a
// search reaches it. A window of our own classes keeps its object in its user
// data instead (set once at WM_NCCREATE): read for each of its messages, it is
// a plain read where a property would cost a round trip to the window server
// under Wine.
constexpr wchar_t kControlProperty[] = L"Tarvello.Control";
} // namespace

Control::~Control() { Detach(); }

void Control::Attach(HWND handle) {
  handle_ = handle;
  if (OfOurClass(handle)) {
    SetWindowLongPtrW(handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  } else {
    SetPropW(handle, kControlProperty, this);
  }
}

void Control::Detach() {
  // The object takes out only its own entry: a window that has gone may have
  // left its handle to another by now.
  if (handle_ != nullptr && ControlFromHandle(handle_) == this) {
    if (OfOurClass(handle_)) {
      SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
    } else {
      RemovePropW(handle_, kControlProperty);
    }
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

bool Control::OfOurClass(HWND handle) {
  return GetClassLongPtrW(handle, GCLP_WNDPROC) == reinterpret_cast<ULONG_PTR>(&Control::WindowProc);
}

Control *ControlFromHandle(HWND handle) {
  if (handle == nullptr) {
    return nullptr;
  }
  if (Control::OfOurClass(handle)) {
    return win32::PointerParam<Control *>(GetWindowLongPtrW(handle, GWLP_USERDATA));
  }
  return static_cast<Control *>(GetPropW(handle, kControlProperty));
}

LRESULT Control::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(handle_, message, wParam, lParam);
}

LRESULT CALLBACK Control::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto *created =
        static_cast<Control *>(win32::PointerParam<const CREATESTRUCTW *>(lParam)->lpCreateParams);
    if (ReportIf(created == nullptr)) { // a window of our classes is made only by its object
      return DefWindowProcW(window, message, wParam, lParam);
    }
    created->Attach(window);
  }
  auto *control = win32::PointerParam<Control *>(GetWindowLongPtrW(window, GWLP_USERDATA));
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

namespace {
// Every control of ours among the windows within `root`, at any depth.
std::vector<Control *> ControlsWithin(HWND root) {
  std::vector<Control *> found;
  EnumChildWindows(
      root,
      [](HWND child, LPARAM data) -> BOOL {
        if (Control *control = ControlFromHandle(child)) {
          win32::PointerParam<std::vector<Control *> *>(data)->push_back(control);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}
} // namespace

Control *FindControlWithin(HWND root, const std::string &name) {
  for (Control *control : ControlsWithin(root)) {
    if (control->Name() == name) {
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
  for (Control *control : ControlsWithin(root)) {
    control->ApplyDpi(dpi);
  }
}

} // namespace tarvello::ui
