#pragma once
// The user's own copy of files in folders that only administrators may write:
// a write that the system refuses for lack of rights goes to the same path under
// the user's VirtualStore folder, and reads look there first. Other programs of
// the maker that run under the system's own redirection find the same files.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvello {

// The user's copy of `path` under `storeRoot` (the VirtualStore folder, no final
// backslash): the path without its drive colon, so C:\A\b.x becomes
// <storeRoot>\A\b.x. Nothing for a path that is not absolute on a drive letter.
std::optional<std::string> VirtualStorePath(std::string_view path, std::string_view storeRoot);

// Whether `path` lies inside `folder` (a folder path with its final backslash),
// comparing the letters A to Z without regard to case. An empty folder holds nothing.
bool IsInsideFolder(std::string_view path, std::string_view folder);

enum class WriteResult {
  Written,
  RefusedForRights, // access denied or write-protected: the user's copy may serve
  Failed,
};

// What the store needs of the file system.
class VirtualStoreFiles {
public:
  virtual ~VirtualStoreFiles() = default;
  [[nodiscard]] virtual bool Exists(const std::string &path) = 0;
  // Creates the copy's folders and copies the original into it when there is
  // one, so that a change to the file keeps what it held; false on failure.
  virtual bool PrepareCopy(const std::string &original, const std::string &copy) = 0;
};

class VirtualStore {
public:
  // Files inside any of `folders` (each with its final backslash) have a copy.
  VirtualStore(std::string storeRoot, std::vector<std::string> folders, VirtualStoreFiles &files)
      : storeRoot_(std::move(storeRoot)), folders_(std::move(folders)), files_(files) {}

  // The user's copy of `path`; nothing when the path lies in none of the folders.
  [[nodiscard]] std::optional<std::string> CopyOf(std::string_view path) const;
  // Where the file is kept: the user's copy when it exists, else `path` itself.
  [[nodiscard]] std::string Locate(const std::string &path);
  // Runs `write` where the file is kept. When that is `path` itself and the
  // system refuses for lack of rights, the user's copy is made and written instead.
  WriteResult Write(const std::string &path, const std::function<WriteResult(const std::string &)> &write);

private:
  std::string storeRoot_;
  std::vector<std::string> folders_;
  VirtualStoreFiles &files_;
};

} // namespace tarvello
