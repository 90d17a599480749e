#pragma once
// The diagnostic log's file: %LOCALAPPDATA%\Tarvello\Tarvello.log, UTF-8, one
// line per event, capped with one older file kept ("Tarvello.old.log"). A log
// that cannot be written is skipped; writing it never raises.

#include <windows.h>

#include <string>
#include <string_view>

namespace tarvello::win32 {

// The folder of the program's own data for this user: %LOCALAPPDATA%\Tarvello,
// without a final backslash; "" when unknown.
std::string ProgramDataFolder();

// Makes the log the sink of diag::Note for the rest of the run.
void StartDiagnosticLog();

// The system's text for an error code, on one line; "" when it has none.
std::string SystemErrorText(DWORD code);

// Notes a failure with the system's code and its text.
void NoteError(std::string_view doing, DWORD code);

} // namespace tarvello::win32
