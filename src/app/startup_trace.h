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
