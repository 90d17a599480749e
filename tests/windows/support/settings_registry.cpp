#include "support/settings_registry.h"

#include <windows.h>

#include <stdexcept>

namespace tarvello::testing {

namespace {
std::wstring SectionPath(const wchar_t *section) { return std::wstring(kSettingsKey) + L"\\" + section; }
} // namespace

void ResetSettings() { RegDeleteTreeW(HKEY_CURRENT_USER, kSettingsKey); }

void StoreSetting(const wchar_t *section, const wchar_t *name, const std::wstring &value) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, SectionPath(section).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                      &key, nullptr) != ERROR_SUCCESS) {
    throw std::runtime_error("cannot create the settings section");
  }
  const LSTATUS stored = RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE *>(value.c_str()),
                                        static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(key);
  if (stored != ERROR_SUCCESS) {
    throw std::runtime_error("cannot store a setting");
  }
}

std::wstring StoredSetting(const wchar_t *section, const wchar_t *name) {
  wchar_t value[1024] = {};
  DWORD size = sizeof value;
  if (RegGetValueW(HKEY_CURRENT_USER, SectionPath(section).c_str(), name, RRF_RT_REG_SZ, nullptr, value,
                   &size) != ERROR_SUCCESS) {
    return L"<none>";
  }
  return value;
}

} // namespace tarvello::testing
