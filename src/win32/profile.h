#pragma once
// The system's profile-string functions (wide versions). A file given without
// a folder lives in the Windows folder.

#include "core/profile.h"

namespace tarvello::win32 {

class Win32ProfileStore final : public ProfileStore {
public:
  std::string ReadString(const std::string &file, const std::string &section, const std::string &key,
                         const std::string &defaultValue) override;
  // Raises EIniFileException("Unable to write to " + file) when the system refuses.
  void WriteString(const std::string &file, const std::string &section, const std::string &key,
                   const std::string &value) override;
  void RemoveKey(const std::string &file, const std::string &section, const std::string &key) override;
  void RemoveSection(const std::string &file, const std::string &section) override;
};

// The one store the program uses.
Win32ProfileStore &SystemProfile();

} // namespace tarvello::win32
