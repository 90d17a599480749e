// The recording properties window makes its controls only once the program is
// idle; the settings are read into it before that. The values it holds until
// then must read and write as the controls do: every sequence of the settings
// store's calls is run on a window with controls and on one without, the reads
// compared after each call, and once the late one makes its controls, they must
// show what the early one's show.
#include "app/dialogs/properties.h"
#include "support/program.h"
#include "ui/application.h"
#include "win32/unicode.h"

#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace tarvello {
namespace {

using app::Tfmproperties;

struct Step {
  const char *what;
  std::function<void(Tfmproperties &)> run;
};

Step Quality(std::int32_t index) {
  return {"quality", [index](Tfmproperties &f) { f.SetQualityIndex(index); }};
}
Step Minutes(std::int16_t minutes) {
  return {"minutes", [minutes](Tfmproperties &f) { f.SetMinutesPosition(minutes); }};
}
Step Seconds(std::int16_t seconds) {
  return {"seconds", [seconds](Tfmproperties &f) { f.SetSecondsPosition(seconds); }};
}
Step ClearBox() {
  return {"clear box", [](Tfmproperties &f) { f.ClearResetDefaultMessages(); }};
}

struct Sequence {
  const char *name;
  std::vector<Step> steps;
  friend void PrintTo(const Sequence &sequence, std::ostream *out) { *out << sequence.name; }
};

std::string Reads(const Tfmproperties &f) {
  return "quality " + std::to_string(f.QualityIndex()) + ", minutes " + std::to_string(f.MinutesPosition()) +
         ", seconds " + std::to_string(f.SecondsPosition()) + ", box " +
         std::to_string(f.ResetDefaultMessages());
}

std::wstring Text(HWND window) {
  wchar_t text[64] = {};
  GetWindowTextW(window, text, 64);
  return text;
}

// What the controls show: the edits' texts and the up-downs' ranges and positions.
std::string Shown(const Tfmproperties &f) {
  std::string shown;
  for (const char *edit : {"edmin", "edsec"}) {
    shown += std::string(edit) + " '" + win32::Narrow(Text(testing::FindControl(f.Handle(), edit))) + "' ";
  }
  for (const char *upDown : {"Udmin", "Udsec"}) {
    HWND control = testing::FindControl(f.Handle(), upDown);
    int minimum = 0;
    int maximum = 0;
    SendMessageW(control, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&minimum),
                 reinterpret_cast<LPARAM>(&maximum));
    shown += std::string(upDown) + " " + std::to_string(minimum) + ".." + std::to_string(maximum) + " at " +
             std::to_string(SendMessageW(control, UDM_GETPOS32, 0, 0)) + " ";
  }
  return shown;
}

class PropertiesHeldValues : public ::testing::TestWithParam<Sequence> {
protected:
  static void SetUpTestSuite() { ui::Application::Instance().Initialize(GetModuleHandleW(nullptr)); }
};

TEST_P(PropertiesHeldValues, ReadAndShowAsTheControlsDo) {
  auto early = std::make_unique<Tfmproperties>();
  early->Create();
  early->EnsureMade();
  auto late = std::make_unique<Tfmproperties>();
  late->Create();
  ASSERT_EQ(testing::FindControl(late->Handle(), "Udmin"), nullptr) << "the controls were made at once";

  EXPECT_EQ(Reads(*late), Reads(*early)) << "before any call";
  for (const Step &step : GetParam().steps) {
    step.run(*early);
    step.run(*late);
    EXPECT_EQ(Reads(*late), Reads(*early)) << "after setting the " << step.what;
  }
  late->EnsureMade();
  EXPECT_EQ(Reads(*late), Reads(*early)) << "once the controls are made";
  EXPECT_EQ(Shown(*late), Shown(*early));
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, PropertiesHeldValues,
    ::testing::Values(Sequence{"Defaults", {}},
                      Sequence{"StoredValues", {Quality(0), Minutes(25), Seconds(40)}},
                      Sequence{"HighestQuality", {Quality(9), Minutes(60), Seconds(0)}},
                      Sequence{"QualityOutsideTheItems", {Quality(10), Minutes(10), Seconds(0)}},
                      Sequence{"NegativeQuality", {Quality(-1), Minutes(10), Seconds(0)}},
                      Sequence{"ZeroMinutesLowSeconds", {Quality(3), Minutes(0), Seconds(10)}},
                      Sequence{"ZeroMinutesHighSeconds", {Minutes(0), Seconds(45)}},
                      Sequence{"SixtyMinutesSomeSeconds", {Minutes(60), Seconds(30)}},
                      Sequence{"MinutesOutsideTheRange", {Minutes(-5), Seconds(-3)}},
                      Sequence{"MinutesAboveTheRange", {Minutes(200), Seconds(99)}},
                      Sequence{"SecondsBeforeMinutes", {Seconds(10), Minutes(0)}},
                      Sequence{"SecondsBeforeSixty", {Seconds(10), Minutes(60), Minutes(5)}},
                      Sequence{"LoadedTwice",
                               {Minutes(0), Seconds(50), Minutes(60), Seconds(20), Minutes(3)}},
                      Sequence{"BoxCleared", {ClearBox(), Quality(5)}}),
    [](const ::testing::TestParamInfo<Sequence> &each) { return std::string(each.param.name); });

} // namespace
} // namespace tarvello
