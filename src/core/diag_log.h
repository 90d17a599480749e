#pragma once
// The diagnostic log: one line for each failure the user is told about and for
// each device or file error the program absorbs. Portable parts here (the line,
// the size rule, the one place that notes a line); the file itself is written
// by the system's side, which installs itself as the sink at start.

#include "core/local_time.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tarvello::diag {

// A log grows to this size; the line that would pass it first moves the log
// aside as the one older file kept.
inline constexpr std::uint64_t kLogCapBytes = std::uint64_t{1024} * 1024;

// "2026-12-16 03:04:05  <doing>: error <code>: <text>" with its line end; line
// breaks inside the texts become blanks, so that one event stays one line.
std::string LogLine(const LocalDateTime &time, std::string_view doing, unsigned long code,
                    std::string_view text);

// Whether a log of `logBytes` must be moved aside before `lineBytes` more are written.
bool MustRotate(std::uint64_t logBytes, std::uint64_t lineBytes);

// Where the lines go. The sink must take lines from any thread and never raise.
using Sink = void (*)(std::string_view doing, unsigned long code, std::string_view text);
void SetSink(Sink sink);

// Notes one failure: what was being done, the system's code (0 when there is
// none) and its text. Nothing when no sink is set.
void Note(std::string_view doing, unsigned long code, std::string_view text) noexcept;

} // namespace tarvello::diag
