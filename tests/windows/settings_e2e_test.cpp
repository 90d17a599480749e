// The settings as the real program keeps them in the user's registry: what the
// first run leaves and the first close writes, values of the wrong type, the
// notice switches and the last save folder across a restart, and the
// properties dialog with its up-downs, OK, Cancel and "Reset default messages.".
#include "core/presets.h"
#include "support/tarvello.h"

#include <gtest/gtest.h>

#include <map>

namespace tarvello {
namespace {

using namespace std::chrono_literals;
using testing::Arrow;
using testing::ReadString;
using testing::Tarvello;

// What a close with untouched settings leaves: every value a REG_SZ, no "Path".
const std::map<std::pair<std::wstring, std::wstring>, std::string> kDefaultsWritten = {
    {{L"Record", L"Quality"}, "4"}, {{L"Record", L"Min"}, "10"}, {{L"Record", L"Sec"}, "0"},
    {{L"Record", L"Show"}, "1"},    {{L"Volume", L"Show"}, "1"},
};

class Settings : public ::testing::Test {
protected:
  void SetUp() override { testing::ResetSettings(); }
  void TearDown() override {
    session.Finish();
    testing::ResetSettings();
  }

  Tarvello session{{.folder = testing::FolderForThisTest(L"settings"), .resetSettings = false}};

  // Record on the bar; the record notice when it shows, else null after `wait`.
  HWND PressRecord(std::chrono::milliseconds wait = 10s) {
    testing::ClickBar(session.Control("mpRecorder"), testing::Bar::Record);
    return session.Dialog(L"Record Notice:", wait);
  }

  // Switches the record notice off the way a user does: ticks its box and answers No.
  void SwitchRecordNoticeOff() {
    HWND notice = PressRecord();
    ASSERT_NE(notice, nullptr) << "no record notice";
    ASSERT_TRUE(testing::ClickCheckBox(testing::FindControl(notice, "cbmessage"), true));
    testing::PressDialogButton(notice, "btnno");
    ASSERT_TRUE(session.WaitClosed(notice));
    session.Settle();
  }

  static void ExpectStored(const std::map<std::pair<std::wstring, std::wstring>, std::string> &expected) {
    for (const auto &[where, text] : expected) {
      EXPECT_EQ(ReadString(where.first, where.second), text)
          << win32::Narrow(where.first + L"/" + where.second);
    }
  }

