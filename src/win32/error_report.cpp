#include "win32/error_report.h"

#include "core/errors.h"
#include "win32/unicode.h"

#include <windows.h>

namespace tarvello::win32 {

namespace {

// The window that owns an application-wide box: the active one, else none.
HWND BoxOwner() { return GetActiveWindow(); }

} // namespace

void ShowStandardErrorReport(const std::exception &error) {
  MessageBoxW(BoxOwner(), Widen(WithFullStop(error.what())).c_str(), L"Tarvello",
              MB_ICONERROR | MB_OK | MB_TASKMODAL);
}

void ShowApplicationErrorReport(const std::exception &error) {
  MessageBoxW(nullptr, Widen(ApplicationErrorText(error)).c_str(), L"Application Error",
              MB_ICONSTOP | MB_OK | MB_TASKMODAL);
}

} // namespace tarvello::win32
