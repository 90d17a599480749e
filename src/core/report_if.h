#pragma once
// Checks of what cannot happen: a broken precondition, a state the rules never
// make. `ReportIf(condition)` is the condition's value, so a caller that can
// still refuse or go on safely reads
//
//   if (ReportIf(!saving)) {
//     return Refused;
//   }
//
// When the condition holds, the fault is reported: by default as one line in
// the diagnostic log ("A program fault at <file>:<line>", the condition as its
// text), and the program goes on; the test programs set a handler that fails
// the running test at the check's file and line, so that a broken assumption
// shows up in testing instead of as a wrong file later.

namespace tarvello::diag {

// What a failed check does: its condition as written, its file and line.
// Called on the thread of the check; it must not raise.
using FaultHandler = void (*)(const char *condition, const char *file, int line);

// Sets the handler; null restores the log line. Returns the one set before.
FaultHandler SetFaultHandler(FaultHandler handler) noexcept;

// Reports a failed check when `failed`; returns `failed`.
bool ReportFault(bool failed, const char *condition, const char *file, int line) noexcept;

// The source path from its "src/" or "tests/" folder on, as the log names it
// ("src/core/take/take_owner.cpp"); the path itself when it has neither.
const char *SourcePath(const char *file) noexcept;

} // namespace tarvello::diag

// A macro so that the check's own text, file and line reach the report.
#define ReportIf(condition)                                                                                  \
  ::tarvello::diag::ReportFault(static_cast<bool>(condition), #condition, __FILE__, __LINE__)
