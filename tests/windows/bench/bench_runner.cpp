// Start-up and recording costs of Tarvello against their floors, measured in
// turns within one run; each measurement prints a line
//   SAMPLE <row> <tarvello|floor> <value>
// that scripts/bench.sh summarises, plus notes for the reader.
//
// usage: bench_runner.exe startup RUNS
//        bench_runner.exe recording RUNS SECONDS
//        bench_runner.exe meter RUNS SECONDS      (recording with the input level meter on)
//
// Start-up is timed from just before CreateProcess to the first moment the
// program's main window is visible, so Wine's own process start-up is in both
// numbers; on the way, Tarvello's steps are noted as seen from outside. Recording CPU is read from the Linux
// process behind each program (through Wine's Z: drive), because GetProcessTimes on another process leaves
// out most of its threads under Wine.
#include "core/presets.h"
#include "support/program.h"
#include "support/settings_registry.h"
#include "support/ui_driver.h"
#include "win32/unicode.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <utility>

namespace {

using namespace std::chrono_literals;
using namespace tarvello;
using Clock = std::chrono::steady_clock;

constexpr int kPreset = 0; // the highest data rate

using tarvello::testing::SiblingPath;

// ---- The Linux process behind a Windows process ----

// A file of the Linux side, through Wine's Z: drive.
std::string ReadUnixFile(const std::wstring &path) { return tarvello::testing::ReadWholeFile(path); }

// The Linux process id of the Wine process whose command line starts with `exePath`; 0 when none.
int UnixProcessOf(const std::wstring &exePath) {
  const std::string wanted = win32::Narrow(exePath);
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW(L"Z:\\proc\\*", &found);
  if (search == INVALID_HANDLE_VALUE) {
    return 0;
  }
  int pid = 0;
  do {
    const int candidate = std::wcstol(found.cFileName, nullptr, 10);
    if (candidate > 0) {
      const std::string commandLine =
          ReadUnixFile(L"Z:\\proc\\" + std::wstring(found.cFileName) + L"\\cmdline");
      if (commandLine.compare(0, wanted.size(), wanted) == 0) {
        pid = candidate;
      }
    }
  } while (pid == 0 && FindNextFileW(search, &found));
  FindClose(search);
  return pid;
}

// User plus system clock ticks of a /proc stat line.
long long StatTicks(const std::string &stat) {
  const auto afterName = stat.rfind(')');
  if (afterName == std::string::npos) {
    return -1;
  }
  // Fields after the name: state is the 3rd of the line; utime and stime the 14th and 15th.
  std::istringstream fields(stat.substr(afterName + 2));
  std::string field;
  long long ticks = 0;
  for (int index = 3; index <= 15 && fields >> field; ++index) {
    if (index >= 14) {
      ticks += std::strtoll(field.c_str(), nullptr, 10);
    }
  }
  return ticks;
}

constexpr double kUserHz = 100; // Linux's clock ticks in /proc, per second

double CpuSeconds(int pid) {
  return static_cast<double>(StatTicks(ReadUnixFile(L"Z:\\proc\\" + std::to_wstring(pid) + L"\\stat"))) /
         kUserHz;
}

// CPU ticks of each thread of the process, by Linux thread id.
std::map<int, long long> ThreadTicks(int pid) {
  std::map<int, long long> ticks;
  const std::wstring tasks = L"Z:\\proc\\" + std::to_wstring(pid) + L"\\task\\";
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW((tasks + L"*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    return ticks;
  }
  do {
    const int tid = std::wcstol(found.cFileName, nullptr, 10);
    if (tid > 0) {
      ticks[tid] = StatTicks(ReadUnixFile(tasks + found.cFileName + L"\\stat"));
    }
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return ticks;
}

// What each thread used between two readings, largest first, as "main 0.12 s, thread 2 0.05 s, ...".
std::string ThreadBreakdown(int pid, const std::map<int, long long> &before,
                            const std::map<int, long long> &after) {
  std::vector<std::pair<long long, int>> used;
  for (const auto &[tid, ticks] : after) {
    const auto earlier = before.find(tid);
    used.emplace_back(ticks - (earlier == before.end() ? 0 : earlier->second), tid);
  }
  std::sort(used.rbegin(), used.rend());
  std::string text;
  for (const auto &[ticks, tid] : used) {
    if (ticks == 0) {
      continue;
    }
    char part[64];
    std::snprintf(part, sizeof part, "%s%s %.2f s", text.empty() ? "" : ", ",
                  tid == pid ? "window thread" : ("thread " + std::to_string(tid)).c_str(),
                  static_cast<double>(ticks) / kUserHz);
    text += part;
  }
  return text;
}

void Sample(const char *row, const char *who, double value) {
  std::printf("SAMPLE %s %s %.4f\n", row, who, value);
  std::fflush(stdout);
}

// ---- Start-up ----

// What a start goes through, as seen from outside: when the process first has
// a top-level window (Wine's display driver is loaded by then), when the main
// window exists, and when it shows; seconds from just before the creation.
struct StartSteps {
  double firstWindow = -1;
  double mainWindowMade = -1;
  double shown = -1;
};

// Starts `exePath`, waits until it shows a visible top-level window of class
// `className`, then closes it; the steps seen, `shown` -1 when it did not show
// or did not end cleanly.
StartSteps TimeStart(const std::wstring &exePath, const std::wstring &className) {
  const auto start = Clock::now();
  const auto since = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
  tarvello::testing::RunningProgram program(exePath);
  StartSteps steps;
  HWND shown = nullptr;
  const auto end = start + 30s;
  while (shown == nullptr && Clock::now() < end) {
    for (HWND window : program.TopLevelWindows()) {
      if (steps.firstWindow < 0) {
        steps.firstWindow = since();
      }
      if (tarvello::testing::ClassName(window) != className) {
        continue;
      }
      if (steps.mainWindowMade < 0) {
        steps.mainWindowMade = since();
      }
      if (IsWindowVisible(window)) {
        shown = window;
      }
    }
    if (shown == nullptr) {
      Sleep(1); // polling interval only: the loop ends on the window or on its time limit
    }
  }
  if (shown == nullptr) {
    return {};
  }
  steps.shown = since();
  PostMessageW(shown, WM_CLOSE, 0, 0);
  if (program.WaitForExit(30s) != 0u) {
    steps.shown = -1;
  }
  return steps;
}

// One line per step of a start, in milliseconds since the one before, for the summary.
void PrintSteps(const StartSteps &steps) {
  std::printf("STEP startup first-window %.1f\n", steps.firstWindow * 1000);
  std::printf("STEP startup main-window-made %.1f\n", (steps.mainWindowMade - steps.firstWindow) * 1000);
  std::printf("STEP startup main-window-shown %.1f\n", (steps.shown - steps.mainWindowMade) * 1000);
  std::fflush(stdout);
}

int Startup(int runs) {
  tarvello::testing::ResetSettings();
  const std::wstring folder = tarvello::testing::MakeTestFolder(L"bench-startup");
  const std::wstring tarvello = tarvello::testing::InstallProgramCopy(folder);
  const std::wstring floor = SiblingPath(L"bare_window.exe");
  // One untimed start of each first: the files are then in the page cache for both.
  TimeStart(floor, L"BareWindow");
  TimeStart(tarvello, L"TForm1");
  for (int run = 0; run < runs; ++run) {
    // In turns, and each one first every other time.
    for (int turn = 0; turn < 2; ++turn) {
      if ((turn + run) % 2 == 0) {
        const double seconds = TimeStart(floor, L"BareWindow").shown;
        if (seconds < 0) {
          std::printf("FAILED: the bare window did not show\n");
          return 1;
        }
        Sample("startup", "floor", seconds);
      } else {
        const StartSteps steps = TimeStart(tarvello, L"TForm1");
        if (steps.shown < 0) {
          std::printf("FAILED: Tarvello's main window did not show, or it did not end cleanly\n");
          return 1;
        }
        Sample("startup", "tarvello", steps.shown);
        PrintSteps(steps);
      }
    }
  }
  return 0;
}

// ---- Recording ----

struct Measured {
  double cpu = -1;
  std::string threads;
};

Measured RecordFloor(const std::wstring &folder, int seconds) {
  const win32::UniqueHandle started(CreateEventW(nullptr, TRUE, FALSE, L"TarvelloBenchCaptureStarted"));
  const win32::UniqueHandle stop(CreateEventW(nullptr, TRUE, FALSE, L"TarvelloBenchCaptureStop"));
  const std::wstring exe = SiblingPath(L"bare_capture.exe");
  const std::wstring commandLine = L"\"" + exe + L"\" \"" + folder + L"capture.raw\" " +
                                   std::to_wstring(kPreset) +
                                   L" TarvelloBenchCaptureStarted TarvelloBenchCaptureStop";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  std::wstring mutableLine = commandLine;
  if (!CreateProcessW(exe.c_str(), mutableLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                      &startup, &info)) {
    return {};
  }
  const win32::UniqueHandle process(info.hProcess);
  CloseHandle(info.hThread);
  HANDLE waits[] = {started.Get(), process.Get()};
  if (WaitForMultipleObjects(2, waits, FALSE, 30000) != WAIT_OBJECT_0) {
    TerminateProcess(process.Get(), 99);
    return {};
  }
  const int pid = UnixProcessOf(exe);
  const double before = CpuSeconds(pid);
  const auto threadsBefore = ThreadTicks(pid);
  Sleep(static_cast<DWORD>(seconds) * 1000); // the span measured, no proof of anything
  const double after = CpuSeconds(pid);
  const auto threadsAfter = ThreadTicks(pid);
  SetEvent(stop.Get());
  if (WaitForSingleObject(process.Get(), 30000) != WAIT_OBJECT_0) {
    TerminateProcess(process.Get(), 99);
    return {};
  }
  return {after - before, ThreadBreakdown(pid, threadsBefore, threadsAfter)};
}

Measured RecordTarvello(const std::wstring &exePath, int seconds) {
  tarvello::testing::RunningProgram program(exePath);
  HWND window = program.WaitForWindow(L"TForm1");
  if (window == nullptr || !tarvello::testing::WaitUntil([&] { return IsWindowVisible(window) != FALSE; })) {
    return {};
  }
  HWND bar = tarvello::testing::FindControl(window, "mpRecorder");
  HWND status = tarvello::testing::FindControl(window, "lbaction");
  const int pid = UnixProcessOf(exePath);
  tarvello::testing::ClickBar(bar, tarvello::testing::Bar::Record);
  if (!tarvello::testing::WaitUntil([&] { return tarvello::testing::WindowText(status) == L"RECORDING"; })) {
    return {};
  }
  const double before = CpuSeconds(pid);
  const auto threadsBefore = ThreadTicks(pid);
  Sleep(static_cast<DWORD>(seconds) * 1000); // the span measured, no proof of anything
  const double after = CpuSeconds(pid);
  const auto threadsAfter = ThreadTicks(pid);
  tarvello::testing::ClickBar(bar, tarvello::testing::Bar::Stop);
  if (!tarvello::testing::WaitUntil([&] { return tarvello::testing::WindowText(status) == L"STOPPED"; })) {
    return {};
  }
  PostMessageW(window, WM_CLOSE, 0, 0);
  if (HWND question = tarvello::testing::WaitForDialog(program, L"Save file", 10s)) {
    tarvello::testing::AnswerMessageBox(question, IDNO);
  }
  if (program.WaitForExit(30s) != 0u) {
    return {};
  }
  return {after - before, ThreadBreakdown(pid, threadsBefore, threadsAfter)};
}

// `row` "recording": the display's own bars; "meter": the input level meter instead.
int Recording(const char *row, int runs, int seconds) {
  const bool meter = std::string(row) == "meter";
  tarvello::testing::ResetSettings();
  for (const auto &[name, value] :
       {std::pair<const wchar_t *, std::wstring>{L"Quality", std::to_wstring(kPreset)},
        {L"Min", L"10"},
        {L"Sec", L"0"},
        {L"Show", L"0"},
        {L"Meter", meter ? L"1" : L"0"}}) {
    tarvello::testing::StoreSetting(L"Record", name, value);
  }
  const std::wstring folder = tarvello::testing::MakeTestFolder(L"bench-recording");
  const std::wstring tarvello = tarvello::testing::InstallProgramCopy(folder);
  std::printf("NOTE %s: preset %d (%u bytes of sound per second) for %d s per run\n", row, kPreset,
              BytesPerSecond(kPresets[kPreset]), seconds);
  for (int run = 0; run < runs; ++run) {
    for (int turn = 0; turn < 2; ++turn) {
      const bool floorTurn = (turn + run) % 2 == 0;
      const Measured measured = floorTurn ? RecordFloor(folder, seconds) : RecordTarvello(tarvello, seconds);
      if (measured.cpu < 0) {
        std::printf("FAILED: the %s recording did not run through\n", floorTurn ? "bare" : "Tarvello");
        return 1;
      }
      Sample(row, floorTurn ? "floor" : "tarvello", measured.cpu);
      std::printf("NOTE %s %s run %d by thread: %s\n", row, floorTurn ? "floor" : "tarvello", run + 1,
                  measured.threads.c_str());
    }
  }
  return 0;
}

} // namespace

int wmain(int argc, wchar_t **argv) {
  try {
    const std::wstring mode = argc > 1 ? argv[1] : L"";
    const int runs = argc > 2 ? std::wcstol(argv[2], nullptr, 10) : 6;
    if (mode == L"startup") {
      return Startup(runs);
    }
    if (mode == L"recording" || mode == L"meter") {
      return Recording(mode == L"meter" ? "meter" : "recording", runs,
                       argc > 3 ? std::wcstol(argv[3], nullptr, 10) : 30);
    }
  } catch (const std::exception &error) {
    std::printf("FAILED: %s\n", error.what());
    return 1;
  }
  std::printf("usage: bench_runner.exe startup RUNS | recording RUNS SECONDS | meter RUNS SECONDS\n");
  return 2;
}
