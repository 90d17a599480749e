// A take outlives a crash, a recording file held by another program, and a
// notification that comes late: the real program with a tone playing into the
// test sound card (host_side.sh --tone), killed with kill -9 by the host side.
#include "device_trouble.h"
#include "support/settings_registry.h"

#include <gtest/gtest.h>

namespace tarvello::testing {
namespace {

constexpr std::uint32_t kBytesPerSecond = 88200;

class Recovery : public ::testing::Test {
protected:
  void SetUp() override {
    ResetSettings();
    StoreSetting(L"Record", L"Show", L"0"); // no record notice
  }
  void TearDown() override {
    if (program && IsWindow(window)) {
      ClickBar(bar, Bar::Stop);
      PostMessageW(window, WM_CLOSE, 0, 0);
      if (HWND question = WaitForDialog(*program, L"Save file", 5s)) {
        AnswerMessageBox(question, IDNO);
      }
      program->WaitForExit(20s);
    }
  }

  void Install(const std::wstring &name) {
    folderName = name;
    folder = MakeTestFolder(name);
    exe = InstallProgramCopy(folder);
    file = folder + kRecordingFileName;
  }
  // Starts the program; with `ask`, the question about an earlier take comes first.
  void Start() {
    program.emplace(exe);
    window = MainWindowOf(*program);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(ShowsUp(window)) << "main window not shown";
    bar = FindControl(window, "mpRecorder");
    status = FindControl(window, "lbaction");
  }
  bool StatusBecomes(const wchar_t *text) {
    return WaitUntil([&] { return WindowText(status) == text; }, 20s);
  }
  bool BarBecomes(int buttons) {
    return WaitUntil([&] { return BarEnabled(bar) == buttons; }, 20s);
  }
  // Records until the file's header declares `seconds` of sound; the recording goes on.
  void RecordFor(double seconds) {
    ClickBar(bar, Bar::Record);
    ASSERT_TRUE(StatusBecomes(L"RECORDING"));
    ASSERT_TRUE(WaitUntil(
        [&] {
          const auto sizes = RecordingSizes(file);
          return sizes && sizes->declared >= seconds * kBytesPerSecond;
        },
        60s))
        << "the header's sizes never came up to " << seconds << " s";
  }
  bool SaveEnabled() { return IsWindowEnabled(FindControl(window, "btnsave")) != FALSE; }

