// How long saving a long take keeps the user waiting: a 10-minute take at CD
// quality (preset 2), from pressing Save in the save dialog to the result
// dialog, against a plain file copy of the same size on the same disk.
// Run by scripts/bench_save.sh.
#include "support/program.h"
#include "support/settings_registry.h"
#include "support/ui_driver.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;
using namespace tarvello;
using Clock = std::chrono::steady_clock;

long long FileSize(const std::wstring &path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
    return -1;
  }
  return static_cast<long long>((static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
}

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The first visible window of the program with one of these captions; polled
// often, so that the time it shows up is measured closely.
HWND WaitForAnyOf(tarvello::testing::RunningProgram &program, const std::vector<std::wstring> &captions,
                  std::chrono::milliseconds timeout) {
  const auto end = Clock::now() + timeout;
  while (Clock::now() < end) {
    for (HWND window : program.TopLevelWindows()) {
      if (IsWindowVisible(window) && std::find(captions.begin(), captions.end(),
                                               tarvello::testing::WindowText(window)) != captions.end()) {
        return window;
      }
    }
    Sleep(1); // polling interval of a benchmark's stopwatch, not a test
  }
  return nullptr;
}

// The save dialog's name field, which has the focus when it opens.
HWND NameField(HWND dialog) {
  HWND field = nullptr;
  tarvello::testing::WaitUntil([&] {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info);
    field = info.hwndFocus;
    return field != nullptr && tarvello::testing::ClassName(field) == L"Edit";
  });
  return field;
}

int Fail(const char *what) {
  std::printf("FAILED: %s\n", what);
  return 1;
}

} // namespace

int main() {
  try {
    tarvello::testing::ResetSettings();
    for (const auto &[name, value] : {std::pair<const wchar_t *, std::wstring>{L"Quality", L"2"},
                                      {L"Min", L"10"},
                                      {L"Sec", L"0"},
                                      {L"Show", L"0"}}) {
      tarvello::testing::StoreSetting(L"Record", name, value);
    }
  } catch (const std::exception &) {
    return Fail("cannot store the settings");
  }
  const std::wstring folder = tarvello::testing::MakeTestFolder(L"bench-save");
  const std::wstring tempFile = folder + L"recorder~temp~music.temp";
  const std::wstring saved = folder + L"take.wav";
  tarvello::testing::RunningProgram program(tarvello::testing::InstallProgramCopy(folder));
  HWND window = program.WaitForWindow(L"TForm1");
  if (window == nullptr || !tarvello::testing::WaitUntil([&] { return IsWindowVisible(window) != FALSE; })) {
    return Fail("no main window");
  }
  auto text = [&](const char *name) {
    return tarvello::testing::WindowText(tarvello::testing::FindControl(window, name));
  };
  std::printf("preset 2: quality %ls, %ls; maximum time %ls:%ls\n", text("lblquality").c_str(),
              text("lblstereo").c_str(), text("lblmmin").c_str(), text("lblmsec").c_str());
  std::fflush(stdout);

  HWND bar = tarvello::testing::FindControl(window, "mpRecorder");
  HWND status = tarvello::testing::FindControl(window, "lbaction");
  tarvello::testing::ClickBar(bar, tarvello::testing::Bar::Record);
  if (!tarvello::testing::WaitUntil([&] { return tarvello::testing::WindowText(status) == L"RECORDING"; })) {
    return Fail("the recording did not start");
  }
  const auto recordingStarted = Clock::now();
  // The clock stops the recording by itself at 10:00.
  if (!tarvello::testing::WaitUntil([&] { return tarvello::testing::WindowText(status) == L"STOPPED"; },
                                    20min)) {
    return Fail("the recording did not stop by itself");
  }
  std::printf("recorded for %.1f s of real time; the clock stopped at %ls:%ls\n",
              SecondsSince(recordingStarted), text("lblmm").c_str(), text("lblss").c_str());
  const long long takeBytes = FileSize(tempFile);
  std::printf("recording file before saving: %lld bytes\n", takeBytes);
  std::fflush(stdout);

  tarvello::testing::Click(tarvello::testing::FindControl(window, "btnsave"));
  HWND dialog = tarvello::testing::WaitForDialog(program, L"Save As");
  if (dialog == nullptr) {
    return Fail("no save dialog");
  }
  HWND field = NameField(dialog);
  if (field == nullptr) {
    return Fail("no name field in the save dialog");
  }
  SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(saved.c_str()));
  const auto pressed = Clock::now();
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
  HWND result = WaitForAnyOf(program, {L"File saved", L"File error", L"Device error"}, 10min);
  const double saveSeconds = SecondsSince(pressed);
  if (result == nullptr) {
    return Fail("no result dialog");
  }
  const std::wstring caption = tarvello::testing::WindowText(result);
  tarvello::testing::PressDialogButton(result, "BitBtn1");
  tarvello::testing::WaitUntilClosed(result);
  if (caption != L"File saved") {
    std::printf("FAILED: the result dialog says \"%ls\"\n", caption.c_str());
    return 1;
  }
  const long long savedBytes = FileSize(saved);

  // A plain copy of a file of that size, on the same disk, three times.
  std::vector<double> copies;
  for (int i = 0; i < 3; ++i) {
    const std::wstring copy = folder + L"copy" + std::to_wstring(i) + L".wav";
    const auto start = Clock::now();
    const BOOL copied = CopyFileW(saved.c_str(), copy.c_str(), FALSE);
    copies.push_back(SecondsSince(start));
    if (!copied || FileSize(copy) != savedBytes) {
      return Fail("the plain copy failed");
    }
    DeleteFileW(copy.c_str());
  }
  std::vector<double> sorted = copies;
  std::sort(sorted.begin(), sorted.end());
  const double copySeconds = sorted[1];

  std::printf("saved file: %lld bytes (%.1f MiB, about %.1f s of sound)\n", savedBytes,
              static_cast<double>(savedBytes) / (1024.0 * 1024.0),
              static_cast<double>(savedBytes) / 176400.0);
  std::printf("Save pressed to \"File saved\" shown: %.3f s\n", saveSeconds);
  std::printf("plain CopyFileW of the same file: %.3f s, %.3f s, %.3f s (median %.3f s)\n", copies[0],
              copies[1], copies[2], copySeconds);
  std::printf("ratio save / plain copy: %.2f\n", saveSeconds / copySeconds);

  tarvello::testing::Click(tarvello::testing::FindControl(window, "btnclose"));
  const auto exitCode = program.WaitForExit(30s);
  std::printf("program ended with %ld\n", exitCode ? static_cast<long>(*exitCode) : -1L);
  DeleteFileW(saved.c_str());
  return exitCode == 0u ? 0 : 1;
}
