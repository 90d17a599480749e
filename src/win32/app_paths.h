#pragma once
// The program's four folder values, computed once at start in long form.

#include "core/paths.h"

#include <map>
#include <optional>
#include <string>

namespace tarvello::win32 {

// One-name directory search on the real file system. A path asked for again
// gets the answer it got first: the program's file and its folder share every
// folder above them, and each search is a round of opening and closing.
class Win32DirectorySearch final : public DirectorySearch {
public:
  std::optional<DirectoryEntry> FindFirst(const std::string &path) override;

private:
  std::map<std::string, std::optional<DirectoryEntry>, std::less<>> answered_;
};

struct AppPaths {
  std::string exeFileName; // name and extension only
  std::string programDir;  // ends with a backslash
  std::string windowsDir;  // ends with a backslash
  std::string systemDir;   // ends with a backslash
};

// Asks the system for the four values; each is "" when it cannot be found.
AppPaths ComputeAppPaths();

// The values of this run: computed by InitAppPaths() at start, then only read.
void InitAppPaths();
const AppPaths &Paths();

// The full path of the running program, as the system reports it ("" when it
// does not fit the classic path length).
std::string ModuleFileName();

} // namespace tarvello::win32
