// Recording and playback through the real window, with a tone playing into the
// test sound card (with_tone.sh): the status, the enabled buttons and the clock
// follow the recorder at each step, and the take holds the tone.
#include "support/tarvello.h"
#include "win32/handles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <thread>
#include <vector>

namespace tarvello::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class Recording : public E2eTest {
protected:
  // Starts the program with the settings as they are (each test sets them first).
  void Start() {
    app_ = &E2eTest::Start({.folder = L"recording", .resetSettings = false});
    folder = app_->Folder();
    window = app_->Main();
    bar = app_->Bar();
    status = app_->Status();
  }
  HWND Control(const char *name) { return app_->Control(name); }
  std::wstring Text(const char *name) { return app_->Text(name); }
  void Ended() { app_->Ended(); }
  // Presses Record and answers the record notice, ticking its box first when asked.
  void RecordWithNotice(const std::string &answer, bool tick = false) {
    testing::ClickBar(bar, Bar::Record);
    HWND notice = app_->Dialog(L"Record Notice:");
    ASSERT_NE(notice, nullptr);
    if (tick) {
      SendMessageW(testing::FindControl(notice, "cbmessage"), BM_SETCHECK, BST_CHECKED, 0);
    }
    if (answer == "close box") {
      testing::AskToClose(notice);
    } else if (answer == "Esc") {
      const HWND focus = testing::GuiThreadInfo(GetWindowThreadProcessId(notice, nullptr)).hwndFocus;
      testing::PressKey(focus != nullptr ? focus : notice, VK_ESCAPE);
    } else {
      testing::PressDialogButton(notice, answer == "Yes" ? "btnyes" : "btnno");
    }
    ASSERT_TRUE(app_->WaitClosed(notice));
  }
  // The pixels of the display's bar picture along its second row from the
  // bottom, as the screen shows them.
  std::vector<COLORREF> DisplayRowOnScreen() {
    RECT image{};
    GetWindowRect(Control("imeq"), &image);
    const win32::WindowDc screen(nullptr);
    std::vector<COLORREF> row;
    for (LONG x = image.left; x < image.right; ++x) {
      row.push_back(GetPixel(screen.Get(), x, image.bottom - 2));
    }
    return row;
  }
  Tarvello *app_ = nullptr;
  std::wstring folder;
  HWND window = nullptr;
  HWND bar = nullptr;
  HWND status = nullptr;

  void ExpectStopped() {
    EXPECT_EQ(testing::WindowText(status), L"STOPPED");
    EXPECT_EQ(testing::TextColour(status), RGB(255, 0, 0));
    EXPECT_EQ(testing::Background(status), RGB(0, 0, 0));
  }
};

