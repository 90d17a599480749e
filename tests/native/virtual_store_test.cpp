/*
 * Checks what happens to a write that is refused for lack of rights: in certain folders the file
 * is copied below the user's own store, the write is done on the copy, and from then on the copy
 * is the file that is found. FakeFiles plays the disk. The writer made by its Append decides on
 * refusal, and its journal keeps the order of attempts, so a test can tell a redirected write from
 * one that tried the wrong place first. The functions on paths, byte order marks and text are
 * checked by tables of their own.
 */
#include "core/profile.h"
#include "core/virtual_store.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace tarvello {
namespace {

const std::string kStore = R"(C:\Users\ann\AppData\Local\VirtualStore)";

// A path needs a drive letter, a colon, a backslash and something after it to have a place in the
// store. The letter itself is lost with the colon, so the same path on C: and D: would share one
// copy.
TEST(VirtualStorePath, DropsTheDriveColonUnderTheStore) {
  struct Case {
    const char *path;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {R"(C:\Program Files\X\a.qo)", kStore + R"(\Program Files\X\a.qo)"},
      {R"(d:\windows\Quenlow.ini)", kStore + R"(\windows\Quenlow.ini)"},
      {R"(C:\)", std::nullopt},
      {R"(\\server\share\a.qo)", std::nullopt},
      {R"(a.qo)", std::nullopt},
      {R"(C:a.qo)", std::nullopt},
      {R"(1:\a.qo)", std::nullopt},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(VirtualStorePath(c.path, kStore), c.expected) << c.path;
  }
  // Without a store folder there is no copy to name, even for a good path.
  EXPECT_EQ(VirtualStorePath(R"(C:\a.qo)", ""), std::nullopt);
}

// The folder has to end in a backslash, which is what keeps XY from counting as inside X; without
// it nothing matches. A folder is not inside itself, and an empty folder holds nothing.
TEST(IsInsideFolder, ComparesTheFolderPartIgnoringAsciiCase) {
  struct Case {
    const char *path;
    const char *folder;
    bool inside;
  };
  const Case cases[] = {
      {R"(C:\Program Files\X\a.qo)", R"(C:\Program Files\X\)", true},
      {R"(c:\PROGRAM FILES\x\a.qo)", R"(C:\Program Files\X\)", true},
      {R"(C:\Program Files\X\sub\a.qo)", R"(C:\Program Files\X\)", true},
      {R"(C:\Program Files\XY\a.qo)", R"(C:\Program Files\X\)", false},
      {R"(C:\Program Files\X\)", R"(C:\Program Files\X\)", false},
      {R"(C:\Program Files\X\a.qo)", R"(C:\Program Files\X)", false},
      {R"(C:\Program Files\X\a.qo)", "", false},
      // Only A to Z fold: other letters must match exactly.
      {"C:\\\xCE\x91\\a.qo", "C:\\\xCE\xB1\\", false},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(IsInsideFolder(c.path, c.folder), c.inside) << c.path << " in " << c.folder;
  }
}

// A file system of a few files; folders in `refusing` refuse every write.
class FakeFiles final : public VirtualStoreFiles {
public:
  bool Exists(const std::string &path) override { return files.contains(path); }
  // The attempt is noted before it can fail, so the journal shows failed copies too. A missing
  // original still counts as success and creates nothing, which lets a new file begin its life in
  // the store.
  bool PrepareCopy(const std::string &original, const std::string &copy) override {
    journal.push_back("copy " + original + " -> " + copy);
    if (!copyWorks) {
      return false;
    }
    if (const auto found = files.find(original); found != files.end()) {
      files[copy] = found->second;
    }
    return true;
  }
  // A write that appends `text`, refused where `refusing` says.
  std::function<WriteResult(const std::string &)> Append(const std::string &text) {
    // The writer keeps a pointer to this object and its own copy of the text, so it must not
    // outlive the FakeFiles it came from. Entries in `refusing` need their final backslash, as
    // IsInsideFolder asks for it.
    return [this, text](const std::string &path) {
      journal.push_back("write " + path);
      for (const auto &folder : refusing) {
        if (IsInsideFolder(path, folder)) {
          return failure;
        }
      }
      files[path] += text;
      return WriteResult::Written;
    };
  }

