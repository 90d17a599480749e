#include "win32/profile.h"

#include "core/errors.h"
#include "win32/unicode.h"

#include <windows.h>

#include <vector>

namespace tarvello::win32 {

std::string Win32ProfileStore::ReadString(const std::string &file, const std::string &section,
                                          const std::string &key, const std::string &defaultValue) {
  const std::wstring wideFile = Widen(file);
  const std::wstring wideSection = Widen(section);
  const std::wstring wideKey = Widen(key);
  const std::wstring wideDefault = Widen(defaultValue);
  // The call reports a cut value as size - 1 characters: grow until it fits.
  std::vector<wchar_t> buffer(256);
  for (;;) {
    const DWORD length =
        GetPrivateProfileStringW(wideSection.c_str(), wideKey.c_str(), wideDefault.c_str(), buffer.data(),
                                 static_cast<DWORD>(buffer.size()), wideFile.c_str());
    if (length + 1 < buffer.size()) {
      return Narrow(std::wstring_view(buffer.data(), length));
    }
    buffer.resize(buffer.size() * 2);
  }
}

void Win32ProfileStore::WriteString(const std::string &file, const std::string &section,
                                    const std::string &key, const std::string &value) {
  if (!WritePrivateProfileStringW(Widen(section).c_str(), Widen(key).c_str(), Widen(value).c_str(),
                                  Widen(file).c_str())) {
    throw EIniFileException(UnableToWriteMessage(file));
  }
}

Win32ProfileStore &SystemProfile() {
  static Win32ProfileStore store;
  return store;
}

} // namespace tarvello::win32
