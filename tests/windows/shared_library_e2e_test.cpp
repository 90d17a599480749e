// The maker's shared library as the real program uses it: its entry in the
// shared product list in the Windows folder, and the install marker next to it.
#include "core/paths.h"
#include "core/product_list.h"
#include "support/tarvello.h"
#include "win32/product_list.h"
#include "win32/unicode.h"

#include <gtest/gtest.h>

namespace tarvello::testing {
namespace {

using win32::Narrow;
using namespace std::chrono_literals;

const std::string kHint = "Records sound from mic, line, or Internal";

ULONGLONG Seconds(const SYSTEMTIME &time) {
  FILETIME file{};
  SystemTimeToFileTime(&time, &file);
  return ((static_cast<ULONGLONG>(file.dwHighDateTime) << 32) | file.dwLowDateTime) / 10000000ULL;
}

SYSTEMTIME FromSeconds(ULONGLONG seconds) {
  const ULONGLONG ticks = seconds * 10000000ULL;
  FILETIME file{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
  SYSTEMTIME time{};
  FileTimeToSystemTime(&file, &time);
  return time;
}

// Whether `text` is the LastRun text of a moment between `from` and `to`.
bool IsLastRunBetween(const std::string &text, const SYSTEMTIME &from, const SYSTEMTIME &to) {
  win32::Win32RegionalClock clock;
  for (ULONGLONG s = Seconds(from); s <= Seconds(to) + 1; ++s) {
    const SYSTEMTIME t = FromSeconds(s);
    if (LastRunText({t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond}, clock) == text) {
      return true;
    }
  }
  return false;
}

// The product list's lines again as a file, with the program's LastRun replaced.
std::string ProductListWithLastRun(const std::vector<IniLine> &lines, const std::string &lastRun) {
  std::string text;
  std::string section;
  for (const auto &line : lines) {
    if (line.section != section) {
      section = line.section;
      text += "[" + section + "]\r\n";
    }
    const bool replaced = line.section == "Software.Tarvello" && line.key == "LastRun";
    text += line.key + "=" + (replaced ? lastRun : line.value) + "\r\n";
  }
  return text;
}

// Sets a file's last write time to a day long ago; that time.
FILETIME SetOldWriteTime(const std::wstring &path) {
  SYSTEMTIME old{2003, 1, 0, 2, 4, 5, 6, 0};
  FILETIME time{};
  SystemTimeToFileTime(&old, &time);
  const win32::UniqueFile file(CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                           FILE_ATTRIBUTE_NORMAL, nullptr));
  EXPECT_TRUE(file && SetFileTime(file.Get(), nullptr, nullptr, &time)) << GetLastError();
  return time;
}

FILETIME LastWrite(const std::wstring &path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data);
  return data.ftLastWriteTime;
}

class SharedLibrary : public ::testing::Test {
protected:
  void SetUp() override { RemoveProductList(); }
  void TearDown() override { RemoveProductList(); }

  static void RemoveProductList() {
    RemoveDirectoryW(ProductListPath().c_str());
    DeleteFileW(ProductListPath().c_str());
  }

  // A copy of the program in its own new folder; its folder and its path.
  static std::pair<std::wstring, std::wstring> Install(const std::wstring &name) {
    const std::wstring folder = testing::MakeTestFolder(name);
    return {folder, testing::InstallProgramCopy(folder)};
  }

