#pragma once
// The process under the end-to-end driver (support/tarvello.h, which tests
// use): start the program, find its windows and controls by name, wait for
// what it does, and wait for it to end.
//
// Waits end on the awaited state or on the program's exit, whichever comes
// first; their timeouts are upper bounds only.

#include "core/paths.h"
#include "win32/handles.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace tarvello::testing {

using namespace std::chrono_literals;

// The longest any single wait of the tests may take: an upper bound for a slow,
// loaded machine, never a way to advance a test.
inline constexpr std::chrono::milliseconds kPatience = 30s;

// A path of the Linux side as Wine shows it, on drive Z:.
std::wstring UnixToWindowsPath(const std::string &unixPath);

// The recording file's name, beside the program.
inline const std::wstring kRecordingFileName(kTempRecordingName.begin(), kTempRecordingName.end());

// The freshly built program, as a Windows path.
std::wstring BuiltProgramPath();
// The file `fileName` in the folder of the running test program (its sibling programs).
std::wstring SiblingPath(const wchar_t *fileName);
// The Windows system folder (GetSystemDirectory), without a trailing backslash.
std::wstring SystemFolder();
// What `thread` shows of its input now: focus, active window, menu mode.
GUITHREADINFO GuiThreadInfo(DWORD thread);
// Everything a file holds; nothing when it cannot be opened. Others may be writing it.
// The one reader of whole files for the tests and the benchmarks.
std::optional<std::string> ReadFileBytes(const std::wstring &path);
// The same, "" when it cannot be opened.
inline std::string ReadWholeFile(const std::wstring &path) { return ReadFileBytes(path).value_or(""); }

// A new empty folder for one test, under the build folder's test area.
std::wstring MakeTestFolder(const std::wstring &name);

// Removes a folder with everything in it; nothing when it is missing.
void RemoveTree(const std::wstring &folder);

// Copies the built program into `folder`; the copy's full path.
std::wstring InstallProgramCopy(const std::wstring &folder);

// Polls `condition` until it holds; false once `timeout` has passed. Nothing
// else ends it, so tests never use it: their waits go through Tarvello
// (support/tarvello.h), which also ends on the program's exit. For the
// benchmarks and the screenshots, and for the support's own polling.
template <typename Condition> bool WaitUntil(Condition condition, std::chrono::milliseconds timeout = 10s) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) {
      return false;
    }
    Sleep(10); // polling interval only: the loop ends on the condition
  }
  return true;
}

// Returns once the thread that owns `window` has handled every message sent or
// posted to it before this call, and is back waiting in a message loop (its
// own, or a dialog's it has opened). Also returns when that thread has no
// window left. False only when it stayed busy for `timeout`.
bool Settle(HWND window, std::chrono::milliseconds timeout = kPatience);
bool SettleThread(DWORD threadId, std::chrono::milliseconds timeout = kPatience);

class RunningProgram {
public:
  explicit RunningProgram(const std::wstring &exePath);
  RunningProgram(RunningProgram &&) = default;
  ~RunningProgram(); // ends the process if it still runs

  [[nodiscard]] DWORD ProcessId() const { return processId_; }
  [[nodiscard]] DWORD MainThreadId() const { return threadId_; }
  [[nodiscard]] HANDLE Process() const { return process_.Get(); }
  [[nodiscard]] bool Running() const;
  // The exit code once it has ended within `timeout`, else nothing.
  std::optional<DWORD> WaitForExit(std::chrono::milliseconds timeout);
  // Waits until `condition` holds or the program ends. The failure names what
  // was awaited and whether the program ended or the time ran out.
  template <typename Condition>
  ::testing::AssertionResult WaitFor(const std::string &what, Condition condition,
                                     std::chrono::milliseconds timeout = kPatience) {
    const auto start = std::chrono::steady_clock::now();
    const auto end = start + timeout;
    for (;;) {
      if (condition()) {
        return ::testing::AssertionSuccess();
      }
      if (!Running()) {
        // What it left may still hold.
        if (condition()) {
          return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure()
               << "the program ended (exit code " << ExitCodeText() << ") while the test waited for " << what;
      }
      if (std::chrono::steady_clock::now() > end) {
        return ::testing::AssertionFailure()
               << "waited " << std::chrono::duration_cast<std::chrono::seconds>(timeout).count() << " s for "
               << what << "; the program still runs";
      }
      WaitForSingleObject(process_.Get(), 10); // polling interval; the program's end wakes it at once
    }
  }
  // A top-level window of this process with the given class, once it exists;
  // null when the program ends first or after `timeout`.
  HWND WaitForWindow(const std::wstring &className, std::chrono::milliseconds timeout = kPatience);
  // A visible top-level window of this process with the given caption (a dialog
  // or box); null when the program ends first or after `timeout`.
  HWND WaitForVisibleWindowTitled(const std::wstring &caption, std::chrono::milliseconds timeout = kPatience);
  // The visible top-level window with this caption right now, after the
  // program has handled everything sent to it (see Settle); null when none.
  HWND VisibleWindowTitled(const std::wstring &caption);
  [[nodiscard]] std::vector<HWND> TopLevelWindows() const;
  // Waits until the program has handled what it was sent (see Settle).
  void Settle();

private:
  [[nodiscard]] std::string ExitCodeText() const;
  HWND FindVisibleWindowTitled(const std::wstring &caption) const;

  win32::UniqueHandle process_;
  DWORD processId_ = 0;
  DWORD threadId_ = 0;
};

// A control of a window of ours, by the name the program gives it.
HWND FindControl(HWND topLevel, const std::string &name);
std::string ControlName(HWND control);
// The text of a global atom that the program made for the asker, which is then deleted.
std::string TakeAtomText(ATOM atom);
std::wstring WindowText(HWND window);
std::wstring ClassName(HWND window);
// Left, top, width, height relative to the parent's client area.
RECT ClientBounds(HWND control);

} // namespace tarvello::testing
