// A session end that the system cancels after the user gave the take up (No to
// "Save file"): the recording file is gone, and the bar says so: Record only
// (with a tone playing into the test sound card: with_tone.sh).
#include "device_trouble.h"
#include "save_session.h"

#include <gtest/gtest.h>

#include <thread>

namespace tarvello::testing {
namespace {

class SessionEnd : public SaveSession {};

TEST_F(SessionEnd, ACancelledSessionEndAfterNoLeavesRecordOnly) {
  Start(L"session-end-cancelled");
  RecordTake(2s);
  ASSERT_TRUE(Exists(tempFile));

  DWORD_PTR agrees = 0;
  std::thread answer([&] {
    if (HWND question = WaitForDialog(*program, L"Save file")) {
      AnswerMessageBox(question, IDNO);
    }
  });
  SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, 0, SMTO_NORMAL, static_cast<UINT>(kPatience.count()),
                      &agrees);
  answer.join();
  ASSERT_NE(agrees, 0u) << "the program did not agree to end after No";
  EXPECT_FALSE(Exists(tempFile)) << "the given-up take is still there";
  // The system cancels the end of the session: the program goes on.
  SendMessageTimeoutW(window, WM_ENDSESSION, FALSE, 0, SMTO_NORMAL, static_cast<UINT>(kPatience.count()),
                      nullptr);
  ASSERT_TRUE(IsWindowVisible(window));
  EXPECT_EQ(BarEnabled(bar), kBarEnabledRecord) << "the bar offers a take that is gone";
  EXPECT_FALSE(SaveEnabled()) << "Save offers a take that is gone";

  // A new take records and is asked about as always.
  RecordTake(1s);
  PostMessageW(window, WM_CLOSE, 0, 0);
  HWND question = WaitForDialog(*program, L"Save file");
  ASSERT_NE(question, nullptr);
  AnswerMessageBox(question, IDNO);
  ASSERT_TRUE(program->WaitForExit(20s).has_value());
  Ended();
}

} // namespace
} // namespace tarvello::testing
