/*
 * Decides whether a file is read and written at its own path or at the user's copy. CopyOf maps a
 * path in one of the folders to its copy, and Locate and Write both prefer a copy that exists, so
 * a read finds what was last written.
 */
#include "core/virtual_store.h"

#include "core/paths.h"

namespace tarvello {

namespace {
bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
} // namespace

std::optional<std::string> VirtualStorePath(std::string_view path, std::string_view storeRoot) {
  if (path.size() < 4 || !IsAsciiLetter(path[0]) || path[1] != ':' || path[2] != '\\' || storeRoot.empty()) {
    return std::nullopt;
  }
  return std::string(storeRoot) + std::string(path.substr(2));
}

bool IsInsideFolder(std::string_view path, std::string_view folder) {
  // The folder's final backslash keeps C:\App2\x out of C:\App\, and the folder's own path does
  // not count as inside.
  return !folder.empty() && folder.back() == '\\' && path.size() > folder.size() &&
         SameTextAscii(path.substr(0, folder.size()), folder);
}

std::optional<std::string> VirtualStore::CopyOf(std::string_view path) const {
  for (const auto &folder : folders_) {
    if (IsInsideFolder(path, folder)) {
      return VirtualStorePath(path, storeRoot_);
    }
  }
  return std::nullopt;
}

std::string VirtualStore::Locate(const std::string &path) {
  const auto copy = CopyOf(path);
  return copy && files_.Exists(*copy) ? *copy : path;
}

WriteResult VirtualStore::Write(const std::string &path,
                                const std::function<WriteResult(const std::string &)> &write) {
  const auto copy = CopyOf(path);
  if (copy && files_.Exists(*copy)) {
    return write(*copy);
  }
  const WriteResult result = write(path);
  // Only a refusal for rights leads to a copy. If the copy cannot be prepared, the caller gets the
  // first refusal back.
  if (result != WriteResult::RefusedForRights || !copy || !files_.PrepareCopy(path, *copy)) {
    return result;
  }
  return write(*copy);
}

} // namespace tarvello
