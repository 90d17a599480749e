/*
 * Checks the marker file that records whether the program's folder has been set up: its name, what
 * is written to it, when it counts as valid and when the access fixup is due. The fakes stand in
 * for the ini store and the file system and note what is done to them in one shared Journal, so
 * comparing the journal checks the calls and their order together. A marker is valid when its file
 * exists, its Flag is on and its Path matches the folder; recording an error turns the Flag off,
 * and a fixup turns it on again.
 */
#include "core/errors.h"
#include "core/marker.h"
#include "shared_library_fakes.h"

#include <gtest/gtest.h>

namespace tarvello {
namespace {

using namespace fakes;

const std::string kMarker = R"(C:\Program Files\Tarvello\Tarvello.qo)";
const std::string kDir = R"(C:\Program Files\Tarvello\)";

TEST(MarkerNames, FileAndFolderComeFromTheModulePath) {
  struct Case {
    const char *module;
    const char *file;
    const char *dir;
  };
  // Only a dot in the last part of the path starts an extension, so the one in my.tools is left
  // alone and rec.v2.exe loses just .exe. A bare drive, as in C:Tarvello.exe, gives the folder
  // C:\, and an empty path stays empty.
  const Case cases[] = {
      {R"(C:\Program Files\Tarvello\Tarvello.exe)", R"(C:\Program Files\Tarvello\Tarvello.qo)",
       R"(C:\Program Files\Tarvello\)"},
      {R"(C:\PROGRA~1\TARVEL~1\TARVEL~1.EXE)", R"(C:\PROGRA~1\TARVEL~1\TARVEL~1.qo)",
       R"(C:\PROGRA~1\TARVEL~1\)"},
      {R"(C:\Tools\Tarvello)", R"(C:\Tools\Tarvello.qo)", R"(C:\Tools\)"},
      {R"(C:\my.tools\Tarvello)", R"(C:\my.tools\Tarvello.qo)", R"(C:\my.tools\)"},
      {R"(C:\Tools\rec.v2.exe)", R"(C:\Tools\rec.v2.qo)", R"(C:\Tools\)"},
      {R"(C:Tarvello.exe)", R"(C:Tarvello.qo)", R"(C:\)"},
      {R"(\\server\share\Tarvello.exe)", R"(\\server\share\Tarvello.qo)", R"(\\server\share\)"},
      {"Tarvello.exe", "Tarvello.qo", ""},
      {"", "", ""},
  };
  for (const auto &c : cases) {
    const std::string file = MarkerFileFor(c.module);
    EXPECT_EQ(file, c.file) << c.module;
    EXPECT_EQ(MarkerDirFor(file), c.dir) << c.module;
  }
}

class Marker : public ::testing::Test {
protected:
  // The order matters: the fakes need the journal, and the marker needs the values and both fakes.
  // Tests change the values after the marker is built and expect it to follow.
  AccessValues values{true, true, kMarker, kDir};
  Journal journal;
  FakeProfile profile{journal};
  FakeFiles files{journal};
  InstallMarker marker{values, profile, files};
};

TEST_F(Marker, MarkInstalledWritesFlagAndPathThenOpensTheMarker) {
  EXPECT_TRUE(marker.MarkInstalled());
  // Whole journals are compared, so a missing, extra or reordered call fails the test.
  EXPECT_EQ(journal, (Journal{WriteEntry(kMarker, "Quenlow.Data", "Flag", "1"),
                              WriteEntry(kMarker, "Quenlow.Data", "Path", kDir),
                              AccessEntry(kMarker, AccessLevel::Modify)}));
}

TEST_F(Marker, RecordLastErrorAlsoWritesTheErrorAndTheAccessLevel) {
  for (const bool administrator : {true, false}) {
    journal.clear();
    values.isAdministrator = administrator;
    EXPECT_TRUE(marker.RecordLastError("Unable to write to Quenlow.ini"));
    EXPECT_EQ(
        journal,
        (Journal{WriteEntry(kMarker, "Quenlow.Data", "Flag", "0"),
                 WriteEntry(kMarker, "Quenlow.Data", "Path", kDir),
                 WriteEntry(kMarker, "Quenlow.LastError", "Description", "Unable to write to Quenlow.ini"),
                 WriteEntry(kMarker, "Quenlow.LastError", "AccessLevel", administrator ? "1" : "0"),
                 AccessEntry(kMarker, AccessLevel::Modify)}));
  }
}

TEST_F(Marker, WithoutAMarkerFileNothingIsWritten) {
  // With an empty marker path each call returns false before it touches the store or the disk, as
  // the empty journal shows.
  values.markerFile.clear();
  values.markerDir.clear();
  EXPECT_FALSE(marker.MarkInstalled());
  EXPECT_FALSE(marker.RecordLastError("x"));
  EXPECT_FALSE(marker.IsMarkerValid());
  EXPECT_TRUE(journal.empty());
}

TEST_F(Marker, ARefusedWriteRaisesWithTheMarkersPathAndSkipsTheAccess) {
  // Refused at the first write, and after Flag and Path were written.
  for (const int allowed : {0, 2}) {
    journal.clear();
    // The fake lets this many writes to the file through and then refuses, so 2 stops at the
    // error's Description.
    profile.writesAllowed[kMarker] = allowed;
    try {
      marker.RecordLastError("Unable to create Resource C:\\x");
      ADD_FAILURE() << "no error";
    } catch (const EIniFileException &error) {
      // The exception names the marker file, not the error that was being recorded.
      EXPECT_EQ(std::string(error.what()), "Unable to write to " + kMarker);
    }
    // A refused write is not journaled, so the size equals the writes let through. What was
    // written before the refusal is not taken back.
    EXPECT_EQ(journal.size(), static_cast<std::size_t>(allowed));
    EXPECT_TRUE(Only(journal, "access").empty());
  }
}

TEST_F(Marker, IsMarkerDirComparesTheFolderPartFoldingOnlyAToZ) {
  struct Case {
    const char *path;
    bool expected;
  };
  // What counts is the text up to the last backslash, so a file in the folder matches too. Short
  // names are not expanded: PROGRA~1 is simply different text.
  const Case cases[] = {
      {R"(C:\Program Files\Tarvello\)", true},
      {R"(c:\PROGRAM FILES\tarvello\)", true},
      {R"(C:\Program Files\Tarvello\Tarvello.qo)", true},
      {R"(C:\Program Files\Tarvello)", false}, // names a file in C:\Program Files
      {R"(C:\Program Files\Tarvello2\)", false},
      {R"(C:\PROGRA~1\Tarvello\)", false},
      {"", false},
      {"Tarvello", false},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(marker.IsMarkerDir(c.path), c.expected) << c.path;
  }

  // In UTF-8 É is C3 89 and é is C3 A9. Folding touches only ASCII letters, so MUSIQUE matches
  // Musique but é does not match É.
  values.markerDir = "C:\\Musique\\\xC3\x89t\xC3\xA9\\"; // "Été"
  EXPECT_TRUE(marker.IsMarkerDir("c:\\MUSIQUE\\\xC3\x89t\xC3\xA9\\"));
  EXPECT_FALSE(marker.IsMarkerDir("C:\\Musique\\\xC3\xA9t\xC3\xA9\\")); // "été"

  // A folder that is only a drive.
  values.markerDir = "C:\\";
  // A drive without a backslash is taken as its root, so "c:" matches C:\.
  EXPECT_TRUE(marker.IsMarkerDir("c:"));
  EXPECT_TRUE(marker.IsMarkerDir("c:\\Tarvello.qo"));
}

TEST_F(Marker, ValidityNeedsTheFileAnOnFlagAndAMatchingPath) {
  struct Case {
    bool exists;
    const char *flag; // nullptr: missing
    const char *path; // nullptr: missing
    bool expected;
  };
  // The flag must be a whole number other than zero: 2, -1 and 01 are on, while 1x, an empty text
  // and 99999999999, too large for 32 bits, are off. A path without its last backslash names the
  // parent folder and does not match.
  const Case cases[] = {
      {true, "1", R"(C:\Program Files\Tarvello\)", true},
      {true, "1", R"(C:\PROGRAM FILES\TARVELLO\)", true},
      {true, "2", R"(C:\Program Files\Tarvello\)", true},
      {true, "-1", R"(C:\Program Files\Tarvello\)", true},
      {true, "01", R"(C:\Program Files\Tarvello\)", true},
      {false, "1", R"(C:\Program Files\Tarvello\)", false},
      {true, "0", R"(C:\Program Files\Tarvello\)", false},
      {true, "", R"(C:\Program Files\Tarvello\)", false},
      {true, "yes", R"(C:\Program Files\Tarvello\)", false},
      {true, "1x", R"(C:\Program Files\Tarvello\)", false},
      {true, "99999999999", R"(C:\Program Files\Tarvello\)", false},
      {true, nullptr, R"(C:\Program Files\Tarvello\)", false},
      {true, "1", R"(C:\Program Files\Tarvello)", false},
      {true, "1", "", false},
      {true, "1", nullptr, false},
      {true, "1", R"(D:\Elsewhere\)", false},
  };
  for (const auto &c : cases) {
    // Each case gets its own journal and fakes, so no value from the case before can make a
    // missing one look present.
    Journal scratch;
    FakeProfile stored(scratch);
    FakeFiles disk(scratch);
    if (c.exists) {
      disk.existing.insert(kMarker);
    }
    if (c.flag != nullptr) {
      stored.Set(kMarker, "Quenlow.Data", "Flag", c.flag);
    }
    if (c.path != nullptr) {
      stored.Set(kMarker, "Quenlow.Data", "Path", c.path);
    }
    InstallMarker subject(values, stored, disk);
    EXPECT_EQ(subject.IsMarkerValid(), c.expected)
        << c.exists << " " << (c.flag ? c.flag : "(none)") << " " << (c.path ? c.path : "(none)");
    // Asking whether the marker is valid must not change it.
    EXPECT_TRUE(Only(scratch, "write").empty());
  }
}

TEST_F(Marker, TheFixupIsNeededOnlyOnNtForAnAdministratorWithoutAValidMarker) {
  struct Case {
    bool nt;
    bool administrator;
    bool valid;
    bool expected;
  };
  const Case cases[] = {
      {true, true, false, true},   {true, true, true, false},    {false, true, false, false},
      {true, false, false, false}, {false, false, false, false},
  };
  for (const auto &c : cases) {
    journal.clear();
    values.isWindowsNT = c.nt;
    values.isAdministrator = c.administrator;
    // Values stored by the valid case stay in the profile, but without the file they count for
    // nothing, so later cases start without a valid marker.
    files.existing.clear();
    if (c.valid) {
      files.existing.insert(kMarker);
      profile.Set(kMarker, "Quenlow.Data", "Flag", "1");
      profile.Set(kMarker, "Quenlow.Data", "Path", kDir);
    }
    EXPECT_EQ(marker.NeedsAccessFixup(), c.expected) << c.nt << c.administrator << c.valid;
    // The marker is looked at only when both values hold.
    EXPECT_EQ(journal.empty(), !(c.nt && c.administrator)) << c.nt << c.administrator << c.valid;
  }
}

TEST_F(Marker, TheFixupOpensTheProgramThenMarksTheFolderWhateverTheOpeningGave) {
  profile.Set(kMarker, "Quenlow.LastError", "Description", "Unable to write to Quenlow.ini");
  profile.Set(kMarker, "Quenlow.LastError", "AccessLevel", "1");
  for (const bool opens : {true, false}) {
    journal.clear();
    files.openSucceeds = opens;
    // The result tells only whether the program could be opened; the folder is marked either way.
    EXPECT_EQ(marker.FixupProgramAccess("Tarvello.exe"), opens);
    EXPECT_EQ(journal, (Journal{AccessEntry(kDir + "Tarvello.exe", AccessLevel::ReadAndExecute),
                                WriteEntry(kMarker, "Quenlow.Data", "Flag", "1"),
                                WriteEntry(kMarker, "Quenlow.Data", "Path", kDir),
                                AccessEntry(kMarker, AccessLevel::Modify)}));
    // A fixup leaves the last error in place. The pointer is asserted first because the next line
    // dereferences it.
    ASSERT_NE(profile.Get(kMarker, "Quenlow.LastError", "Description"), nullptr);
    EXPECT_EQ(*profile.Get(kMarker, "Quenlow.LastError", "Description"), "Unable to write to Quenlow.ini");
  }
}

TEST_F(Marker, ARefusedMarkAfterTheOpeningRaises) {
  profile.writesAllowed[kMarker] = 0;
  EXPECT_THROW(marker.FixupProgramAccess("Tarvello.exe"), EIniFileException);
  // The program was already opened when the write failed, and that one step remains in the
  // journal.
  EXPECT_EQ(journal, (Journal{AccessEntry(kDir + "Tarvello.exe", AccessLevel::ReadAndExecute)}));
}

TEST_F(Marker, StatesFollowTheWritesAndTheFolder) {
  EXPECT_TRUE(marker.NeedsAccessFixup()); // no marker file
  marker.FixupProgramAccess("Tarvello.exe");
  // The test adds the file by hand, because writing to the fake profile does not make it exist in
  // the fake files.
  files.existing.insert(kMarker);
  EXPECT_FALSE(marker.NeedsAccessFixup()); // valid

  marker.RecordLastError("Unable to create Resource C:\\x");
  EXPECT_TRUE(marker.NeedsAccessFixup()); // error recorded
  marker.FixupProgramAccess("Tarvello.exe");
  EXPECT_FALSE(marker.NeedsAccessFixup());

  // The same marker seen from another folder.
  AccessValues moved{true, true, R"(D:\Moved\Tarvello.qo)", R"(D:\Moved\)"};
  // The copied marker is on, but its Path still names the old folder, so the fixup is due until it
  // writes the new one.
  profile.Set(moved.markerFile, "Quenlow.Data", "Flag", "1");
  profile.Set(moved.markerFile, "Quenlow.Data", "Path", kDir);
  files.existing.insert(moved.markerFile);
  // It shares the profile and files with the first marker, but has its own values.
  InstallMarker there(moved, profile, files);
  EXPECT_TRUE(there.NeedsAccessFixup());
  there.FixupProgramAccess("Tarvello.exe");
  EXPECT_EQ(*profile.Get(moved.markerFile, "Quenlow.Data", "Path"), R"(D:\Moved\)");
  EXPECT_FALSE(there.NeedsAccessFixup());
}

} // namespace
} // namespace tarvello
