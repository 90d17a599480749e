/*
 * Reads and writes at given offsets on open handles, and compares files by identity. SeekTo()
 * moves the handle's one file position, which WriteFields() and the reader from ReaderOf() also
 * move, so code that mixes them must seek again before its own WriteAll() or ReadAll().
 */
#include "win32/file_io.h"

#include "win32/handles.h"
#include "win32/unicode.h"

#include <windows.h>

#include <algorithm>
#include <optional>
#include <span>

namespace tarvello::win32 {

namespace {

std::optional<BY_HANDLE_FILE_INFORMATION> Identity(const std::string &path) {
  // No access asked: only the file's identity is read, so a file that another
  // program holds without sharing can still be told apart.
  const UniqueFile file(CreateFileW(Widen(path).c_str(), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  BY_HANDLE_FILE_INFORMATION info{};
  if (!file || !GetFileInformationByHandle(file.Get(), &info)) {
    return std::nullopt;
  }
  return info;
}

} // namespace

bool SameFile(const std::string &a, const std::string &b) {
  if (a == b) {
    return true;
  }
  const auto ia = Identity(a);
  const auto ib = Identity(b);
  // A file index is unique only within its volume, so the serial number is compared as well. Two
  // failed lookups do not count as equal.
  return ia && ib && ia->dwVolumeSerialNumber == ib->dwVolumeSerialNumber &&
         ia->nFileIndexHigh == ib->nFileIndexHigh && ia->nFileIndexLow == ib->nFileIndexLow;
}

bool SeekTo(HANDLE file, std::uint64_t offset) {
  LARGE_INTEGER at{};
  at.QuadPart = static_cast<LONGLONG>(offset);
  return SetFilePointerEx(file, at, nullptr, FILE_BEGIN) != 0;
}

bool WriteAll(HANDLE file, const void *bytes, DWORD count) {
  DWORD written = 0;
  return WriteFile(file, bytes, count, &written, nullptr) && written == count;
}

bool ReadAll(HANDLE file, void *bytes, DWORD count) {
  DWORD read = 0;
  // At the end of the file ReadFile succeeds with fewer bytes, so the count is checked too.
  return ReadFile(file, bytes, count, &read, nullptr) && read == count;
}

bool WriteFields(HANDLE file, const std::vector<wave::FieldWrite> &fields) {
  // Stops at the first failure; fields written before it stay in the file.
  return std::ranges::all_of(fields, [file](const wave::FieldWrite &field) {
    const auto bytes = field.Bytes();
    return SeekTo(file, field.offset) && WriteAll(file, bytes.data(), static_cast<DWORD>(bytes.size()));
  });
}

wave::ReadAt ReaderOf(HANDLE file) {
  return [file](std::uint64_t offset, std::span<std::uint8_t> into) -> std::size_t {
    DWORD got = 0;
    if (!SeekTo(file, offset) ||
        !ReadFile(file, into.data(), static_cast<DWORD>(into.size()), &got, nullptr)) {
      return 0;
    }
    // Near the end of the file this can be less than asked, and unlike in ReadAll() that is no
    // failure.
    return got;
  };
}

} // namespace tarvello::win32
