/*
 * Registers a window class when a control first needs it, creates the child window and handles the
 * messages a derived control leaves. Messages arrive from Control::WindowProc in Dispatch, which
 * offers each to HandleMessage first and then falls back to its own painting, accessibility and
 * text handling, or to DefWindowProcW. Invalidate and Update share a flag with WM_PAINT, so a
 * repaint can be asked for often and forced once.
 */
#include "ui/custom_control.h"

#include "ui/application.h"
#include "ui/dpi.h"
#include "win32/error_report.h"
#include "win32/handles.h"

#include <unordered_set>

namespace tarvello::ui {

CustomControl::CustomControl(std::string name, const wchar_t *windowClass, UINT classStyle)
    : Control(std::move(name)), windowClass_(windowClass), classStyle_(classStyle) {}

// Queued work is dropped first, as it names this object as its owner. DestroyOwnWindow detaches
// before destroying, so the window's last messages no longer reach an object whose derived part is
// already gone.
CustomControl::~CustomControl() {
  Application::Instance().ForgetWhenIdle(this);
  DestroyOwnWindow();
}

void CustomControl::Create(HWND parent, const Bounds &bounds, DWORD extraStyle) {
  CreateWindowOf(parent, bounds, WS_VISIBLE | extraStyle, L"");
}

void CustomControl::CreateWindowOf(HWND parent, const Bounds &bounds, DWORD style, const std::wstring &text) {
  HINSTANCE module = Application::Instance().Module();
  // Each class once: asking the system whether it is there already costs as
  // much as creating a small window.
  static std::unordered_set<std::wstring> registered;
  if (!registered.contains(windowClass_)) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_DBLCLKS | classStyle_;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = module;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = windowClass_;
    RegisterWindowClass(windowClass);
    registered.insert(windowClass_);
  }
  // Must come before DeviceBounds, which scales these bounds. The parent's DPI is used because
  // this window does not exist yet.
  SetDesignBounds(bounds);
  const Bounds device = DeviceBounds(DpiOf(parent));
  // The cast matters: WindowProc turns the void pointer back into a Control pointer. It also
  // attaches the handle during WM_NCCREATE, so the returned one is only checked.
  CheckCreated(CreateWindowExW(0, windowClass_, text.c_str(), WS_CHILD | WS_CLIPSIBLINGS | style, device.left,
                               device.top, device.width, device.height, parent, nullptr, module,
                               static_cast<Control *>(this)),
               Name());
}

void CustomControl::Refresh() { RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW); }

void CustomControl::Invalidate() {
  invalidated_ = true;
  InvalidateRect(Handle(), nullptr, FALSE);
}

// Forces a paint only after Invalidate; areas the system alone invalidated wait for their normal
// WM_PAINT.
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
    // Cleared before Paint, so an Invalidate made while painting stays recorded.
    invalidated_ = false;
    const win32::PaintPass pass(handle);
    RECT client{};
    GetClientRect(handle, &client);
    win32::RunHandler([&] { Paint(pass.Get(), client); });
    return 0;
  }
  case WM_GETOBJECT:
    if (AccessibleSource *source = Accessible(); source != nullptr) {
      LRESULT answer = 0;
      win32::RunHandler([&] { answer = accessible_.Answer(handle, *source, wParam, lParam); });
      if (answer != 0) {
        return answer;
      }
    }
    break;
  case WM_SETTEXT: {
    // DefWindowProcW stores the new text before the repaint is requested.
    const LRESULT set = DefWindowProcW(handle, message, wParam, lParam);
    Invalidate();
    return set;
  }
  default:
    break;
  }
  return DefWindowProcW(handle, message, wParam, lParam);
}

} // namespace tarvello::ui
