#pragma once
// The program's settings key under HKEY_CURRENT_USER, as the tests set it up
// before a run and read it afterwards.

#include <string>

namespace tarvello::testing {

inline constexpr wchar_t kSettingsKey[] = L"Software\\Quenlow\\Tarvello";

// Removes the settings key with everything in it.
void ResetSettings();
// Stores a REG_SZ value in a section, creating what is missing; raises when it cannot.
void StoreSetting(const wchar_t *section, const wchar_t *name, const std::wstring &value);
// A section's REG_SZ value, or "<none>".
std::wstring StoredSetting(const wchar_t *section, const wchar_t *name);

} // namespace tarvello::testing
