#pragma once
// The settings store over the Windows registry.

#include "core/settings/settings_store.h"

#include <windows.h>

#include <string>

namespace tarvello::win32 {

// Every Open() opens the key with full access, creating it (non-volatile) when
// it is missing; the key it returns closes itself. Values are read as written by
// anyone; they are always written as REG_SZ with the terminating NUL.
class RegistrySettingsStore final : public settings::SettingsStore {
public:
  // "Software\Quenlow\Tarvello" under HKEY_CURRENT_USER.
  RegistrySettingsStore();
  // Any root and key path; the root is not owned.
  RegistrySettingsStore(HKEY root, std::string keyPath);

  [[nodiscard]] std::unique_ptr<settings::SettingsKey> Open() override;

private:
  HKEY root_;
  std::string keyPath_;
};

} // namespace tarvello::win32
