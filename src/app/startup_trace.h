#pragma once
// Where start-up time goes: when the environment variable
// TARVELLO_STARTUP_TRACE names a file, each step's end is noted and the list is
// written there once the main window shows. Otherwise each call costs a test.

namespace tarvello::app::startup_trace {

// Notes that the step `name` has just ended.
void Step(const char *name);

// Writes the steps noted so far (milliseconds since the process was created,
// and since the previous step), then stops noting.
void Write();

} // namespace tarvello::app::startup_trace

// Where a save's time goes: when TARVELLO_SAVE_TRACE names a file, each step of
// a save is noted with its system time, and the steps of each save are
// appended there as "<step> <system time in 100 ns units>" once it is done.
namespace tarvello::app::save_trace {

void Step(const char *name);
void Write();

} // namespace tarvello::app::save_trace
