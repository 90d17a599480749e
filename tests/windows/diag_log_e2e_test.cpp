// The diagnostic log in %LOCALAPPDATA%\Tarvello: a failure the user is told
// about leaves one line with the system's text of its error; a run with
// nothing wrong leaves none (with a tone playing into the test sound card:
// with_tone.sh). Each run gets a LOCALAPPDATA of its own.
#include "support/tarvello.h"

#include <gtest/gtest.h>

#include <sstream>

namespace tarvello::testing {
namespace {

std::vector<std::string> TextLines(const std::wstring &path) {
  std::vector<std::string> lines;
  std::istringstream in(ReadWholeFile(path));
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
  }
  return lines;
}

class DiagLog : public E2eTest {
protected:
  // The program started from here on gets its own LOCALAPPDATA.
  void UseOwnDataFolder(const std::wstring &name) {
    data = MakeTestFolder(name);
    wchar_t previous[MAX_PATH] = {};
    GetEnvironmentVariableW(L"LOCALAPPDATA", previous, MAX_PATH);
    previous_ = previous;
    SetEnvironmentVariableW(L"LOCALAPPDATA", data.c_str());
    log = data + L"\\Tarvello\\Tarvello.log";
  }
  void TearDown() override {
    E2eTest::TearDown();
    if (!data.empty()) {
      SetEnvironmentVariableW(L"LOCALAPPDATA", previous_.empty() ? nullptr : previous_.c_str());
    }
  }

  std::wstring data;
  std::wstring log;
  std::wstring previous_;
};

TEST_F(DiagLog, AFailedSaveLeavesOneLineWithTheErrorsText) {
  UseOwnDataFolder(L"diag-log-failure-data");
  // Made before the save dialog, which may open in it (the folder it showed
  // last): a folder in use cannot be made anew.
  const std::wstring target = MakeTestFolder(L"diag-log-failure-target") + L"missing\\take.wav";
  Tarvello &app = Start({.folder = L"diag-log-failure", .recordNotice = false});
  app.RecordTake();
  HWND dialog = app.OpenSaveDialog();
  ASSERT_NE(dialog, nullptr);
  SaveDialogEnterName(dialog, target);
  app.ConfirmResult(L"File error");
  const auto lines = TextLines(log);
  ASSERT_EQ(lines.size(), 1u) << ReadWholeFile(log);
  EXPECT_NE(lines[0].find(win32::Narrow(SystemErrorText(ERROR_PATH_NOT_FOUND))), std::string::npos)
      << lines[0];
  EXPECT_NE(lines[0].find("error 3:"), std::string::npos) << lines[0];
}

TEST_F(DiagLog, ARunWithNothingWrongLeavesNoLine) {
  UseOwnDataFolder(L"diag-log-clean-data");
  const std::wstring target = MakeTestFolder(L"diag-log-clean-target") + L"take.wav";
  Tarvello &app = Start({.folder = L"diag-log-clean", .recordNotice = false});
  app.RecordTake();
  ClickBar(app.Bar(), Bar::Play);
  ASSERT_TRUE(app.StatusBecomes(L"PLAYING"));
  ASSERT_TRUE(app.StatusBecomes(L"STOPPED"));
  HWND dialog = app.OpenSaveDialog();
  ASSERT_NE(dialog, nullptr);
  SaveDialogEnterName(dialog, target);
  app.ConfirmResult(L"File saved");
  PostMessageW(app.Main(), WM_CLOSE, 0, 0);
  ASSERT_TRUE(app.WaitForExit().has_value());
  app.Ended();
  EXPECT_EQ(ReadWholeFile(log), "");
}

} // namespace
} // namespace tarvello::testing