  std::wstring folderName;
  std::wstring folder;
  std::wstring exe;
  std::wstring file;
  std::optional<RunningProgram> program;
  HWND window = nullptr;
  HWND bar = nullptr;
  HWND status = nullptr;
};

TEST_F(Recovery, AKilledRecordingIsOfferedAtTheNextStartAndSavedUpToItsLastSecond) {
  Install(L"killed-recording");
  Start();
  RecordFor(3.0);
  // While recording, the header follows the sound: never more than a second behind.
  const auto before = RecordingSizes(file);
  ASSERT_TRUE(before.has_value());
  EXPECT_GE(before->declared + kBytesPerSecond, before->present);
  ASSERT_TRUE(HostAction("kill", win32::Narrow(folderName)));
  ASSERT_TRUE(program->WaitForExit(20s).has_value());
  program.reset();

  const auto left = RecordingSizes(file);
  ASSERT_TRUE(left.has_value());
  EXPECT_GE(left->declared + kBytesPerSecond, left->present)
      << "more than a second of sound behind the header";
  const auto asLeft = ReadTake(file);
  ASSERT_TRUE(asLeft.has_value()) << "the killed run's file is no valid WAVE file";
  EXPECT_GE(asLeft->seconds, 2.0);

  // The next start offers the take before anything is written over it.
  program.emplace(exe);
  HWND question = WaitForDialog(*program, kFoundCaption);
  ASSERT_NE(question, nullptr) << "no question about the earlier take";
  EXPECT_EQ(MessageBoxText(question), kFoundText);
  AnswerMessageBox(question, IDYES);
  HWND dialog = WaitForDialog(*program, L"Save As");
  ASSERT_NE(dialog, nullptr) << "no save dialog";
  const std::wstring target = folder + L"rescued.wav";
  SaveDialogEnterName(dialog, target);
  HWND result = WaitForDialog(*program, L"File saved");
  ASSERT_NE(result, nullptr) << "the take was not saved";
  PressDialogButton(result, "BitBtn1");
  window = MainWindowOf(*program);
  ASSERT_TRUE(ShowsUp(window));
  bar = FindControl(window, "mpRecorder");
  // The saved take is still there to be played, and not offered for saving again.
  EXPECT_TRUE(BarBecomes(kBarEnabledPlay | kBarEnabledRecord));
  EXPECT_FALSE(SaveEnabled());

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
    Install(withSound ? L"earlier-take-refused" : L"earlier-template");
    if (withSound) {
      WriteCutShortTake(file, 1.5);
    } else {
      const auto header = wave::MakeWaveHeader(kDefaultFormat, 0);
      std::ofstream(std::filesystem::path(file), std::ios::binary)
          .write(reinterpret_cast<const char *>(header.data()), static_cast<std::streamsize>(header.size()));
    }
    program.emplace(exe);
    if (withSound) {
      HWND question = WaitForDialog(*program, kFoundCaption);
      ASSERT_NE(question, nullptr);
      AnswerMessageBox(question, IDNO);
    }
    window = MainWindowOf(*program);
    ASSERT_TRUE(ShowsUp(window)) << "the start did not go on";
    bar = FindControl(window, "mpRecorder");
    status = FindControl(window, "lbaction");
    // Nothing else was asked, and start-up went on as always: a fresh template.
    for (HWND other : program->TopLevelWindows()) {
      if (other != window && IsWindowVisible(other)) {
        ADD_FAILURE() << "also shown: " << win32::Narrow(WindowText(other));
      }
    }
    const auto sizes = RecordingSizes(file);
    ASSERT_TRUE(sizes.has_value());
    EXPECT_EQ(sizes->present, 0u);
    EXPECT_EQ(BarEnabled(bar), kBarEnabledRecord);
    EXPECT_FALSE(SaveEnabled());
    TearDown();
    program.reset();
  }
}

TEST_F(Recovery, AFileHeldByAnotherProgramLeavesTheBarUsableAndTheTakeToSave) {
  Install(L"held-file");
  Start();
  RecordFor(1.5);
  ClickBar(bar, Bar::Stop);
  ASSERT_TRUE(StatusBecomes(L"STOPPED"));
  ASSERT_TRUE(BarBecomes(kBarEnabledPlay | kBarEnabledRecord));
  ASSERT_TRUE(SaveEnabled());
  {
    // Another program holds the recording file without sharing it.
    win32::UniqueFile held(
        CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(held) << "cannot hold the recording file";
    ClickBar(bar, Bar::Record);
    // The standard error report: a system box with the application's title.
    HWND report = nullptr;
    WaitUntil(
        [&] {
          for (HWND shown : program->TopLevelWindows()) {
            if (IsWindowVisible(shown) && ClassName(shown) == L"#32770" && WindowText(shown) == L"Tarvello") {
              report = shown;
            }
          }
          return report != nullptr;
        },
        20s);
    ASSERT_NE(report, nullptr) << "the failed record was not reported";
    EXPECT_EQ(MessageBoxText(report), L"No MCI device open.");
    AnswerMessageBox(report, IDOK);
    ASSERT_TRUE(WaitUntilClosed(report));
    EXPECT_TRUE(StatusBecomes(L"STOPPED"));
    EXPECT_TRUE(BarBecomes(kBarEnabledPlay | kBarEnabledRecord)) << "the bar offers nothing to do next";
    EXPECT_TRUE(SaveEnabled()) << "the take still in the file cannot be saved";
    // Play says why it cannot play, and the bar stays usable.
    ClickBar(bar, Bar::Play);
    HWND inUse = WaitForDialog(*program, L"Recording file in use");
    ASSERT_NE(inUse, nullptr);
    AnswerMessageBox(inUse, IDOK);
    ASSERT_TRUE(WaitUntilClosed(inUse));
    EXPECT_TRUE(StatusBecomes(L"STOPPED"));
    EXPECT_TRUE(BarBecomes(kBarEnabledPlay | kBarEnabledRecord));
  }
  // The file is free again: the earlier take plays, and closing asks about it.
  ClickBar(bar, Bar::Play);
  EXPECT_TRUE(StatusBecomes(L"PLAYING"));
  EXPECT_TRUE(BarBecomes(kBarEnabledStop));
  ClickBar(bar, Bar::Stop);
  EXPECT_TRUE(StatusBecomes(L"STOPPED"));
  EXPECT_TRUE(SaveEnabled());
  PostMessageW(window, WM_CLOSE, 0, 0);
  HWND question = WaitForDialog(*program, L"Save file");
  ASSERT_NE(question, nullptr) << "closing did not ask about the take";
  AnswerMessageBox(question, IDNO);
  EXPECT_TRUE(program->WaitForExit(20s).has_value());
}

TEST_F(Recovery, StopFollowedAtOnceByPlayLeavesTheNewPlaybackGoing) {
  Install(L"stop-then-play");
  Start();
  RecordFor(5.0);
  ClickBar(bar, Bar::Stop);
  ASSERT_TRUE(BarBecomes(kBarEnabledPlay | kBarEnabledRecord));
  ClickBar(bar, Bar::Play);
  ASSERT_TRUE(StatusBecomes(L"PLAYING"));
  const auto focus = [&] { return SendMessageW(bar, kGetBarFocus, 0, 0); };
  // The bar's focus to Record, so that the clicks below show when they are handled.
  PressKey(bar, VK_RIGHT);
  PressKey(bar, VK_RIGHT);
  ASSERT_TRUE(WaitUntil([&] { return focus() == static_cast<LRESULT>(Bar::Record); }));
  ClickBar(bar, Bar::Stop);
  ClickBar(bar, Bar::Play);
  ASSERT_TRUE(WaitUntil([&] { return focus() == static_cast<LRESULT>(Bar::Play); }));
  // The stopped playback's notification was posted while Stop was handled, so
  // before this key: once the key is seen, the notification has been handled.
  PressKey(bar, VK_RIGHT);
  ASSERT_TRUE(WaitUntil([&] { return focus() == static_cast<LRESULT>(Bar::Stop); }));
  EXPECT_EQ(WindowText(status), L"PLAYING");
  EXPECT_EQ(BarEnabled(bar), kBarEnabledStop);
}

} // namespace
} // namespace tarvello::testing
