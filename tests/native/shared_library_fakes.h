/*
 * Replaces the profile store, the file-access calls and the clock with in-memory versions that a
 * test arranges and then inspects. Each fake keeps a reference to a journal the test owns, so the
 * journal must outlive the fakes, and handing the same one to several gives a single ordered list
 * of calls. Their answers come from public fields and, for the profile, from a map filled by Set
 * and by earlier writes. Failures are switched on through the public fields as well.
 */
#pragma once
// Fakes of the profile functions, the file-access calls and the regional clock
// that note every call in one journal, so tests see the order across them.

#include "core/errors.h"
#include "core/marker.h"
#include "core/product_list.h"
#include "core/profile.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace tarvello::fakes {

using Journal = std::vector<std::string>;

// WriteString journals its entry through this same function, so a test can name an expected write
// without repeating the format.
inline std::string WriteEntry(const std::string &file, const std::string &section, const std::string &key,
                              const std::string &value) {
  return "write " + file + " [" + section + "] " + key + "=" + value;
}

inline std::string AccessEntry(const std::string &path, AccessLevel level) {
  return "access " + path + (level == AccessLevel::Modify ? " modify" : " read+execute");
}

class FakeProfile final : public ProfileStore {
public:
  explicit FakeProfile(Journal &journal) : journal_(journal) {}

  // A key stored with empty text gives that empty text; the default is for an absent key. The
  // lookup uses find, so reading adds no entry to the map.
  std::string ReadString(const std::string &file, const std::string &section, const std::string &key,
                         const std::string &defaultValue) override {
    journal_.push_back("read " + file + " [" + section + "] " + key);
    const auto found = values_.find({file, section, key});
    return found == values_.end() ? defaultValue : found->second;
  }

  void WriteString(const std::string &file, const std::string &section, const std::string &key,
                   const std::string &value) override {
    // Counted before anything is noted or stored, so a refused write throws and leaves neither a
    // journal entry nor a changed value.
    CountWrite(file);
    journal_.push_back(WriteEntry(file, section, key, value));
    values_[{file, section, key}] = value;
  }

  void RemoveKey(const std::string &file, const std::string &section, const std::string &key) override {
    CountWrite(file);
    journal_.push_back("remove " + file + " [" + section + "] " + key);
    values_.erase({file, section, key});
  }

  // Counts as one write however many keys go, and is journalled even when the section holds none.
  // File and section must match exactly, including case.
  void RemoveSection(const std::string &file, const std::string &section) override {
    CountWrite(file);
    journal_.push_back("remove " + file + " [" + section + "]");
    std::erase_if(values_, [&](const auto &entry) {
      return std::get<0>(entry.first) == file && std::get<1>(entry.first) == section;
    });
  }

  // Puts a value in place with no journal entry and no charge against writesAllowed, for what is
  // stored before the test acts.
  void Set(const std::string &file, const std::string &section, const std::string &key,
           const std::string &value) {
    values_[{file, section, key}] = value;
  }
  // Null when the key is absent. The pointer leads into the map, so it is valid until that entry
  // is removed, and a later write to the key changes what it shows.
  [[nodiscard]] const std::string *Get(const std::string &file, const std::string &section,
                                       const std::string &key) const {
    const auto found = values_.find({file, section, key});
    return found == values_.end() ? nullptr : &found->second;
  }

  // Files whose writes are refused after the given number of successful ones.
  std::map<std::string, int> writesAllowed;

private:
  void CountWrite(const std::string &file) {
    // With a limit of 2, two changes bring it down to 0 and the third throws. Removals draw on the
    // same count as writes, and a file without an entry has no limit.
    if (const auto limit = writesAllowed.find(file); limit != writesAllowed.end()) {
      if (limit->second == 0) {
        throw EIniFileException(UnableToWriteMessage(file));
      }
      --limit->second;
    }
  }

  Journal &journal_;
  std::map<std::tuple<std::string, std::string, std::string>, std::string> values_;
};

class FakeFiles final : public FileAccessSystem {
public:
  explicit FakeFiles(Journal &journal) : journal_(journal) {}

  bool OpenFileAccess(const std::string &path, AccessLevel level) override {
    // Noted before the answer is given, so a failed opening leaves the same entry as a successful
    // one.
    journal_.push_back(AccessEntry(path, level));
    return openSucceeds;
  }
  bool FileExists(const std::string &path) override {
    journal_.push_back("exists " + path);
    return existing.contains(path);
  }

  bool openSucceeds = true;
  std::set<std::string> existing;

private:
  Journal &journal_;
};

// Formats dates as d.m.yyyy and times as hh-mm-ss, so tests see which is which.
class FakeClock final : public RegionalClock {
public:
  explicit FakeClock(Journal &journal) : journal_(journal) {}

  LocalDateTime Now() override {
    // Noted before the throw, so a failed reading of the clock still shows in the journal.
    journal_.push_back("now");
    if (fails) {
      throw std::runtime_error("the clock is broken");
    }
    return now;
  }
  std::string ShortDate(const LocalDateTime &when) override {
    return std::to_string(when.day) + "." + std::to_string(when.month) + "." + std::to_string(when.year);
  }
  std::string LongTime(const LocalDateTime &when) override {
    return Two(when.hour) + "-" + Two(when.minute) + "-" + Two(when.second);
  }

  LocalDateTime now{2024, 3, 9, 14, 5, 7};
  bool fails = false;

private:
  // Pads to two digits: 5 gives "05" and 14 gives "14".
  static std::string Two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }
  Journal &journal_;
};

// Only the entries that start with `prefix`.
inline Journal Only(const Journal &journal, const std::string &prefix) {
  Journal kept;
  for (const auto &entry : journal) {
    if (entry.starts_with(prefix)) {
      kept.push_back(entry);
    }
  }
  return kept;
}

} // namespace tarvello::fakes
