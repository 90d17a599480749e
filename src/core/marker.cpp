/*
 * Keeps a profile file beside the program that tells whether its folder has been set up.
 * FixupProgramAccess opens a file there and writes a true flag; IsMarkerValid later wants that
 * flag and a path naming the same folder. A recorded error writes a false flag in the same place,
 * so NeedsAccessFixup can hold again until the next MarkInstalled.
 */
#include "core/marker.h"

#include "core/paths.h"

namespace tarvello {

std::string MarkerFileFor(std::string_view modulePath) {
  if (modulePath.empty()) {
    return {};
  }
  // Whichever comes last decides, so a dot in a folder's name is no extension: "C:\a.b\prog"
  // becomes "C:\a.b\prog.qo".
  const std::size_t cut = modulePath.find_last_of(".\\:");
  const bool hasExtension = cut != std::string_view::npos && modulePath[cut] == '.';
  return std::string(hasExtension ? modulePath.substr(0, cut) : modulePath) + ".qo";
}

std::string MarkerDirFor(std::string_view markerFile) { return IncludeBackslash(FolderPart(markerFile)); }

bool InstallMarker::WriteMarker(bool flag, const std::string &description) {
  const std::string &file = values_.markerFile;
  if (file.empty()) {
    return false;
  }
  profile_.WriteString(file, kMarkerDataSection, "Flag", SwitchText(flag));
  profile_.WriteString(file, kMarkerDataSection, "Path", values_.markerDir);
  if (!flag) {
    profile_.WriteString(file, kMarkerErrorSection, "Description", description);
    profile_.WriteString(file, kMarkerErrorSection, "AccessLevel", SwitchText(values_.isAdministrator));
  }
  files_.OpenFileAccess(file, AccessLevel::Modify);
  return true;
}

bool InstallMarker::IsMarkerDir(std::string_view path) const {
  // What follows the last backslash is dropped first: "C:\App\" compares as itself, but "C:\App"
  // as "C:\".
  return IncludeBackslash(AsciiLower(FolderPart(path))) == AsciiLower(values_.markerDir);
}

bool InstallMarker::IsMarkerValid() {
  const std::string &file = values_.markerFile;
  if (file.empty() || !files_.FileExists(file)) {
    return false;
  }
  return ReadProfileSwitch(profile_, file, kMarkerDataSection, "Flag", false) &&
         IsMarkerDir(profile_.ReadString(file, kMarkerDataSection, "Path", ""));
}

bool InstallMarker::NeedsAccessFixup() {
  return values_.isWindowsNT && values_.isAdministrator && !IsMarkerValid();
}

bool InstallMarker::FixupProgramAccess(const std::string &fileName) {
  const bool opened = files_.OpenFileAccess(values_.markerDir + fileName, AccessLevel::ReadAndExecute);
  MarkInstalled();
  return opened;
}

} // namespace tarvello