TEST_F(Recording, RecordStopPlayFollowTheRecorderAndTheTakeHoldsTheTone) {
  ResetSettings();
  Start();
  EXPECT_EQ(testing::BarEnabled(bar), testing::kBarEnabledRecord);

  // The device captures at most from the press of Record to the press of Stop.
  const auto pressed = Clock::now();
  RecordWithNotice("Yes");
  ASSERT_TRUE(app_->StatusBecomes(L"RECORDING"));
  EXPECT_EQ(testing::TextColour(status), RGB(255, 255, 255));
  EXPECT_EQ(testing::Background(status), RGB(255, 0, 0));
  EXPECT_EQ(testing::BarEnabled(bar), testing::kBarEnabledStop);
  EXPECT_FALSE(IsWindowEnabled(Control("btnsave")));
  EXPECT_FALSE(IsWindowEnabled(Control("btnprop")));
  // The clock runs: eight ticks to the second.
  ASSERT_TRUE(app_->TextBecomes("lblss", L"02"));
  EXPECT_EQ(Text("lblmm"), L"00");
  // The display's bars reach the screen, not only the picture behind it, and move.
  std::vector<COLORREF> shown;
  EXPECT_TRUE(app_->WaitFor("coloured bars on the screen", [&] {
    shown = DisplayRowOnScreen();
    return std::any_of(shown.begin(), shown.end(), [](COLORREF pixel) { return pixel != RGB(0, 0, 0); });
  }));
  EXPECT_TRUE(app_->WaitFor("the bars on the screen moving", [&] { return DisplayRowOnScreen() != shown; }));

  // Stop once the device has really captured two seconds into the file.
  const std::wstring recording = folder + kRecordingFileName;
  const wave::PcmFormat preset4{2, 22050, 88200, 4, 16};
  ASSERT_TRUE(app_->WaitFor("2 s of sound in the recording file",
                            [&] { return testing::CapturedSeconds(recording, preset4) >= 2.0; }));
  const double captured = testing::CapturedSeconds(recording, preset4);
  testing::ClickBar(bar, Bar::Stop);
  ASSERT_TRUE(app_->StatusBecomes(L"STOPPED"));
  const double recorded = std::chrono::duration<double>(Clock::now() - pressed).count();
  ExpectStopped();
  EXPECT_EQ(testing::BarEnabled(bar), testing::kBarEnabledPlay | testing::kBarEnabledRecord);
  EXPECT_TRUE(IsWindowEnabled(Control("btnsave")));
  EXPECT_TRUE(IsWindowEnabled(Control("btnprop")));

  // The device saves the take into the recording file on the way to the copy.
  testing::Click(Control("btnsave"));
  HWND dialog = app_->Dialog(L"Save As");
  ASSERT_NE(dialog, nullptr);
  testing::SaveDialogEnterName(dialog, folder + L"take");
  HWND result = app_->Dialog(L"File saved");
  ASSERT_NE(result, nullptr);
  testing::PressDialogButton(result, "BitBtn1");
  ASSERT_TRUE(app_->WaitClosed(result));

  // The take holds all that the device had captured before Stop, and no more
  // than the time between the presses.
  const auto take = testing::ReadTake(recording);
  ASSERT_TRUE(take.has_value());
  EXPECT_EQ(take->format, preset4);
  std::cout << "Record to Stop: " << recorded << " s; captured before Stop: " << captured
            << " s; the take plays " << take->seconds << " s; lost at the start: " << recorded - take->seconds
            << " s\n";
  EXPECT_GE(take->seconds, captured);
  EXPECT_LE(take->seconds, recorded);
  const auto tail = testing::Tail(take->firstChannel, 22050, 0.5);
  EXPECT_GT(testing::Loudness(tail), 1000.0);
  EXPECT_NEAR(testing::DominantFrequency(tail, 22050), 440.0, 10.0);

  // Play to the end: the recorder stops by itself.
  testing::ClickBar(bar, Bar::Play);
  ASSERT_EQ(testing::WindowText(status), L"PLAYING");
  const COLORREF colour = testing::TextColour(status);
  const int enabled = testing::BarEnabled(bar);
  const bool propertiesEnabled = IsWindowEnabled(Control("btnprop")) != FALSE;
  // Still playing after the readings: they show the playing state.
  ASSERT_EQ(testing::WindowText(status), L"PLAYING") << "the take ended before the readings";
  EXPECT_EQ(colour, RGB(255, 255, 255));
  EXPECT_EQ(enabled, testing::kBarEnabledStop);
  EXPECT_FALSE(propertiesEnabled);
  ASSERT_TRUE(app_->StatusBecomes(
      L"STOPPED", std::chrono::milliseconds(static_cast<int>(take->seconds * 1000)) + testing::kPatience));
  app_->Settle();
  ExpectStopped();
  EXPECT_EQ(testing::BarEnabled(bar), testing::kBarEnabledPlay | testing::kBarEnabledRecord);
  EXPECT_FALSE(IsWindowEnabled(Control("btnsave"))); // saved already; playing changes nothing
}

TEST_F(Recording, AMaximumTimeOfHalfAMinuteStopsTheRecordingByItself) {
  ResetSettings();
  StoreSetting(L"Record", L"Min", L"0");
  StoreSetting(L"Record", L"Sec", L"30");
  StoreSetting(L"Record", L"Show", L"0");
  Start();
  EXPECT_EQ(Text("lblmmin"), L"00");
  EXPECT_EQ(Text("lblmsec"), L"30");
  testing::ClickBar(bar, Bar::Record);
  ASSERT_TRUE(app_->StatusBecomes(L"RECORDING"));
  ASSERT_TRUE(app_->StatusBecomes(L"STOPPED", 30s + testing::kPatience));
  app_->Settle();
  EXPECT_EQ(Text("lblmm"), L"00");
  EXPECT_EQ(Text("lblss"), L"30");
  EXPECT_TRUE(IsWindowEnabled(Control("btnsave")));
  EXPECT_EQ(testing::BarEnabled(bar), testing::kBarEnabledPlay | testing::kBarEnabledRecord);
}

