/*
 * Drives a real process from outside for the tests: prepares a folder, copies the built program
 * in, starts it, then finds and reads its windows through Win32 calls. RunningProgram keeps the
 * process handle and the ids; window searches filter by process id, and waits watch the handle so
 * that they end with the program. Settling leads to SettleThread, which takes a repaint and then a
 * message round trip as proof that earlier messages were handled. Control names cross the process
 * boundary as global atoms.
 */
#include "support/program.h"

#include "ui/automation.h"
#include "win32/diag_log.h"
#include "win32/unicode.h"

#include <shellapi.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <stdexcept>

namespace tarvello::testing {

// Turns "/build/area" into "Z:\build\area". The path has to be absolute, since "Z:build" would be
// relative to that drive's current folder.
std::wstring UnixToWindowsPath(const std::string &unixPath) {
  std::wstring path = L"Z:" + win32::Widen(unixPath);
  for (wchar_t &c : path) {
    if (c == L'/') {
      c = L'\\';
    }
  }
  return path;
}

std::wstring BuiltProgramPath() { return UnixToWindowsPath(TARVELLO_EXE_UNIX); }

std::wstring SiblingPath(const wchar_t *fileName) {
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  const std::wstring path = self;
  return path.substr(0, path.rfind(L'\\') + 1) + fileName;
}

std::wstring SystemFolder() {
  wchar_t folder[MAX_PATH] = {};
  GetSystemDirectoryW(folder, MAX_PATH);
  return folder;
}

GUITHREADINFO GuiThreadInfo(DWORD thread) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  GetGUIThreadInfo(thread, &info);
  return info;
}

std::optional<std::string> ReadFileBytes(const std::wstring &path) {
  // Sharing read, write and delete lets the open succeed while another process still has the file
  // open for writing.
  const win32::UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) {
    return std::nullopt;
  }
  std::string text;
  char buffer[64 * 1024];
  DWORD read = 0;
  // A successful read of zero bytes marks the end of the file, so an empty file gives an empty
  // string and not nullopt. Appending by count keeps NUL bytes.
  while (ReadFile(file.Get(), buffer, sizeof buffer, &read, nullptr) && read > 0) {
    text.append(buffer, read);
  }
  return text;
}

void RemoveTree(const std::wstring &folder) {
  // pFrom is a list of names closed by an empty one, so it needs two terminators: this one and the
  // one c_str() adds. With only one, the shell would read on past the name.
  std::wstring doubleNul = folder + L'\0';
  SHFILEOPSTRUCTW removal{};
  removal.wFunc = FO_DELETE;
  removal.pFrom = doubleNul.c_str();
  removal.fFlags = FOF_NO_UI;
  SHFileOperationW(&removal);
}

std::wstring MakeTestFolder(const std::wstring &name) {
  // An area for each test program, which runs side by side with the others.
  // The test environment gives a short way to it (TARVELLO_TEST_AREA), so
  // that its paths stay within what Windows paths hold in a deep checkout.
  const char *shortArea = std::getenv("TARVELLO_TEST_AREA");
  const std::wstring area = UnixToWindowsPath(shortArea != nullptr ? shortArea : TARVELLO_TEST_AREA_UNIX);
  wchar_t file[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, file, MAX_PATH);
  std::wstring program = file;
  program = program.substr(program.rfind(L'\\') + 1);
  program = program.substr(0, program.rfind(L'.'));
  const std::wstring root = area + L"\\" + program;
  // These two may exist already, so their results are not checked; if either is really missing,
  // creating the last folder fails and throws.
  CreateDirectoryW(area.c_str(), nullptr);
  CreateDirectoryW(root.c_str(), nullptr);
  const std::wstring folder = root + L"\\" + name;
  RemoveTree(folder); // start from nothing: remove what an earlier run left
  if (!CreateDirectoryW(folder.c_str(), nullptr)) {
    throw std::runtime_error("cannot create the test folder " + win32::Narrow(folder));
  }
  return folder + L"\\";
}

std::wstring InstallProgramCopy(const std::wstring &folder) {
  // The name is appended directly, so `folder` must end in a backslash, as MakeTestFolder returns
  // it. An earlier copy is replaced.
  const std::wstring target = folder + L"Tarvello.exe";
  if (!CopyFileW(BuiltProgramPath().c_str(), target.c_str(), FALSE)) {
    throw std::runtime_error("cannot copy the program to " + win32::Narrow(target));
  }
  return target;
}

