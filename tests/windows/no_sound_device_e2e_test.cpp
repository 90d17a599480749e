// No sound device at all: Wine's sound drivers are switched off for the program
// (host_side.sh --no-sound-drivers).
#include "support/tarvello.h"

#include <gtest/gtest.h>

namespace tarvello::testing {
namespace {

// Presses Record, then Play, with no device present, and checks that each press ends in a message
// box with the recorder at rest and the buttons matching whether a take exists.
class NoSoundDevice : public E2eTest {};

TEST_F(NoSoundDevice, RecordSaysThatThereIsNoInputAndStaysStopped) {
  // With the notice on, its dialog would come up first and need an answer.
  Tarvello &app = Start({.folder = L"no-input", .recordNotice = false});
  ClickBar(app.Bar(), Bar::Record);
  EXPECT_EQ(app.AnswerBox(L"No sound input"),
            L"No sound input was found. Tarvello cannot record without a recording device or input.");
  EXPECT_EQ(WindowText(app.Status()), L"STOPPED");
  EXPECT_EQ(app.BarButtons(), kBarEnabledRecord) << "Play offered on nothing, or Stop for nothing";
  EXPECT_FALSE(app.SaveEnabled());
  EXPECT_EQ(app.Text("lblss"), L"00");
  app.Close();
}

TEST_F(NoSoundDevice, PlaySaysThatThereIsNoOutputAndKeepsTheTake) {
  // Prepared but not started: the take must lie in the recording file before the program looks for
  // it. The question about it comes ahead of the main window, so the start must not wait for that
  // window.
  Tarvello &app = Prepare({.folder = L"no-output", .recordNotice = false, .waitForWindow = false});
  WriteCutShortTake(app.RecordingFile(), 1.0);
  app.Start();
  // The take left in the file is kept, its save cancelled.
  EXPECT_NE(app.AnswerBox(L"Recording found", IDYES), L"<no box>");
  HWND dialog = app.Dialog(L"Save As");
  ASSERT_NE(dialog, nullptr);
  // Posted, not sent, so the test does not block while the dialog handles the cancel.
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  ASSERT_TRUE(app.WaitForMain());
  ASSERT_TRUE(app.BarBecomes(kBarEnabledPlay | kBarEnabledRecord));
  ASSERT_TRUE(app.SaveEnabled());

  ClickBar(app.Bar(), Bar::Play);
  EXPECT_EQ(app.AnswerBox(L"No sound output"),
            L"No sound output was found. Tarvello cannot play the recording without a playback device.");
  EXPECT_EQ(WindowText(app.Status()), L"STOPPED");
  EXPECT_EQ(app.BarButtons(), kBarEnabledPlay | kBarEnabledRecord);
  EXPECT_TRUE(app.SaveEnabled());
  // The take is still unsaved, so closing asks about it first.
  app.CloseGivingUpTheTake();
}

} // namespace
} // namespace tarvello::testing
