#pragma once
// The program's settings key under HKEY_CURRENT_USER, as the tests set it up
// before a run and read it afterwards.

#include "core/settings/settings_store.h"
#include "win32/handles.h"
#include "win32/unicode.h"

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace tarvello::testing {

// The key the program uses, "Software\Quenlow\Tarvello".
inline const std::wstring kSettingsKey = win32::Widen(settings::kSettingsKey);

// The settings key or one of its sections.
std::wstring SettingsPath(const std::wstring &section = L"");
// The settings key or a section opened for reading; empty when it is missing.
win32::UniqueKey OpenSettings(const std::wstring &section = L"");

// Removes the settings key with everything in it.
void ResetSettings();
// Stores a REG_SZ value in a section, creating what is missing; raises when it cannot.
void StoreSetting(const wchar_t *section, const wchar_t *name, const std::wstring &value);
// A section's REG_SZ value, or "<none>".
std::wstring StoredSetting(const wchar_t *section, const wchar_t *name);

// A value as stored: its type and its bytes.
struct RawValue {
  DWORD type = REG_NONE;
  std::vector<BYTE> data;
};
// A section's value as stored; nothing when it (or the section) is missing.
std::optional<RawValue> ReadRaw(const std::wstring &section, const std::wstring &name);
// Stores a value of any type, creating the section when it is missing (fails the test when it cannot).
void WriteRaw(const std::wstring &section, const std::wstring &name, DWORD type,
              const std::vector<BYTE> &data);

// A value's text when it is a proper REG_SZ: UTF-16 ending with its NUL.
// "<type N>" or "<unterminated>" otherwise, so that a mismatch shows why;
// nothing when it is missing.
std::optional<std::string> ReadString(const std::wstring &section, const std::wstring &name);
// Stores `text` as a REG_SZ (fails the test when it cannot).
void WriteString(const std::wstring &section, const std::wstring &name, const std::string &text);

// The names of a key's values and subkeys; nothing when the key is missing.
struct KeyContents {
  std::vector<std::wstring> values;
  std::vector<std::wstring> subkeys;
};
std::optional<KeyContents> ReadContents(const std::wstring &section = L"");

// The settings key or a section, open.
using RegistryKey = win32::UniqueKey;

} // namespace tarvello::testing
