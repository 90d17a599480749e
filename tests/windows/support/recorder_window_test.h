#pragma once
// A test on the running program's main window: a Session started in a folder
// of its own, its bar and status label at hand, and nothing left running
// afterwards.

#include "support/program.h"
#include "support/session.h"
#include "support/settings_registry.h"
#include "support/sound.h"
#include "support/ui_driver.h"

#include <gtest/gtest.h>

#include <memory>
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
  // Waits until the status label shows `text`, or the program ends.
  ::testing::AssertionResult StatusBecomes(const std::wstring &text,
                                           std::chrono::milliseconds timeout = kPatience);
  // Waits until the named control shows `text`, or the program ends.
  ::testing::AssertionResult TextBecomes(const char *name, const std::wstring &text,
                                         std::chrono::milliseconds timeout = kPatience);
  // Waits until the condition holds, or the program ends.
  template <typename Condition>
  ::testing::AssertionResult WaitFor(const std::string &what, Condition condition,
                                     std::chrono::milliseconds timeout = kPatience) {
    return program->WaitFor(what, condition, timeout);
  }
  // The program has ended (checked by the test): nothing to close.
  void Ended();

  std::unique_ptr<Session> session;
  std::wstring folder;
  RunningProgram *program = nullptr;
  HWND window = nullptr;
  HWND bar = nullptr;
  HWND status = nullptr;
};

} // namespace tarvello::testing
