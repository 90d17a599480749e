/*
 * Runs one installed copy of the program from launch to exit. The constructor makes the folder and
 * the copy, Start launches it and stores the main window, and the helpers in between look controls
 * up by name under that window, so they need Start first. Close demands an exit with 0, while
 * Finish takes the program in whatever state it finds. Both end in Ended, which drops the process
 * object and the window handle together so that neither outlives the other.
 */
#include "support/session.h"

#include "win32/unicode.h"

namespace tarvello::testing {

// The copy goes into folder_, which is declared before exePath_ and is therefore initialised
// first.
Session::Session(const std::wstring &folderName)
    : folder_(MakeTestFolder(folderName)), exePath_(InstallProgramCopy(folder_)) {}

Session::~Session() = default;

void Session::Start() {
  program_.emplace(exePath_);
  main_ = program_->WaitForWindow(L"TForm1");
  ASSERT_NE(main_, nullptr) << "no main window";
  ASSERT_TRUE(program_->WaitFor("the main window to show", [&] { return IsWindowVisible(main_) != FALSE; }));
  Settle();
}

void Session::Close() {
  ASSERT_TRUE(program_.has_value());
  PostMessageW(main_, WM_CLOSE, 0, 0);
  const auto code = program_->WaitForExit(kPatience);
  ASSERT_TRUE(code.has_value()) << "still running after the close";
  EXPECT_EQ(*code, 0u);
  Ended();
}

void Session::Finish() {
  if (!program_.has_value()) {
    return;
  }
  if (program_->Running() && IsWindow(main_)) {
    HWND bar = Control("mpRecorder");
    // Stop is clicked where the bar offers it and the main window takes input.
    if (bar != nullptr && IsWindowEnabled(main_) && (BarEnabled(bar) & kBarEnabledStop) != 0) {
      ClickBar(bar, Bar::Stop);
    }
    PostMessageW(main_, WM_CLOSE, 0, 0);
    HWND question = nullptr;
    // The result is ignored: question alone tells whether a box appeared or the wait ended without
    // one.
    program_->WaitFor("the end or the question to save",
                      [&] { return (question = program_->VisibleWindowTitled(L"Save file")) != nullptr; });
    if (question != nullptr) {
      AnswerMessageBox(question, IDNO);
    }
  }
  program_->WaitForExit(kPatience);
  Ended();
}

void Session::Ended() {
  program_.reset();
  main_ = nullptr;
}

::testing::AssertionResult Session::TextBecomes(const std::string &control, const std::wstring &text,
                                                std::chrono::milliseconds timeout) {
  // Looked up once, so the control must exist before the wait begins.
  HWND window = Control(control);
  const auto result = program_->WaitFor(
      control + " to show \"" + win32::Narrow(text) + "\"", [&] { return WindowText(window) == text; },
      timeout);
  if (!result) {
    return ::testing::AssertionFailure()
           << result.message() << " (it shows \"" << win32::Narrow(WindowText(window)) << "\")";
  }
  return result;
}

HWND Session::OpenProperties() {
  Click(Control("btnprop"));
  return Dialog(L"Recording properties");
}

void Session::CloseDialog(HWND dialog, const std::string &button) {
  PressDialogButton(dialog, button);
  ASSERT_TRUE(WaitUntilClosed(dialog)) << button;
  Settle();
}

void Session::Settle() const {
  // Without a live main window there is no thread to wait for, and this returns at once.
  if (main_ != nullptr && IsWindow(main_)) {
    EXPECT_TRUE(SettleThread(GetWindowThreadProcessId(main_, nullptr)))
        << "the program stayed busy for " << kPatience.count() / 1000 << " s";
  }
}

std::vector<std::wstring> Session::OtherVisibleWindows() const {
  std::vector<std::wstring> captions;
  for (HWND window : program_->TopLevelWindows()) {
    if (window != main_ && IsWindowVisible(window)) {
      captions.push_back(ClassName(window) + L" \"" + WindowText(window) + L"\"");
    }
  }
  return captions;
}

} // namespace tarvello::testing
