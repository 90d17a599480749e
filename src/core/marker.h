#pragma once
// The install marker next to the executable: it notes that the program file was
// opened to the machine's users from the folder it runs in, and the last error
// the shared routines met.

#include "core/profile.h"

#include <string>
#include <string_view>

namespace tarvello {

// The rights a file is opened with to the machine's users.
enum class AccessLevel {
  Modify,         // read, write and delete; not the access list or ownership
  ReadAndExecute, // read and execute only
};

// Computed once at start, in this order, before any window exists.
struct AccessValues {
  bool isWindowsNT = false;
  bool isAdministrator = false;
  std::string markerFile; // the module path with the extension ".qo"; "" when unknown
  std::string markerDir;  // folder part of markerFile with a final backslash; not long-named
};

// The module path with its extension replaced by ".qo" (added when it has none);
// "" stays "".
std::string MarkerFileFor(std::string_view modulePath);
// Up to and including the last backslash or colon, with a backslash added when
// it does not end with one; "" when there is no folder part.
std::string MarkerDirFor(std::string_view markerFile);

// What the marker rules need of the system besides the profile functions.
class FileAccessSystem {
public:
  virtual ~FileAccessSystem() = default;
  // Opens `path` to the machine's users; true when the new access list was stored.
  virtual bool OpenFileAccess(const std::string &path, AccessLevel level) = 0;
  [[nodiscard]] virtual bool FileExists(const std::string &path) = 0;
};

// NOLINTNEXTLINE(cert-err58-cpp): a literal copied before main; no memory there ends the program anyway
inline const std::string kMarkerDataSection = "Quenlow.Data";
// NOLINTNEXTLINE(cert-err58-cpp): a literal copied before main; no memory there ends the program anyway
inline const std::string kMarkerErrorSection = "Quenlow.LastError";

class InstallMarker {
public:
  InstallMarker(const AccessValues &values, ProfileStore &profile, FileAccessSystem &files)
      : values_(values), profile_(profile), files_(files) {}

  // Writes Flag and Path, and with a false flag the error's Description and
  // AccessLevel; then opens the marker to the users. False when there is no
  // marker file; a refused write raises.
  bool WriteMarker(bool flag, const std::string &description);
  bool MarkInstalled() { return WriteMarker(true, ""); }
  bool RecordLastError(const std::string &description) { return WriteMarker(false, description); }

  // Whether the folder part of `path` names MarkerDir (letters A to Z folded).
  [[nodiscard]] bool IsMarkerDir(std::string_view path) const;
  bool IsMarkerValid();
  // NT, administrator and no valid marker; the marker is read only after the first two.
  bool NeedsAccessFixup();
  // Opens MarkerDir + fileName for reading and executing, then marks the folder
  // done whatever that gave; the result of the opening.
  bool FixupProgramAccess(const std::string &fileName);

private:
  const AccessValues &values_;
  ProfileStore &profile_;
  FileAccessSystem &files_;
};

} // namespace tarvello
