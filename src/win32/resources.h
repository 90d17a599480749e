#pragma once

#include <string>

namespace tarvello::win32 {

// Writes the program's resource `name` of type `type` (both looked up ignoring
// letter case) to `path`, replacing any file there. False when there is no such
// resource or the file cannot be created; any other failure raises.
// With `error`, the system's error code of a failure is left there (0 when there was none).
bool ExtractResourceToFile(const std::string &name, const std::string &type, const std::string &path,
                           unsigned long *error = nullptr);

} // namespace tarvello::win32
