/*
 * Keeps settings as values in subkeys of one registry key. The store opens or creates that key and
 * hands it over in an object that owns the handle; each read, write or removal then opens the
 * section's subkey beneath it, with just the right it needs, and closes it on return. Reads answer
 * trouble with no value, while writes and removals throw.
 */
#include "win32/registry_settings.h"

#include "win32/handles.h"
#include "win32/unicode.h"

#include <cstring>
#include <vector>

namespace tarvello::win32 {

namespace {

// Stored types reach the core as the registry's raw numbers, so the core's constants must equal
// the system's; a mismatch stops the build.
static_assert(REG_SZ == settings::kTypeString && REG_EXPAND_SZ == settings::kTypeExpandString);

// String data becomes UTF-8 with its NULs kept (an odd last byte is no
// character); other data is passed on as it is.
settings::StoredValue ToStoredValue(DWORD type, const std::vector<BYTE> &bytes) {
  settings::StoredValue value;
  value.type = type;
  if (type == REG_SZ || type == REG_EXPAND_SZ) {
    // Seven bytes give three characters, and the copy below then takes six bytes.
    std::wstring text(bytes.size() / sizeof(wchar_t), L'\0');
    if (!text.empty()) {
      std::memcpy(text.data(), bytes.data(), text.size() * sizeof(wchar_t));
    }
    value.data = Narrow(text);
  } else {
    value.data.assign(bytes.begin(), bytes.end());
  }
  return value;
}

class RegistryKey final : public settings::SettingsKey {
public:
  explicit RegistryKey(UniqueKey key) : key_(std::move(key)) {}

  // NOLINTNEXTLINE(bugprone-easily-swappable-parameters): section, then name: the settings interface
  std::optional<settings::StoredValue> Read(std::string_view section, std::string_view name) override {
    UniqueKey sectionKey;
    if (RegOpenKeyExW(key_.Get(), Widen(section).c_str(), 0, KEY_QUERY_VALUE, OutParam(sectionKey)) !=
        ERROR_SUCCESS) {
      return std::nullopt;
    }
    const std::wstring valueName = Widen(name);
    // The value may grow between asking for its size and reading it; try again then.
    for (int attempt = 0; attempt < 3; ++attempt) {
      DWORD type = 0;
      DWORD size = 0;
      if (RegQueryValueExW(sectionKey.Get(), valueName.c_str(), nullptr, &type, nullptr, &size) !=
          ERROR_SUCCESS) {
        return std::nullopt;
      }
      std::vector<BYTE> bytes(size);
      const LONG result =
          RegQueryValueExW(sectionKey.Get(), valueName.c_str(), nullptr, &type, bytes.data(), &size);
      if (result == ERROR_SUCCESS) {
        // The second call sets the size really read. If the value shrank from 20 bytes to 12 in
        // between, the 8 left over would otherwise pass for NULs in the text.
        bytes.resize(size);
        return ToStoredValue(type, bytes);
      }
      // Only a value that outgrew its buffer is worth another round; any other error, such as the
      // value being deleted meanwhile, ends the read.
      if (result != ERROR_MORE_DATA) {
        return std::nullopt;
      }
    }
    return std::nullopt;
  }

  // NOLINTNEXTLINE(bugprone-easily-swappable-parameters): section, then name: the settings interface
  void Write(std::string_view section, std::string_view name, const std::string &text) override {
    UniqueKey sectionKey;
    // Opens the section's subkey or makes it, so the first write to a new section needs no earlier
    // step.
    if (RegCreateKeyExW(key_.Get(), Widen(section).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_SET_VALUE, nullptr, OutParam(sectionKey), nullptr) != ERROR_SUCCESS) {
      throw settings::CreateKeyError(section);
    }
    const std::wstring data = Widen(text);
    // The registry counts bytes, terminating NUL included: "on" is (2 + 1) * 2 = 6.
    const auto size = static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t));
    if (RegSetValueExW(sectionKey.Get(), Widen(name).c_str(), 0, REG_SZ,
                       reinterpret_cast<const BYTE *>(data.c_str()), size) != ERROR_SUCCESS) {
      throw settings::SetDataError(name);
    }
  }

  // A section or value already missing is what was asked for.
  // NOLINTNEXTLINE(bugprone-easily-swappable-parameters): section, then name: the settings interface
  void Remove(std::string_view section, std::string_view name) override {
    HKEY raw = nullptr;
    if (const LONG opened = RegOpenKeyExW(key_.Get(), Widen(section).c_str(), 0, KEY_SET_VALUE, &raw);
        opened != ERROR_SUCCESS) {
      // Only a missing section counts as done; a refused open still throws, since the value may be
      // there.
      if (opened == ERROR_FILE_NOT_FOUND) {
        return;
      }
      throw settings::SetDataError(name);
    }
    const UniqueKey sectionKey(raw);
    // Takes out the value alone; the section's subkey stays, even when empty.
    const LONG result = RegDeleteValueW(sectionKey.Get(), Widen(name).c_str());
    if (result != ERROR_SUCCESS && result != ERROR_FILE_NOT_FOUND) {
      throw settings::SetDataError(name);
    }
  }

private:
  UniqueKey key_;
};

} // namespace

RegistrySettingsStore::RegistrySettingsStore()
    : RegistrySettingsStore(HKEY_CURRENT_USER, std::string(settings::kSettingsKey)) {}

RegistrySettingsStore::RegistrySettingsStore(HKEY root, std::string keyPath)
    : root_(root), keyPath_(std::move(keyPath)) {}

// Failure comes back as a null pointer, not an exception, so callers must test the result.
std::unique_ptr<settings::SettingsKey> RegistrySettingsStore::Open() {
  UniqueKey key;
  if (RegCreateKeyExW(root_, Widen(keyPath_).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                      nullptr, OutParam(key), nullptr) != ERROR_SUCCESS) {
    return nullptr;
  }
  return std::make_unique<RegistryKey>(std::move(key));
}

} // namespace tarvello::win32
