#include "support/program.h"

#include "win32/unicode.h"

#include <shellapi.h>

#include <stdexcept>

namespace tarvello::testing {

namespace {
std::wstring UnixToWindowsPath(const std::string &unixPath) {
  std::wstring path = L"Z:" + win32::Widen(unixPath);
  for (wchar_t &c : path) {
    if (c == L'/') {
      c = L'\\';
    }
  }
  return path;
}
} // namespace

std::wstring BuiltProgramPath() { return UnixToWindowsPath(TARVELLO_EXE_UNIX); }

std::wstring MakeTestFolder(const std::wstring &name) {
  const std::wstring root = UnixToWindowsPath(TARVELLO_TEST_AREA_UNIX);
  CreateDirectoryW(root.c_str(), nullptr);
  const std::wstring folder = root + L"\\" + name;
  // Start from nothing: remove what an earlier run left.
  std::wstring doubleNul = folder + L'\0';
  SHFILEOPSTRUCTW removal{};
  removal.wFunc = FO_DELETE;
  removal.pFrom = doubleNul.c_str();
  removal.fFlags = FOF_NO_UI;
  SHFileOperationW(&removal);
  if (!CreateDirectoryW(folder.c_str(), nullptr)) {
    throw std::runtime_error("cannot create the test folder " + win32::Narrow(folder));
  }
  return folder + L"\\";
}

std::wstring InstallProgramCopy(const std::wstring &folder) {
  const std::wstring target = folder + L"Tarvello.exe";
  if (!CopyFileW(BuiltProgramPath().c_str(), target.c_str(), FALSE)) {
    throw std::runtime_error("cannot copy the program to " + win32::Narrow(target));
  }
  return target;
}

RunningProgram::RunningProgram(const std::wstring &exePath) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  std::wstring commandLine = L"\"" + exePath + L"\"";
  const std::wstring folder = exePath.substr(0, exePath.rfind(L'\\') + 1);
  if (!CreateProcessW(exePath.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      folder.c_str(), &startup, &info)) {
    throw std::runtime_error("cannot start " + win32::Narrow(exePath));
  }
  CloseHandle(info.hThread);
  process_.Reset(info.hProcess);
  processId_ = info.dwProcessId;
}

RunningProgram::~RunningProgram() {
  if (process_ && WaitForSingleObject(process_.Get(), 0) == WAIT_TIMEOUT) {
    TerminateProcess(process_.Get(), 99);
    WaitForSingleObject(process_.Get(), 5000);
  }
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

HWND RunningProgram::WaitForWindow(const std::wstring &className, std::chrono::milliseconds timeout) {
  HWND found = nullptr;
  WaitUntil(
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
  return found;
}

HWND RunningProgram::WaitForVisibleWindowTitled(const std::wstring &caption,
                                                std::chrono::milliseconds timeout) {
  HWND found = nullptr;
  WaitUntil(
      [&] {
        for (HWND window : TopLevelWindows()) {
          if (IsWindowVisible(window) && WindowText(window) == caption) {
            found = window;
            return true;
          }
        }
        return false;
      },
      timeout);
  return found;
}

std::string ControlName(HWND control) {
  const auto atom = static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(GetPropW(control, L"Tarvello.Name")));
  if (atom == 0) {
    return {};
  }
  wchar_t name[256] = {};
  GlobalGetAtomNameW(atom, name, 256);
  return win32::Narrow(name);
}

HWND FindControl(HWND topLevel, const std::string &name) {
  struct Search {
    const std::string *name;
    HWND found;
  } search{&name, nullptr};
  EnumChildWindows(
      topLevel,
      [](HWND child, LPARAM data) -> BOOL {
        auto *s = reinterpret_cast<Search *>(data);
        if (ControlName(child) == *s->name) {
          s->found = child;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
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
  MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT *>(&r), 2);
  return RECT{r.left, r.top, r.right - r.left, r.bottom - r.top};
}

} // namespace tarvello::testing
