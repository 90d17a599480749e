#pragma once
// What the system's save dialog can take: it builds the full name of the file
// in a fixed buffer of kDialogPathLimit UTF-16 units, terminator included, and
// fails badly (Wine's dialog overruns it) on anything longer.

#include <cstddef>
#include <string_view>

namespace tarvello {

inline constexpr std::size_t kDialogPathLimit = 260;

// The number of UTF-16 units that the UTF-8 `text` takes.
std::size_t Utf16Length(std::string_view text);

// Whether the dialog can open in `folder` (environment variables already expanded):
// it appends a backslash and a wildcard to it in that buffer.
bool InitialFolderFits(std::string_view folder);

// Whether the name `typed` into the dialog while it shows `currentFolder` stays within
// the buffer once made absolute and given `extension` (with its dot, ".wav"). Nothing
// typed always fits: the dialog then does nothing.
bool TypedNameFits(std::string_view currentFolder, std::string_view typed, std::string_view extension);

} // namespace tarvello