  // The main window's maximum time and quality labels.
  void ExpectLabels(const std::wstring &minutes, const std::wstring &seconds, int quality) {
    EXPECT_EQ(session.Text("lblmmin"), minutes);
    EXPECT_EQ(session.Text("lblmsec"), seconds);
    EXPECT_EQ(win32::Narrow(session.Text("lblquality")), QualityText(quality));
  }
};

TEST_F(Settings, FirstRunLeavesAnEmptyKeyAndTheCloseWritesTheDefaults) {
  ASSERT_FALSE(testing::ReadContents().has_value());
  session.Start();
  const auto during = testing::ReadContents();
  ASSERT_TRUE(during.has_value()) << "the load at the start creates the settings key";
  EXPECT_TRUE(during->values.empty());
  EXPECT_TRUE(during->subkeys.empty());
  ExpectLabels(L"10", L"00", 4);

  session.Close();
  ExpectStored(kDefaultsWritten);
  const auto record = testing::ReadContents(L"Record");
  const auto volume = testing::ReadContents(L"Volume");
  const auto root = testing::ReadContents();
  ASSERT_TRUE(record && volume && root);
  EXPECT_EQ(record->values.size(), 4u) << "no \"Path\" without a saved file";
  EXPECT_EQ(volume->values.size(), 1u);
  EXPECT_TRUE(root->values.empty());
  EXPECT_EQ(root->subkeys.size(), 2u);
}

// Values of another type than text read as their defaults: the program starts
// without a message, and the next close replaces them with proper strings.
TEST_F(Settings, ValuesThatAreNoTextDoNotStopTheStartAndAreRewrittenAsText) {
  const DWORD seven = 7;
  const DWORD zero = 0;
  const auto dword = [](const DWORD &v) {
    const auto *p = reinterpret_cast<const BYTE *>(&v);
    return std::vector<BYTE>(p, p + sizeof v);
  };
  testing::WriteRaw(L"Record", L"Quality", REG_DWORD, dword(seven));
  testing::WriteRaw(L"Record", L"Min", REG_BINARY, {'5', 0});
  testing::WriteRaw(L"Record", L"Sec", REG_BINARY, {0x14});
  testing::WriteRaw(L"Record", L"Show", REG_DWORD, dword(zero));
  testing::WriteRaw(L"Volume", L"Show", REG_BINARY, {'0', 0});

  session.Start(); // returns once start-up has been handled: a report would show by then
  EXPECT_TRUE(session.Running());
  EXPECT_EQ(session.OtherVisibleWindows(), std::vector<std::wstring>{});
  ExpectLabels(L"10", L"00", 4);
  // The record notice is on: a switch that is no text reads as its default.
  HWND notice = PressRecord();
  ASSERT_NE(notice, nullptr);
  testing::AskToClose(notice);
  ASSERT_TRUE(session.WaitClosed(notice));

  session.Close();
  ExpectStored(kDefaultsWritten);
}

TEST_F(Settings, ASwitchedOffRecordNoticeStaysOffAfterARestart) {
  session.Start();
  SwitchRecordNoticeOff();
  EXPECT_EQ(session.Text("lbaction"), L"STOPPED") << "No does not record";
  session.Close();
  EXPECT_EQ(ReadString(L"Record", L"Show"), "0");
  EXPECT_EQ(ReadString(L"Volume", L"Show"), "1");

  session.Start();
  // Record now goes without the notice, and really records.
  EXPECT_EQ(PressRecord(0ms), nullptr);
  ASSERT_TRUE(session.TextBecomes("lbaction", L"RECORDING"));
  testing::ClickBar(session.Control("mpRecorder"), testing::Bar::Stop);
  ASSERT_TRUE(session.TextBecomes("lbaction", L"STOPPED"));
  // The take is unsaved: closing asks, and No gives it up.
  testing::AskToClose(session.Main());
  HWND question = session.Dialog(L"Save file");
  ASSERT_NE(question, nullptr);
  testing::AnswerMessageBox(question, IDNO);
  ASSERT_TRUE(session.WaitForExit().has_value());
  EXPECT_EQ(ReadString(L"Record", L"Show"), "0");
}

TEST_F(Settings, TheLastSaveFolderSurvivesARunThatSavedNothing) {
  const std::string folder = "C:\\Recordings \u00e9t\u00e9\\";
  testing::WriteString(L"Record", L"Path", folder);
  session.Start();
  session.Close();
  EXPECT_EQ(ReadString(L"Record", L"Path"), folder);
  ExpectStored(kDefaultsWritten);
}

TEST_F(Settings, CancelInThePropertiesBringsTheStoredValuesBack) {
  testing::WriteString(L"Record", L"Quality", "2");
  testing::WriteString(L"Record", L"Min", "5");
  testing::WriteString(L"Record", L"Sec", "15");
  session.Start();
  ExpectLabels(L"05", L"15", 2);
  SwitchRecordNoticeOff();

  HWND dialog = session.OpenProperties();
  ASSERT_NE(dialog, nullptr);
  HWND udmin = testing::FindControl(dialog, "Udmin");
  HWND item7 = nullptr;
  EnumChildWindows(
      dialog,
      [](HWND child, LPARAM found) -> BOOL {
        if (win32::Narrow(testing::WindowText(child)) == kPresets[7].dialogItem) {
          *reinterpret_cast<HWND *>(found) = child;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&item7));
  ASSERT_NE(item7, nullptr);
  testing::Click(item7);
  ASSERT_TRUE(testing::Checked(item7));
  ASSERT_TRUE(testing::ClickArrow(udmin, Arrow::Up));
  ASSERT_TRUE(testing::ClickArrow(udmin, Arrow::Up));
  EXPECT_EQ(testing::ControlText(testing::FindControl(dialog, "edmin")), L"7");
  session.CloseDialog(dialog, "btnCancel");

  ExpectLabels(L"05", L"15", 2);
  ExpectStored({{{L"Record", L"Quality"}, "2"}, {{L"Record", L"Min"}, "5"}, {{L"Record", L"Sec"}, "15"}});

  dialog = session.OpenProperties();
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(testing::Checked(item7));
  EXPECT_EQ(testing::UpDownPosition(udmin), 5);
  EXPECT_EQ(testing::ControlText(testing::FindControl(dialog, "edmin")), L"5");
  EXPECT_EQ(testing::UpDownPosition(testing::FindControl(dialog, "Udsec")), 15);
  session.CloseDialog(dialog, "btnCancel");

  // The notice switched off since the last save is on again.
  HWND notice = PressRecord();
  ASSERT_NE(notice, nullptr) << "Cancel reloads the notice switch";
  testing::AskToClose(notice);
  ASSERT_TRUE(session.WaitClosed(notice));
  session.Close();
  EXPECT_EQ(ReadString(L"Record", L"Show"), "1");
}

// The minutes rule through the real up-down: each case starts from stored
// values in a fresh run, clicks the arrows, checks the seconds, and OK stores.
struct ArrowClicks {
  const char *upDown; // "Udmin" or "Udsec"
  Arrow arrow;
  int times;
};

struct MinutesCase {
  const char *name;
  const char *storedMinutes;
  const char *storedSeconds;
  std::vector<ArrowClicks> clicks;
  int minutes;
  int seconds;
  std::pair<int, int> secondsRange;
};

void PrintTo(const MinutesCase &c, std::ostream *out) { *out << c.name; }

class MinutesRule : public Settings, public ::testing::WithParamInterface<MinutesCase> {};

TEST_P(MinutesRule, HoldsThroughTheUpDownAndOkStoresTheTime) {
  const MinutesCase &c = GetParam();
  testing::WriteString(L"Record", L"Min", c.storedMinutes);
  testing::WriteString(L"Record", L"Sec", c.storedSeconds);
  session.Start();
  HWND dialog = session.OpenProperties();
  ASSERT_NE(dialog, nullptr);
  for (const ArrowClicks &click : c.clicks) {
    for (int i = 0; i < click.times; ++i) {
      ASSERT_TRUE(testing::ClickArrow(testing::FindControl(dialog, click.upDown), click.arrow))
          << click.upDown << " click " << i + 1;
    }
  }
  HWND udsec = testing::FindControl(dialog, "Udsec");
  EXPECT_EQ(testing::UpDownPosition(testing::FindControl(dialog, "Udmin")), c.minutes);
  EXPECT_EQ(testing::UpDownPosition(udsec), c.seconds);
  EXPECT_EQ(testing::ControlText(testing::FindControl(dialog, "edsec")), std::to_wstring(c.seconds));
  EXPECT_EQ(testing::UpDownRange(udsec), c.secondsRange);

  session.CloseDialog(dialog, "btnOK");
  ExpectStored(
      {{{L"Record", L"Min"}, std::to_string(c.minutes)}, {{L"Record", L"Sec"}, std::to_string(c.seconds)}});
  EXPECT_EQ(session.Text("lblmmin"), (c.minutes < 10 ? L"0" : L"") + std::to_wstring(c.minutes));
  session.Close();
}

const MinutesCase kMinutesCases[] = {
    {"OneToZeroLiftsTheSecondsTo30", "1", "10", {{"Udmin", Arrow::Down, 1}}, 0, 30, {30, 59}},
    {"ZeroKeepsSecondsAbove30", "1", "45", {{"Udmin", Arrow::Down, 1}}, 0, 45, {30, 59}},
    {"FiftyNineToSixtyFixesTheSecondsAtZero", "59", "45", {{"Udmin", Arrow::Up, 1}}, 60, 0, {0, 0}},
    {"SixtyToFiftyNineFreesTheSecondsAgain",
     "59",
     "45",
     {{"Udmin", Arrow::Up, 1}, {"Udmin", Arrow::Down, 1}, {"Udsec", Arrow::Up, 2}},
     59,
     2,
     {0, 59}},
    {"OtherMinutesKeepTheSeconds", "10", "20", {{"Udmin", Arrow::Up, 1}}, 11, 20, {0, 59}},
};

INSTANTIATE_TEST_SUITE_P(Cases, MinutesRule, ::testing::ValuesIn(kMinutesCases),
                         [](const auto &testInfo) { return std::string(testInfo.param.name); });

// "Reset default messages." with OK turns both notices on and stores them; with
// Cancel it changes nothing. Either way the box is clear the next time.
struct ResetCase {
  const char *name;
  const char *button;
  const char *storedAfter;
};

void PrintTo(const ResetCase &c, std::ostream *out) { *out << c.name; }

class ResetDefaultMessages : public Settings, public ::testing::WithParamInterface<ResetCase> {};

TEST_P(ResetDefaultMessages, AppliesOnlyWithOkAndIsClearNextTime) {
  testing::WriteString(L"Record", L"Show", "0");
  testing::WriteString(L"Volume", L"Show", "0");
  session.Start();
  HWND dialog = session.OpenProperties();
  ASSERT_NE(dialog, nullptr);
  HWND box = testing::FindControl(dialog, "cbdefault");
  EXPECT_FALSE(testing::Checked(box));
  ASSERT_TRUE(testing::ClickCheckBox(box, true));
  session.CloseDialog(dialog, GetParam().button);
  // OK writes at once, before any close.
  EXPECT_EQ(ReadString(L"Record", L"Show"), GetParam().storedAfter);
  EXPECT_EQ(ReadString(L"Volume", L"Show"), GetParam().storedAfter);

  dialog = session.OpenProperties();
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(testing::Checked(box));
  session.CloseDialog(dialog, "btnCancel");
  if (std::string(GetParam().storedAfter) == "1") {
    // Both switches are on in the running program too.
    HWND notice = PressRecord();
    ASSERT_NE(notice, nullptr);
    testing::AskToClose(notice);
    ASSERT_TRUE(session.WaitClosed(notice));
  }
  session.Close();
  EXPECT_EQ(ReadString(L"Record", L"Show"), GetParam().storedAfter);
  EXPECT_EQ(ReadString(L"Volume", L"Show"), GetParam().storedAfter);
}

const ResetCase kResetCases[] = {{"Ok", "btnOK", "1"}, {"Cancel", "btnCancel", "0"}};

INSTANTIATE_TEST_SUITE_P(Buttons, ResetDefaultMessages, ::testing::ValuesIn(kResetCases),
                         [](const auto &testInfo) { return std::string(testInfo.param.name); });

} // namespace
} // namespace tarvello
