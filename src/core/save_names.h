#pragma once
// What the system's save dialog can take: it builds the full name of the file
// in a fixed buffer of kDialogPathLimit UTF-16 units, terminator included, and
// fails badly (Wine's dialog overruns it) on anything longer.

#include <cstddef>
#include <string>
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

// The name the dialog offers for a file type: the name it gave last, which it
// gave for the type whose extension is `lastExtension`, ending in `extension`
// instead when it ended in that (any letter case; both with their dot). Any
// other name is offered as it is.
std::string NameForType(std::string_view lastName, std::string_view lastExtension,
                        std::string_view extension);

} // namespace tarvello
