/*
 * Runs LoadSettings and SaveSettings against the real registry under HKEY_CURRENT_USER and checks
 * what they leave there. Helpers write and read raw values without going through the store, so a
 * mistake it made alike in reading and writing would still show. The fixture removes the settings
 * key around each of its tests, which therefore start from no key at all. Later cases make
 * creating a key or writing a value fail, and the last one counts the process's handles to find
 * keys left open.
 */
#include "settings/fake_settings_target.h"
#include "support/settings_registry.h"
#include "win32/handles.h"
#include "win32/registry_settings.h"
#include "win32/unicode.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace tarvello {
namespace {

using settings::LoadSettings;
using settings::SaveSettings;
using win32::Narrow;
using win32::RegistrySettingsStore;
using win32::Widen;

using testing::kSettingsKey;
using testing::ReadRaw;
using testing::SettingsPath;
using Key = win32::UniqueKey;

using Target = settings::FakeSettingsTarget;

// Opens without creating, so an empty result can stand for an absent key; a failure of another
// kind gives the same empty result.
Key OpenExisting(const std::wstring &path) {
  HKEY raw = nullptr;
  return Key(RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &raw) == ERROR_SUCCESS ? raw
                                                                                                : nullptr);
}

// Checks that a value is REG_SZ holding exactly `text` and its terminating NUL.
void ExpectStoredText(const std::wstring &section, const std::wstring &name, const std::wstring &text) {
  const auto value = ReadRaw(section, name);
  ASSERT_TRUE(value) << Narrow(section) << "/" << Narrow(name);
  EXPECT_EQ(value->type, static_cast<DWORD>(REG_SZ)) << Narrow(name);
  // The NUL is part of the stored data: for L"4" the expected bytes are 34 00 00 00, two for the
  // digit and two for the terminator.
  std::wstring stored = text;
  stored.push_back(L'\0');
  const auto *begin = reinterpret_cast<const BYTE *>(stored.data());
  EXPECT_EQ(value->data, std::vector<BYTE>(begin, begin + stored.size() * sizeof(wchar_t)))
      << Narrow(section) << "/" << Narrow(name);
}

// The defaults, each stored as text.
void ExpectDefaultsStoredAsText() {
  ExpectStoredText(L"Record", L"Quality", L"4");
  ExpectStoredText(L"Record", L"Min", L"10");
  ExpectStoredText(L"Record", L"Sec", L"0");
  ExpectStoredText(L"Record", L"Show", L"1");
  ExpectStoredText(L"Volume", L"Show", L"1");
}

void PutRaw(const std::wstring &section, const std::wstring &name, DWORD type, const void *data, DWORD size) {
  const auto *bytes = static_cast<const BYTE *>(data);
  testing::WriteRaw(section, name, type, std::vector<BYTE>(bytes, bytes + size));
}

// The registry counts bytes, two for each wchar_t: L"12" takes 6 with its NUL and 4 without. The
// length comes from size(), so a NUL inside the text does not cut it short.
void PutText(const std::wstring &section, const std::wstring &name, DWORD type, const std::wstring &text,
             bool withNul = true) {
  PutRaw(section, name, type, text.c_str(), static_cast<DWORD>((text.size() + (withNul ? 1 : 0)) * 2));
}

struct KeyCounts {
  DWORD subkeys = 0, values = 0;
};
// Counts direct children only. A null handle fails the check here, so a missing section cannot
// pass for an empty one.
KeyCounts CountsOf(HKEY key) {
  KeyCounts c;
  EXPECT_EQ(RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &c.subkeys, nullptr, nullptr, &c.values, nullptr,
                             nullptr, nullptr, nullptr),
            ERROR_SUCCESS);
  return c;
}

// The key is removed before each test as well as after it, because a run broken off midway leaves
// its key behind. Tests sharing kSettingsKey must not run at the same time, as each would wipe the
// other's values.
class RegistrySettings : public ::testing::Test {
protected:
  void SetUp() override { RemoveKey(); }
  void TearDown() override { RemoveKey(); }
  static void RemoveKey() {
    const LONG result = RegDeleteTreeW(HKEY_CURRENT_USER, kSettingsKey.c_str());
    ASSERT_TRUE(result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND) << result;
    ASSERT_FALSE(OpenExisting(kSettingsKey));
  }

  RegistrySettingsStore store;
};

TEST_F(RegistrySettings, FirstLoadGivesDefaultsAndLeavesAnEmptyKey) {
  Target target;
  LoadSettings(store, target);
  EXPECT_EQ(target.Values(), settings::kDefaultsLoaded);
  const Key key = OpenExisting(kSettingsKey);
  ASSERT_TRUE(key);
  const KeyCounts counts = CountsOf(key.Get());
  EXPECT_EQ(counts.subkeys, 0u);
  EXPECT_EQ(counts.values, 0u);
}

