/*
 * Ties the core's product list to the system's clock, regional formats and profile files. Dates go
 * through SYSTEMTIME to the system's own formatters and come back as UTF-8 text. Registering
 * builds the clock and file access it needs for that one call and leaves the writing to the core;
 * unregistering runs the core's removal over the shared list and the user's copy, and reports a
 * failure only at the end.
 */
#include "win32/product_list.h"

#include "win32/acl.h"
#include "win32/app_paths.h"
#include "win32/profile.h"
#include "win32/unicode.h"
#include "win32/virtual_store.h"

#include "core/errors.h"

#include <windows.h>

#include <optional>
#include <vector>

namespace tarvello::win32 {

namespace {

// A date the calendar does not have, such as 31 February, fails the conversion and is passed on
// with its fields as given; the formatters then refuse it.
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

// Calls `format` twice, first without a buffer to learn the size, then to fill one. Both counts
// include the terminating nul: "7/4/2025" reports 9 and is cut to 8 characters. A failure in
// either call gives an empty string.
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

void UnregisterProduct(const std::string &name) {
  const std::string list = Paths().windowsDir + kProductListFile;
  // The list in the Windows folder, and the running user's own copy, kept when
  // the Windows folder refused their writes: each is tried, whatever the other did.
  std::vector<std::string> files{list};
  if (const auto copy = ProgramFileStore().CopyOf(list)) {
    files.push_back(*copy);
  }
  // Holds one message: when both files fail, the second replaces the first. Whatever type was
  // caught, the caller sees an EIniFileException carrying its text.
  std::optional<std::string> failure;
  for (const std::string &file : files) {
    if (GetFileAttributesW(Widen(file).c_str()) == INVALID_FILE_ATTRIBUTES) {
      continue; // no list there: nothing to take out, and none is made
    }
    try {
      tarvello::UnregisterProduct(SystemProfile(), file, name);
    } catch (const std::exception &error) {
      failure = error.what();
    }
  }
  if (failure) {
    throw EIniFileException(*failure);
  }
}

} // namespace tarvello::win32
