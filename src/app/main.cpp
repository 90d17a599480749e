#include "app/startup.h"

#include <windows.h>

#include <cstdlib>
#include <exception> // declares the runtime's terminate handler before it is defined below

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) { return tarvello::app::RunProgram(instance); }

// An exception that escapes everything ends the program. The C++ runtime's own
// handler for that first writes the exception's type, demangled, to the
// standard error stream, which a windowed program does not have; its demangler
// is 45 KB of the program. Ending the same way without it:
namespace __gnu_cxx { // NOLINT(cert-dcl58-cpp): the runtime's handler is replaced by its own name
// NOLINTNEXTLINE(bugprone-reserved-identifier): that name is the runtime's, which the link resolves to this
void __verbose_terminate_handler() { std::abort(); }
} // namespace __gnu_cxx
