// Pausing a recording and resuming it into the same take, with the Pause key
// and the system menu, real key input (SendInput), while a tone of 445 Hz
// plays into the test sound card (with_tone.sh).
#include "support/keyboard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <numbers>

namespace tarvello::testing {
namespace {

using namespace std::chrono_literals;

const wave::PcmFormat kPreset4{2, 22050, 88200, 4, 16};

class Pause : public KeyboardTest {};

// The recorder's own items, below the toolbar's commands and their separator.
constexpr std::size_t kPauseItem = 6;
constexpr std::size_t kRecordFromItem = 7;
constexpr std::size_t kSaveAsFlacItem = 8;

// Where a tone of `hz` does not go on as a sine. Every sample of an unbroken
// sine is 2 cos(w) times the one before, less the one before that; rounding
// and the sound server's resampling leave far less than `tolerance` of it.
// Breaks in consecutive samples are one break.
std::vector<std::size_t> SineBreaks(const std::vector<double> &x, double hz, double rate, double tolerance) {
  const double twoCos = 2 * std::cos(2 * std::numbers::pi * hz / rate);
  std::vector<std::size_t> breaks;
  for (std::size_t n = 1; n + 1 < x.size(); ++n) {
    if (std::abs(x[n + 1] - twoCos * x[n] + x[n - 1]) > tolerance &&
        (breaks.empty() || n > breaks.back() + 2)) {
      breaks.push_back(n);
    }
  }
  return breaks;
}

// The longest run of samples nearer zero than `quiet`: a sine of this pitch
// and loudness passes zero within one sample, silence lies there for good.
std::size_t LongestQuietRun(const std::vector<double> &x, double quiet) {
  std::size_t longest = 0;
  std::size_t run = 0;
  for (const double sample : x) {
    run = std::abs(sample) < quiet ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  return longest;
}

// Record 2 s of the steady tone, pause for 2 s, resume for 2 s, stop: one take
// of 4 s, with the tone unbroken through the join. The tone played on during
// the pause, so it comes back at another phase: the join may show one step
// in the sine, and only one. What a broken pause leaves is more than that:
// silence or zeros padded at the join (a run of quiet samples and a break at
// each end of it), a scrap of stale sound or a block taken twice (a second
// break: the tone's 445 Hz is no whole number of periods in the input's
// buffers of a tenth of a second, so a buffer repeated or lost anywhere is a
// step too), sound taken during the pause (the file grows while paused), or
// sound lost or added (the take is not 4 s).
TEST_F(Pause, PauseHoldsTheTakeAndTheClockAndResumeGoesOnInTheSameFile) {
  const double tone = Host::ToneHz();
  ASSERT_NE(std::fmod(tone, 10.0), 0.0) << "a tone of whole periods in a buffer hides a buffer repeated";
  StartIn(L"pause");
  const std::wstring target = MakeTestFolder(L"pause-target") + L"take.wav";
  // At rest Pause is greyed and the key does nothing; the input can be chosen.
  auto items = OpenSystemMenu();
  ASSERT_GT(items.size(), kSaveAsFlacItem + 2);
  EXPECT_EQ(items[kPauseItem].text, L"Pause recording\tPause");
  EXPECT_NE(items[kPauseItem].state & MF_GRAYED, 0u);
  EXPECT_EQ(items[kRecordFromItem].text, L"Record from");
  EXPECT_EQ(items[kRecordFromItem].state & MF_GRAYED, 0u);
  EXPECT_EQ(items[kSaveAsFlacItem].text, L"Save as FLAC...\tCtrl+Shift+S");
  EXPECT_EQ(items[kSaveAsFlacItem + 1].text, L"Show input level");
  EXPECT_NE(items[kSaveAsFlacItem + 2].state & MF_SEPARATOR, 0u) << "no separator before the system's items";
  ASSERT_NO_FATAL_FAILURE(CloseMenu());
  Press(window, {VK_PAUSE});
  EXPECT_EQ(app().Text("lbaction"), L"STOPPED");

  ASSERT_NO_FATAL_FAILURE(RecordWithBarKeys());
  items = OpenSystemMenu();
  EXPECT_EQ(items[kPauseItem].state & MF_GRAYED, 0u);
  EXPECT_NE(items[kRecordFromItem].state & MF_GRAYED, 0u) << "the input changed under a running take";
  ASSERT_NO_FATAL_FAILURE(CloseMenu());
  ASSERT_TRUE(app().CapturedAtLeast(2.0, kPreset4));

  Press(window, {VK_PAUSE});
  ASSERT_TRUE(app().StatusBecomes(L"PAUSED"));
  EXPECT_EQ(TextColour(app().Status()), RGB(255, 0, 0));
  EXPECT_EQ(Background(app().Status()), RGB(0, 0, 0));
  // Paused, the file holds everything taken so far and its header says so.
  ASSERT_TRUE(app().WaitFor("the header to cover the sound taken before the pause", [&] {
    const auto sizes = app().RecordingSizes();
    return sizes && sizes->declared == sizes->present;
  }));
  const auto atPause = app().RecordingSizes();
  // A paused take is a recording still: closing is refused as during one.
  Press(window, {VK_CONTROL, 'W'});
  HWND refusal = OnlyDialog(L"Recording");
  ASSERT_NE(refusal, nullptr);
  ASSERT_NO_FATAL_FAILURE(CloseWith(refusal, VK_RETURN));
  EXPECT_EQ(app().Text("lbaction"), L"PAUSED");
  const std::wstring clock = app().Text("lblmm") + L":" + app().Text("lblss");
  items = OpenSystemMenu();
  EXPECT_EQ(items[kPauseItem].text, L"Resume recording\tPause");
  EXPECT_EQ(items[kPauseItem].state & MF_GRAYED, 0u);
  EXPECT_NE(items[kRecordFromItem].state & MF_GRAYED, 0u);
  EXPECT_FALSE(app().SaveEnabled());
  // The pause lasts its 2 s with the menu open: what it must not change is
  // looked at after it.
  Sleep(2000);
  EXPECT_EQ(app().Text("lblmm") + L":" + app().Text("lblss"), clock) << "the clock ran while paused";
  const auto afterPause = app().RecordingSizes();
  ASSERT_TRUE(atPause && afterPause);
  EXPECT_EQ(afterPause->present, atPause->present) << "sound was taken while paused";
  // Resumed from the menu, which then offers the pause again.
  ASSERT_NO_FATAL_FAILURE(Choose(kPauseItem));
  ASSERT_TRUE(app().StatusBecomes(L"RECORDING"));
  EXPECT_EQ(OpenSystemMenu()[kPauseItem].text, L"Pause recording\tPause");
  ASSERT_NO_FATAL_FAILURE(CloseMenu());

  ASSERT_TRUE(app().CapturedAtLeast(4.0, kPreset4));
  ASSERT_NO_FATAL_FAILURE(StopWithBarKeys());
  ASSERT_NO_FATAL_FAILURE(SaveWithKeys(target));

  const auto take = ReadTake(target);
  ASSERT_TRUE(take.has_value());
  const double pausedAt = static_cast<double>(atPause->present) / kPreset4.averageBytesPerSecond;
  std::cout << "take " << take->seconds << " s, paused after " << pausedAt << " s\n";
  EXPECT_NEAR(take->seconds, 4.0, 0.2);
  // The tone on each side of the pause: the phase may jump where the pause
  // joins the take, and over the whole take the two sides can cancel.
  const auto join = static_cast<std::ptrdiff_t>(pausedAt * 22050);
  ASSERT_LT(join, std::ssize(take->firstChannel));
  const auto samples = take->firstChannel.begin();
  EXPECT_NEAR(DominantFrequency({samples, samples + join}, 22050), tone, 10.0) << "before the pause";
  EXPECT_NEAR(DominantFrequency({samples + join, take->firstChannel.end()}, 22050), tone, 10.0)
      << "after the pause";
  // From where the tone has reached the take, and the input's first moments
  // past: how an input starts is the system's, and no join.
  const double loud = 0.5 * *std::max_element(take->firstChannel.begin(), take->firstChannel.end());
  const auto first = std::find_if(take->firstChannel.begin(), take->firstChannel.end(),
                                  [&](double sample) { return std::abs(sample) > loud; }) +
                     static_cast<std::ptrdiff_t>(0.05 * 22050);
  ASSERT_LT(first, take->firstChannel.end());
  const std::vector<double> steady(first, take->firstChannel.end());
  const double amplitude = 2 * loud;
  const auto breaks = SineBreaks(steady, tone, 22050, 0.05 * amplitude);
  std::cout << "amplitude " << amplitude << ", breaks in the sine at";
  for (const std::size_t at : breaks) {
    std::cout << " "
              << static_cast<double>(at + static_cast<std::size_t>(first - take->firstChannel.begin())) /
                     22050
              << " s";
  }
  std::cout << "\n";
  EXPECT_LE(breaks.size(), 1u) << "the tone breaks more than once";
  EXPECT_LT(LongestQuietRun(steady, 0.02 * amplitude), 3u) << "silence inside the take";
}

// The maximum time counts recorded time: a take of 0:30 paused for 5 s stops
// by itself with 30 s of sound, not after 30 s of the wall's time. (The input's
// start may lose up to 2 s; a clock that ran during the pause would have
// stopped the take with 25 s of sound at most.)
TEST_F(Pause, TheMaximumTimeCountsRecordedTimeOnly) {
  StartIn(L"pause-max-time", {.settings = {{L"Record", L"Min", L"0"}, {L"Record", L"Sec", L"30"}}});
  ASSERT_NO_FATAL_FAILURE(RecordWithBarKeys());
  ASSERT_TRUE(app().CapturedAtLeast(1.0, kPreset4));
  Press(window, {VK_PAUSE});
  ASSERT_TRUE(app().StatusBecomes(L"PAUSED"));
  Sleep(5000); // the pause's length
  Press(window, {VK_PAUSE});
  ASSERT_TRUE(app().StatusBecomes(L"RECORDING"));
  ASSERT_TRUE(app().StatusBecomes(L"STOPPED", 60s));
  EXPECT_EQ(app().Text("lblmm") + L":" + app().Text("lblss"), L"00:30");
  EXPECT_TRUE(app().SaveEnabled());
  const auto sizes = app().RecordingSizes();
  ASSERT_TRUE(sizes.has_value());
  const double seconds = static_cast<double>(sizes->declared) / kPreset4.averageBytesPerSecond;
  std::cout << "take " << seconds << " s\n";
  EXPECT_GE(seconds, 28.0);
  EXPECT_LE(seconds, 30.5);
}

} // namespace
} // namespace tarvello::testing
