/*
 * Shows an exception's text in a message box, noting it in the diagnostic log first, since the box
 * holds the thread until it is answered.
 */
#include "win32/error_report.h"

#include "core/diag_log.h"
#include "core/errors.h"
#include "win32/task_windows.h"
#include "win32/unicode.h"

#include <windows.h>

namespace tarvello::win32 {

void ShowStandardErrorReport(const std::exception &error) {
  diag::Note("An error reported to the user", 0, error.what());
  const TaskWindowsDisabled modal;
  HWND owner = modal.PreviouslyActive() != nullptr ? modal.PreviouslyActive() : ApplicationWindow();
  MessageBoxW(owner, Widen(WithFullStop(error.what())).c_str(), L"Tarvello", MB_ICONERROR | MB_OK);
}

void ShowApplicationErrorReport(const std::exception &error) {
  diag::Note("An error that ends the program", 0, error.what());
  // With no owner window, MB_TASKMODAL disables the thread's top-level windows while the box is
  // open.
  MessageBoxW(nullptr, Widen(ApplicationErrorText(error)).c_str(), L"Application Error",
              MB_ICONSTOP | MB_OK | MB_TASKMODAL);
}

} // namespace tarvello::win32
