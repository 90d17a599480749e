/*
 * Builds log lines, decides when the log must rotate and hands notes to the installed sink; it
 * opens no file itself.
 */
#include "core/diag_log.h"

#include <atomic>
#include <cstdio>

namespace tarvello::diag {

namespace {

std::atomic<Sink> g_sink{nullptr};

void AppendOneLine(std::string &line, std::string_view text) {
  for (const char c : text) {
    line += (c == '\r' || c == '\n') ? ' ' : c;
  }
  // This trims the whole line, not just the added text: with an empty text, "error 5: " ends as
  // "error 5:".
  while (!line.empty() && line.back() == ' ') {
    line.pop_back();
  }
}

} // namespace

std::string LogLine(const LocalDateTime &time, std::string_view doing, unsigned long code,
                    std::string_view text) {
  char stamp[32] = {};
  // A stamp longer than the buffer (a year past 9999) is cut at its end.
  static_cast<void>(std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d  ", time.year,
                                  time.month, time.day, time.hour, time.minute, time.second));
  std::string line = stamp;
  AppendOneLine(line, doing);
  line += ": error " + std::to_string(code) + ": ";
  AppendOneLine(line, text);
  line += "\r\n";
  return line;
}

bool MustRotate(std::uint64_t logBytes, std::uint64_t lineBytes) {
  // An empty log takes even a line above the cap, and a log filled exactly to the cap does not
  // rotate.
  return logBytes > 0 && logBytes + lineBytes > kLogCapBytes;
}

void SetSink(Sink sink) { g_sink.store(sink); }

void Note(std::string_view doing, unsigned long code, std::string_view text) noexcept {
  // One load serves both test and call, so a concurrent SetSink cannot slip a null in between.
  if (const Sink sink = g_sink.load()) {
    sink(doing, code, text);
  }
}

} // namespace tarvello::diag
