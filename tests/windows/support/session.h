#pragma once
// One run of the real program: its own copy in a fresh folder, started and
// stopped on request. Every test that starts the program goes through here.

#include "support/program.h"
#include "support/ui_driver.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace tarvello::testing {

class Session {
public:
  explicit Session(const std::wstring &folderName);
  Session(const Session &) = delete;
  Session &operator=(const Session &) = delete;
  ~Session();

  // Starts the program and waits until its main window shows and start-up is handled.
  void Start();

  // Asks the main window to close, as its close box does, and waits for the end with 0.
  void Close();

  // Whatever state it is in: stops a run, closes the window, gives up an
  // unsaved take and waits for the end. For tear-downs.
  void Finish();

  [[nodiscard]] bool Started() const { return program_.has_value(); }
  [[nodiscard]] const std::wstring &Folder() const { return folder_; }
  [[nodiscard]] const std::wstring &ExePath() const { return exePath_; }
  [[nodiscard]] RunningProgram &Program() { return *program_; }
  [[nodiscard]] HWND Main() const { return main_; }
  [[nodiscard]] HWND Control(const std::string &name) const { return FindControl(main_, name); }
  [[nodiscard]] std::wstring Text(const std::string &name) const { return WindowText(Control(name)); }

  // A dialog of ours with this caption, once it shows; null once the program
  // has ended or after `timeout`.
  HWND Dialog(const std::wstring &caption, std::chrono::milliseconds timeout = kPatience) {
    return WaitForDialog(*program_, caption, timeout);
  }

  // Waits until `condition` holds or the program ends; says what it waited for.
  template <typename Condition>
  ::testing::AssertionResult WaitFor(const std::string &what, Condition condition,
                                     std::chrono::milliseconds timeout = kPatience) {
    return program_->WaitFor(what, condition, timeout);
  }
  // Waits until the named control shows `text`, or the program ends.
  ::testing::AssertionResult TextBecomes(const std::string &control, const std::wstring &text,
                                         std::chrono::milliseconds timeout = kPatience);

  // Opens the properties dialog through its toolbar button; null when it does not show.
  HWND OpenProperties();
  // Closes one of our dialogs through the named button and waits until it has
  // closed and the program has handled what followed.
  void CloseDialog(HWND dialog, const std::string &button);

  // Returns once the program's window thread has handled everything sent or
  // posted to it so far, so that what a handler does after its dialog has
  // hidden is done.
  void Settle() const;

  // The visible top-level windows other than the main window.
  [[nodiscard]] std::vector<std::wstring> OtherVisibleWindows() const;

  // The program has ended; forget its windows.
  void Ended();

private:
  std::wstring folder_;
  std::wstring exePath_;
  std::optional<RunningProgram> program_;
  HWND main_ = nullptr;
};

} // namespace tarvello::testing
