// A session end that the system cancels after the user gave the take up (No to
// "Save file"): the recording file is gone, and the bar says so: Record only
// (with a tone playing into the test sound card: with_tone.sh).
#include "support/tarvello.h"

#include <gtest/gtest.h>

#include <thread>

namespace tarvello::testing {
namespace {

using SessionEnd = E2eTest;

TEST_F(SessionEnd, ACancelledSessionEndAfterNoLeavesRecordOnly) {
  Tarvello &app = Start({.folder = L"session-end-cancelled", .recordNotice = false});
  app.RecordTake();
  const std::wstring file = app.RecordingFile();
  ASSERT_TRUE(Exists(file));

  DWORD_PTR agrees = 0;
  // The question comes inside WM_QUERYENDSESSION, which blocks this thread.
  std::thread answer([&] {
    if (HWND question = app.Dialog(L"Save file")) {
      AnswerMessageBox(question, IDNO);
    }
  });
  SendMessageTimeoutW(app.Main(), WM_QUERYENDSESSION, 0, 0, SMTO_NORMAL, static_cast<UINT>(kPatience.count()),
                      &agrees);
  answer.join();
  ASSERT_NE(agrees, 0u) << "the program did not agree to end after No";
  EXPECT_FALSE(Exists(file)) << "the given-up take is still there";
  // The system cancels the end of the session: the program goes on.
  SendMessageTimeoutW(app.Main(), WM_ENDSESSION, FALSE, 0, SMTO_NORMAL, static_cast<UINT>(kPatience.count()),
                      nullptr);
  ASSERT_TRUE(IsWindowVisible(app.Main()));
  EXPECT_EQ(app.BarButtons(), kBarEnabledRecord) << "the bar offers a take that is gone";
  EXPECT_FALSE(app.SaveEnabled()) << "Save offers a take that is gone";

  // A new take records and is asked about as always.
  app.RecordTake();
  app.CloseGivingUpTheTake();
}

} // namespace
} // namespace tarvello::testing
