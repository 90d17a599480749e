// How long saving a long take keeps the user waiting: takes at CD quality
// (preset 2), each stopped by the maximum time, from pressing Save in the save
// dialog to the result dialog, against a plain CopyFileW of the same bytes on
// the same disk right after each save. Then the same save dialog closes in a
// bare program, for how much of the wait is the system's dialog. Run by
// scripts/bench.sh; prints SAMPLE lines as bench_runner.exe does.
//
// usage: save_bench.exe [MINUTES [TAKES]]   (default: one 10-minute take)
#include "bench/save_watch.h"
#include "core/take/take_owner.h"
#include "support/program.h"
#include "support/settings_registry.h"
#include "support/tarvello.h"
#include "support/ui_driver.h"
#include "win32/take_files.h"
#include "win32/unicode.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;
using namespace tarvello;
using namespace tarvello::bench;

// The steps as one line of milliseconds after Save was pressed.
std::string StepsLine(const SaveSteps &steps) {
  std::string line;
  double previous = 0;
  for (const auto &[name, at] : {std::pair<const char *, double>{"save dialog closed", steps.dialogClosed},
                                 {"saving panel shown", steps.panelShown},
                                 {"saved file in place", steps.fileInPlace},
                                 {"result dialog shown", steps.resultShown}}) {
    char part[160];
    if (at < 0) {
      std::snprintf(part, sizeof part, "%s%s not seen", line.empty() ? "" : ", ", name);
    } else {
      std::snprintf(part, sizeof part, "%s%s %.1f ms (+%.1f)", line.empty() ? "" : ", ", name, at * 1000,
                    (at - previous) * 1000);
      previous = at;
    }
    line += part;
  }
  return line;
}

void Sample(const char *row, const char *who, double value) {
  std::printf("SAMPLE %s %s %.4f\n", row, who, value);
  std::fflush(stdout);
}

ULONGLONG SystemTime() {
  FILETIME now{};
  GetSystemTimePreciseAsFileTime(&now);
  return (static_cast<ULONGLONG>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
}

// The same save dialog in a bare program (bare_save_dialog.exe), driven the same
// way: milliseconds from its OK to the dialog's return, or -1.
double BareDialogClosing(const std::wstring &folder) {
  const std::wstring timeFile = folder + L"bare-dialog-time.txt";
  DeleteFileW(timeFile.c_str());
  SetEnvironmentVariableW(L"BARE_SAVE_DIALOG_FOLDER", folder.c_str());
  SetEnvironmentVariableW(L"BARE_SAVE_DIALOG_TIME", timeFile.c_str());
  tarvello::testing::RunningProgram bare(tarvello::testing::SiblingPath(L"bare_save_dialog.exe"));
  HWND dialog = tarvello::testing::WaitForDialog(bare, L"Save As");
  HWND field = dialog != nullptr ? NameField(dialog) : nullptr;
  if (field == nullptr) {
    return -1;
  }
  const std::wstring name = folder + L"bare.wav";
  SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name.c_str()));
  const ULONGLONG pressedAt = SystemTime();
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
  if (bare.WaitForExit(30s) != 0u) {
    return -1;
  }
  const std::string returned = tarvello::testing::ReadWholeFile(timeFile);
  DeleteFileW(timeFile.c_str());
  if (returned.empty()) {
    return -1;
  }
  return static_cast<double>(std::strtoull(returned.c_str(), nullptr, 10) - pressedAt) / 1e4;
}

int Fail(const char *what) {
  std::printf("FAILED: %s\n", what);
  return 1;
}

} // namespace

