// A take outlives a crash, a recording file held by another program, and a
// notification that comes late: the real program with a tone playing into the
// test sound card (host_side.sh --tone), killed with kill -9 by the host side.
#include "support/tarvello.h"

#include <gtest/gtest.h>

namespace tarvello::testing {
namespace {

constexpr std::uint32_t kBytesPerSecond = 88200;
constexpr wchar_t kFoundCaption[] = L"Recording found";
constexpr wchar_t kFoundText[] = L"A recording from an earlier run was found.\nDo you want to save it?";

class Recovery : public E2eTest {
protected:
  // A program in `folder` with no record notice, not yet started.
  Tarvello &Install(const std::wstring &folder) {
    return Prepare({.folder = folder, .recordNotice = false, .waitForWindow = false});
  }
  // The program installed in `folder` and started, recording until its header
  // declares `seconds` of sound; the recording goes on.
  Tarvello &RecordingFor(const std::wstring &folder, double seconds) {
    Tarvello &app = Install(folder);
    app.Start();
    EXPECT_TRUE(app.WaitForMain());
    EXPECT_TRUE(app.Record());
    EXPECT_TRUE(app.HeaderDeclaresAtLeast(seconds));
    return app;
  }
};

TEST_F(Recovery, AKilledRecordingIsOfferedAtTheNextStartAndSavedUpToItsLastSecond) {
  Tarvello &app = RecordingFor(L"killed-recording", 2.0);
  ASSERT_FALSE(HasFailure());
  // While recording, the header follows the sound: never more than a second behind.
  const auto before = app.RecordingSizes();
  ASSERT_TRUE(before.has_value());
  EXPECT_GE(before->declared + kBytesPerSecond, before->present);
  ASSERT_TRUE(Host::Do("kill", win32::Narrow(app.FolderName())));
  ASSERT_TRUE(app.WaitForExit().has_value());
  app.Ended();

  const auto left = app.RecordingSizes();
  ASSERT_TRUE(left.has_value());
  EXPECT_GE(left->declared + kBytesPerSecond, left->present)
      << "more than a second of sound behind the header";
  const auto asLeft = ReadTake(app.RecordingFile());
  ASSERT_TRUE(asLeft.has_value()) << "the killed run's file is no valid WAVE file";
  EXPECT_GE(asLeft->seconds, 1.0);

  // The next start offers the take before anything is written over it.
  app.Start();
  EXPECT_EQ(app.AnswerBox(kFoundCaption, IDYES), kFoundText) << "no question about the earlier take";
  HWND dialog = app.Dialog(L"Save As");
  ASSERT_NE(dialog, nullptr) << "no save dialog";
  const std::wstring target = app.Folder() + L"rescued.wav";
  SaveDialogEnterName(dialog, target);
  HWND result = app.Dialog(L"File saved");
  ASSERT_NE(result, nullptr) << "the take was not saved";
  PressDialogButton(result, "BitBtn1");
  ASSERT_TRUE(app.WaitForMain());
  // The saved take is still there to be played, and not offered for saving again.
  EXPECT_TRUE(app.BarBecomes(kBarEnabledPlay | kBarEnabledRecord));
  EXPECT_FALSE(app.SaveEnabled());

  // The saved file plays every whole frame the killed run had written.
  ExpectToneTake(target, static_cast<double>(before->present) / kBytesPerSecond);
  const auto saved = ReadTake(target);
  ASSERT_TRUE(saved.has_value());
  EXPECT_NEAR(saved->seconds, static_cast<double>(left->present - left->present % 4) / kBytesPerSecond,
              0.001);
}

TEST_F(Recovery, ATemplateAsksNothingAndARefusedTakeMakesWayForAFreshTemplate) {
  for (const bool withSound : {false, true}) {
    SCOPED_TRACE(withSound ? "a take answered No" : "only a template");
    Tarvello &app = Install(withSound ? L"earlier-take-refused" : L"earlier-template");
    WriteCutShortTake(app.RecordingFile(), withSound ? 1.5 : 0.0);
    app.Start();
    if (withSound) {
      EXPECT_EQ(app.AnswerBox(kFoundCaption, IDNO), kFoundText);
    }
    ASSERT_TRUE(app.WaitForMain()) << "the start did not go on";
    // Nothing else was asked, and start-up went on as always: a fresh template.
    EXPECT_EQ(app.OtherVisibleWindows(), std::vector<std::wstring>{});
    const auto sizes = app.RecordingSizes();
    ASSERT_TRUE(sizes.has_value());
    EXPECT_EQ(sizes->present, 0u);
    EXPECT_EQ(app.BarButtons(), kBarEnabledRecord);
    EXPECT_FALSE(app.SaveEnabled());
    app.Finish();
  }
}

TEST_F(Recovery, AFileHeldByAnotherProgramLeavesTheBarUsableAndTheTakeToSave) {
  Tarvello &app = RecordingFor(L"held-file", 1.5);
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(app.Stop());
  ASSERT_TRUE(app.BarBecomes(kBarEnabledPlay | kBarEnabledRecord));
  ASSERT_TRUE(app.SaveEnabled());
  {
    // Another program holds the recording file without sharing it.
    win32::UniqueFile held(CreateFileW(app.RecordingFile().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(held) << "cannot hold the recording file";
    ClickBar(app.Bar(), Bar::Record);
    // The standard error report, a system box with the application's title,
    // says why: the file cannot be written where it is.
    const std::wstring report = app.AnswerBox(L"Tarvello");
    EXPECT_NE(report.find(L"cannot write its recording file in the folder " + app.Folder()),
              std::wstring::npos)
        << win32::Narrow(report);
    EXPECT_NE(report.find(SystemErrorText(ERROR_SHARING_VIOLATION)), std::wstring::npos)
        << win32::Narrow(report);
    EXPECT_TRUE(app.StatusBecomes(L"STOPPED"));
    EXPECT_TRUE(app.BarBecomes(kBarEnabledPlay | kBarEnabledRecord)) << "the bar offers nothing to do next";
    EXPECT_TRUE(app.SaveEnabled()) << "the take still in the file cannot be saved";
    // Play says why it cannot play, and the bar stays usable.
    ClickBar(app.Bar(), Bar::Play);
    EXPECT_NE(app.AnswerBox(L"Recording file in use"), L"<no box>");
    EXPECT_TRUE(app.StatusBecomes(L"STOPPED"));
    EXPECT_TRUE(app.BarBecomes(kBarEnabledPlay | kBarEnabledRecord));
  }
  // The file is free again: the earlier take plays, and closing asks about it.
  ClickBar(app.Bar(), Bar::Play);
  EXPECT_TRUE(app.StatusBecomes(L"PLAYING"));
  EXPECT_TRUE(app.BarBecomes(kBarEnabledStop));
  EXPECT_TRUE(app.Stop());
  EXPECT_TRUE(app.SaveEnabled());
  app.CloseGivingUpTheTake();
}

TEST_F(Recovery, StopFollowedAtOnceByPlayLeavesTheNewPlaybackGoing) {
  Tarvello &app = RecordingFor(L"stop-then-play", 3.0);
  ASSERT_FALSE(HasFailure());
  HWND bar = app.Bar();
  ClickBar(bar, Bar::Stop);
  ASSERT_TRUE(app.BarBecomes(kBarEnabledPlay | kBarEnabledRecord));
  ClickBar(bar, Bar::Play);
  ASSERT_TRUE(app.StatusBecomes(L"PLAYING"));
  const auto focus = [&] { return SendMessageW(bar, kGetBarFocus, 0, 0); };
  // The bar's focus to Record, so that the clicks below show when they are handled.
  PressKey(bar, VK_RIGHT);
  PressKey(bar, VK_RIGHT);
  ASSERT_TRUE(
      app.WaitFor("the focus on Record", [&] { return focus() == static_cast<LRESULT>(Bar::Record); }));
  ClickBar(bar, Bar::Stop);
  ClickBar(bar, Bar::Play);
  ASSERT_TRUE(app.WaitFor("the focus on Play", [&] { return focus() == static_cast<LRESULT>(Bar::Play); }));
  // The stopped playback's notification was posted while Stop was handled, so
  // before this key: once the key is seen, the notification has been handled.
  PressKey(bar, VK_RIGHT);
  ASSERT_TRUE(app.WaitFor("the focus on Stop", [&] { return focus() == static_cast<LRESULT>(Bar::Stop); }));
  EXPECT_EQ(WindowText(app.Status()), L"PLAYING");
  EXPECT_EQ(app.BarButtons(), kBarEnabledStop);
}

} // namespace
} // namespace tarvello::testing
