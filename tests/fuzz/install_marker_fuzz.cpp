// The install marker next to the program: any text in its Flag and Path values
// (as the profile functions return them), for any program path.
#include "core/marker.h"
#include "core/paths.h"
#include "fuzz_rule.h"
#include "shared_library_fakes.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

using namespace tarvello;
using fuzz::Require;

// Whether `path`'s folder is `folder`, letters A to Z in either case.
bool NamesFolder(const std::string &path, const std::string &folder) {
  // Just the path's side gets a backslash added, so `folder` must already end in one. The
  // markerDir passed below does: it is required to equal IncludeBackslash of the program's folder.
  return AsciiLower(IncludeBackslash(FolderPart(path))) == AsciiLower(folder);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const bool isNT = input.ConsumeBool();
  const bool isAdministrator = input.ConsumeBool();
  const bool markerExists = input.ConsumeBool();
  // ConsumeRandomLengthString treats a backslash as an escape: two in the input give one in the
  // text, and one followed by another byte ends the text. The stored path below takes its bytes
  // raw. The order of these reads fixes what a saved input means.
  const std::string modulePath = input.ConsumeRandomLengthString(300);
  const std::string flag = input.ConsumeRandomLengthString(40);
  const std::string storedPath = input.ConsumeRemainingBytesAsString();

  // markerDir starts empty because it is derived from markerFile, which has to be in place first.
  AccessValues values{isNT, isAdministrator, MarkerFileFor(modulePath), ""};
  values.markerDir = MarkerDirFor(values.markerFile);
  Require(values.markerFile.empty() == modulePath.empty(), "only an unknown program has no marker");
  if (!modulePath.empty()) {
    Require(values.markerFile.ends_with(".qo") && FolderPart(values.markerFile) == FolderPart(modulePath),
            "the marker is the program's name with .qo, in the program's folder");
    Require(values.markerDir == IncludeBackslash(FolderPart(modulePath)),
            "the marker's folder is the program's");
  }

  fakes::Journal journal;
  fakes::FakeProfile profile(journal);
  fakes::FakeFiles files(journal);
  profile.Set(values.markerFile, kMarkerDataSection, "Flag", flag);
  profile.Set(values.markerFile, kMarkerDataSection, "Path", storedPath);
  // The Flag and Path values are set whether or not the file exists, so good values without a file
  // are tried too, and must not count as valid.
  if (markerExists) {
    files.existing.insert(values.markerFile);
  }
  InstallMarker marker(values, profile, files);

  const bool valid = marker.IsMarkerValid();
  if (valid) {
    Require(markerExists && !values.markerFile.empty(), "only a marker file that exists is valid");
    // Text that is no number counts as 0 here, so it is refused just as "0" is.
    Require(settings::ParseInteger(flag).value_or(0) != 0, "a valid marker's flag is a number other than 0");
    Require(NamesFolder(storedPath, values.markerDir), "a valid marker names the program's folder");
  }
  // IsMarkerValid above may have left entries in the journal. Without this clearing they would be
  // blamed on NeedsAccessFixup in the check on reads below.
  journal.clear();
  const bool needsFixup = marker.NeedsAccessFixup();
  Require(needsFixup == (isNT && isAdministrator && !valid),
          "the access fix-up runs for an administrator only");
  Require((isNT && isAdministrator) || journal.empty(), "the marker is read only for an administrator");

  // What the marker notes reads back as it was written.
  const std::string description = storedPath;
  if (marker.RecordLastError(description)) {
    Require(*profile.Get(values.markerFile, kMarkerErrorSection, "Description") == description,
            "the last error reads back as written");
    // This holds even if the marker was valid before the error was noted.
    Require(!marker.IsMarkerValid(), "a marker that notes an error is not valid");
  }
  if (marker.MarkInstalled()) {
    // Existence comes from files.existing, so with no file the marker has to stay invalid even
    // after MarkInstalled succeeds. With one, it has to be valid again although an error may just
    // have been noted.
    Require(marker.IsMarkerValid() == markerExists, "a marker that notes the folder is valid");
    Require(!marker.NeedsAccessFixup() || !markerExists, "a valid marker ends the fix-up");
  }
  return 0;
}