namespace {

// One line in the test's output and one in the harness's list of restarts
// ($TARVELLO_TESTENV/restarts, reached through Wine's Z: drive).
void NoteRestart(const std::wstring &exePath, int attempt) {
  std::cout << "RESTART: Wine did not start " << win32::Narrow(exePath) << " (attempt " << attempt
            << ", Internal error); starting it again" << std::endl;
  const char *environment = std::getenv("TARVELLO_TESTENV");
  if (environment == nullptr || *environment != '/') {
    return;
  }
  std::wstring list = L"Z:" + win32::Widen(std::string(environment) + "/restarts");
  std::replace(list.begin(), list.end(), L'/', L'\\');
  // Append access puts each line at the end of the list, and write sharing lets several test
  // programs hold it open at once.
  const win32::UniqueFile file(CreateFileW(list.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                           nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file) {
    const std::string line = win32::Narrow(exePath) + " (started by a test)\n";
    DWORD written = 0;
    WriteFile(file.Get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  }
}

} // namespace

RunningProgram::RunningProgram(const std::wstring &exePath) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  // Quoted so that a path with spaces stays one argument, and not const because CreateProcessW may
  // write into this buffer.
  std::wstring commandLine = L"\"" + exePath + L"\"";
  const std::wstring folder = exePath.substr(0, exePath.rfind(L'\\') + 1);
  // Wine now and then fails a start with "Internal error" before the program
  // runs a line of its own: that start is made again, at most twice, and
  // counted with the harness's other restarts.
  for (int attempt = 1;; ++attempt) {
    if (CreateProcessW(exePath.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                       folder.c_str(), &startup, &info)) {
      break;
    }
    // Read at once, before another call can overwrite it. Attempts 1 and 2 are noted and repeated
    // on this one error; a third failure, or a different error, throws.
    const DWORD error = GetLastError();
    if (error != ERROR_INTERNAL_ERROR || attempt == 3) {
      throw std::runtime_error("cannot start " + win32::Narrow(exePath) + ": error " + std::to_string(error) +
                               ", " + win32::SystemErrorText(error));
    }
    NoteRestart(exePath, attempt);
  }
  const win32::UniqueHandle thread(info.hThread); // only the process is kept
  process_.Reset(info.hProcess);
  processId_ = info.dwProcessId;
  threadId_ = info.dwThreadId;
}

// A wait of zero only asks whether the process still runs. TerminateProcess returns before the
// process is gone, so the second wait gives it up to 5 s to end and let go of its files. An empty
// handle is left alone.
RunningProgram::~RunningProgram() {
  if (process_ && WaitForSingleObject(process_.Get(), 0) == WAIT_TIMEOUT) {
    TerminateProcess(process_.Get(), 99);
    WaitForSingleObject(process_.Get(), 5000);
  }
}

bool RunningProgram::Running() const { return WaitForSingleObject(process_.Get(), 0) == WAIT_TIMEOUT; }

std::string RunningProgram::ExitCodeText() const {
  DWORD code = 0;
  GetExitCodeProcess(process_.Get(), &code);
  return std::to_string(code);
}

std::optional<DWORD> RunningProgram::WaitForExit(std::chrono::milliseconds timeout) {
  if (WaitForSingleObject(process_.Get(), static_cast<DWORD>(timeout.count())) != WAIT_OBJECT_0) {
    return std::nullopt;
  }
  DWORD code = 0;
  GetExitCodeProcess(process_.Get(), &code);
  return code;
}

std::vector<HWND> RunningProgram::TopLevelWindows() const {
  struct Search {
    DWORD processId;
    std::vector<HWND> found;
  } search{processId_, {}};
  // The callback cannot capture, so the search travels through LPARAM; returning TRUE keeps the
  // enumeration going. Hidden windows are collected too, so callers that care check visibility
  // themselves.
  EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        auto *s = reinterpret_cast<Search *>(data);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == s->processId) {
          s->found.push_back(window);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

void RunningProgram::Settle() {
  std::vector<DWORD> threads;
  for (HWND window : TopLevelWindows()) {
    const DWORD thread = GetWindowThreadProcessId(window, nullptr);
    // Each thread is settled once, however many visible windows it has; threads with only hidden
    // windows are left out.
    if (IsWindowVisible(window) && std::find(threads.begin(), threads.end(), thread) == threads.end()) {
      threads.push_back(thread);
    }
  }
  for (DWORD thread : threads) {
    EXPECT_TRUE(SettleThread(thread)) << "the program stayed busy for " << kPatience.count() / 1000 << " s";
  }
}

HWND RunningProgram::WaitForWindow(const std::wstring &className, std::chrono::milliseconds timeout) {
  HWND found = nullptr;
  const auto waited = WaitFor(
      "a window of class " + win32::Narrow(className),
      [&] {
        for (HWND window : TopLevelWindows()) {
          if (ClassName(window) == className) {
            found = window;
            return true;
          }
        }
        return false;
      },
      timeout);
  if (!waited && timeout.count() > 0) {
    std::cerr << waited.message() << "\n";
  }
  return found;
}

HWND RunningProgram::FindVisibleWindowTitled(const std::wstring &caption) const {
  for (HWND window : TopLevelWindows()) {
    if (IsWindowVisible(window) && WindowText(window) == caption) {
      return window;
    }
  }
  return nullptr;
}

HWND RunningProgram::WaitForVisibleWindowTitled(const std::wstring &caption,
                                                std::chrono::milliseconds timeout) {
  // A zero timeout skips the polling but still settles the program first, so this call can take
  // longer than its timeout suggests.
  if (timeout.count() == 0) {
    return VisibleWindowTitled(caption);
  }
  HWND found = nullptr;
  const auto waited = WaitFor(
      "a visible window titled \"" + win32::Narrow(caption) + "\"",
      [&] { return (found = FindVisibleWindowTitled(caption)) != nullptr; }, timeout);
  if (!waited) {
    std::cerr << waited.message() << "\n";
  }
  return found;
}

HWND RunningProgram::VisibleWindowTitled(const std::wstring &caption) {
  if (Running()) {
    Settle();
  }
  return FindVisibleWindowTitled(caption);
}

namespace {
std::vector<HWND> ThreadWindows(DWORD threadId) {
  std::vector<HWND> found;
  EnumThreadWindows(
      threadId,
      [](HWND window, LPARAM data) -> BOOL {
        reinterpret_cast<std::vector<HWND> *>(data)->push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

// A hidden or minimised window, or one with an empty client area, would not get the WM_PAINT that
// SettleThread waits for.
bool CanPaint(HWND window) {
  RECT client{};
  return IsWindowVisible(window) && !IsIconic(window) && GetClientRect(window, &client) && client.right > 0 &&
         client.bottom > 0;
}
} // namespace

bool SettleThread(DWORD threadId, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  // Never less than 1 ms: when the deadline is 5 ms past, left is -5, which cast to UINT would be
  // a wait of about 49 days.
  const auto remaining = [&] {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    return static_cast<UINT>(std::max<long long>(left.count(), 1));
  };
  // Posted messages: a thread gets WM_PAINT only once no posted message is
  // waiting for it, so a window invalidated now that has painted again shows
  // that the thread has handled everything posted to it before.
  for (;;) {
    // Listed anew on each pass, because the window chosen before may have been closed or hidden.
    const auto windows = ThreadWindows(threadId);
    const auto canvas = std::find_if(windows.begin(), windows.end(), CanPaint);
    if (canvas == windows.end()) {
      break; // nothing on screen to paint: the round trip below is all there is
    }
    RedrawWindow(*canvas, nullptr, nullptr, RDW_INVALIDATE);
    bool painted = false;
    while (CanPaint(*canvas)) {
      if (!GetUpdateRect(*canvas, nullptr, FALSE)) {
        painted = true;
        break;
      }
      if (std::chrono::steady_clock::now() > end) {
        return false;
      }
      Sleep(1); // polling interval; the loop ends on the repaint
    }
    if (painted) {
      break;
    }
    // That window went away first: prove it with one that is still there.
  }
  // Sent messages: they are handled in order, so a round trip comes back after them.
  for (HWND window : ThreadWindows(threadId)) {
    DWORD_PTR ignored = 0;
    // WM_NULL asks for nothing; only its reply counts. If the window was destroyed meanwhile, the
    // next one is tried, and with none left the thread counts as settled.
    if (SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, remaining(), &ignored) != 0) {
      return true;
    }
    if (IsWindow(window)) {
      return false; // the thread did not answer in time
    }
  }
  return true;
}

bool Settle(HWND window, std::chrono::milliseconds timeout) {
  const DWORD thread = GetWindowThreadProcessId(window, nullptr);
  // Thread 0 means the window no longer exists, so there is nothing to wait for.
  return thread == 0 || SettleThread(thread, timeout);
}

std::string TakeAtomText(ATOM atom) {
  if (atom == 0) {
    return {};
  }
  // Global atom names have at most 255 characters, so the buffer holds the longest with its
  // terminator. The text must be copied before the delete drops the reference.
  wchar_t text[256] = {};
  GlobalGetAtomNameW(atom, text, 256);
  GlobalDeleteAtom(atom);
  return win32::Narrow(text);
}

std::string ControlName(HWND control) {
  return TakeAtomText(static_cast<ATOM>(SendMessageW(GetAncestor(control, GA_ROOT), ui::kGetControlName,
                                                     reinterpret_cast<WPARAM>(control), 0)));
}

HWND FindControl(HWND topLevel, const std::string &name) {
  if (topLevel == nullptr) {
    return nullptr;
  }
  // A pointer to the name would mean nothing in the other process, but an atom number does.
  // SendMessageW returns only after the answer, so the atom can be deleted then.
  const ATOM atom = GlobalAddAtomW(win32::Widen(name).c_str());
  const auto found = reinterpret_cast<HWND>(SendMessageW(topLevel, ui::kFindControl, atom, 0));
  GlobalDeleteAtom(atom);
  return found;
}

std::wstring WindowText(HWND window) {
  wchar_t text[1024] = {};
  GetWindowTextW(window, text, 1024);
  return text;
}

std::wstring ClassName(HWND window) {
  wchar_t name[256] = {};
  GetClassNameW(window, name, 256);
  return name;
}

RECT ClientBounds(HWND control) {
  RECT r{};
  GetWindowRect(control, &r);
  // Converts the rectangle's two corners together. With the parent's client origin at (100, 200),
  // a control from (110, 220) to (190, 250) becomes (10, 20) to (90, 50), returned as 10, 20, 80,
  // 30.
  MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT *>(&r), 2);
  return RECT{r.left, r.top, r.right - r.left, r.bottom - r.top};
}

} // namespace tarvello::testing
