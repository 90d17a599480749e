#pragma once
// The user's VirtualStore copies of this program's files in the program folder
// and the Windows folder, for users who may not write those folders.

#include "core/virtual_store.h"
#include "win32/handles.h"

#include <windows.h>

#include <string>

namespace tarvello::win32 {

// %LOCALAPPDATA%\VirtualStore, without a final backslash; "" when unknown.
std::string UserVirtualStoreFolder();

// Whether a write that failed with `error` was refused for lack of rights: access
// denied or a write-protected medium, but not a folder standing in the file's place.
bool RefusedForRights(DWORD error, const std::string &path);
// The outcome of a failed write to `path`, from the thread's last error.
WriteResult FailedWrite(const std::string &path);

// The store over this run's program folder, marker folder and Windows folder.
VirtualStore ProgramFileStore();
// Where a file of those folders is kept now: the user's copy when there is one.
std::string LocateFile(const std::string &path);
// CreateFileW for writing, in the user's copy when the system refuses for lack
// of rights. When both fail, the last error is that of the failing attempt.
UniqueFile CreateFileForWriting(const std::string &path, DWORD access, DWORD share, DWORD disposition);

} // namespace tarvello::win32
