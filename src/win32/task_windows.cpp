/*
 * Disables the calling thread's visible windows for the lifetime of a guard object, whose
 * destructor enables again just those its constructor recorded.
 */
#include "win32/task_windows.h"

#include "win32/message_param.h"

namespace tarvello::win32 {

namespace {
HWND g_applicationWindow = nullptr;

struct Collect {
  HWND except;
  std::vector<HWND> *windows;
};
} // namespace

void SetApplicationWindow(HWND window) { g_applicationWindow = window; }
HWND ApplicationWindow() { return g_applicationWindow; }

// Both handles are read before anything is disabled, because disabling the focus window takes the
// focus from it.
TaskWindowsDisabled::TaskWindowsDisabled(HWND except) : active_(GetActiveWindow()), focus_(GetFocus()) {
  Collect collect{except, &disabled_};
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM data) -> BOOL {
        auto *c = PointerParam<Collect *>(data);
        // Windows already disabled are left out, so guards nest: the end of an inner one leaves
        // the outer one's windows disabled.
        if (window != c->except && IsWindowVisible(window) && IsWindowEnabled(window)) {
          c->windows->push_back(window);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&collect));
  for (HWND window : disabled_) {
    EnableWindow(window, FALSE);
  }
}

TaskWindowsDisabled::~TaskWindowsDisabled() {
  // Enabling comes before the activation below, since a disabled window cannot take the keyboard
  // focus.
  for (HWND window : disabled_) {
    if (IsWindow(window)) {
      EnableWindow(window, TRUE);
    }
  }
  if (active_ != nullptr && IsWindow(active_) && IsWindowVisible(active_)) {
    SetForegroundWindow(active_);
    SetActiveWindow(active_);
    if (focus_ != nullptr && IsWindow(focus_)) {
      SetFocus(focus_);
    }
  }
}

} // namespace tarvello::win32
