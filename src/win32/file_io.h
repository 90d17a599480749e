#pragma once
// Small steps on open files and file names shared by the recording file's
// owner and the wave device.

#include "core/wave/wave_file.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tarvello::win32 {

// True when the names are the same text, or both open and name one file
// (same volume and file index), whatever their letter case, short or long
// form. A name that cannot be opened names no file.
bool SameFile(const std::string &a, const std::string &b);

bool SeekTo(HANDLE file, std::uint64_t offset);
// Whole counts only: a short write or read is a failure.
bool WriteAll(HANDLE file, const void *bytes, DWORD count);
bool ReadAll(HANDLE file, void *bytes, DWORD count);
// Writes each field at its offset; false at the first that fails.
bool WriteFields(HANDLE file, const std::vector<wave::FieldWrite> &fields);
// Reads at an offset for the WAVE rules; 0 bytes when the read fails. The
// handle must outlive the reader.
wave::ReadAt ReaderOf(HANDLE file);

} // namespace tarvello::win32
