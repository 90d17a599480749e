/*
 * Checks the path helpers on fixed texts, without a real disk. LongPathName looks names up through
 * DirectorySearch, so a fake with a few entries stands behind it and notes each path it is asked
 * for; the tests compare the returned path and, in some cases, the searches made. The other
 * helpers get nothing but text. The shortening tests measure results in characters, not bytes,
 * because the limits count that way.
 */
#include "core/paths.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace tarvello {
namespace {

// A file system of a few entries; look-ups ignore letter case and follow
// short aliases, as the real one does.
class FakeDirectorySearch : public DirectorySearch {
public:
  // The key is the whole path as it will be searched, while storedName is the real spelling of its
  // last component alone. An alias is an entry where the two differ, such as C:\PROGRA~1 stored as
  // Program Files.
  void Add(const std::string &path, const std::string &storedName, bool folder) {
    entries_[AsciiLower(path)] = DirectoryEntry{storedName, folder};
  }
  std::optional<DirectoryEntry> FindFirst(const std::string &path) override {
    // Noted before the look-up and in the caller's spelling, so misses count too and the case of
    // the drive letter shows.
    searched.push_back(path);
    const auto found = entries_.find(AsciiLower(path));
    if (found == entries_.end()) {
      return std::nullopt;
    }
    return found->second;
  }
  std::vector<std::string> searched;

private:
  std::map<std::string, DirectoryEntry> entries_;
};

class LongPathNameTest : public ::testing::Test {
protected:
  void SetUp() override {
    fs.Add(R"(C:\windows)", "Windows", true);
    fs.Add(R"(C:\PROGRA~1)", "Program Files", true);
    // Children are stored under the expanded parent. C:\PROGRA~1\TARVEL~1 is not found here, so
    // each alias must be replaced before the search goes one level down.
    fs.Add(R"(C:\Program Files\TARVEL~1)", "Tarvello Recorder", true);
    fs.Add(R"(C:\Program Files\Tarvello Recorder\TARVEL~1.EXE)", "Tarvello.exe", false);
    fs.Add(R"(C:\Windows\win.ini)", "win.ini", false);
  }
  FakeDirectorySearch fs;
};

TEST_F(LongPathNameTest, ExpandsOrRefusesAsTheRulesSay) {
  struct Case {
    const char *path;
    const char *expected;
  };
  // A folder comes back with one trailing backslash whether or not it was given one, a file with
  // none. The empty text is the refusal, given for missing entries, network paths, relative paths,
  // a bare drive and forward slashes.
  const Case cases[] = {
      {R"(c:\windows)", R"(C:\Windows\)"},
      {R"(c:\windows\)", R"(C:\Windows\)"},
      {R"(C:\PROGRA~1\TARVEL~1\)", R"(C:\Program Files\Tarvello Recorder\)"},
      {R"(C:\PROGRA~1\TARVEL~1\TARVEL~1.EXE)", R"(C:\Program Files\Tarvello Recorder\Tarvello.exe)"},
      {R"(c:\windows\WIN.INI)", R"(C:\Windows\win.ini)"},
      {R"(c:\windows\win.ini\)", ""}, // a file where a folder is expected
      {R"(c:\windows\missing\win.ini)", ""},
      {R"(C:\nothing)", ""},
      {R"(\\server\share\x)", ""},
      {R"(windows\system32)", ""},
      {"C:", ""},
      {"C", ""},
      {"", ""},
      {R"(C:/windows)", ""},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(LongPathName(c.path, fs), c.expected) << c.path;
  }
}

TEST_F(LongPathNameTest, DriveRootIsUpperCasedWithoutTouchingTheDisk) {
  EXPECT_EQ(LongPathName(R"(c:\)", fs), R"(C:\)");
  EXPECT_TRUE(fs.searched.empty());
}

TEST_F(LongPathNameTest, SearchesOneComponentAtATimeUnderTheExpandedPrefix) {
  LongPathName(R"(c:\PROGRA~1\TARVEL~1\TARVEL~1.EXE)", fs);
  EXPECT_EQ(fs.searched, (std::vector<std::string>{
                             R"(C:\PROGRA~1)",
                             R"(C:\Program Files\TARVEL~1)",
                             R"(C:\Program Files\Tarvello Recorder\TARVEL~1.EXE)",
                         }));
}

TEST_F(LongPathNameTest, StopsAtTheFirstMissingComponent) {
  EXPECT_EQ(LongPathName(R"(C:\nothing\windows\a\b)", fs), "");
  EXPECT_EQ(fs.searched.size(), 1u);
}

TEST(IncludeBackslash, AddsExactlyOneTrailingBackslash) {
  // Empty stays empty: a lone backslash would name the root of the current drive.
  EXPECT_EQ(IncludeBackslash(""), "");
  EXPECT_EQ(IncludeBackslash(R"(C:\A)"), R"(C:\A\)");
  EXPECT_EQ(IncludeBackslash(R"(C:\A\)"), R"(C:\A\)");
}

TEST(PathParts, SplitAtTheLastSeparator) {
  EXPECT_EQ(FolderPart(R"(C:\A\b.wav)"), R"(C:\A\)");
  // The colon separates too, so a drive-relative path keeps its drive.
  EXPECT_EQ(FolderPart("C:b.wav"), "C:");
  EXPECT_EQ(FolderPart("b.wav"), "");
  EXPECT_EQ(FileNamePart(R"(C:\A\b.wav)"), "b.wav");
  EXPECT_EQ(FileNamePart("b.wav"), "b.wav");
}

TEST(TempRecordingFile, FollowsTheProgramFolder) {
  EXPECT_EQ(TempRecordingFile(R"(C:\P\)"), R"(C:\P\recorder~temp~music.temp)");
  EXPECT_EQ(TempRecordingFile(""), "recorder~temp~music.temp");
}

TEST(AsciiCase, FoldsOnlyTheLettersAToZ) {
  EXPECT_EQ(AsciiLower("AZaz\xC3\x89"), "azaz\xC3\x89");
  EXPECT_TRUE(SameTextAscii(R"(C:\Prog\)", R"(c:\PROG\)"));
  EXPECT_FALSE(SameTextAscii("\xC3\x89", "\xC3\xA9"));
}

} // namespace
} // namespace tarvello

