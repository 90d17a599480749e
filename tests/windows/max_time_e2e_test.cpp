// The maximum record time through the real properties dialog: Cancel brings
// the stored time back exactly, whatever the up-downs went through, and no way
// through the arrows stores a time below 0:30.
#include "support/tarvello.h"

#include <gtest/gtest.h>

namespace tarvello {
namespace {

using testing::Arrow;
using testing::ReadString;
using testing::Tarvello;

class MaxTime : public ::testing::Test {
protected:
  void SetUp() override { testing::ResetSettings(); }
  void TearDown() override { testing::ResetSettings(); }

  void StartWithStored(const char *minutes, const char *seconds) {
    testing::WriteString(L"Record", L"Min", minutes);
    testing::WriteString(L"Record", L"Sec", seconds);
    session.Start();
  }

  void ExpectStoredTime(const std::string &minutes, const std::string &seconds) {
    EXPECT_EQ(ReadString(L"Record", L"Min"), minutes);
    EXPECT_EQ(ReadString(L"Record", L"Sec"), seconds);
  }

  Tarvello session{{.folder = testing::FolderForThisTest(L"maxtime"), .resetSettings = false}};
};

struct CancelCase {
  const char *name;
  const char *minutes;
  const char *seconds;
  Arrow arrow;
  int targetMinutes; // the minutes clicked to, where the rule moves the seconds
  int secondsThere;
};

void PrintTo(const CancelCase &c, std::ostream *out) { *out << c.name; }

class CancelBringsBack : public MaxTime, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(CancelBringsBack, TheStoredTimeAndTheNextSaveWritesIt) {
  const CancelCase &c = GetParam();
  StartWithStored(c.minutes, c.seconds);
  HWND dialog = session.OpenProperties();
  ASSERT_NE(dialog, nullptr);
  HWND udmin = testing::FindControl(dialog, "Udmin");
  HWND udsec = testing::FindControl(dialog, "Udsec");
  while (testing::UpDownPosition(udmin) != c.targetMinutes) {
    ASSERT_TRUE(testing::ClickArrow(udmin, c.arrow)) << "at " << testing::UpDownPosition(udmin);
  }
  ASSERT_EQ(testing::UpDownPosition(udsec), c.secondsThere);
  session.CloseDialog(dialog, "btnCancel");

  const int minutes = std::stoi(c.minutes);
  const int seconds = std::stoi(c.seconds);
  EXPECT_EQ(testing::UpDownPosition(udmin), minutes);
  EXPECT_EQ(testing::UpDownPosition(udsec), seconds);
  EXPECT_EQ(testing::ControlText(testing::FindControl(dialog, "edsec")), std::to_wstring(seconds));
  session.Close();
  ExpectStoredTime(c.minutes, c.seconds);
}

const CancelCase kCancelCases[] = {
    {"MinutesDownToZero", "10", "0", Arrow::Down, 0, 30},
    {"MinutesUpToSixty", "59", "15", Arrow::Up, 60, 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, CancelBringsBack, ::testing::ValuesIn(kCancelCases),
                         [](const auto &testInfo) { return std::string(testInfo.param.name); });

// Stored 0:30, the dialog opened for the first time in the run: the seconds
// stop at 30. The down click is followed by an up click that does move; once
// that one is handled, the down click before it has been handled too.
TEST_F(MaxTime, TheSecondsOfZeroMinutesStopAtThirtyAndOkStoresNoLess) {
  StartWithStored("0", "30");
  HWND dialog = session.OpenProperties();
  ASSERT_NE(dialog, nullptr);
  HWND udsec = testing::FindControl(dialog, "Udsec");
  RECT r{};
  GetClientRect(udsec, &r);
  testing::ClickAt(udsec, r.right / 2, r.bottom * 3 / 4);
  ASSERT_TRUE(testing::ClickArrow(udsec, Arrow::Up));
  EXPECT_EQ(testing::UpDownPosition(udsec), 31) << "the seconds went below 30";
  ASSERT_TRUE(testing::ClickArrow(udsec, Arrow::Down));
  EXPECT_EQ(testing::UpDownRange(udsec), std::make_pair(30, 59));
  session.CloseDialog(dialog, "btnOK");
  ExpectStoredTime("0", "30");
  EXPECT_EQ(session.Text("lblmmin"), L"00");
  EXPECT_EQ(session.Text("lblmsec"), L"30");
  session.Close();
}

// A stored time below 0:30 loads as the default, shows as such and is stored
// so at the next save.
TEST_F(MaxTime, AStoredTimeBelowThirtySecondsLoadsAsTenMinutes) {
  StartWithStored("0", "29");
  EXPECT_EQ(session.Text("lblmmin"), L"10");
  EXPECT_EQ(session.Text("lblmsec"), L"00");
  session.Close();
  ExpectStoredTime("10", "0");
}

} // namespace
} // namespace tarvello
