#pragma once

#include <windows.h>

namespace tarvello::app {

// The whole run of the program; the process exit code.
int RunProgram(HINSTANCE instance);

} // namespace tarvello::app
