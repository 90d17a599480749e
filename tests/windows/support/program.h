#pragma once
// Helpers for tests that drive the real Tarvello.exe: start it, find its
// windows and controls by name, and wait for it to end.

#include "win32/handles.h"

#include <windows.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace tarvello::testing {

using namespace std::chrono_literals;

// The freshly built program, as a Windows path.
std::wstring BuiltProgramPath();

// A new empty folder for one test, under the build folder's test area.
std::wstring MakeTestFolder(const std::wstring &name);

// Copies the built program into `folder`; the copy's full path.
std::wstring InstallProgramCopy(const std::wstring &folder);

class RunningProgram {
public:
  explicit RunningProgram(const std::wstring &exePath);
  RunningProgram(RunningProgram &&) = default;
  ~RunningProgram(); // ends the process if it still runs

  [[nodiscard]] DWORD ProcessId() const { return processId_; }
  [[nodiscard]] HANDLE Process() const { return process_.Get(); }
  // The exit code once it has ended within `timeout`, else nothing.
  std::optional<DWORD> WaitForExit(std::chrono::milliseconds timeout);
  // A top-level window of this process with the given class, once it exists.
  HWND WaitForWindow(const std::wstring &className, std::chrono::milliseconds timeout = 20s);
  // A visible top-level window of this process with the given caption (a dialog or box).
  HWND WaitForVisibleWindowTitled(const std::wstring &caption, std::chrono::milliseconds timeout = 20s);
  [[nodiscard]] std::vector<HWND> TopLevelWindows() const;

private:
  win32::UniqueHandle process_;
  DWORD processId_ = 0;
};

// A control of a window of ours, by the name the program gives it.
HWND FindControl(HWND topLevel, const std::string &name);
std::string ControlName(HWND control);
std::wstring WindowText(HWND window);
std::wstring ClassName(HWND window);
// Left, top, width, height relative to the parent's client area.
RECT ClientBounds(HWND control);

// Waits until `condition` holds, pumping this thread's messages; false on timeout.
template <typename Condition> bool WaitUntil(Condition condition, std::chrono::milliseconds timeout = 10s) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) {
      return false;
    }
    Sleep(50);
  }
  return true;
}

} // namespace tarvello::testing