// An empty last save path is left out rather than stored as empty text, hence four values under
// Record and not five.
TEST_F(RegistrySettings, SaveOfDefaultsWritesFiveStringsWithTheirNulAndNoPath) {
  Target target;
  LoadSettings(store, target);
  SaveSettings(store, target);
  ExpectDefaultsStoredAsText();
  EXPECT_FALSE(ReadRaw(L"Record", L"Path"));
  const Key key = OpenExisting(kSettingsKey);
  ASSERT_TRUE(key);
  EXPECT_EQ(CountsOf(key.Get()).subkeys, 2u);
  EXPECT_EQ(CountsOf(key.Get()).values, 0u);
  EXPECT_EQ(CountsOf(OpenExisting(SettingsPath(L"Record")).Get()).values, 4u);
  EXPECT_EQ(CountsOf(OpenExisting(SettingsPath(L"Volume")).Get()).values, 1u);
}

TEST_F(RegistrySettings, RoundTripsEverySettingThroughTheRegistry) {
  const std::wstring folder = L"C:\\Aufnahmen \u00dcbung\\\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac "
                              L"\u4e2d\u6587\\";
  Target saved;
  // Each number differs from its default (4, 10 and 0) and the two notices differ from each other,
  // so a value skipped or swapped on the way shows up.
  saved.itemIndex = 9;
  saved.minutesPosition = 0;
  saved.secondsPosition = 59;
  saved.showVolumeNotice = false;
  saved.showRecordNotice = true;
  saved.lastSavePath = Narrow(folder);
  SaveSettings(store, saved);
  ExpectStoredText(L"Record", L"Path", folder);
  ExpectStoredText(L"Volume", L"Show", L"0");

  Target loaded;
  LoadSettings(store, loaded);
  EXPECT_EQ(loaded.Values(), settings::LoadedAs(9, 0, 59, false, true, Narrow(folder)));

  // No saved file since: the stored folder stays.
  loaded.lastSavePath.clear();
  SaveSettings(store, loaded);
  ExpectStoredText(L"Record", L"Path", folder);
}

TEST_F(RegistrySettings, ReadsStringValuesAsOthersWroteThem) {
  PutText(L"Record", L"Quality", REG_EXPAND_SZ, L"7");
  PutText(L"Record", L"Min", REG_SZ, L"12", false); // no terminating NUL
  // The explicit length 3 keeps the NUL and the 9 in the data. Loading gives 3, so the text ends
  // at its first NUL.
  PutText(L"Record", L"Sec", REG_SZ,
          std::wstring(L"3\0"
                       L"9",
                       3));
  PutText(L"Volume", L"Show", REG_SZ, L"5");
  PutText(L"Record", L"Show", REG_SZ, L"0");
  // Loaded as it stands: the variable is not expanded, although the type marks it as expandable.
  PutText(L"Record", L"Path", REG_EXPAND_SZ, L"%TEMP%\\");
  Target target;
  LoadSettings(store, target);
  EXPECT_EQ(target.Values(), settings::LoadedAs(7, 12, 3, true, false, "%TEMP%\\"));
}

TEST_F(RegistrySettings, ValuesOfOtherTypesLoadAsDefaultsAndAreRewrittenAsText) {
  // Read as numbers, these would load as quality 2 and 30 minutes; the expected defaults are 4 and
  // 10.
  const DWORD two = 2, thirty = 30;
  const BYTE zero[] = {0};
  PutRaw(L"Record", L"Quality", REG_DWORD, &two, sizeof two);
  PutRaw(L"Record", L"Min", REG_DWORD, &thirty, sizeof thirty);
  PutRaw(L"Record", L"Sec", REG_DWORD, nullptr, 0); // no data: the empty text
  PutRaw(L"Volume", L"Show", REG_BINARY, zero, sizeof zero);
  PutRaw(L"Record", L"Show", REG_BINARY, zero, sizeof zero);
  PutRaw(L"Record", L"Path", REG_BINARY, "C:\\", 3);
  Target target;
  ASSERT_NO_THROW(LoadSettings(store, target));
  EXPECT_EQ(target.Values(), settings::kDefaultsLoaded);

  SaveSettings(store, target);
  ExpectDefaultsStoredAsText();
  // Nothing replaces the unreadable folder until a file is saved.
  EXPECT_EQ(ReadRaw(L"Record", L"Path")->type, static_cast<DWORD>(REG_BINARY));
}

