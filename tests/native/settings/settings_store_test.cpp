/*
 * Runs the loading and saving of settings against a store in memory and a fake target that write
 * to one shared log, so the order of reads, writes and sets can be checked across both sides.
 * Loading puts a default in place of whatever is absent, of the wrong type or out of range, and
 * does not fail; saving throws at the first error and keeps what was written before it. The input
 * device and the level meter have load and save functions of their own, which the general ones
 * leave alone.
 */
#include "core/settings/settings_store.h"
#include "settings/fake_settings_target.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>
#include <vector>

namespace tarvello::settings {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;
using namespace std::string_literals;

// Types other than text, used to plant values that loading must not take as text.
constexpr std::uint32_t kDword = 4;
constexpr std::uint32_t kBinary = 3;

using Log = std::vector<std::string>;
using ValueKey = std::pair<std::string, std::string>; // section, name

// A store in memory that logs every open, read, write and close into a log
// shared with the target, so the order of both sides can be checked together.
class FakeStore final : public SettingsStore {
public:
  // Keeps a reference, so the log has to outlive the store.
  explicit FakeStore(Log &log) : log_(log) {}

  bool keyExists = false;
  bool keyCannotOpen = false;
  std::set<std::string> sections;
  std::map<ValueKey, StoredValue> values;
  // Sections and value names listed in these two sets make Write throw, each at its own step.
  std::set<std::string> sectionsThatCannotBeCreated;
  std::set<std::string> valuesThatCannotBeSet;

  // Plants a value directly, without a log line, so that preparing a test does not disturb the
  // order it checks. A value already stored under the same section and name is replaced.
  void Put(const std::string &section, const std::string &name, StoredValue value) {
    keyExists = true;
    sections.insert(section);
    values[{section, name}] = std::move(value);
  }
  void PutText(const std::string &section, const std::string &name, const std::string &text) {
    Put(section, name, {kTypeString, text});
  }
  // Gives nullopt for a value that is not stored, so tests can tell absent from empty. A value of
  // another type fails the test, but its data is still returned.
  [[nodiscard]] std::optional<std::string> TextOf(const std::string &section, const std::string &name) const {
    const auto found = values.find({section, name});
    if (found == values.end()) {
      return std::nullopt;
    }
    EXPECT_EQ(found->second.type, kTypeString) << section << "/" << name;
    return found->second.data;
  }

  // The attempt is logged before it can fail, so a failed open leaves "open" in the log with no
  // "close" after it. A successful open creates the key, as the first load relies on.
  std::unique_ptr<SettingsKey> Open() override {
    log_.push_back("open");
    if (keyCannotOpen) {
      return nullptr;
    }
    keyExists = true;
    return std::make_unique<Key>(*this);
  }

private:
  class Key final : public SettingsKey {
  public:
    explicit Key(FakeStore &store) : store_(store) {}
    // The log line comes from the destructor, so "close" appears whenever the key is released,
    // also when an exception ends a save.
    ~Key() override { store_.log_.push_back("close"); }

    std::optional<StoredValue> Read(std::string_view section, std::string_view name) override {
      store_.log_.push_back("read " + std::string(section) + "/" + std::string(name));
      const auto found = store_.values.find({std::string(section), std::string(name)});
      if (found == store_.values.end()) {
        return std::nullopt;
      }
      return found->second;
    }
    void Write(std::string_view section, std::string_view name, const std::string &text) override {
      store_.log_.push_back("write " + std::string(section) + "/" + std::string(name) + "=" + text);
      // The attempt is already logged, but neither the section nor the value has been stored when
      // this throws.
      if (store_.sectionsThatCannotBeCreated.count(std::string(section)) != 0) {
        throw CreateKeyError(section);
      }
      store_.sections.insert(std::string(section));
      // By now the section exists, so a value that cannot be set leaves its section behind without
      // that value.
      if (store_.valuesThatCannotBeSet.count(std::string(name)) != 0) {
        throw SetDataError(name);
      }
      // Each write stores text, whatever type the value had before.
      store_.values[{std::string(section), std::string(name)}] = {kTypeString, text};
    }

  private:
    FakeStore &store_;
  };