int wmain(int argc, wchar_t **argv) {
  const int minutes = argc > 1 ? std::wcstol(argv[1], nullptr, 10) : 10;
  const int takes = argc > 2 ? std::wcstol(argv[2], nullptr, 10) : 1;
  try {
    tarvello::testing::ResetSettings();
    for (const auto &[name, value] : {std::pair<const wchar_t *, std::wstring>{L"Quality", L"2"},
                                      {L"Min", std::to_wstring(minutes)},
                                      {L"Sec", L"0"},
                                      {L"Show", L"0"}}) {
      tarvello::testing::StoreSetting(L"Record", name, value);
    }
  } catch (const std::exception &) {
    return Fail("cannot store the settings");
  }
  const std::wstring folder = tarvello::testing::MakeTestFolder(L"bench-save");
  const std::wstring tempFile = folder + tarvello::testing::kRecordingFileName;
  const std::wstring saved = folder + L"take.wav";
  tarvello::testing::RunningProgram program(tarvello::testing::InstallProgramCopy(folder));
  HWND window = program.WaitForWindow(L"TForm1");
  if (window == nullptr || !tarvello::testing::WaitUntil([&] { return IsWindowVisible(window) != FALSE; })) {
    return Fail("no main window");
  }
  auto text = [&](const char *name) {
    return tarvello::testing::WindowText(tarvello::testing::FindControl(window, name));
  };
  std::printf("NOTE save: preset 2, quality %ls, %ls; maximum time %ls:%ls\n", text("lblquality").c_str(),
              text("lblstereo").c_str(), text("lblmmin").c_str(), text("lblmsec").c_str());
  std::fflush(stdout);

  HWND bar = tarvello::testing::FindControl(window, "mpRecorder");
  HWND status = tarvello::testing::FindControl(window, "lbaction");
  // A plain copy of the saved bytes on the same disk; the seconds it took, or -1.
  auto timeCopy = [&](std::uint64_t bytes) {
    const std::wstring copy = folder + L"copy.wav";
    const auto start = Clock::now();
    const BOOL copied = CopyFileW(saved.c_str(), copy.c_str(), FALSE);
    const double seconds = SecondsSince(start);
    const bool whole = copied && tarvello::testing::FileSize(copy) == bytes;
    DeleteFileW(copy.c_str());
    return whole ? seconds : -1.0;
  };
  for (int take = 1; take <= takes; ++take) {
    tarvello::testing::ClickBar(bar, tarvello::testing::Bar::Record);
    if (!tarvello::testing::WaitUntil(
            [&] { return tarvello::testing::WindowText(status) == L"RECORDING"; })) {
      return Fail("the recording did not start");
    }
    const auto recordingStarted = Clock::now();
    // The clock stops the recording by itself at the maximum time.
    if (!tarvello::testing::WaitUntil([&] { return tarvello::testing::WindowText(status) == L"STOPPED"; },
                                      std::chrono::minutes(minutes + 10))) {
      return Fail("the recording did not stop by itself");
    }
    const std::uint64_t takeBytes = tarvello::testing::FileSize(tempFile);
    std::printf("NOTE save: take %d recorded for %.1f s of real time, the clock stopped at %ls:%ls; "
                "recording file %llu bytes\n",
                take, SecondsSince(recordingStarted), text("lblmm").c_str(), text("lblss").c_str(),
                takeBytes);
    std::fflush(stdout);
    DeleteFileW(saved.c_str());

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
    HWND panel = tarvello::testing::FindControl(window, "pansave");
    const auto pressed = Clock::now();
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
    const SaveSteps steps = WatchSave(program, dialog, panel, saved, pressed, 10min);
    const double saveSeconds = steps.resultShown;
    HWND result = steps.result;
    if (result == nullptr) {
      return Fail("no result dialog");
    }
    const std::wstring caption = CloseResult(result);
    if (caption != L"File saved") {
      std::printf("FAILED: the result dialog says \"%ls\"\n", caption.c_str());
      return 1;
    }
    const std::uint64_t savedBytes = tarvello::testing::FileSize(saved);
    std::printf("NOTE save: take %d steps after Save was pressed: %s\n", take, StepsLine(steps).c_str());
    std::printf("NOTE save: take %d saved as %llu bytes (%.1f MiB, about %.1f s of sound)\n", take,
                savedBytes, static_cast<double>(savedBytes) / (1024.0 * 1024.0),
                static_cast<double>(savedBytes) / 176400.0);
    // The floor: the very bytes saved, copied twice right after the save.
    for (int copy = 0; copy < 2; ++copy) {
      const double copySeconds = timeCopy(savedBytes);
      if (copySeconds < 0) {
        return Fail("the plain copy failed");
      }
      Sample("save", "floor", copySeconds);
      if (copy == 0) {
        Sample("save", "tarvello", saveSeconds);
      }
    }
    // Where the copy step's time goes: the recording's own file as the source,
    // copied plainly and through the program's copy (a name of its own in the
    // target folder, then a rename), in turns.
    for (int copy = 0; copy < 2; ++copy) {
      const std::wstring plainCopy = folder + L"copy.wav";
      auto start = Clock::now();
      const BOOL plain = CopyFileW(tempFile.c_str(), plainCopy.c_str(), FALSE);
      const double plainMs = SecondsSince(start) * 1000;
      DeleteFileW(plainCopy.c_str());
      const std::wstring routineCopy = folder + L"copy2.wav";
      start = Clock::now();
      win32::Win32TakeFiles files(win32::Narrow(tempFile));
      take::TakeOwner owner(files);
      const bool routine =
          owner.BeginSave() && owner.Save(win32::Narrow(routineCopy)).outcome == take::SaveOutcome::Saved;
      const double routineMs = SecondsSince(start) * 1000;
      DeleteFileW(routineCopy.c_str());
      std::printf(
          "NOTE save: take %d, the recording's own file: CopyFileW %.1f ms%s, the program's copy with "
          "its rename %.1f ms%s\n",
          take, plainMs, plain ? "" : " (failed)", routineMs, routine ? "" : " (failed)");
      std::fflush(stdout);
    }
  }

  // What the system's dialog takes to close with no program behind it.
  for (int run = 1; run <= 2; ++run) {
    std::printf("NOTE save: the save dialog in a bare program, OK to its return: %.1f ms\n",
                BareDialogClosing(folder));
    std::fflush(stdout);
  }

  tarvello::testing::Click(tarvello::testing::FindControl(window, "btnclose"));
  const auto exitCode = program.WaitForExit(30s);
  std::printf("NOTE save: program ended with %ld\n", exitCode ? static_cast<long>(*exitCode) : -1L);
  DeleteFileW(saved.c_str());
  // The test environment is shared with the tests: back to the default settings.
  tarvello::testing::ResetSettings();
  return exitCode == 0u ? 0 : 1;
}
