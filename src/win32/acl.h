#pragma once
// Access control: whether this is an NT-family system run by an administrator,
// opening files to the machine's users, and the install marker of this run.

#include "core/marker.h"
#include "win32/handles.h"

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

namespace tarvello::win32 {

// The system queries behind the first two access values; failures give false.
bool QueryIsWindowsNT();
bool QueryIsAdministrator();
// The four values, in their order.
AccessValues ComputeAccessValues();

// The values of this run: computed by InitAccessValues() at start, then only read.
// Before that there is no marker file, so the marker routines write nothing.
void InitAccessValues();
const std::string &MarkerFile();
const std::string &MarkerDir();

// The rights that a level grants the Users group.
ACCESS_MASK RightsOf(AccessLevel level);

// What OpenFileAccess stores on a file.
struct AccessListChange {
  UniqueLocalMemory list;               // the file's entries with the Users group's entry added or widened
  SECURITY_INFORMATION information = 0; // the list, keeping its protection from inheritance
  [[nodiscard]] ACL *List() const { return static_cast<ACL *>(list.Get()); }
};

// The change for a file with this security descriptor; nothing when the list
// cannot be read or built, or when the file has no list at all (which already
// lets everybody in; any list would shut others out).
std::optional<AccessListChange> PlanAccessChange(PSECURITY_DESCRIPTOR descriptor, AccessLevel level);

// Stores a list on a file; true when the system took it.
using AccessListStore =
    std::function<bool(const std::wstring &path, SECURITY_INFORMATION information, ACL *list)>;
bool StoreAccessList(const std::wstring &path, SECURITY_INFORMATION information, ACL *list);

// Reads the file's list, adds or widens the Users group's entry and stores the
// list; true when it was stored. An empty path gives false.
bool OpenFileAccess(const std::string &path, AccessLevel level = AccessLevel::Modify);
// The same with another store.
bool OpenFileAccessWith(const std::string &path, AccessLevel level, const AccessListStore &store);

// Files on the real disk, opened through OpenFileAccess.
class Win32FileAccess final : public FileAccessSystem {
public:
  bool OpenFileAccess(const std::string &path, AccessLevel level) override;
  bool FileExists(const std::string &path) override;
};

// The marker of this run, over the values of InitAccessValues().
InstallMarker &ProgramMarker();
bool RecordLastError(const std::string &description);
bool NeedsAccessFixup();
bool FixupProgramAccess(const std::string &fileName);

} // namespace tarvello::win32