  Log &log_;
};

using FakeTarget = FakeSettingsTarget;

class Settings : public ::testing::Test {
protected:
  // Has to be declared before the store and the target: members are built in this order, and both
  // take a reference to the log.
  Log log;
  FakeStore store{log};
  FakeTarget target{log};
};

TEST_F(Settings, FirstLoadWithoutKeyGivesDefaultsAndLeavesAnEmptyKey) {
  LoadSettings(store, target);
  EXPECT_EQ(target.Values(), kDefaultsLoaded);
  EXPECT_TRUE(store.keyExists);
  // Opening creates the key, but a load writes nothing into it, neither sections nor default
  // values.
  EXPECT_THAT(store.sections, IsEmpty());
  EXPECT_THAT(store.values, IsEmpty());
}

TEST_F(Settings, LoadReadsAndAppliesInItsFixedOrder) {
  store.PutText("Record", "Quality", "7");
  store.PutText("Record", "Min", "3");
  store.PutText("Record", "Sec", "45");
  store.PutText("Volume", "Show", "0");
  store.PutText("Record", "Show", "5");
  store.PutText("Record", "Path", "C:\\Takes\\");
  LoadSettings(store, target);
  // Minutes and seconds are both read before either is set, because they are judged as a pair. The
  // stored "5" for a switch arrives as 1, and the labels are refreshed last, once all values are
  // in place.
  EXPECT_THAT(log,
              ElementsAre("open", "read Record/Quality", "set Quality=7", "set Rgproperties=7",
                          "read Record/Min", "read Record/Sec", "set MaxMinutes=3", "set Udmin=3",
                          "set MaxSeconds=45", "set Udsec=45", "read Volume/Show", "set ShowVolumeNotice=0",
                          "read Record/Show", "set ShowRecordNotice=1", "read Record/Path",
                          "set LastSavePath=C:\\Takes\\", "ShowRecordSettings", "close"));
}

TEST_F(Settings, SwitchTextsLoadAsIntegersWithDefaultOn) {
  struct Case {
    std::string text;
    bool on;
  };
  // Text that is no number, empty or "x", falls back to on. "-0" is a number equal to zero, so it
  // switches off.
  const Case cases[] = {{"5", true}, {"0", false}, {"1", true}, {"", true}, {"x", true}, {"-0", false}};
  for (const auto &c : cases) {
    store.PutText("Volume", "Show", c.text);
    store.PutText("Record", "Show", c.text);
    LoadSettings(store, target);
    EXPECT_EQ(target.showVolumeNotice, c.on) << '"' << c.text << '"';
    EXPECT_EQ(target.showRecordNotice, c.on) << '"' << c.text << '"';
  }
}

TEST_F(Settings, ValuesThatAreNotTextLoadAsDefaultsWithoutError) {
  // A REG_DWORD 2 for the quality, binary data for a switch, a string with a NUL
  // inside for the minutes, an expandable string for the seconds, and an empty
  // binary value for the path.
  store.Put("Record", "Quality", {kDword, "\x02\0\0\0"s});
  // The text counts only up to the NUL, so the minutes load as 12 and the 99 is ignored.
  store.Put("Record", "Min",
            {kTypeString, "12\0"
                          "99"s});
  store.Put("Record", "Sec", {kTypeExpandString, "15"});
  store.Put("Volume", "Show", {kBinary, "\0"s});
  store.Put("Record", "Show", {kTypeString, "0"});
  store.Put("Record", "Path", {kBinary, ""});
  EXPECT_NO_THROW(LoadSettings(store, target));
  // Quality, the volume switch and the path fall back to 4, on and empty. The 12 and 15 are taken
  // from the string values, as is the record switch's "0".
  EXPECT_EQ(target.Values(), LoadedAs(4, 12, 15, true, false, ""));
}

TEST_F(Settings, StoredNumbersOutsideTheDialogsRangesLoadAsDefaults) {
  struct Case {
    const char *name;
    const char *text;
    std::int32_t loaded;
  };
  // 65566 is 65536 + 30, so cutting it to the dialog's 16 bits before the range check would pass
  // it as 30 seconds; it has to load as 0. A plus sign is accepted: "+30" gives 30.
  const Case cases[] = {
      {"Quality", "0", 0},     {"Quality", "9", 9},  {"Quality", "10", 4}, {"Quality", "-1", 4},
      {"Quality", "65540", 4}, {"Min", "1", 1},      {"Min", "60", 60},    {"Min", "61", 10},
      {"Min", "-1", 10},       {"Min", "32768", 10}, {"Min", "65536", 10}, {"Min", "-2147483648", 10},
      {"Sec", "0", 0},         {"Sec", "59", 59},    {"Sec", "60", 0},     {"Sec", "-30", 0},
      {"Sec", "65566", 0},     {"Quality", "", 4},   {"Min", "ten", 10},   {"Sec", "+30", 30},
  };
  for (const auto &c : cases) {
    // Only the value under test is stored, so its partner takes the default: "60" minutes goes
    // with 0 seconds and is allowed, and the seconds go with 10 minutes.
    store.values.clear();
    store.PutText("Record", c.name, c.text);
    LoadSettings(store, target);
    const std::string name = c.name;
    if (name == "Quality") {
      EXPECT_EQ(target.quality, c.loaded) << c.text;
      EXPECT_EQ(target.itemIndex, c.loaded) << c.text;
    } else if (name == "Min") {
      EXPECT_EQ(target.maxMinutes, c.loaded) << c.text;
      EXPECT_EQ(target.minutesPosition, c.loaded) << c.text;
    } else {
      EXPECT_EQ(target.maxSeconds, c.loaded) << c.text;
      EXPECT_EQ(target.secondsPosition, c.loaded) << c.text;
    }
  }
}

TEST_F(Settings, AMaximumTimeTheDialogCannotOfferLoadsAsTenMinutes) {
  struct Case {
    const char *minutes; // nullptr: not stored
    const char *seconds;
    std::int32_t loadedMinutes;
    std::int32_t loadedSeconds;
  };
  // Times from 0:30 to 60:00 are kept; 0:29 and 60:01 both load as 10:00. Each part is checked for
  // its own range first: in 0:60 the seconds become 0, and the resulting 0:00 is then too short.
  // With no minutes stored the default 10 joins the 29 seconds, and 10:29 stands.
  const Case cases[] = {
      {"0", "0", 10, 0},  {"0", "29", 10, 0},  {"0", nullptr, 10, 0}, {"0", "30", 0, 30},
      {"0", "59", 0, 59}, {"1", "0", 1, 0},    {"59", "59", 59, 59},  {"60", "0", 60, 0},
      {"60", "1", 10, 0}, {"60", "59", 10, 0}, {"0", "60", 10, 0},    {nullptr, "29", 10, 29},
  };
  for (const auto &c : cases) {
    store.values.clear();
    if (c.minutes != nullptr) {
      store.PutText("Record", "Min", c.minutes);
    }
    if (c.seconds != nullptr) {
      store.PutText("Record", "Sec", c.seconds);
    }
    LoadSettings(store, target);
    const std::string stored = std::string(c.minutes ? c.minutes : "-") + ":" + (c.seconds ? c.seconds : "-");
    EXPECT_EQ(target.maxMinutes, c.loadedMinutes) << stored;
    EXPECT_EQ(target.minutesPosition, c.loadedMinutes) << stored;
    EXPECT_EQ(target.maxSeconds, c.loadedSeconds) << stored;
    EXPECT_EQ(target.secondsPosition, c.loadedSeconds) << stored;
  }
}

TEST_F(Settings, AKeyThatCannotBeOpenedLoadsTheDefaults) {
  store.keyCannotOpen = true;
  EXPECT_NO_THROW(LoadSettings(store, target));
  EXPECT_EQ(target.Values(), kDefaultsLoaded);
  // No key was opened, so no "close" follows; the labels are still refreshed.
  EXPECT_EQ(log.back(), "ShowRecordSettings");
}

TEST_F(Settings, SaveWithDefaultsAndNoSavedFileWritesFiveValuesInOrder) {
  LoadSettings(store, target);
  // The load logs its own open and reads, which would otherwise precede the save's lines.
  log.clear();
  SaveSettings(store, target);
  EXPECT_THAT(log, ElementsAre("open", "write Record/Quality=4", "write Record/Min=10", "write Record/Sec=0",
                               "write Volume/Show=1", "write Record/Show=1", "close"));
  EXPECT_EQ(store.values.size(), 5u);
  EXPECT_EQ(store.TextOf("Record", "Quality"), "4");
  EXPECT_EQ(store.TextOf("Record", "Min"), "10");
  EXPECT_EQ(store.TextOf("Record", "Sec"), "0");
  EXPECT_EQ(store.TextOf("Record", "Show"), "1");
  EXPECT_EQ(store.TextOf("Volume", "Show"), "1");
  // With no folder to remember, the path is not written at all, rather than written as empty text.
  EXPECT_EQ(store.TextOf("Record", "Path"), std::nullopt);
}

TEST_F(Settings, SaveTakesQualityAndTimeFromTheDialogNotTheFields) {
  LoadSettings(store, target);
  // Playback stretched the fields to the longest time; the dialog keeps the choice.
  target.maxMinutes = 60;
  // The fields now say 60:59 and quality 1, while the dialog below says 25:30 and quality 8, so
  // the stored texts show which side was read.
  target.maxSeconds = 59;
  target.quality = 1;
  target.SetDialog(8, 25, 30);
  // The two notices and the path are saved from the fields, unlike quality and time.
  target.showVolumeNotice = false;
  target.showRecordNotice = true;
  target.lastSavePath = "D:\\Music\\";
  SaveSettings(store, target);
  EXPECT_EQ(store.TextOf("Record", "Quality"), "8");
  EXPECT_EQ(store.TextOf("Record", "Min"), "25");
  EXPECT_EQ(store.TextOf("Record", "Sec"), "30");
  EXPECT_EQ(store.TextOf("Volume", "Show"), "0");
  EXPECT_EQ(store.TextOf("Record", "Show"), "1");
  EXPECT_EQ(store.TextOf("Record", "Path"), "D:\\Music\\");
  EXPECT_EQ(log.back(), "close");

  // A fresh target starts with its never-set markers, so nothing can match merely because the
  // first target held it.
  FakeTarget reloaded(log);
  LoadSettings(store, reloaded);
  EXPECT_EQ(reloaded.Values(), LoadedAs(8, 25, 30, false, true, "D:\\Music\\"));
}

TEST_F(Settings, AStoredPathSurvivesASaveWithoutASavedFile) {
  store.PutText("Record", "Path", "C:\\Old\\");
  LoadSettings(store, target);
  // An empty path means that no file was saved in this run, and the save must not wipe the folder
  // stored earlier.
  target.lastSavePath = "";
  SaveSettings(store, target);
  EXPECT_EQ(store.TextOf("Record", "Path"), "C:\\Old\\");
  EXPECT_THAT(log, Not(Contains(StartsWith("write Record/Path"))));
}

TEST_F(Settings, SaveStopsAtTheFirstFailureKeepingEarlierWrites) {
  struct Case {
    const char *failingSection; // cannot be created
    const char *failingValue;   // cannot be set
    const char *message;
    std::size_t valuesWritten;
  };
  // The counts follow the order of writing: Quality, Min, Sec, the volume switch, the record
  // switch, Path. A failing Volume section therefore leaves three values, a failing Sec two and a
  // failing Path five.
  const Case cases[] = {
      {"Record", "", "Failed to create key Record", 0},
      {"Volume", "", "Failed to create key Volume", 3},
      {"", "Quality", "Failed to set data for 'Quality'", 0},
      {"", "Sec", "Failed to set data for 'Sec'", 2},
      {"", "Path", "Failed to set data for 'Path'", 5},
  };
  for (const auto &c : cases) {
    log.clear();
    // Values kept from the row before would spoil the count below.
    store.values.clear();
    store.sectionsThatCannotBeCreated = {c.failingSection};
    store.valuesThatCannotBeSet = {c.failingValue};
    target.SetDialog(2, 5, 15);
    target.lastSavePath = "C:\\Takes\\";
    // Caught by hand because the message is checked as well as the type; reaching the line after
    // the save means that nothing was thrown.
    try {
      SaveSettings(store, target);
      ADD_FAILURE() << "no error for " << c.message;
    } catch (const ERegistryException &e) {
      EXPECT_STREQ(e.what(), c.message);
    }
    EXPECT_EQ(store.values.size(), c.valuesWritten) << c.message;
    // The key is released while the exception leaves SaveSettings, so it is closed after a failed
    // save too.
    EXPECT_EQ(log.back(), "close") << c.message;
  }
}

TEST_F(Settings, SaveReportsAKeyThatCannotBeOpenedAndWritesNothing) {
  store.keyCannotOpen = true;
  target.SetDialog(4, 10, 0);
  try {
    SaveSettings(store, target);
    ADD_FAILURE() << "no error";
  } catch (const ERegistryException &e) {
    EXPECT_STREQ(e.what(), "Failed to create key Software\\Quenlow\\Tarvello");
  }
  // The save gives up at the failed open: no write is tried, and there is no key to close.
  EXPECT_THAT(log, ElementsAre("open"));
  EXPECT_THAT(store.values, IsEmpty());
}

TEST_F(Settings, WrongTypedValuesAreReplacedWithTextAtTheNextSave) {
  store.Put("Record", "Min", {kDword, "\x1e\0\0\0"s});
  store.Put("Record", "Show", {kBinary, "\x01"});
  LoadSettings(store, target);
  // The wrong types were loaded as the defaults 10 and on, and the save stores those as text over
  // the old values.
  SaveSettings(store, target);
  EXPECT_EQ(store.TextOf("Record", "Min"), "10");
  EXPECT_EQ(store.TextOf("Record", "Show"), "1");
}

TEST_F(Settings, TheChosenInputIsStoredByNameAndItsAbsenceIsTheDefault) {
  // With nothing stored the choice is empty text, which stands for the default input.
  EXPECT_EQ(LoadInputChoice(store), "");
  SaveInputChoice(store, "Monitor of Second");
  EXPECT_EQ(store.TextOf("Record", "Device"), "Monitor of Second");
  EXPECT_EQ(LoadInputChoice(store), "Monitor of Second");
  // Not read or written with the other settings.
  log.clear();
  // A general load and save, run only to show that neither touches the Device value.
  LoadSettings(store, target);
  target.SetDialog(4, 10, 0);
  SaveSettings(store, target);
  EXPECT_THAT(log, Not(Contains(StartsWith("read Record/Device"))));
  EXPECT_THAT(log, Not(Contains(StartsWith("write Record/Device"))));
  store.Put("Record", "Device", {kDword, "\x01\0\0\0"s});
  EXPECT_EQ(LoadInputChoice(store), "") << "a value that is no text";
  store.keyCannotOpen = true;
  // Loading hides a key that cannot be opened behind the default, while saving reports it, so a
  // choice that was not stored does not go unnoticed.
  EXPECT_EQ(LoadInputChoice(store), "");
  EXPECT_THROW(SaveInputChoice(store, "Headset"), ERegistryException);
}

TEST_F(Settings, TheLevelMeterIsOffUntilASwitchThatIsOnIsStored) {
  // Off is the default here, the opposite of the two notice switches.
  EXPECT_FALSE(LoadMeterChoice(store));
  SaveMeterChoice(store, true);
  EXPECT_EQ(store.TextOf("Record", "Meter"), "1");
  EXPECT_TRUE(LoadMeterChoice(store));
  SaveMeterChoice(store, false);
  EXPECT_EQ(store.TextOf("Record", "Meter"), "0");
  EXPECT_FALSE(LoadMeterChoice(store));
  struct Case {
    StoredValue stored;
    bool on;
  };
  // "5" is on, as for the notices, but text that is no number and a value that is not text both
  // fall back to off.
  for (const Case &c : {Case{{kTypeString, "5"}, true}, Case{{kTypeString, "x"}, false},
                        Case{{kTypeString, ""}, false}, Case{{kDword, "\x01\0\0\0"s}, false}}) {
    store.Put("Record", "Meter", c.stored);
    EXPECT_EQ(LoadMeterChoice(store), c.on) << c.stored.data;
  }
  // Not read or written with the other settings.
  log.clear();
  LoadSettings(store, target);
  SaveSettings(store, target);
  // The search is for the name anywhere in a line, so it covers reads and writes at once.
  EXPECT_THAT(log, Not(Contains(HasSubstr("Record/Meter"))));
  store.keyCannotOpen = true;
  // As with the input choice, a key that cannot be opened gives the default on loading and an
  // exception on saving.
  EXPECT_FALSE(LoadMeterChoice(store));
  EXPECT_THROW(SaveMeterChoice(store, true), ERegistryException);
}

} // namespace
} // namespace tarvello::settings
