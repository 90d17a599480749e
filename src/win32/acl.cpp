/*
 * Finds out what the program runs as, and gives the built-in Users group rights on a file by
 * changing its access list. A change goes through three steps: the file's current list is read,
 * PlanAccessChange builds a new one in memory, and a store function writes it. Failure at any step
 * gives false, and nothing is written before the plan is complete. The results of the start-up
 * queries are kept in g_values, which InitAccessValues fills and the marker functions use.
 */
#include "win32/acl.h"

#include "win32/app_paths.h"
#include "win32/profile.h"
#include "win32/unicode.h"
#include "win32/virtual_store.h"

#include <aclapi.h>

namespace tarvello::win32 {

namespace {

// Memory from AllocateAndInitializeSid has to go back through FreeSid.
void ReleaseSid(PSID sid) { ::FreeSid(sid); }
using UniqueSid = UniqueResource<PSID, ReleaseSid>;

UniqueSid BuiltinGroupSid(DWORD group) {
  SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
  UniqueSid sid;
  // Two sub-authorities make a built-in group: administrators are S-1-5-32-544. On failure the
  // result stays empty, which callers check.
  AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, group, 0, 0, 0, 0, 0, 0, OutParam(sid));
  return sid;
}

// Holds defaults until InitAccessValues runs. MarkerFile and MarkerDir return references into it,
// so a second run changes what they refer to.
AccessValues g_values;

} // namespace

bool QueryIsWindowsNT() {
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof version;
  return GetVersionExW(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_NT;
}

bool QueryIsAdministrator() {
  UniqueHandle token;
  // A thread acting for another user is judged by that user's token. Having no thread token is the
  // usual case and leads to the process's own; any other error answers false.
  if (!OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, OutParam(token))) {
    if (GetLastError() != ERROR_NO_TOKEN ||
        !OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, OutParam(token))) {
      return false;
    }
  }

  // A list that does not fit counts as no list.
  alignas(TOKEN_GROUPS) BYTE buffer[1024];
  DWORD size = 0;
  const bool read = GetTokenInformation(token.Get(), TokenGroups, buffer, sizeof buffer, &size);
  token.Reset();
  if (!read) {
    return false;
  }
  const UniqueSid administrators = BuiltinGroupSid(DOMAIN_ALIAS_RID_ADMINS);
  if (!administrators) {
    return false;
  }
  const auto *groups = reinterpret_cast<const TOKEN_GROUPS *>(buffer);
  for (DWORD i = 0; i < groups->GroupCount; ++i) {
    // Deny-only groups count too: the attributes are not looked at.
    if (EqualSid(groups->Groups[i].Sid, administrators.Get())) {
      return true;
    }
  }
  return false;
}

AccessValues ComputeAccessValues() {
  AccessValues values;
  values.isWindowsNT = QueryIsWindowsNT();
  values.isAdministrator = QueryIsAdministrator();
  values.markerFile = MarkerFileFor(ModuleFileName());
  // Derived from the marker file, which must therefore be set first.
  values.markerDir = MarkerDirFor(values.markerFile);
  return values;
}

void InitAccessValues() { g_values = ComputeAccessValues(); }
const std::string &MarkerFile() { return g_values.markerFile; }
const std::string &MarkerDir() { return g_values.markerDir; }

ACCESS_MASK RightsOf(AccessLevel level) {
  switch (level) {
  case AccessLevel::Modify:
    // NOLINTNEXTLINE(misc-redundant-expression): the generic rights share their standard bits by definition
    return FILE_GENERIC_READ | FILE_GENERIC_WRITE | DELETE;
  case AccessLevel::ReadAndExecute:
    // NOLINTNEXTLINE(misc-redundant-expression): the generic rights share their standard bits by definition
    return FILE_GENERIC_READ | FILE_GENERIC_EXECUTE;
  }
  return 0;
}

namespace {

// The entry that already gives the group rights on the file itself: explicit,
// allowing, and not meant for children only.
std::optional<DWORD> OwnAllowEntry(ACL *list, PSID group) {
  for (DWORD i = 0; i < list->AceCount; ++i) {
    void *raw = nullptr;
    if (!GetAce(list, i, &raw)) {
      return std::nullopt;
    }
    const auto *header = static_cast<const ACE_HEADER *>(raw);
    // The type is tested before the cast, since other kinds of entry are laid out differently. The
    // SID lies inside the entry, starting at SidStart.
    if (header->AceType == ACCESS_ALLOWED_ACE_TYPE &&
        (header->AceFlags & (INHERITED_ACE | INHERIT_ONLY_ACE)) == 0 &&
        EqualSid(&static_cast<ACCESS_ALLOWED_ACE *>(raw)->SidStart, group)) {
      return i;
    }
  }
  return std::nullopt;
}

// Explicit entries come before inherited ones; a new one goes last among them.
DWORD FirstInheritedEntry(ACL *list) {
  // With two explicit entries followed by three inherited ones this gives 2; with none inherited
  // it gives the count, which means the end of the list.
  for (DWORD i = 0; i < list->AceCount; ++i) {
    void *raw = nullptr;
    if (GetAce(list, i, &raw) && (static_cast<const ACE_HEADER *>(raw)->AceFlags & INHERITED_ACE) != 0) {
      return i;
    }
  }
  return list->AceCount;
}

} // namespace