// Every way of closing asks the close query: the Close button, the close box,
// the system menu, Alt+F4 and the system's question at log-off. While recording
// each is refused with the warning, and the recording goes on.
TEST_F(Recording, EveryWayOfClosingIsRefusedWhileRecording) {
  ResetSettings();
  StoreSetting(L"Record", L"Show", L"0");
  Start();
  testing::ClickBar(bar, Bar::Record);
  ASSERT_TRUE(app_->StatusBecomes(L"RECORDING"));

  const auto expectWarning = [&](const char *way) {
    SCOPED_TRACE(way);
    HWND warning = app_->Dialog(L"Recording");
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(testing::MessageBoxText(warning),
              L"The Tarvello is still recording and can not close! Please\nstop "
              L"the recorder first and then close the program.");
    testing::AnswerMessageBox(warning, IDOK);
    ASSERT_TRUE(app_->WaitClosed(warning));
    EXPECT_EQ(testing::WindowText(status), L"RECORDING");
  };
  testing::Click(Control("btnclose"));
  expectWarning("Close button");
  testing::AskToClose(window);
  expectWarning("close box");
  testing::PostAndSettle(window, WM_SYSCOMMAND, SC_CLOSE, 0);
  expectWarning("system menu");
  testing::PostAndSettle(window, WM_SYSKEYDOWN, VK_F4, static_cast<LPARAM>(0x20000001));
  expectWarning("Alt+F4");

  DWORD_PTR agrees = 1;
  std::thread answer([&] {
    if (HWND warning = app_->Dialog(L"Recording")) {
      testing::AnswerMessageBox(warning, IDOK);
    }
  });
  SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, 0, SMTO_NORMAL,
                      static_cast<UINT>(testing::kPatience.count()), &agrees);
  answer.join();
  EXPECT_EQ(agrees, 0u) << "the program must not agree to end the session while recording";

  // The clock went on through all of it.
  const std::wstring before = Text("lblss");
  ASSERT_TRUE(app_->WaitFor("the clock to move on from " + win32::Narrow(before),
                            [&] { return Text("lblss") != before; }));
  EXPECT_EQ(testing::WindowText(status), L"RECORDING");
  EXPECT_TRUE(IsWindow(window));
}

// The record notice: Yes and No set the switch from the box; Esc counts as No;
// the close box changes nothing; only Yes records.
TEST_F(Recording, TheRecordNoticeAnswersDecideTheRecordingAndTheSwitch) {
  struct Case {
    const char *answer;
    bool tick;
    bool records;
    const wchar_t *storedShow;
  };
  const Case cases[] = {
      {"Yes", true, true, L"0"},        {"Yes", false, true, L"1"},        {"No", true, false, L"0"},
      {"No", false, false, L"1"},       {"Esc", true, false, L"0"},        {"Esc", false, false, L"1"},
      {"close box", true, false, L"1"}, {"close box", false, false, L"1"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.answer) + (c.tick ? ", box ticked" : ", box clear"));
    ResetSettings();
    Start();
    RecordWithNotice(c.answer, c.tick);
    if (c.records) {
      ASSERT_TRUE(app_->StatusBecomes(L"RECORDING"));
      testing::ClickBar(bar, Bar::Stop);
      ASSERT_TRUE(app_->StatusBecomes(L"STOPPED"));
    } else {
      // The answer has been handled (the driver settles): nothing started.
      EXPECT_EQ(testing::WindowText(status), L"STOPPED");
      EXPECT_EQ(testing::BarEnabled(bar), testing::kBarEnabledRecord);
    }
    testing::AskToClose(window);
    // Only a take asks before closing.
    HWND question = app_->Dialog(L"Save file", 0ms);
    EXPECT_EQ(question != nullptr, c.records);
    if (question != nullptr) {
      testing::AnswerMessageBox(question, IDNO);
    }
    ASSERT_EQ(app_->WaitForExit(), 0u);
    Ended();
    EXPECT_EQ(StoredSetting(L"Record", L"Show"), c.storedShow);
  }
}

} // namespace
} // namespace tarvello::testing
