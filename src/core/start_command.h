#pragma once
// What the program is asked to do when it starts. A plain start opens the
// recorder. The uninstallers start it once more with "/unregister", so that it
// takes away what it wrote on the machine outside the registry before its
// folder goes: its entries in the maker's shared product list, the install
// marker and a recording file that a crashed run left beside it.

#include <string_view>

namespace tarvello {

enum class StartCommand { Run, Unregister };

inline constexpr std::string_view kUnregisterSwitch = "/unregister";

// The command in a whole command line as the system gives it, the program's
// own path first (quoted or not). Only "/unregister", in any case of its
// letters and alone, unregisters; anything else is a plain start.
StartCommand StartCommandOf(std::string_view commandLine);

} // namespace tarvello
