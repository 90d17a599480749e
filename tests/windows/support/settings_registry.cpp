/*
 * Prepares and inspects the program's settings in the registry of the current user. SettingsPath
 * turns a section into a key path for the other functions, and OpenSettings opens it for reading.
 * StoreSetting throws on failure and StoredSetting falls back to a marker text, while the raw
 * functions keep type and bytes apart so that ReadString can tell a well-formed string from a
 * damaged one. WriteString goes through WriteRaw.
 */
#include "support/settings_registry.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace tarvello::testing {

std::wstring SettingsPath(const std::wstring &section) {
  // Section "Record" gives the settings key followed by \Record.
  return section.empty() ? kSettingsKey : kSettingsKey + L"\\" + section;
}

win32::UniqueKey OpenSettings(const std::wstring &section) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, SettingsPath(section).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return win32::UniqueKey();
  }
  return win32::UniqueKey(key);
}

// The result is ignored, so a key that does not exist is no error.
void ResetSettings() { RegDeleteTreeW(HKEY_CURRENT_USER, kSettingsKey.c_str()); }

void StoreSetting(const wchar_t *section, const wchar_t *name, const std::wstring &value) {
  HKEY created = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, SettingsPath(section).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                      nullptr, &created, nullptr) != ERROR_SUCCESS) {
    throw std::runtime_error("cannot create the settings section");
  }
  const win32::UniqueKey key(created);
  // The size is in bytes and counts the closing NUL: "0" is stored as 4 bytes.
  if (RegSetValueExW(key.Get(), name, 0, REG_SZ, reinterpret_cast<const BYTE *>(value.c_str()),
                     static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) != ERROR_SUCCESS) {
    throw std::runtime_error("cannot store a setting");
  }
}

std::wstring StoredSetting(const wchar_t *section, const wchar_t *name) {
  wchar_t value[1024] = {};
  DWORD size = sizeof value;
  if (RegGetValueW(HKEY_CURRENT_USER, SettingsPath(section).c_str(), name, RRF_RT_REG_SZ, nullptr, value,
                   &size) != ERROR_SUCCESS) {
    return L"<none>";
  }
  return value;
}

std::optional<RawValue> ReadRaw(const std::wstring &section, const std::wstring &name) {
  const win32::UniqueKey key = OpenSettings(section);
  if (!key) {
    return std::nullopt;
  }
  RawValue value;
  DWORD size = 0;
  // The first call passes no buffer and yields the size in bytes, which the second call then
  // fills.
  if (RegQueryValueExW(key.Get(), name.c_str(), nullptr, &value.type, nullptr, &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  value.data.resize(size);
  EXPECT_EQ(RegQueryValueExW(key.Get(), name.c_str(), nullptr, &value.type, value.data.data(), &size),
            ERROR_SUCCESS);
  // The second call writes back how many bytes it really stored.
  value.data.resize(size);
  return value;
}

void WriteRaw(const std::wstring &section, const std::wstring &name, DWORD type,
              const std::vector<BYTE> &data) {
  HKEY created = nullptr;
  // On failure this returns from WriteRaw before the key is wrapped or written.
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, SettingsPath(section).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &created, nullptr),
            ERROR_SUCCESS);
  const win32::UniqueKey key(created);
  ASSERT_EQ(RegSetValueExW(key.Get(), name.c_str(), 0, type, data.data(), static_cast<DWORD>(data.size())),
            ERROR_SUCCESS);
}

std::optional<std::string> ReadString(const std::wstring &section, const std::wstring &name) {
  const auto raw = ReadRaw(section, name);
  if (!raw) {
    return std::nullopt;
  }
  if (raw->type != REG_SZ) {
    return "<type " + std::to_string(raw->type) + ">";
  }
  // "0" stored properly has 4 bytes, so chars is 2, the last one is the NUL and the result keeps
  // 1. An odd byte count or no data counts as unterminated.
  const std::size_t chars = raw->data.size() / sizeof(wchar_t);
  if (raw->data.size() % sizeof(wchar_t) != 0 || chars == 0 ||
      reinterpret_cast<const wchar_t *>(raw->data.data())[chars - 1] != L'\0') {
    return "<unterminated>";
  }
  return win32::Narrow(std::wstring(reinterpret_cast<const wchar_t *>(raw->data.data()), chars - 1));
}

void WriteString(const std::wstring &section, const std::wstring &name, const std::string &text) {
  const std::wstring wide = win32::Widen(text);
  const auto *bytes = reinterpret_cast<const BYTE *>(wide.c_str());
  WriteRaw(section, name, REG_SZ, std::vector<BYTE>(bytes, bytes + (wide.size() + 1) * sizeof(wchar_t)));
}

std::optional<KeyContents> ReadContents(const std::wstring &section) {
  const RegistryKey key = OpenSettings(section);
  if (!key) {
    return std::nullopt;
  }
  // The names one enumeration gives, up to its first failure.
  const auto names = [](const auto &enumerate) {
    std::vector<std::wstring> found;
    for (DWORD i = 0;; ++i) {
      wchar_t name[256] = {};
      // The call overwrites length with the length of the name found, so it has to be reset to the
      // buffer's size for the next index.
      DWORD length = 256;
      if (enumerate(i, name, &length) != ERROR_SUCCESS) {
        return found;
      }
      found.emplace_back(name);
    }
  };
  KeyContents contents;
  contents.values = names([&](DWORD i, wchar_t *name, DWORD *length) {
    return RegEnumValueW(key.Get(), i, name, length, nullptr, nullptr, nullptr, nullptr);
  });
  contents.subkeys = names([&](DWORD i, wchar_t *name, DWORD *length) {
    return RegEnumKeyExW(key.Get(), i, name, length, nullptr, nullptr, nullptr, nullptr);
  });
  return contents;
}

} // namespace tarvello::testing
