#include "ui/application.h"

#include "ui/form.h"
#include "win32/task_windows.h"
#include "win32/unicode.h"

#include <commctrl.h>

namespace tarvello::ui {

namespace {
constexpr wchar_t kApplicationClass[] = L"TApplication";

LRESULT CALLBACK ApplicationProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(window, message, wParam, lParam);
}
} // namespace

Application &Application::Instance() {
  static Application application;
  return application;
}

void Application::Initialize(HINSTANCE instance) {
  module_ = instance;
  INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX),
                                ICC_STANDARD_CLASSES | ICC_BAR_CLASSES | ICC_UPDOWN_CLASS | ICC_TAB_CLASSES};
  InitCommonControlsEx(&controls);

  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = ApplicationProc;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconW(instance, L"MAINICON");
  windowClass.lpszClassName = kApplicationClass;
  RegisterClassExW(&windowClass);
  handle_ = CreateWindowExW(0, kApplicationClass, L"", WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 0, 0,
                            nullptr, nullptr, instance, nullptr);
  win32::SetApplicationWindow(handle_);
}

void Application::SetTitle(const std::string &title) {
  title_ = title;
  SetWindowTextW(handle_, win32::Widen(title).c_str());
}

void Application::SetMainForm(Form *form) {
  if (mainForm_ == nullptr) {
    mainForm_ = form;
  }
}

void Application::Dispatch(MSG &message) {
  HWND active = GetActiveWindow();
  if (active != nullptr && ControlFromHandle(active) != nullptr && IsDialogMessageW(active, &message)) {
    return;
  }
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

int Application::Run() {
  MSG message{};
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    Dispatch(message);
  }
  return 0;
}

void Application::ProcessMessages() {
  MSG message{};
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    Dispatch(message);
  }
}

void Application::SetBusyCursor(bool busy) {
  busy_ = busy;
  SetCursor(LoadCursorW(nullptr, busy ? IDC_WAIT : IDC_ARROW));
}

} // namespace tarvello::ui
