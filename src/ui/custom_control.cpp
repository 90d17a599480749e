#include "ui/custom_control.h"

#include "ui/application.h"
#include "win32/error_report.h"

namespace tarvello::ui {

CustomControl::CustomControl(std::string name, const wchar_t *windowClass)
    : Control(std::move(name)), windowClass_(windowClass) {}

CustomControl::~CustomControl() {
  Application::Instance().ForgetWhenIdle(this);
  HWND handle = Handle();
  if (handle != nullptr && IsWindow(handle)) {
    SetWindowLongPtrW(handle, GWLP_USERDATA, 0);
    Detach();
    DestroyWindow(handle);
  }
}

void CustomControl::Create(HWND parent, const Bounds &bounds, DWORD extraStyle) {
  HINSTANCE module = Application::Instance().Module();
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof existing;
  if (!GetClassInfoExW(module, windowClass_, &existing)) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = module;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = windowClass_;
    RegisterClassExW(&windowClass);
  }
  CreateWindowExW(0, windowClass_, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | extraStyle, bounds.left,
                  bounds.top, bounds.width, bounds.height, parent, nullptr, module, this);
}

void CustomControl::Refresh() { RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW); }

void CustomControl::Invalidate() {
  invalidated_ = true;
  InvalidateRect(Handle(), nullptr, FALSE);
}

void CustomControl::Update() {
  if (invalidated_) {
    UpdateWindow(Handle());
  }
}

bool CustomControl::HandleMessage(UINT, WPARAM, LPARAM, LRESULT &) { return false; }

LRESULT CustomControl::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
  HWND handle = Handle();
  LRESULT result = 0;
  bool handled = false;
  win32::RunHandler([&] { handled = HandleMessage(message, wParam, lParam, result); });
  if (handled) {
    return result;
  }
  switch (message) {
  case WM_ERASEBKGND:
    return TRUE; // Paint covers every pixel
  case WM_PAINT: {
    PAINTSTRUCT ps{};
    invalidated_ = false;
    HDC dc = BeginPaint(handle, &ps);
    RECT client{};
    GetClientRect(handle, &client);
    win32::RunHandler([&] { Paint(dc, client); });
    EndPaint(handle, &ps);
    return 0;
  }
  case WM_SETTEXT: {
    const LRESULT set = DefWindowProcW(handle, message, wParam, lParam);
    Invalidate();
    return set;
  }
  default:
    break;
  }
  return DefWindowProcW(handle, message, wParam, lParam);
}

LRESULT CALLBACK CustomControl::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto *control = static_cast<CustomControl *>(reinterpret_cast<CREATESTRUCTW *>(lParam)->lpCreateParams);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(control));
    control->Attach(window);
  }
  auto *control = reinterpret_cast<CustomControl *>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (message == WM_NCDESTROY && control != nullptr) {
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    const LRESULT result = DefWindowProcW(window, message, wParam, lParam);
    control->Detach();
    return result;
  }
  if (control == nullptr) {
    return DefWindowProcW(window, message, wParam, lParam);
  }
  return control->Dispatch(message, wParam, lParam);
}

} // namespace tarvello::ui
