#pragma once
// A test on the running program's main window: a copy of the program started
// in a folder of its own, its bar and status label at hand, and nothing left
// running afterwards.

#include "support/program.h"
#include "support/ui_driver.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tarvello::testing {

class RecorderWindowTest : public ::testing::Test {
protected:
  // Copies the program into a fresh folder of that name, starts it and waits for its window.
  void StartIn(const std::wstring &folderName);
  // Stops a run, closes the window and gives up an unsaved take.
  void TearDown() override;

  HWND Control(const char *name) { return FindControl(window, name); }
  std::wstring Text(const char *name) { return WindowText(Control(name)); }
  bool StatusBecomes(const std::wstring &text, std::chrono::milliseconds timeout = 10s);

  std::wstring folder;
  std::optional<RunningProgram> program;
  HWND window = nullptr;
  HWND bar = nullptr;
  HWND status = nullptr;
};

} // namespace tarvello::testing
