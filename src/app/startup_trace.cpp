/*
 * Collects named time stamps in memory and appends them to a file as text in one go, so no file is
 * written between steps. Two separate traces, each a static made on first use and switched on by
 * its own environment variable, share the clock, the list and the append code. The start-up trace
 * writes once and then goes quiet, while the save trace empties its list and can fill again.
 */
#include "app/startup_trace.h"

#include "win32/handles.h"

#include <windows.h>

#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

namespace tarvello::app::startup_trace {

namespace {

struct Entry {
  // Only the pointer is kept, so the text must live until Write has run, as a string literal does.
  const char *name;
  ULONGLONG at; // 100 ns units, system time
};

ULONGLONG Ticks(const FILETIME &time) {
  return (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// The system time in 100 ns units, at the performance counter's resolution.
ULONGLONG Now() {
  // The base is taken once, on the first call; later stamps add counter ticks to it, so a change
  // of the system clock cannot distort the gaps.
  static const auto base = [] {
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    LARGE_INTEGER counter{}, frequency{};
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    return std::tuple{Ticks(now), counter.QuadPart, frequency.QuadPart};
  }();
  const auto [system, counterAtBase, frequency] = base;
  LARGE_INTEGER counter{};
  QueryPerformanceCounter(&counter);
  // Multiplying first keeps the fraction of a second: 25,000 ticks at 10,000,000 per second give
  // 25,000 units, or 2.5 ms.
  return system + static_cast<ULONGLONG>((counter.QuadPart - counterAtBase) * 10'000'000 / frequency);
}

struct Trace {
  std::wstring file;
  std::vector<Entry> entries;
  explicit Trace(const wchar_t *variable) {
    wchar_t name[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableW(variable, name, MAX_PATH);
    // Zero means unset or empty; a value too long for the buffer returns the size it needs, so
    // tracing stays off.
    if (length > 0 && length < MAX_PATH) {
      file = name;
      entries.reserve(32);
    }
  }

  // Notes that `name` has just ended, when tracing.
  void Note(const char *name) {
    if (!file.empty()) {
      entries.push_back({name, Now()});
    }
  }
};

Trace &TheTrace() {
  static Trace trace(L"TARVELLO_STARTUP_TRACE");
  return trace;
}

void Append(const std::wstring &file, const std::string &text) {
  const win32::UniqueFile out(CreateFileW(file.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                                          OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  DWORD written = 0;
  if (out) {
    WriteFile(out.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  }
}

} // namespace

void Step(const char *name) { TheTrace().Note(name); }

void Write() {
  Trace &trace = TheTrace();
  if (trace.file.empty()) {
    return;
  }
  FILETIME created{}, exited{}, kernel{}, user{};
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  ULONGLONG previous = Ticks(created);
  const ULONGLONG start = previous;
  std::string text;
  for (const Entry &entry : trace.entries) {
    char line[160];
    std::snprintf(line, sizeof line, "%-34s %8.1f ms %8.1f ms\r\n", entry.name,
                  static_cast<double>(entry.at - start) / 1e4,
                  static_cast<double>(entry.at - previous) / 1e4);
    text += line;
    previous = entry.at;
  }
  Append(trace.file, text);
  // An empty name turns off both Note and any later Write.
  trace.file.clear();
}

} // namespace tarvello::app::startup_trace

namespace tarvello::app::save_trace {

namespace {
startup_trace::Trace &TheTrace() {
  static startup_trace::Trace trace(L"TARVELLO_SAVE_TRACE");
  return trace;
}
} // namespace

void Step(const char *name) { TheTrace().Note(name); }

void Write() {
  auto &trace = TheTrace();
  if (trace.file.empty() || trace.entries.empty()) {
    return;
  }
  std::string text;
  for (const auto &entry : trace.entries) {
    text += std::string(entry.name) + " " + std::to_string(entry.at) + "\r\n";
  }
  startup_trace::Append(trace.file, text);
  // The file name stays, so the next save is traced too.
  trace.entries.clear();
}

} // namespace tarvello::app::save_trace