// Works out the new list without touching the file, and gives nothing if any step fails. A file
// with no list, or a null one, is left alone: a null list already lets everyone in, and a new one
// would narrow that.
std::optional<AccessListChange> PlanAccessChange(PSECURITY_DESCRIPTOR descriptor, AccessLevel level) {
  BOOL present = FALSE;
  BOOL defaulted = FALSE;
  ACL *existing = nullptr;
  if (!GetSecurityDescriptorDacl(descriptor, &present, &existing, &defaulted) || !present ||
      existing == nullptr) {
    return std::nullopt;
  }
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  if (!GetSecurityDescriptorControl(descriptor, &control, &revision)) {
    return std::nullopt;
  }
  const UniqueSid users = BuiltinGroupSid(DOMAIN_ALIAS_RID_USERS);
  ACL_SIZE_INFORMATION sizes{};
  if (!users || !GetAclInformation(existing, &sizes, sizeof sizes, AclSizeInformation)) {
    return std::nullopt;
  }

  // Built entry by entry rather than with SetEntriesInAcl: Wine's version adds a
  // second entry for the group instead of widening the one it has.
  const DWORD size = sizes.AclBytesInUse + sizeof(ACCESS_ALLOWED_ACE) + GetLengthSid(users.Get());
  AccessListChange change;
  change.list.Reset(LocalAlloc(LPTR, size));
  ACL *list = change.List();
  if (list == nullptr || !InitializeAcl(list, size, existing->AclRevision)) {
    return std::nullopt;
  }
  const ACCESS_MASK rights = RightsOf(level);
  const std::optional<DWORD> widen = OwnAllowEntry(existing, users.Get());
  // When an entry is to be widened, MAXDWORD is an index the loop cannot reach, so nothing is
  // inserted.
  const DWORD insertAt = widen ? MAXDWORD : FirstInheritedEntry(existing);
  // Runs one step past the last entry so that a new one can also go at the end: with three entries
  // and insertAt 3, entries 0 to 2 are copied and the new one follows.
  for (DWORD i = 0; i <= existing->AceCount; ++i) {
    if (i == insertAt && !AddAccessAllowedAce(list, list->AclRevision, rights, users.Get())) {
      return std::nullopt;
    }
    if (i == existing->AceCount) {
      break;
    }
    void *raw = nullptr;
    if (!GetAce(existing, i, &raw) ||
        !AddAce(list, list->AclRevision, MAXDWORD, raw, static_cast<const ACE_HEADER *>(raw)->AceSize)) {
      return std::nullopt;
    }
  }
  if (widen) {
    void *raw = nullptr;
    // Nothing was inserted in this case, so the index found in the old list fits the copy. Rights
    // the entry already had are kept.
    if (!GetAce(list, *widen, &raw)) {
      return std::nullopt;
    }
    static_cast<ACCESS_ALLOWED_ACE *>(raw)->Mask |= rights;
  }
  // Carries over whether the file takes inherited entries from its folder, so that storing the
  // list does not switch it.
  change.information = DACL_SECURITY_INFORMATION |
                       ((control & SE_DACL_PROTECTED) != 0 ? PROTECTED_DACL_SECURITY_INFORMATION
                                                           : UNPROTECTED_DACL_SECURITY_INFORMATION);
  return change;
}

bool StoreAccessList(const std::wstring &path, SECURITY_INFORMATION information, ACL *list) {
  std::wstring name = path; // the call takes a writable name
  return SetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT, information, nullptr, nullptr, list, nullptr) ==
         ERROR_SUCCESS;
}

bool OpenFileAccessWith(const std::string &path, AccessLevel level, const AccessListStore &store) {
  if (path.empty()) {
    return false;
  }
  const std::wstring widePath = Widen(path);
  // Owns the memory that the existing list lies in, so it has to live until the plan is made.
  UniqueLocalMemory descriptor;
  if (GetNamedSecurityInfoW(widePath.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                            nullptr, nullptr, OutParam(descriptor)) != ERROR_SUCCESS) {
    return false;
  }
  const auto change = PlanAccessChange(descriptor.Get(), level);
  // The list belongs to `change` and is freed on return, so the store function must be done with
  // it by then.
  return change && store(widePath, change->information, change->List());
}

bool OpenFileAccess(const std::string &path, AccessLevel level) {
  // Only a path that is not empty is located first; an empty one goes through as it is and is
  // refused.
  return OpenFileAccessWith(path.empty() ? path : LocateFile(path), level, StoreAccessList);
}

bool Win32FileAccess::OpenFileAccess(const std::string &path, AccessLevel level) {
  // The namespace is needed: without it the name would find this method, which would call itself
  // without end.
  return win32::OpenFileAccess(path, level);
}

bool Win32FileAccess::FileExists(const std::string &path) {
  const DWORD attributes = GetFileAttributesW(Widen(LocateFile(path)).c_str());
  // A folder gives false, and so does a path whose attributes cannot be read.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

InstallMarker &ProgramMarker() {
  // Declared before the marker that is given it, so it is destroyed after it. Both are made at the
  // first call.
  static Win32FileAccess files;
  static InstallMarker marker(g_values, SystemProfile(), files);
  return marker;
}

bool RecordLastError(const std::string &description) { return ProgramMarker().RecordLastError(description); }
bool NeedsAccessFixup() { return ProgramMarker().NeedsAccessFixup(); }
bool FixupProgramAccess(const std::string &fileName) { return ProgramMarker().FixupProgramAccess(fileName); }

} // namespace tarvello::win32