namespace tarvello {
namespace {

// Counts UTF-8 characters by skipping continuation bytes, those of the form 10xxxxxx. The four
// bytes CE 97 CF 87 give 2.
std::size_t Characters(const std::string &text) {
  return static_cast<std::size_t>(std::count_if(
      text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

TEST(ShortenedInTheMiddle, KeepsBothEndsWithinTheLimit) {
  const struct {
    std::string path;
    std::size_t limit;
    std::string expected;
  } cases[] = {
      {"C:\\Music\\", 9, "C:\\Music\\"},
      {"C:\\Users\\someone\\Music\\Recordings\\Tarvello\\", 30, "C:\\Users\\...\\Tarvello\\"},
      {"C:\\Users\\someone\\Music\\Recordings\\Tarvello\\", 40,
       "C:\\Users\\...\\Music\\Recordings\\Tarvello\\"},
      // A first folder longer than a third of the room is cut too.
      {"C:\\averyveryverylongfirstfolder\\b\\c\\", 21, "C:\\ave...\\b\\c\\"},
      // A last folder longer than the end's room: its end, cut within it.
      {"C:\\a\\abcdefghijklmnopqrstuvwxyz\\", 16, "C:\\a...stuvwxyz\\"},
      {"C:\\abcdef\\", 3, "C:\\"},
  };
  for (const auto &c : cases) {
    const std::string shortened = ShortenedInTheMiddle(c.path, c.limit);
    EXPECT_EQ(shortened, c.expected) << c.path << " in " << c.limit;
    EXPECT_LE(Characters(shortened), c.limit) << c.path;
  }
}

TEST(ShortenedInTheMiddle, CountsCharactersAndNeverSplitsOne) {
  // Greek folder names: two bytes a letter.
  std::string path = "C:\\";
  for (int i = 0; i < 40; ++i) {
    path += "\xCE\x97\xCF\x87\\";
  }
  // The path has 3 + 40 * 3 = 123 characters in 203 bytes. Its start and the dots take 9 of the
  // 25; a backslash and five folders of 3 fill the other 16.
  const std::string shortened = ShortenedInTheMiddle(path, 25);
  EXPECT_EQ(Characters(shortened), 25u) << shortened;
  EXPECT_TRUE(shortened.starts_with("C:\\\xCE\x97\xCF\x87\\...")) << shortened;
  EXPECT_TRUE(shortened.ends_with("\\\xCE\x97\xCF\x87\\")) << shortened;
}

TEST(WithPathFitted, TheTextAfterThePathIsNeverCut) {
  const std::string before = "Tarvello cannot write its recording file in the folder ";
  const std::string after =
      "\nThere is not enough space on the disk.\nNothing can be recorded until this is put right.";
  const std::string folder = "C:\\" + std::string(300, 'x') + "\\Recordings\\";
  // The texts around the path take 55 + 88 = 143 characters, which leaves 113 of the 256 for a
  // folder of 315.
  const std::string text = WithPathFitted(before, folder, after, 256);
  EXPECT_LE(Characters(text), 256u);
  EXPECT_TRUE(text.starts_with(before + "C:\\x")) << text;
  EXPECT_TRUE(text.ends_with("...\\Recordings\\" + after)) << text;
  // A short folder stays whole.
  EXPECT_EQ(WithPathFitted(before, "C:\\Music\\", after, 256), before + "C:\\Music\\" + after);
}

} // namespace
} // namespace tarvello