TEST(RegistrySettingsKeyUnavailable, LoadGivesDefaultsAndSaveReportsIt) {
  // Two keys that cannot be opened or created: a root handle that is no key, and
  // a key name longer than the registry allows (255 characters).
  RegistrySettingsStore noRoot(reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x7ffe1230)),
                               std::string(settings::kSettingsKey));
  RegistrySettingsStore tooLong(HKEY_CURRENT_USER, "Software\\Quenlow\\" + std::string(300, 'T'));
  for (auto *store : {&noRoot, &tooLong}) {
    Target target;
    target.lastSavePath = "unset";
    ASSERT_NO_THROW(LoadSettings(*store, target));
    EXPECT_EQ(target.Values(), settings::kDefaultsLoaded);
    try {
      SaveSettings(*store, target);
      ADD_FAILURE() << "no error";
    } catch (const ERegistryException &e) {
      // The text is the same for both stores, so the message names the usual settings key even
      // where the store was made with the 300-letter name.
      EXPECT_STREQ(e.what(), "Failed to create key Software\\Quenlow\\Tarvello");
    }
  }
  EXPECT_FALSE(OpenExisting(L"Software\\Quenlow\\" + std::wstring(300, L'T')));
}

TEST_F(RegistrySettings, ASectionThatCannotBeCreatedStopsTheSave) {
  // A volatile settings key takes no non-volatile section below it.
  HKEY raw = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kSettingsKey.c_str(), 0, nullptr, REG_OPTION_VOLATILE,
                            KEY_ALL_ACCESS, nullptr, &raw, nullptr),
            ERROR_SUCCESS);
  const Key key(raw);
  Target target;
  LoadSettings(store, target);
  try {
    SaveSettings(store, target);
    ADD_FAILURE() << "no error";
  } catch (const ERegistryException &e) {
    // The settings key itself exists and can be opened, so the save gets past it and fails at its
    // first section: the message names Record, not the whole path.
    EXPECT_STREQ(e.what(), "Failed to create key Record");
  }
  EXPECT_EQ(CountsOf(key.Get()).subkeys, 0u);
}

TEST_F(RegistrySettings, AValueThatCannotBeSetIsReportedByName) {
  // The registry refuses value names beyond 16383 characters.
  const auto key = store.Open();
  ASSERT_TRUE(key);
  const std::string name(20000, 'n');
  try {
    key->Write("Record", name, "1");
    ADD_FAILURE() << "no error";
  } catch (const ERegistryException &e) {
    EXPECT_EQ(std::string(e.what()), "Failed to set data for '" + name + "'");
  }
  // The failed write leaves the open key usable for the next one.
  key->Write("Record", "Min", "5");
  ExpectStoredText(L"Record", L"Min", L"5");
}

// Wine's GetProcessHandleCount always answers 0; the system's handle list counts.
ULONG OpenHandleCount() {
  // Only processId is read, but the fields must keep the system's sizes and order: an entry takes
  // 24 bytes in a 64-bit program and 16 in a 32-bit one, and a wrong size would shift each later
  // entry.
  struct Entry {
    USHORT processId;
    USHORT creatorBackTraceIndex;
    UCHAR objectType;
    UCHAR attributes;
    USHORT handle;
    PVOID object;
    ULONG grantedAccess;
  };
  struct Table {
    ULONG count;
    Entry entries[1];
  };
  using Query = LONG(WINAPI *)(ULONG, PVOID, ULONG, PULONG);
  constexpr ULONG kSystemHandleInformation = 16;
  const auto query = reinterpret_cast<Query>(reinterpret_cast<void (*)()>(
      GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQuerySystemInformation")));
  if (query == nullptr) {
    ADD_FAILURE() << "no NtQuerySystemInformation";
    return 0;
  }
  std::vector<BYTE> buffer(1 << 16);
  ULONG needed = 0;
  LONG status = 0;
  // The list covers the whole system and may grow between two calls, so the buffer doubles from 64
  // KiB until it fits. Another status ends the loop and is checked after it.
  while ((status = query(kSystemHandleInformation, buffer.data(), static_cast<ULONG>(buffer.size()),
                         &needed)) == static_cast<LONG>(0xC0000004)) { // STATUS_INFO_LENGTH_MISMATCH
    buffer.resize(buffer.size() * 2);
  }
  EXPECT_EQ(status, 0);
  const auto *table = reinterpret_cast<const Table *>(buffer.data());
  ULONG own = 0;
  for (ULONG i = 0; i < table->count; ++i) {
    // An entry holds 16 bits of the process id, so the own id is cut to the same width: 70000 is
    // compared as 4464.
    own += table->entries[i].processId == static_cast<USHORT>(GetCurrentProcessId()) ? 1 : 0;
  }
  return own;
}

TEST_F(RegistrySettings, EveryLoadAndSaveClosesWhatItOpens) {
  const ULONG before = OpenHandleCount();
  // A count of 0 means the list could not be had, and comparing 0 with 0 below would prove
  // nothing.
  ASSERT_GT(before, 0u);
  Target target;
  for (int i = 0; i < 20; ++i) {
    LoadSettings(store, target);
    SaveSettings(store, target);
  }
  EXPECT_EQ(OpenHandleCount(), before);

  // The count does see a key left open.
  const auto open = store.Open();
  ASSERT_TRUE(open);
  EXPECT_EQ(OpenHandleCount(), before + 1);
}

} // namespace
} // namespace tarvello
