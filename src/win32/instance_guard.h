#pragma once

#include <string_view>

namespace tarvello::win32 {

// True when no other running program holds a semaphore of that name. The first
// caller keeps its semaphore for the rest of the run; the system removes it when
// the process ends.
bool IsFirstInstance(std::string_view name);

} // namespace tarvello::win32
