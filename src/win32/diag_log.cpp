/*
 * Appends diagnostic events to a log file in the user's local data folder. StartDiagnosticLog()
 * registers Sink, and each event then goes to WriteLine, which builds the line, opens the file,
 * rotates it if needed, writes and closes it. NoteError() looks up the system's text for a code
 * before noting it. WriteLine swallows its own failures and leaves the caller's last error as it
 * was.
 */
#include "win32/diag_log.h"

#include "core/diag_log.h"
#include "win32/handles.h"
#include "win32/unicode.h"

#include <array>
#include <mutex>

namespace tarvello::win32 {

namespace {

// Held from the size check to the write, so that two threads cannot rotate the log at once.
std::mutex g_writing;

// Append-only access puts each write at the end without a seek.
UniqueFile OpenForAppending(const std::wstring &path) {
  return UniqueFile(CreateFileW(path.c_str(), FILE_APPEND_DATA,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
}

void WriteLine(std::string_view doing, unsigned long code, std::string_view text) {
  const LastErrorKeeper callers; // the caller's, kept as it was
  try {
    const std::string folder = ProgramDataFolder();
    if (!folder.empty()) {
      SYSTEMTIME now{};
      GetLocalTime(&now);
      const std::string line = diag::LogLine(
          {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond}, doing, code, text);
      const std::wstring wideFolder = Widen(folder);
      const std::wstring log = wideFolder + L"\\Tarvello.log";
      const std::lock_guard lock(g_writing);
      CreateDirectoryW(wideFolder.c_str(), nullptr);
      UniqueFile file = OpenForAppending(log);
      LARGE_INTEGER size{};
      if (file && GetFileSizeEx(file.Get(), &size) &&
          diag::MustRotate(static_cast<std::uint64_t>(size.QuadPart), line.size())) {
        // An open handle follows the file, not the name, so the log is closed and opened again for
        // the line to land in a new file. If the rename fails, the line goes to the same log as
        // before.
        file.Reset();
        MoveFileExW(log.c_str(), (wideFolder + L"\\Tarvello.old.log").c_str(), MOVEFILE_REPLACE_EXISTING);
        file = OpenForAppending(log);
      }
      DWORD written = 0;
      if (file) {
        WriteFile(file.Get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
      }
    }
  } catch (...) {
    // A log that cannot be written is skipped.
  }
}

void Sink(std::string_view doing, unsigned long code, std::string_view text) { WriteLine(doing, code, text); }

} // namespace

std::string ProgramDataFolder() {
  std::array<wchar_t, MAX_PATH> folder{};
  const DWORD length = GetEnvironmentVariableW(L"LOCALAPPDATA", folder.data(), MAX_PATH);
  if (length == 0 || length >= MAX_PATH) {
    return {};
  }
  std::string path = Narrow(folder.data());
  if (!path.empty() && path.back() == '\\') {
    path.pop_back();
  }
  return path + "\\Tarvello";
}

void StartDiagnosticLog() { diag::SetSink(&Sink); }

std::string SystemErrorText(DWORD code) {
  // The system allocates the text and hands it back through the buffer argument.
  UniqueLocalMemory buffer;
  // Inserts are ignored because no arguments are passed for them. The owner is filled when this
  // statement ends, so the test below already sees the result.
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      code, 0, reinterpret_cast<LPWSTR>(static_cast<HLOCAL *>(OutParam(buffer))), 0, nullptr);
  if (length == 0 || !buffer) {
    return {};
  }
  std::string text = Narrow(std::wstring_view(static_cast<const wchar_t *>(buffer.Get()), length));
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
    text.pop_back();
  }
  return text;
}

void NoteError(std::string_view doing, DWORD code) { diag::Note(doing, code, SystemErrorText(code)); }

} // namespace tarvello::win32
