#include "support/recorder_window_test.h"

namespace tarvello::testing {

void RecorderWindowTest::StartIn(const std::wstring &folderName) {
  folder = MakeTestFolder(folderName);
  program.emplace(InstallProgramCopy(folder));
  window = program->WaitForWindow(L"TForm1");
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(window) != FALSE; }));
  bar = Control("mpRecorder");
  status = Control("lbaction");
}

void RecorderWindowTest::TearDown() {
  if (program && window != nullptr && IsWindow(window)) {
    ClickBar(bar, Bar::Stop);
    PostMessageW(window, WM_CLOSE, 0, 0);
    if (HWND question = WaitForDialog(*program, L"Save file", 3s)) {
      AnswerMessageBox(question, IDNO);
    }
    program->WaitForExit(20s);
  }
}

bool RecorderWindowTest::StatusBecomes(const std::wstring &text, std::chrono::milliseconds timeout) {
  return WaitUntil([&] { return WindowText(status) == text; }, timeout);
}

} // namespace tarvello::testing