  std::map<std::string, std::string> files;
  std::set<std::string> refusing;
  WriteResult failure = WriteResult::RefusedForRights;
  bool copyWorks = true;
  std::vector<std::string> journal;
};

class VirtualStoreTest : public ::testing::Test {
protected:
  // Members are built in the order they are declared, so the folders and fs have to stay above the
  // store that is made from them.
  const std::string program = R"(C:\Program Files\X\)";
  const std::string windows = R"(C:\windows\)";
  const std::string marker = program + "X.qo";
  const std::string markerCopy = kStore + R"(\Program Files\X\X.qo)";
  FakeFiles fs;
  VirtualStore store{kStore, {program, windows}, fs};
};

TEST_F(VirtualStoreTest, AWriteThatIsAllowedStaysInPlace) {
  EXPECT_EQ(store.Write(marker, fs.Append("a")), WriteResult::Written);
  EXPECT_EQ(fs.files, (std::map<std::string, std::string>{{marker, "a"}}));
  EXPECT_EQ(store.Locate(marker), marker);
}

// The copy is made before the write is repeated: "old;" is carried over and "new" is appended to
// it, giving "old;new". Writing first would lose the old text in the copy that is read from then
// on.
TEST_F(VirtualStoreTest, ARefusedWriteGoesToTheUsersCopyWhichKeepsTheOriginalAndIsReadFirst) {
  fs.files[marker] = "old;";
  fs.refusing = {program};
  EXPECT_EQ(store.Write(marker, fs.Append("new")), WriteResult::Written);
  EXPECT_EQ(fs.files[marker], "old;");
  EXPECT_EQ(fs.files[markerCopy], "old;new");
  EXPECT_EQ(store.Locate(marker), markerCopy);

  // Once the copy exists, writes go there without trying the original again.
  fs.journal.clear();
  EXPECT_EQ(store.Write(marker, fs.Append("+")), WriteResult::Written);
  EXPECT_EQ(fs.journal, (std::vector<std::string>{"write " + markerCopy}));
  EXPECT_EQ(fs.files[markerCopy], "old;new+");
}

TEST_F(VirtualStoreTest, OnlyRefusalsForRightsInTheRedirectedFoldersUseACopy) {
  struct Case {
    std::string path;
    WriteResult failure;
    bool copyWorks;
  };
  const Case cases[] = {
      {marker, WriteResult::Failed, true},                               // not for lack of rights
      {R"(C:\Users\ann\take.wav)", WriteResult::RefusedForRights, true}, // not a redirected folder
      {R"(\\server\share\X\X.qo)", WriteResult::RefusedForRights, true},
      {marker, WriteResult::RefusedForRights, false}, // the copy cannot be made
  };
  for (const auto &c : cases) {
    // New files and a new store for each case, so that a copy left by one could not be found by
    // the next.
    FakeFiles files;
    // Users and the server refuse as well, so every path in the table really meets a refusal. The
    // network path is even in a redirected folder, but has no drive and so no place in the store.
    files.refusing = {program, R"(C:\Users\)", R"(\\server\)"};
    files.failure = c.failure;
    files.copyWorks = c.copyWorks;
    VirtualStore s{kStore, {program, windows, R"(\\server\share\X\)"}, files};
    EXPECT_EQ(s.Write(c.path, files.Append("a")), c.failure) << c.path;
    EXPECT_TRUE(files.files.empty()) << c.path;
    EXPECT_EQ(s.Locate(c.path), c.path);
  }
}

TEST_F(VirtualStoreTest, ACopyThatRefusesInTurnReportsTheRefusal) {
  // The store refuses too, so the second write fails like the first. The journal must end there:
  // one try in place, one copy, one try on the copy, and no further round.
  fs.refusing = {windows, kStore + "\\"};
  const std::string list = windows + "Quenlow.ini";
  EXPECT_EQ(store.Write(list, fs.Append("a")), WriteResult::RefusedForRights);
  EXPECT_EQ(fs.journal, (std::vector<std::string>{
                            "write " + list, "copy " + list + " -> " + kStore + R"(\windows\Quenlow.ini)",
                            "write " + kStore + R"(\windows\Quenlow.ini)"}));
}

TEST(ProfileEncodingOf, FollowsTheByteOrderMark) {
  EXPECT_EQ(ProfileEncodingOf("\xFF\xFE[\0"), ProfileEncoding::Utf16Le);
  EXPECT_EQ(ProfileEncodingOf("\xEF\xBB\xBF[S]"), ProfileEncoding::Utf8);
  EXPECT_EQ(ProfileEncodingOf("[S]\r\n"), ProfileEncoding::Ansi);
  // One byte is half of the UTF-16 mark and proves nothing, so the file counts as ANSI.
  EXPECT_EQ(ProfileEncodingOf("\xFF"), ProfileEncoding::Ansi);
  EXPECT_EQ(ProfileEncodingOf(""), ProfileEncoding::Ansi);
}

// The row to notice is UTF-8 with letters of the ANSI code page: it must convert, though an ANSI
// file with the same letters need not. ASCII has the same bytes in both encodings, other letters
// do not.
TEST(MustBecomeUnicode, OnlyForLettersTheFileCannotHold) {
  using enum ProfileEncoding;
  using enum TextReach;
  const struct {
    ProfileEncoding encoding;
    TextReach reach;
    bool convert;
  } cases[] = {
      {Ansi, Ascii, false},    {Ansi, AnsiCodePage, false},    {Ansi, BeyondAnsiCodePage, true},
      {Utf16Le, Ascii, false}, {Utf16Le, AnsiCodePage, false}, {Utf16Le, BeyondAnsiCodePage, false},
      {Utf8, Ascii, false},    {Utf8, AnsiCodePage, true},     {Utf8, BeyondAnsiCodePage, true},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(MustBecomeUnicode(c.encoding, c.reach), c.convert)
        << static_cast<int>(c.encoding) << " " << static_cast<int>(c.reach);
  }
}

TEST(IsAsciiText, AnyByteAbove127IsNot) {
  EXPECT_TRUE(IsAsciiText(R"(C:\Program Files\X\ ~!)"));
  EXPECT_TRUE(IsAsciiText(""));
  EXPECT_FALSE(IsAsciiText("C:\\\xCE\x91\\"));
  // 0x80 is the first value past ASCII. Where char is signed it reads as -128, so a plain
  // comparison with 127 would let it through.
  EXPECT_FALSE(IsAsciiText("\x80"));
}

} // namespace
} // namespace tarvello
