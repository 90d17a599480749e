#pragma once
// A save through the program's save dialog, watched from outside, for the
// benchmarks that time saving (save_bench.exe, flac_bench.exe): the dialog's
// name field, the save's steps after OK up to the result dialog, and that
// dialog closed.
#include "support/program.h"
#include "support/ui_driver.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace tarvello::bench {

using Clock = std::chrono::steady_clock;

inline double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The save dialog's name field, which has the focus when it opens; nullptr
// when it never has.
inline HWND NameField(HWND dialog) {
  HWND field = nullptr;
  testing::WaitUntil([&] {
    field = testing::GuiThreadInfo(GetWindowThreadProcessId(dialog, nullptr)).hwndFocus;
    return field != nullptr && testing::ClassName(field) == L"Edit";
  });
  return field;
}

// A save's steps as seen from outside, in seconds after OK was pressed: the
// save dialog gone, the saving panel shown, the saved file in place (the copy
// is renamed onto its name once it is whole), the result dialog shown.
struct SaveSteps {
  double dialogClosed = -1;
  double panelShown = -1;
  double fileInPlace = -1;
  double resultShown = -1;
  HWND result = nullptr;
};

// Watches the save after OK until one of the result dialogs shows, or for
// `timeout`. Between two looks it runs `between`, which waits a little: a
// millisecond unless told, so that each step is seen close to when it happens.
inline SaveSteps WatchSave(
    testing::RunningProgram &program, HWND dialog, HWND panel, const std::wstring &target,
    Clock::time_point pressed, std::chrono::milliseconds timeout, const std::function<void()> &between = [] {
      Sleep(1); // polling interval only: the watch ends on the dialog or on its time limit
    }) {
  const std::vector<std::wstring> results = {L"File saved", L"File error", L"Device error"};
  SaveSteps steps;
  const auto note = [&](double &step, bool happened) {
    if (step < 0 && happened) {
      step = SecondsSince(pressed);
    }
  };
  const auto end = pressed + timeout;
  while (Clock::now() < end) {
    note(steps.dialogClosed, IsWindow(dialog) == FALSE || IsWindowVisible(dialog) == FALSE);
    note(steps.panelShown, panel != nullptr && IsWindowVisible(panel) != FALSE);
    note(steps.fileInPlace, GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES);
    for (HWND window : program.TopLevelWindows()) {
      if (IsWindowVisible(window) &&
          std::find(results.begin(), results.end(), testing::WindowText(window)) != results.end()) {
        steps.result = window;
        steps.resultShown = SecondsSince(pressed);
        return steps;
      }
    }
    between();
  }
  return steps;
}

// Closes the result dialog with its button; its caption ("File saved", ...).
inline std::wstring CloseResult(HWND result) {
  std::wstring caption = testing::WindowText(result);
  testing::PressDialogButton(result, "BitBtn1");
  testing::WaitUntilClosed(result);
  return caption;
}

} // namespace tarvello::bench
