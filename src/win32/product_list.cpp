#include "win32/product_list.h"

#include "win32/acl.h"
#include "win32/app_paths.h"
#include "win32/profile.h"
#include "win32/unicode.h"
#include "win32/virtual_store.h"

#include "win32/handles.h"

#include <windows.h>

#include <stdexcept>

namespace tarvello::win32 {

namespace {

SYSTEMTIME ToSystemTime(const LocalDateTime &when) {
  SYSTEMTIME time{};
  time.wYear = static_cast<WORD>(when.year);
  time.wMonth = static_cast<WORD>(when.month);
  time.wDay = static_cast<WORD>(when.day);
  time.wHour = static_cast<WORD>(when.hour);
  time.wMinute = static_cast<WORD>(when.minute);
  time.wSecond = static_cast<WORD>(when.second);
  // A round trip fills in the day of the week, which day-name formats need.
  FILETIME file{};
  if (SystemTimeToFileTime(&time, &file)) {
    FileTimeToSystemTime(&file, &time);
  }
  return time;
}

template <typename Format> std::string Formatted(Format format) {
  const int size = format(nullptr, 0);
  if (size <= 0) {
    return {};
  }
  std::wstring text(static_cast<std::size_t>(size), L'\0');
  const int written = format(text.data(), size);
  if (written <= 0) {
    return {};
  }
  text.resize(static_cast<std::size_t>(written - 1)); // without the terminating nul
  return Narrow(text);
}

std::runtime_error FileError(const char *what, const std::wstring &path) {
  return std::runtime_error(std::string(what) + " " + Narrow(path) + " (error " +
                            std::to_string(GetLastError()) + ")");
}

std::string ReadBytes(const UniqueFile &file, const std::wstring &path) {
  std::string bytes;
  char buffer[4096];
  DWORD read = 0;
  for (;;) {
    if (!ReadFile(file.Get(), buffer, sizeof buffer, &read, nullptr)) {
      throw FileError("cannot read", path);
    }
    if (read == 0) {
      return bytes;
    }
    bytes.append(buffer, read);
  }
}

} // namespace

LocalDateTime Win32RegionalClock::Now() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
}

std::string Win32RegionalClock::ShortDate(const LocalDateTime &when) {
  const SYSTEMTIME time = ToSystemTime(when);
  return Formatted([&](wchar_t *buffer, int size) {
    return GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &time, nullptr, buffer, size);
  });
}

std::string Win32RegionalClock::LongTime(const LocalDateTime &when) {
  const SYSTEMTIME time = ToSystemTime(when);
  return Formatted([&](wchar_t *buffer, int size) {
    return GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &time, nullptr, buffer, size);
  });
}

void RegisterProduct(const std::string &name, const std::string &version, const std::string &hint,
                     bool acceptUsername, bool acceptPassword, bool acceptFilename, bool listApplication) {
  Win32RegionalClock clock;
  Win32FileAccess files;
  const ProductEntry product{name,           version,        hint,           acceptUsername,
                             acceptPassword, acceptFilename, listApplication};
  tarvello::RegisterProduct(product, ProductListContext{Paths().programDir, Paths().windowsDir,
                                                        SystemProfile(), clock, ProgramMarker(), files});
}

namespace {

void UnregisterProductIn(const std::wstring &path, const std::string &name) {
  std::string bytes;
  std::string rest;
  {
    // No one else writes the list while it is read and rewritten.
    const UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
      if (GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_PATH_NOT_FOUND) {
        return; // no list: nothing to take out
      }
      throw FileError("cannot open", path);
    }
    bytes = ReadBytes(file, path);
    rest = ListWithoutProduct(bytes, name);
    if (rest == bytes) {
      return;
    }
    if (!IsBlankList(rest)) {
      DWORD written = 0;
      if (SetFilePointer(file.Get(), 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER ||
          !WriteFile(file.Get(), rest.data(), static_cast<DWORD>(rest.size()), &written, nullptr) ||
          written != rest.size() || !SetEndOfFile(file.Get())) {
        throw FileError("cannot write", path);
      }
      return;
    }
  }
  // Nothing but this product was listed: the file goes.
  if (!DeleteFileW(path.c_str())) {
    throw FileError("cannot remove", path);
  }
}

} // namespace

void UnregisterProduct(const std::string &name) {
  const std::string list = Paths().windowsDir + kProductListFile;
  UnregisterProductIn(Widen(list), name);
  // The running user's own copy, kept when the Windows folder refused their writes.
  if (const auto copy = ProgramFileStore().CopyOf(list)) {
    UnregisterProductIn(Widen(*copy), name);
  }
}

} // namespace tarvello::win32
