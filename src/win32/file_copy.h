#pragma once
// Copying a file onto a name so that the name never shows half a copy.

#include <string>

namespace tarvello::win32 {

// Copies `source` to `target`, replacing a file of that name. The copy is made
// in a temporary file in the target's folder and takes the target's name only
// once complete: on any failure `target` is as it was and no temporary file stays.
bool CopyReplacing(const std::string &source, const std::string &target);

} // namespace tarvello::win32
