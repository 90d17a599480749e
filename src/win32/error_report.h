#pragma once

#include <exception>

namespace tarvello::win32 {

// The standard report for an error that escapes an event handler: error icon,
// the application title as caption, the text with its full-stop rule. The
// program goes on afterwards.
void ShowStandardErrorReport(const std::exception &error);

// The final report for an error that ends the program before its message loop.
void ShowApplicationErrorReport(const std::exception &error);

// Runs `handler`, sending any error that escapes it to the standard report.
template <typename Handler> void RunHandler(Handler &&handler) noexcept {
  try {
    handler();
  } catch (const std::exception &error) {
    ShowStandardErrorReport(error);
  }
}

} // namespace tarvello::win32
