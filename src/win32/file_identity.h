#pragma once
// Whether two names lead to one file on disk, whatever their letter case,
// short or long form, or way round through another folder.

#include <string>

namespace tarvello::win32 {

// True when the names are the same text, or both open and name one file
// (same volume and file index). A name that cannot be opened names no file.
bool SameFile(const std::string &a, const std::string &b);

} // namespace tarvello::win32
