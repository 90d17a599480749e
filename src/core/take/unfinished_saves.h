#pragma once
// The note of the save under way: it names the temporary file a save writes
// before that file is made, so that the next start removes what a killed save
// left. The note is a file on disk, so its text is read as untrusted: only
// full paths of our own temporary files are ever removed.

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace tarvello::take {

// The note holds one path, a few hundred bytes; what lies beyond this is not ours.
inline constexpr std::size_t kUnfinishedSavesNoteLimit = std::size_t{64} * 1024;

// "~tv", hexadecimal digits of each part, ".tmp", in `folder` (with its final backslash).
std::string TemporarySaveName(std::string_view folder, std::initializer_list<unsigned> parts);

// Whether the file name of `path` is one TemporarySaveName makes: "~tv", one or
// more hexadecimal digits, ".tmp" (any letter case).
bool IsOwnTemporaryName(std::string_view path);

// The note's text for the temporary file `temporary`.
std::string UnfinishedSavesNoteText(std::string_view temporary);

// The temporary files the note's text names, one a line (line ends "\r\n" or
// "\n"): every line that is a full path ("C:\..." or "\\server\...") without
// control characters and whose name is one of our temporary files. Anything
// else is not ours to remove and is passed over.
std::vector<std::string> NotedTemporaryFiles(std::string_view noteText);

} // namespace tarvello::take