  // Starts the program, waits until its main window shows with no other window
  // (no box, no dialog), and closes it.
  static void StartAndClose(const std::wstring &exe) {
    Tarvello app({.exe = exe, .resetSettings = false});
    ASSERT_NO_FATAL_FAILURE(app.Start()); // start-up handled: a box would show by now
    EXPECT_EQ(app.OtherVisibleWindows(), std::vector<std::wstring>{});
    app.Close();
  }
};

TEST_F(SharedLibrary, AFirstStartListsTheProductAndMarksItsFolder) {
  const auto [folder, exe] = Install(L"acl-first");
  SYSTEMTIME before{};
  GetLocalTime(&before);
  StartAndClose(exe);
  SYSTEMTIME after{};
  GetLocalTime(&after);

  const auto lines = Lines(ProductListPath());
  ASSERT_EQ(lines.size(), 10u);
  const std::string lastRun = lines[8].value;
  EXPECT_EQ(lines, (std::vector<IniLine>{
                       {"Software", "Tarvello", ""},
                       {"Software.Tarvello", "Version", TARVELLO_SHORT_VERSION},
                       {"Software.Tarvello", "Hint", kHint},
                       {"Software.Tarvello", "AcceptUsername", "0"},
                       {"Software.Tarvello", "AcceptPassword", "0"},
                       {"Software.Tarvello", "AcceptFilename", "0"},
                       {"Software.Tarvello", "ListApplication", "1"},
                       {"Software.Tarvello", "FilePath", Narrow(folder)},
                       {"Software.Tarvello", "LastRun", lastRun},
                       {"AllSoftware", "Tarvello", ""},
                   }));
  EXPECT_TRUE(IsLastRunBetween(lastRun, before, after)) << lastRun;

  // Wine runs the program as an administrator on NT: the folder is marked.
  EXPECT_EQ(Lines(folder + L"Tarvello.qo"),
            (std::vector<IniLine>{{"Quenlow.Data", "Flag", "1"}, {"Quenlow.Data", "Path", Narrow(folder)}}));
}

TEST_F(SharedLibrary, ASecondStartFromTheSameFolderWritesNoOldPathAndLeavesTheMarker) {
  const auto [folder, exe] = Install(L"acl-second");
  StartAndClose(exe);
  const std::wstring marker = folder + L"Tarvello.qo";
  const std::string markerBefore = testing::ReadWholeFile(marker);
  ASSERT_FALSE(markerBefore.empty());
  // An old time on the marker, so that a rewrite would show in it.
  const FILETIME markerWritten = SetOldWriteTime(marker);

  StartAndClose(exe);
  const auto lines = Lines(ProductListPath());
  EXPECT_EQ(IniValue(lines, "Software.Tarvello", "FilePath"), Narrow(folder));
  EXPECT_EQ(IniValue(lines, "Software.Tarvello", "OldPath"), std::nullopt);
  EXPECT_EQ(IniValue(lines, "Software.Tarvello", "OldPathDate"), std::nullopt);
  EXPECT_EQ(testing::ReadWholeFile(marker), markerBefore);
  const FILETIME markerNow = LastWrite(marker);
  EXPECT_EQ(CompareFileTime(&markerNow, &markerWritten), 0);
}

TEST_F(SharedLibrary, AStartFromAnotherFolderKeepsThePreviousFolderAndItsLastRun) {
  const auto [first, firstExe] = Install(L"acl-moved-from");
  const auto [second, secondExe] = Install(L"acl-moved-to");
  StartAndClose(firstExe);
  // A first run long ago, so that the second start's time differs from it in
  // any time format.
  const auto lines = Lines(ProductListPath());
  const std::string firstRun = "1/2/2003 4:05:06 AM";
  testing::WriteWholeFile(ProductListPath(), ProductListWithLastRun(lines, firstRun));
  ASSERT_EQ(IniValue(Lines(ProductListPath()), "Software.Tarvello", "LastRun"), firstRun);

  StartAndClose(secondExe);
  const auto section = testing::SectionLines(Lines(ProductListPath()), "Software.Tarvello");
  ASSERT_EQ(section.size(), 10u);
  EXPECT_EQ(section[6], (IniLine{"Software.Tarvello", "FilePath", Narrow(second)}));
  EXPECT_EQ(section[8], (IniLine{"Software.Tarvello", "OldPath", Narrow(first)}));
  EXPECT_EQ(section[9], (IniLine{"Software.Tarvello", "OldPathDate", firstRun}));
  EXPECT_NE(section[7].value, firstRun); // LastRun
}

TEST_F(SharedLibrary, AStoredFolderThatDiffersOnlyInLetterCaseIsTheSameFolder) {
  const auto [folder, exe] = Install(L"acl-case");
  const std::string stored = AsciiUpper(Narrow(folder));
  ASSERT_NE(stored, Narrow(folder));
  testing::WriteWholeFile(ProductListPath(), "[Software.Tarvello]\r\nFilePath=" + stored +
                                                 "\r\nLastRun=1/2/2003 4:05:06 AM\r\n");
  StartAndClose(exe);
  const auto lines = Lines(ProductListPath());
  EXPECT_EQ(IniValue(lines, "Software.Tarvello", "FilePath"), Narrow(folder));
  EXPECT_EQ(IniValue(lines, "Software.Tarvello", "OldPath"), std::nullopt);
  EXPECT_EQ(IniValue(lines, "Software.Tarvello", "OldPathDate"), std::nullopt);
}

TEST_F(SharedLibrary, AMarkerCountsForItsFolderIgnoringLetterCaseButNotWithoutTheFinalBackslash) {
  struct Case {
    const wchar_t *name;
    bool upper;
    bool cutBackslash;
    bool fixedUp;
  };
  const Case cases[] = {
      {L"acl-marker-exact", false, false, false},
      {L"acl-marker-case", true, false, false},
      {L"acl-marker-nobackslash", false, true, true},
  };
  for (const auto &c : cases) {
    const auto [folder, exe] = Install(c.name);
    std::string path = Narrow(folder);
    if (c.upper) {
      path = AsciiUpper(path);
    }
    if (c.cutBackslash) {
      path.pop_back();
    }
    const std::wstring marker = folder + L"Tarvello.qo";
    testing::WriteWholeFile(marker, "[Quenlow.Data]\r\nFlag=1\r\nPath=" + path + "\r\n");
    StartAndClose(exe);
    // The fix-up rewrites Path with the folder as the program sees it.
    EXPECT_EQ(IniValue(Lines(marker), "Quenlow.Data", "Path"), c.fixedUp ? Narrow(folder) : path)
        << Narrow(c.name);
    EXPECT_EQ(IniValue(Lines(marker), "Quenlow.Data", "Flag"), "1");
  }
}

TEST_F(SharedLibrary, AProductListThatCannotBeWrittenIsNotedInTheMarkerAndNothingIsShown) {
  const auto [folder, exe] = Install(L"acl-no-list");
  // A folder in the file's place makes every profile write to it fail.
  ASSERT_TRUE(CreateDirectoryW(ProductListPath().c_str(), nullptr));
  StartAndClose(exe);

  // The error was noted with Flag 0; the access fix-up that follows in the same
  // start (the marker is not valid then) sets Flag back and keeps the error.
  EXPECT_EQ(Lines(folder + L"Tarvello.qo"),
            (std::vector<IniLine>{
                {"Quenlow.Data", "Flag", "1"},
                {"Quenlow.Data", "Path", Narrow(folder)},
                {"Quenlow.LastError", "Description", "Unable to write to Quenlow.ini"},
                {"Quenlow.LastError", "AccessLevel", "1"},
            }));
}

TEST_F(SharedLibrary, WhenTheMarkerCannotBeWrittenEitherTheErrorIsReportedAndStartUpGoesOn) {
  const auto [folder, exe] = Install(L"acl-no-marker");
  ASSERT_TRUE(CreateDirectoryW(ProductListPath().c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW((folder + L"Tarvello.qo").c_str(), nullptr));

  Tarvello app({.exe = exe, .resetSettings = false, .waitForWindow = false});
  app.Start();
  HWND box = app.Dialog(L"Tarvello");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(testing::ClassName(box), L"#32770");
  EXPECT_EQ(Narrow(testing::MessageBoxText(box)), "Unable to write to " + Narrow(folder) + "Tarvello.qo.");
  PostMessageW(box, WM_COMMAND, IDOK, 0);

  EXPECT_TRUE(app.WaitForMain());
  app.Close();
}

TEST_F(SharedLibrary, ATemplateThatCannotBeWrittenIsNotedAndTheNextStartMarksTheFolderAgain) {
  const auto [folder, exe] = Install(L"acl-no-template");
  const std::wstring temp = folder + kRecordingFileName;
  ASSERT_TRUE(CreateDirectoryW(temp.c_str(), nullptr));
  StartAndClose(exe);
  const std::vector<IniLine> noted = {
      {"Quenlow.Data", "Flag", "0"},
      {"Quenlow.Data", "Path", Narrow(folder)},
      {"Quenlow.LastError", "Description", "Unable to create Resource " + Narrow(temp)},
      {"Quenlow.LastError", "AccessLevel", "1"},
  };
  EXPECT_EQ(Lines(folder + L"Tarvello.qo"), noted);

  ASSERT_TRUE(RemoveDirectoryW(temp.c_str()));
  StartAndClose(exe);
  std::vector<IniLine> repaired = noted;
  repaired[0].value = "1";
  EXPECT_EQ(Lines(folder + L"Tarvello.qo"), repaired);
}

} // namespace
} // namespace tarvello::testing
