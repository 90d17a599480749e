/*
 * Starts a session for a test that calls StartIn and keeps its parts at hand. StartIn has to come
 * first, since the window, the controls and the waits all come from the session it makes; TearDown
 * finishes that session.
 */
#include "support/recorder_window_test.h"

namespace tarvello::testing {

void RecorderWindowTest::StartIn(const std::wstring &folderName) {
  session = std::make_unique<Session>(folderName);
  folder = session->Folder();
  session->Start();
  program = &session->Program();
  window = session->Main();
  // On null this leaves StartIn only, with bar and status still null.
  ASSERT_NE(window, nullptr);
  bar = Control("mpRecorder");
  status = Control("lbaction");
}

void RecorderWindowTest::TearDown() {
  if (session) {
    session->Finish();
  }
}

void RecorderWindowTest::Ended() { window = nullptr; }

::testing::AssertionResult RecorderWindowTest::StatusBecomes(const std::wstring &text,
                                                             std::chrono::milliseconds timeout) {
  return session->TextBecomes("lbaction", text, timeout);
}

::testing::AssertionResult RecorderWindowTest::TextBecomes(const char *name, const std::wstring &text,
                                                           std::chrono::milliseconds timeout) {
  return session->TextBecomes(name, text, timeout);
}

} // namespace tarvello::testing
