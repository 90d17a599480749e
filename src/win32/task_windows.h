#pragma once
// Application-modal showing: while a modal window or box is open, every other
// window of the application is disabled; afterwards they are enabled again and
// the previously active window gets the activation back.

#include <windows.h>

#include <vector>

namespace tarvello::win32 {

class TaskWindowsDisabled {
public:
  // `except` stays enabled (the modal window itself, when it exists already).
  explicit TaskWindowsDisabled(HWND except = nullptr);
  TaskWindowsDisabled(const TaskWindowsDisabled &) = delete;
  TaskWindowsDisabled &operator=(const TaskWindowsDisabled &) = delete;
  ~TaskWindowsDisabled();

  [[nodiscard]] HWND PreviouslyActive() const { return active_; }

private:
  std::vector<HWND> disabled_;
  HWND active_ = nullptr;
  HWND focus_ = nullptr;
};

// The hidden application window that owns the application's windows; set once
// by the application object.
void SetApplicationWindow(HWND window);
HWND ApplicationWindow();

} // namespace tarvello::win32
