#include "ui/application.h"

#include "ui/form.h"
#include "win32/error_report.h"
#include "win32/task_windows.h"
#include "win32/unicode.h"

#include <commctrl.h>

#include <utility>
#include <vector>

namespace tarvello::ui {

namespace {
constexpr wchar_t kApplicationClass[] = L"TApplication";
constexpr UINT kRunWhenIdle = WM_APP + 0x301;
} // namespace

LRESULT CALLBACK Application::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kRunWhenIdle) {
    Instance().RunWhenIdle();
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

Application &Application::Instance() {
  static Application application;
  return application;
}

void Application::Initialize(HINSTANCE instance) {
  module_ = instance;
  // The small icon is given with the large one: a class without one gets a
  // scaled copy of its own, made anew for every class.
  icon_ = LoadIconW(instance, L"MAINICON");
  smallIcon_ = static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                             GetSystemMetrics(SM_CYSMICON), LR_SHARED));

  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.hIcon = icon_;
  windowClass.hIconSm = smallIcon_;
  windowClass.lpszClassName = kApplicationClass;
  RegisterWindowClass(windowClass);
  handle_ = CheckCreated(CreateWindowExW(0, kApplicationClass, L"", WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0,
                                         0, 0, nullptr, nullptr, instance, nullptr),
                         win32::Narrow(kApplicationClass));
  win32::SetApplicationWindow(handle_);
}

void Application::EnsureCommonControls() {
  if (!commonControls_) {
    commonControls_ = true;
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES | ICC_BAR_CLASSES |
                                                                    ICC_UPDOWN_CLASS | ICC_TAB_CLASSES};
    InitCommonControlsEx(&controls);
  }
}

void Application::SetTitle(const std::string &title) { SetWindowTextW(handle_, win32::Widen(title).c_str()); }

void Application::SetMainForm(Form *form) {
  if (mainForm_ == nullptr) {
    mainForm_ = form;
  }
}

void Application::Dispatch(MSG &message) {
  // Tab, arrows, Enter and Esc move and press as in a dialog. Only keys need it,
  // and asking for the active window costs a round trip to the window server
  // under Wine, which the display's ticks would pay eight times a second.
  const bool key = message.message >= WM_KEYFIRST && message.message <= WM_KEYLAST;
  // Shortcut keys come first: a key they use is neither translated nor dispatched.
  if (key && shortcutKeys_ && shortcutKeys_(message)) {
    return;
  }
  if (HWND active = key ? GetActiveWindow() : nullptr;
      active != nullptr && ControlFromHandle(active) != nullptr && IsDialogMessageW(active, &message)) {
    return;
  }
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

int Application::Run() {
  MSG message{};
  while (!quitCode_ && GetMessageW(&message, nullptr, 0, 0) > 0) {
    Dispatch(message);
  }
  // A quit met by ProcessMessages within a handler ends the loop as one met here.
  return std::exchange(quitCode_, std::nullopt).value_or(0);
}

void Application::ProcessMessages() {
  MSG message{};
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      quitCode_ = static_cast<int>(message.wParam);
      return;
    }
    Dispatch(message);
  }
}

void Application::Queue(const void *owner, std::function<void()> work) {
  if (whenIdle_.empty()) {
    // Posted messages come before painting and timers: the main window's first
    // paint is done in Form::Show before the loop runs.
    PostMessageW(handle_, kRunWhenIdle, 0, 0);
  }
  whenIdle_.push_back({owner, std::move(work)});
}

void Application::ForgetWhenIdle(const void *owner) {
  std::erase_if(whenIdle_, [owner](const IdleWork &each) { return each.owner == owner; });
}

void Application::RunWhenIdle() {
  // One at a time: a piece of work may show a box whose loop runs the rest, or
  // end with an owner that is then forgotten.
  while (!whenIdle_.empty()) {
    const std::function<void()> work = std::move(whenIdle_.front().work);
    whenIdle_.erase(whenIdle_.begin());
    win32::RunHandler(work);
  }
}

void Application::SetBusyCursor(bool busy) {
  busy_ = busy;
  SetCursor(LoadCursorW(nullptr, busy ? IDC_WAIT : IDC_ARROW));
}

} // namespace tarvello::ui
