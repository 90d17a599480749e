/*
 * Checks how a product enters itself in the shared list at a start, and what happens when that
 * fails. The fakes for the profile, files and clock all write to one journal, so a test can
 * compare the order of reads, writes and access changes as well as the stored values.
 * RegisterProduct reads the old entry, writes the new one and last of all sets access on the list.
 * An error on the way goes to the install marker, which shares the same fake profile.
 */
#include "core/errors.h"
#include "core/product_list.h"
#include "shared_library_fakes.h"

#include <gtest/gtest.h>

namespace tarvello {
namespace {

using namespace fakes;

// Reads and writes use this bare name, while access is set on the full path under kWindowsDir.
const std::string kIni = "Quenlow.ini";
const std::string kMarker = R"(C:\Tools\Tarvello\Tarvello.qo)";
const std::string kProgramDir = R"(C:\Tools\Tarvello\)";
const std::string kWindowsDir = R"(C:\Windows\)";

std::string Entry(const std::string &key, const std::string &value) {
  return WriteEntry(kIni, "Software.Tarvello", key, value);
}

class ProductList : public ::testing::Test {
protected:
  void Register() {
    RegisterProduct(product, ProductListContext{kProgramDir, kWindowsDir, profile, clock, marker, files});
  }

  // The four switches are, in order, AcceptUsername, AcceptPassword, AcceptFilename and
  // ListApplication.
  ProductEntry product{"Tarvello", "1.2.3", "Records sound from mic, line, or Internal", false, false,
                       false,      true};
  AccessValues values{true, true, kMarker, R"(C:\Tools\Tarvello\)"};
  // Members are built in the order they are declared, so the journal must come before the fakes
  // that log to it, and the marker after the values, profile and files it is given.
  Journal journal;
  FakeProfile profile{journal};
  FakeFiles files{journal};
  FakeClock clock{journal};
  InstallMarker marker{values, profile, files};
};

TEST_F(ProductList, AFirstStartWritesTheWholeEntryInOrder) {
  Register();
  // Both reads must come first, since the FilePath and LastRun they fetch are overwritten further
  // down. The clock is asked only after the AllSoftware entry, just before LastRun is written.
  EXPECT_EQ(journal, (Journal{
                         "read Quenlow.ini [Software.Tarvello] FilePath",
                         "read Quenlow.ini [Software.Tarvello] LastRun",
                         WriteEntry(kIni, "Software", "Tarvello", ""),
                         Entry("Version", "1.2.3"),
                         Entry("Hint", "Records sound from mic, line, or Internal"),
                         Entry("AcceptUsername", "0"),
                         Entry("AcceptPassword", "0"),
                         Entry("AcceptFilename", "0"),
                         Entry("ListApplication", "1"),
                         Entry("FilePath", kProgramDir),
                         WriteEntry(kIni, "AllSoftware", "Tarvello", ""),
                         "now",
                         Entry("LastRun", "9.3.2024 14-05-07"),
                         AccessEntry(R"(C:\Windows\Quenlow.ini)", AccessLevel::Modify),
                     }));
}

TEST_F(ProductList, AnUnlistedProductGoesUnderHiddenSoftwareWithItsSwitches) {
  // ListApplication is off here, which moves the first write from Software to HiddenSoftware. The
  // AllSoftware entry is written either way.
  product = {"Other", "2.0", "h", true, false, true, false};
  Register();
  EXPECT_EQ(Only(journal, "write"), (Journal{
                                        WriteEntry(kIni, "HiddenSoftware", "Other", ""),
                                        WriteEntry(kIni, "Software.Other", "Version", "2.0"),
                                        WriteEntry(kIni, "Software.Other", "Hint", "h"),
                                        WriteEntry(kIni, "Software.Other", "AcceptUsername", "1"),
                                        WriteEntry(kIni, "Software.Other", "AcceptPassword", "0"),
                                        WriteEntry(kIni, "Software.Other", "AcceptFilename", "1"),
                                        WriteEntry(kIni, "Software.Other", "ListApplication", "0"),
                                        WriteEntry(kIni, "Software.Other", "FilePath", kProgramDir),
                                        WriteEntry(kIni, "AllSoftware", "Other", ""),
                                        WriteEntry(kIni, "Software.Other", "LastRun", "9.3.2024 14-05-07"),
                                    }));
}

TEST_F(ProductList, TheOldPathIsWrittenOnlyWhenTheFolderReallyChanged) {
  struct Case {
    const char *storedPath; // nullptr: none
    const char *storedRun;  // nullptr: none
    bool oldPathWritten;
  };
  // The folders are compared as text without regard to the case of A to Z, so a missing trailing
  // backslash already counts as a change. No stored path, or an empty one, means there is no old
  // folder to note. An old path without a stored run still gets its OldPathDate, left empty.
  const Case cases[] = {
      {nullptr, nullptr, false},
      {nullptr, "1.1.2020 10-00-00", false},
      {"", "1.1.2020 10-00-00", false},
      {R"(C:\Tools\Tarvello\)", "1.1.2020 10-00-00", false},
      {R"(c:\TOOLS\tarvello\)", "1.1.2020 10-00-00", false},
      {R"(C:\Old Place\)", "1.1.2020 10-00-00", true},
      {R"(C:\Tools\Tarvello)", "1.1.2020 10-00-00", true},
      {R"(C:\Old Place\)", nullptr, true},
  };
  for (const auto &c : cases) {
    // Fresh fakes for each row, because a path stored by one row would otherwise be found by the
    // next.
    Journal log;
    FakeProfile stored(log);
    FakeFiles disk(log);
    FakeClock now(log);
    InstallMarker markerFile(values, stored, disk);
    if (c.storedPath != nullptr) {
      stored.Set(kIni, "Software.Tarvello", "FilePath", c.storedPath);
    }
    if (c.storedRun != nullptr) {
      stored.Set(kIni, "Software.Tarvello", "LastRun", c.storedRun);
    }
    RegisterProduct(product, ProductListContext{kProgramDir, kWindowsDir, stored, now, markerFile, disk});

    const Journal writes = Only(log, "write");
    // Stops the test before writes[8] could reach past the end.
    ASSERT_GE(writes.size(), 10u);
    EXPECT_EQ(writes[8], WriteEntry(kIni, "AllSoftware", "Tarvello", ""));
    if (c.oldPathWritten) {
      // Without an old path there are ten writes, with LastRun at index 9. OldPath and OldPathDate
      // go in between AllSoftware and LastRun, which makes twelve and moves LastRun to index 11.
      ASSERT_EQ(writes.size(), 12u) << c.storedPath;
      EXPECT_EQ(writes[9], Entry("OldPath", c.storedPath));
      EXPECT_EQ(writes[10], Entry("OldPathDate", c.storedRun ? c.storedRun : ""));
    } else {
      EXPECT_EQ(writes.size(), 10u) << (c.storedPath ? c.storedPath : "(none)");
    }
    EXPECT_EQ(writes.back(), Entry("LastRun", "9.3.2024 14-05-07"));
  }
}

TEST_F(ProductList, OnlyAToZCountAsTheSameLetter) {
  const std::string program = "C:\\\xC3\x89t\xC3\xA9\\";                         // "Été"
  profile.Set(kIni, "Software.Tarvello", "FilePath", "c:\\\xC3\xA9t\xC3\xA9\\"); // "été"
  RegisterProduct(product, ProductListContext{program, kWindowsDir, profile, clock, marker, files});
  // The drive letters C and c match, but the first letters of the folder differ in a byte outside
  // A to Z, so the folder counts as changed and OldPath is written once.
  EXPECT_EQ(Only(journal, "write " + kIni + " [Software.Tarvello] OldPath=").size(), 1u);
}

TEST(LastRun, TheTimeIsLeftOutOnlyAtExactlyMidnight) {
  struct Case {
    LocalDateTime when;
    const char *expected;
  };
  // Day and month carry no leading zero, while hours, minutes and seconds have two digits. One
  // second past midnight is enough to bring the time back.
  const Case cases[] = {
      {{2024, 12, 31, 0, 0, 0}, "31.12.2024"},
      {{2024, 12, 31, 0, 0, 1}, "31.12.2024 00-00-01"},
      {{2024, 12, 31, 0, 1, 0}, "31.12.2024 00-01-00"},
      {{2024, 12, 31, 1, 0, 0}, "31.12.2024 01-00-00"},
      {{2024, 12, 31, 23, 59, 59}, "31.12.2024 23-59-59"},
      {{2025, 1, 1, 12, 0, 0}, "1.1.2025 12-00-00"},
  };
  Journal unused;
  FakeClock clock(unused);
  for (const auto &c : cases) {
    EXPECT_EQ(LastRunText(c.when, clock), c.expected);
  }
}

TEST_F(ProductList, AStartAtMidnightWritesTheDateAlone) {
  clock.now = {2024, 2, 29, 0, 0, 0};
  Register();
  EXPECT_EQ(Only(journal, "write").back(), Entry("LastRun", "29.2.2024"));
}

TEST_F(ProductList, AFailureEndsTheEntryIsNotedInTheMarkerAndTheListIsStillOpened) {
  // Refused at the first write, and in the middle (after Version and Hint).
  for (const int allowed : {0, 3}) {
    // Only the journal is emptied between the rounds; the profile keeps its entries. The first
    // round stores nothing in the list, so the Hint looked up at the end comes from the second.
    journal.clear();
    // The limit is kept for each file, so the marker in the same profile can still be written
    // after the list refuses.
    profile.writesAllowed[kIni] = allowed;
    EXPECT_NO_THROW(Register());

    Journal expected;
    const Journal full = {WriteEntry(kIni, "Software", "Tarvello", ""), Entry("Version", "1.2.3"),
                          Entry("Hint", "Records sound from mic, line, or Internal")};
    // With 3 writes allowed, the section entry, Version and Hint go through and AcceptUsername is
    // the one refused. A refused write leaves no line in the journal.
    expected.insert(expected.end(), full.begin(), full.begin() + allowed);
    expected.insert(expected.end(), {WriteEntry(kMarker, "Quenlow.Data", "Flag", "0"),
                                     WriteEntry(kMarker, "Quenlow.Data", "Path", values.markerDir),
                                     WriteEntry(kMarker, "Quenlow.LastError", "Description",
                                                "Unable to write to Quenlow.ini"),
                                     WriteEntry(kMarker, "Quenlow.LastError", "AccessLevel", "1"),
                                     AccessEntry(kMarker, AccessLevel::Modify),
                                     AccessEntry(R"(C:\Windows\Quenlow.ini)", AccessLevel::Modify)});
    Journal seen;
    for (const auto &entry : journal) {
      // Drops the reads and the clock line, leaving what changed something.
      if (entry.starts_with("write") || entry.starts_with("access")) {
        seen.push_back(entry);
      }
    }
    EXPECT_EQ(seen, expected) << allowed;
  }
  // What was written before the failure stays.
  ASSERT_NE(profile.Get(kIni, "Software.Tarvello", "Hint"), nullptr);
  EXPECT_EQ(profile.Get(kIni, "Software.Tarvello", "FilePath"), nullptr);
}

TEST_F(ProductList, AnyErrorOnTheWayIsNotedWithItsMessage) {
  // The clock is asked after all other entries are written, so only LastRun is missing from the
  // list. The marker gets the text of the error itself, not a fixed one.
  clock.fails = true;
  Register();
  ASSERT_NE(profile.Get(kMarker, "Quenlow.LastError", "Description"), nullptr);
  EXPECT_EQ(*profile.Get(kMarker, "Quenlow.LastError", "Description"), "the clock is broken");
  EXPECT_EQ(profile.Get(kIni, "Software.Tarvello", "LastRun"), nullptr);
  EXPECT_EQ(Only(journal, "access").back(), AccessEntry(R"(C:\Windows\Quenlow.ini)", AccessLevel::Modify));
}

TEST_F(ProductList, WhenTheMarkerCannotBeWrittenEitherItsErrorLeavesAndTheListIsNotOpened) {
  profile.writesAllowed[kIni] = 0;
  // Noting the first failure now fails as well. The marker's error replaces the list's and leaves
  // RegisterProduct before either access change is made.
  profile.writesAllowed[kMarker] = 0;
  try {
    Register();
    ADD_FAILURE() << "no error";
  } catch (const EIniFileException &error) {
    EXPECT_EQ(std::string(error.what()), "Unable to write to " + kMarker);
  }
  EXPECT_TRUE(Only(journal, "access").empty());
}

} // namespace
} // namespace tarvello
