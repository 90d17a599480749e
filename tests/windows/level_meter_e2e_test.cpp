// The input level meter through real input: turned on from the system menu
// with keys, a tone of amplitude 0.5 playing into the test sound card
// (host_side.sh --tone), a full-scale square played over it on request; what
// the display draws on the screen and what a screen reader reads of it.
#include "core/meter/level_meter.h"
#include "support/keyboard.h"
#include "support/screen_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <set>
#include <string>

namespace tarvello::testing {
namespace {

// The recorder's own items, below the toolbar's commands and their separator.
constexpr std::size_t kRecordFromItem = 7;
constexpr std::size_t kShowLevelItem = 9; // after "Save as FLAC..."

// What a reader gets from an object without a value.
const std::string kNoValue = "<none>";

// U+2212, the minus sign of the meter's value.
const std::string kMinus = "\xE2\x88\x92";

// The dB of a value such as "−6 dB" or "−6 dB, clipping"; nothing for another text.
std::optional<double> ValueDb(const std::string &value) {
  if (value.rfind(kMinus, 0) != 0) {
    return value.rfind("0 dB", 0) == 0 ? std::optional<double>(0.0) : std::nullopt;
  }
  return -std::atof(value.c_str() + kMinus.size());
}

class LevelMeter : public KeyboardTest {
protected:
  void SetUp() override {
    KeyboardTest::SetUp();
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  }
  void TearDown() override {
    KeyboardTest::TearDown();
    CoUninitialize();
  }
  // A pixel of the display's bar image as the screen shows it (96 DPI here).
  COLORREF DisplayPixel(int x, int y) {
    RECT image{};
    GetWindowRect(app().Control("imeq"), &image);
    const win32::WindowDc screen(nullptr);
    return GetPixel(screen.Get(), image.left + x, image.top + y);
  }
  // The row of a channel's bar, in its middle.
  static int BarRow(int channel) {
    const meter::BarRows rows = meter::RowsOf(channel, 2);
    return rows.top + rows.height / 2;
  }
  COLORREF ClipLight() {
    return DisplayPixel(meter::layout::kClipLeft + meter::layout::kClipWidth / 2,
                        meter::layout::kBarsTop + meter::layout::kBarsHeight / 2);
  }
  // Every pixel of the image's bottom row but one black: the random bars reach it.
  bool BottomRowBlack() {
    for (int x = 0; x < meter::layout::kImageWidth; ++x) {
      if (DisplayPixel(x, meter::layout::kImageHeight - 2) != RGB(0, 0, 0)) {
        return false;
      }
    }
    return true;
  }
  // Whether the display's value comes to read the tone's level, -6 dB (its
  // peak is 0.5 of full scale); `value` is the last one read.
  bool ReadsTheTone(Accessible &display, std::string &value) {
    return app().WaitFor("the level of the tone", [&] {
      value = display.Value();
      const auto db = ValueDb(value);
      return db && std::abs(*db + 6) <= 1;
    });
  }
  // The system menu's item for the meter, toggled by keys.
  void ToggleShowLevel(bool checkedBefore) {
    const auto items = OpenSystemMenu();
    ASSERT_GT(items.size(), kShowLevelItem + 1);
    EXPECT_EQ(items[kRecordFromItem].text, L"Record from");
    EXPECT_EQ(items[kShowLevelItem].text, L"Show input level");
    EXPECT_EQ((items[kShowLevelItem].state & MF_CHECKED) != 0, checkedBefore);
    EXPECT_EQ(items[kShowLevelItem].state & MF_GRAYED, 0u);
    EXPECT_NE(items[kShowLevelItem + 1].state & MF_SEPARATOR, 0u) << "no separator before the system's items";
    ASSERT_NO_FATAL_FAILURE(Choose(kShowLevelItem));
    app().Settle();
    ExpectBackInTheMainWindow();
  }
};

TEST_F(LevelMeter, ShowsTheInputLevelAndLatchesTheClipAndTheChoiceStays) {
  // At 44100 Hz, the sound card's own rate: a clip reaches the input as it
  // was played. Resampled to another rate, a clipped wave rings about full
  // scale and seldom stays there for three samples in a row.
  StartIn(L"meter", {.settings = {{L"Record", L"Quality", L"2"}}});
  ASSERT_NO_FATAL_FAILURE(ToggleShowLevel(false));
  EXPECT_EQ(StoredSetting(L"Record", L"Meter"), L"1");
  Accessible display(app().Control("imeq"));
  ASSERT_TRUE(display.Found());
  // At rest the display is black and has no value: the input is not opened for the meter.
  EXPECT_EQ(display.Value(), kNoValue);
  EXPECT_TRUE(BottomRowBlack());
  EXPECT_EQ(ClipLight(), RGB(0, 0, 0));

  const EventListener listener(app().Program().ProcessId());
  ASSERT_TRUE(listener.Listening());
  ASSERT_NO_FATAL_FAILURE(RecordWithBarKeys());
  // The tone's peak, 0.5 of full scale, is -6 dB.
  std::string value;
  ASSERT_TRUE(ReadsTheTone(display, value)) << "last read: " << value;
  EXPECT_EQ(value.find("clipping"), std::string::npos) << value;
  ASSERT_TRUE(app().WaitFor("the bars to stand at -6 dB", [&] {
    for (int channel = 0; channel < 2; ++channel) {
      const int y = BarRow(channel);
      if (DisplayPixel(meter::ScaleX(-30), y) != RGB(0, 255, 0) ||
          DisplayPixel(meter::ScaleX(-7), y) != RGB(255, 255, 0) ||
          DisplayPixel(meter::ScaleX(-5), y) != RGB(0, 0, 0)) {
        return false;
      }
    }
    return true;
  }));
  EXPECT_EQ(ClipLight(), RGB(0, 0, 0));
  EXPECT_TRUE(BottomRowBlack()) << "random bars drawn over the meter";

  // A full-scale square over the tone clips the input.
  ASSERT_TRUE(Host::Do("square", "3"));
  HWND image = app().Control("imeq");
  std::set<std::string> seen;
  ASSERT_TRUE(app().WaitFor("the clip light",
                            [&] {
                              value = display.Value();
                              seen.insert(value);
                              return value.find("clipping") != std::string::npos &&
                                     ClipLight() == RGB(255, 0, 0);
                            }))
      << "last read: " << value << " seen " << ::testing::PrintToString(seen);
  EXPECT_TRUE(app().WaitFor("the clip to be announced", [&] {
    return EventListener::Heard(EVENT_OBJECT_VALUECHANGE, image, CHILDID_SELF);
  }));
  // The square has ended: the bar falls back to the tone, the light stays on,
  // and the clip was announced once over all those ticks.
  ASSERT_TRUE(ReadsTheTone(display, value)) << "last read: " << value;
  EXPECT_NE(value.find(", clipping"), std::string::npos) << value;
  EXPECT_EQ(ClipLight(), RGB(255, 0, 0));
  EXPECT_EQ(EventListener::Times(EVENT_OBJECT_VALUECHANGE, image, CHILDID_SELF), 1u);

  // A click on the display puts the light out.
  RECT bounds{};
  GetClientRect(image, &bounds);
  PostMessageW(image, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(bounds.right / 2, bounds.bottom / 2));
  PostMessageW(image, WM_LBUTTONUP, 0, MAKELPARAM(bounds.right / 2, bounds.bottom / 2));
  app().Settle();
  EXPECT_EQ(display.Value().find("clipping"), std::string::npos) << display.Value();
  EXPECT_EQ(ClipLight(), RGB(0, 0, 0));

  // Paused, the input runs on and the meter shows it.
  Press(window, {VK_PAUSE});
  ASSERT_TRUE(app().StatusBecomes(L"PAUSED"));
  app().Settle();
  EXPECT_TRUE(ValueDb(display.Value())) << display.Value();
  ASSERT_TRUE(Host::Do("square", "2"));
  EXPECT_TRUE(app().WaitFor("the clip light while paused", [&] { return ClipLight() == RGB(255, 0, 0); }));
  Press(window, {VK_PAUSE});
  ASSERT_TRUE(app().StatusBecomes(L"RECORDING"));
  EXPECT_EQ(ClipLight(), RGB(255, 0, 0)) << "resuming is no new recording";

  // Stopped, the display is black again and has no value.
  ASSERT_NO_FATAL_FAILURE(StopWithBarKeys());
  app().Settle();
  EXPECT_EQ(display.Value(), kNoValue);
  EXPECT_EQ(ClipLight(), RGB(0, 0, 0));
  EXPECT_EQ(DisplayPixel(meter::ScaleX(-30), BarRow(0)), RGB(0, 0, 0));

  // The choice survives a restart; turned off, the display's own bars come back.
  app().CloseGivingUpTheTake();
  app().Start();
  window = app().Main();
  bar = app().Bar();
  ASSERT_NO_FATAL_FAILURE(ToggleShowLevel(true));
  EXPECT_EQ(StoredSetting(L"Record", L"Meter"), L"0");
  ASSERT_TRUE(app().Record());
  Accessible offDisplay(app().Control("imeq"));
  EXPECT_TRUE(app().WaitFor("the display's own bars", [&] {
    for (int x = 4; x <= 244; x += 10) {
      if (DisplayPixel(x, meter::layout::kImageHeight - 2) != RGB(0, 0, 0)) {
        return true;
      }
    }
    return false;
  }));
  EXPECT_EQ(offDisplay.Value(), kNoValue);
  ASSERT_TRUE(app().Stop());
}

} // namespace
} // namespace tarvello::testing
