// How much the program costs while it records: its CPU time over a 60-second
// recording, and its memory along the way, which must not follow the take's
// length (the take streams to its file). Run by scripts/bench_recording.sh.
//
// Under Wine, GetProcessTimes on another process leaves out most of its threads
// and GetProcessMemoryInfo reports no private bytes for it, so the Linux
// process behind the program is read too (Z:\proc): its CPU time over all
// threads and its resident anonymous memory.
#include "support/program.h"
#include "support/settings_registry.h"
#include "support/ui_driver.h"
#include "win32/unicode.h"

#include <windows.h>

#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <utility>

namespace {

using namespace std::chrono_literals;
using namespace tarvello;
using Clock = std::chrono::steady_clock;

constexpr int kPreset = 0; // the highest data rate: what would pile up in memory does so fastest
// Only printed in the heading. The verdict at the end uses the growth measured from the file
// itself, so this figure can't sway it.
constexpr int kBytesPerSecond = 192000;
// Must be a multiple of 5 above 10: the sampling loop moves in steps of 5 and fills at60 only when
// it lands exactly on this value. It must also stay below the ten-minute limit stored in main.
constexpr int kSeconds = 60;

// FILETIME counts units of 100 ns split over two 32-bit halves, so they are joined before dividing
// by ten million. A low half of 25,000,000 with a high half of 0 gives 2.5 s.
double Seconds(const FILETIME &time) {
  return static_cast<double>((static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime) / 1e7;
}

// User plus kernel time of the process, in seconds.
double CpuSeconds(HANDLE process) {
  FILETIME created{}, exited{}, kernel{}, user{};
  // The call needs all four addresses, though only the kernel and user times are used. A sum of
  // times can't be negative, so -1 marks a failed read.
  if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) {
    return -1;
  }
  return Seconds(kernel) + Seconds(user);
}

// Figures of one reading, all -1 when the read failed. The zeros only stand in a Sample that has
// not been filled yet.
struct Memory {
  double workingSetMiB = 0;
  double privateMiB = 0;
  double peakWorkingSetMiB = 0;
};

Memory MemoryOf(HANDLE process) {
  // The longer EX form is needed for PrivateUsage. The call is declared for the shorter structure,
  // hence the cast, and the size passed tells it which of the two it got.
  PROCESS_MEMORY_COUNTERS_EX counters{};
  counters.cb = sizeof counters;
  if (!GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS *>(&counters),
                            sizeof counters)) {
    return {-1, -1, -1};
  }
  constexpr double kMiB = 1024.0 * 1024.0;
  return {static_cast<double>(counters.WorkingSetSize) / kMiB,
          static_cast<double>(counters.PrivateUsage) / kMiB,
          static_cast<double>(counters.PeakWorkingSetSize) / kMiB};
}

// Asks for the size by name without opening the file for reading, so it works while the program
// still holds the take open. A missing file gives -1.
double FileMiB(const std::wstring &path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
    return -1;
  }
  return static_cast<double>((static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow) /
         (1024.0 * 1024.0);
}

// ---- The Linux process behind the program, read through Wine's Z: drive ----

constexpr double kUserHz = 100; // Linux's clock ticks in /proc, per second

// Reads up to the end in pieces, because files in /proc report a size of 0 and can't be measured
// first. A file that can't be opened, such as that of a process that has just ended, gives an
// empty string.
std::string ReadUnixFile(const std::wstring &path) {
  const win32::UniqueHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) {
    return {};
  }
  std::string text;
  char buffer[4096];
  DWORD read = 0;
  while (ReadFile(file.Get(), buffer, sizeof buffer, &read, nullptr) && read > 0) {
    text.append(buffer, read);
  }
  return text;
}

// The Linux process id of the Wine process running `exePath`; 0 when not found.
int UnixProcessOf(const std::wstring &exePath) {
  const std::string wanted = win32::Narrow(exePath);
  WIN32_FIND_DATAW found{};
  // Without a Z:\proc folder the search fails and the id stays 0. UnixUsageOf then leaves its
  // figures at -1, and main ends with 1.
  HANDLE search = FindFirstFileW(L"Z:\\proc\\*", &found);
  if (search == INVALID_HANDLE_VALUE) {
    return 0;
  }
  int pid = 0;
  do {
    // Names that don't start with a number, such as "self" or "..", convert to 0 and are skipped.
    const int candidate = std::wcstol(found.cFileName, nullptr, 10);
    if (candidate > 0) {
      const std::string commandLine =
          ReadUnixFile(L"Z:\\proc\\" + std::wstring(found.cFileName) + L"\\cmdline");
      // Only the start is compared, since cmdline holds the program's path followed by its
      // arguments, separated by zero bytes. An empty or shorter command line doesn't match.
      if (commandLine.compare(0, wanted.size(), wanted) == 0) {
        pid = candidate;
      }
    }
  } while (pid == 0 && FindNextFileW(search, &found));
  FindClose(search);
  return pid;
}

// A field that could not be read stays at -1.
struct UnixUsage {
  double cpuSeconds = -1; // user plus system, all threads
  double residentMiB = -1;
  double anonymousMiB = -1; // resident memory of its own: heap, stacks, private mappings
};

UnixUsage UnixUsageOf(int pid) {
  UnixUsage usage;
  if (pid == 0) {
    return usage;
  }
  const std::wstring folder = L"Z:\\proc\\" + std::to_wstring(pid) + L"\\";
  const std::string stat = ReadUnixFile(folder + L"stat");
  // The name stands in parentheses and may itself hold spaces or a closing parenthesis, so
  // counting fields is only reliable after the last one.
  const auto afterName = stat.rfind(')');
  if (afterName != std::string::npos) {
    // Fields after the name: state is the 3rd of the line; utime and stime the 14th and 15th.
    std::istringstream fields(stat.substr(afterName + 2));
    std::string field;
    double ticks = 0;
    // Counting starts at 3 because the first word read here is the state. With utime 120 and stime
    // 30 the sum is 150 ticks, which is 1.5 s.
    for (int index = 3; index <= 15 && fields >> field; ++index) {
      if (index >= 14) {
        ticks += std::strtod(field.c_str(), nullptr);
      }
    }
    usage.cpuSeconds = ticks / kUserHz;
  }
  std::istringstream status(ReadUnixFile(folder + L"status"));
  std::string line;
  while (std::getline(status, line)) {
    // Gives MiB: strtod skips the blanks after the colon and stops before the unit, so "VmRSS:
    // 20480 kB" becomes 20.
    const auto kib = [&] { return std::strtod(line.c_str() + line.find(':') + 1, nullptr) / 1024.0; };
    if (line.rfind("VmRSS:", 0) == 0) {
      usage.residentMiB = kib();
    } else if (line.rfind("RssAnon:", 0) == 0) {
      usage.anonymousMiB = kib();
    }
  }
  return usage;
}

int Fail(const char *what) {
  std::printf("FAILED: %s\n", what);
  return 1;
}

} // namespace

int main() {
  try {
    tarvello::testing::ResetSettings();
    // The ten-minute maximum keeps the program's clock from ending the recording before the
    // benchmark presses Stop.
    for (const auto &[name, value] :
         {std::pair<const wchar_t *, std::wstring>{L"Quality", std::to_wstring(kPreset)},
          {L"Min", L"10"},
          {L"Sec", L"0"},
          {L"Show", L"0"}}) {
      tarvello::testing::StoreSetting(L"Record", name, value);
    }
  } catch (const std::exception &) {
    return Fail("cannot store the settings");
  }
  const std::wstring folder = tarvello::testing::MakeTestFolder(L"bench-recording");
  // Must be the name the program records to. With any other name FileMiB returns -1 for each
  // sample, and the take's growth comes out as 0.
  const std::wstring tempFile = folder + L"recorder~temp~music.temp";
  const std::wstring exePath = tarvello::testing::InstallProgramCopy(folder);
  tarvello::testing::RunningProgram program(exePath);
  HWND window = program.WaitForWindow(L"TForm1");
  // The window can exist before it is shown, so both are waited for.
  if (window == nullptr || !tarvello::testing::WaitUntil([&] { return IsWindowVisible(window) != FALSE; })) {
    return Fail("no main window");
  }
  HWND bar = tarvello::testing::FindControl(window, "mpRecorder");
  HWND status = tarvello::testing::FindControl(window, "lbaction");
  HANDLE process = program.Process();
  const int pid = UnixProcessOf(exePath);
  Sleep(2000); // let start-up settle

  std::printf("preset %d (%d bytes of sound per second), %d-second recording\n", kPreset, kBytesPerSecond,
              kSeconds);
  const Memory idle = MemoryOf(process);
  const UnixUsage idleUnix = UnixUsageOf(pid);
  std::printf("before recording: working set %.2f MiB, private bytes %.2f MiB; Linux process %d: resident "
              "%.2f MiB, anonymous %.2f MiB\n",
              idle.workingSetMiB, idle.privateMiB, pid, idleUnix.residentMiB, idleUnix.anonymousMiB);

  tarvello::testing::ClickBar(bar, tarvello::testing::Bar::Record);
  if (!tarvello::testing::WaitUntil([&] { return tarvello::testing::WindowText(status) == L"RECORDING"; })) {
    return Fail("the recording did not start");
  }
  // The starting points are taken once the status says RECORDING, which keeps start-up and the
  // press of Record out of the CPU figures.
  const auto started = Clock::now();
  const double cpuAtStart = CpuSeconds(process);
  const double unixCpuAtStart = UnixUsageOf(pid).cpuSeconds;

  std::printf("\n%6s | %-35s | %-32s |\n", "", "as Windows reports it", "the Linux process (/proc)");
  std::printf("%6s | %8s %13s %12s | %8s %11s %11s | %8s\n", "time s", "CPU s", "working MiB", "private MiB",
              "CPU s", "resident MiB", "anon MiB", "take MiB");
  struct Sample {
    Memory memory;
    UnixUsage unix;
    double take = 0;
  };
  // The verdict compares 10 s with the end, not with the idle reading, so buffers set up in the
  // first seconds don't count as growth.
  Sample at10{};
  Sample at60{};
  for (int second = 5; second <= kSeconds; second += 5) {
    // Waits for a moment counted from the start, not for 5 more seconds. The time spent reading
    // and printing therefore doesn't add up: the row for 30 s is due at 30 s.
    std::this_thread::sleep_until(started + std::chrono::seconds(second));
    const Sample now{MemoryOf(process), UnixUsageOf(pid), FileMiB(tempFile)};
    std::printf("%6d | %8.2f %13.2f %12.2f | %8.2f %11.2f %11.2f | %8.2f\n", second,
                CpuSeconds(process) - cpuAtStart, now.memory.workingSetMiB, now.memory.privateMiB,
                now.unix.cpuSeconds - unixCpuAtStart, now.unix.residentMiB, now.unix.anonymousMiB, now.take);
    if (second == 10) {
      at10 = now;
    }
    if (second == kSeconds) {
      at60 = now;
    }
  }
  // Read before Stop is pressed, so that finishing the take isn't charged to the recording. The
  // elapsed time is taken right after, to cover the same span as the CPU time.
  const double cpu = CpuSeconds(process) - cpuAtStart;
  const double unixCpu = UnixUsageOf(pid).cpuSeconds - unixCpuAtStart;
  const double elapsed = std::chrono::duration<double>(Clock::now() - started).count();
  const std::wstring clock = tarvello::testing::WindowText(tarvello::testing::FindControl(window, "lblmm")) +
                             L":" +
                             tarvello::testing::WindowText(tarvello::testing::FindControl(window, "lblss"));
  tarvello::testing::ClickBar(bar, tarvello::testing::Bar::Stop);
  if (!tarvello::testing::WaitUntil([&] { return tarvello::testing::WindowText(status) == L"STOPPED"; })) {
    return Fail("the recording did not stop");
  }

  std::printf("\nrecording for %.1f s of real time; the program's clock showed %ls\n", elapsed,
              clock.c_str());
  // The share is of a single core, so several busy threads could take it above 100%.
  std::printf("CPU time: %.2f s (%.1f%% of one core) by the Linux process; GetProcessTimes says %.2f s\n",
              unixCpu, 100.0 * unixCpu / elapsed, cpu);
  std::printf(
      "working set (GetProcessMemoryInfo): %.2f MiB at 10 s, %.2f MiB at %d s (%+.2f MiB); peak %.2f MiB\n",
      at10.memory.workingSetMiB, at60.memory.workingSetMiB, kSeconds,
      at60.memory.workingSetMiB - at10.memory.workingSetMiB, at60.memory.peakWorkingSetMiB);
  std::printf("private bytes (GetProcessMemoryInfo): %.2f MiB at 10 s, %.2f MiB at %d s (%+.2f MiB)\n",
              at10.memory.privateMiB, at60.memory.privateMiB, kSeconds,
              at60.memory.privateMiB - at10.memory.privateMiB);
  std::printf("anonymous resident memory (Linux): %.2f MiB at 10 s, %.2f MiB at %d s (%+.2f MiB)\n",
              at10.unix.anonymousMiB, at60.unix.anonymousMiB, kSeconds,
              at60.unix.anonymousMiB - at10.unix.anonymousMiB);
  // At 192,000 bytes a second, the 50 s between the samples add 9,600,000 bytes, about 9.16 MiB.
  // Each of the three memory figures must then grow by less than about 2.29 MiB to count as flat.
  const double takeGrowth = at60.take - at10.take;
  std::printf("the take meanwhile grew by %.2f MiB (%.2f MiB at 10 s, %.2f MiB at %d s)\n", takeGrowth,
              at10.take, at60.take, kSeconds);
  // Holding the take in memory would add its growth; a quarter of it is far above noise.
  const bool flat = at60.memory.workingSetMiB - at10.memory.workingSetMiB < takeGrowth / 4 &&
                    at60.memory.privateMiB - at10.memory.privateMiB < takeGrowth / 4 &&
                    at60.unix.anonymousMiB - at10.unix.anonymousMiB < takeGrowth / 4;
  std::printf("memory follows the take's length: %s\n", flat ? "no" : "YES");

  // Leave nothing behind: close, giving the take up.
  PostMessageW(window, WM_CLOSE, 0, 0);
  // Answering No declines to save the take. If the question doesn't appear within 5 s, the wait
  // for the exit goes on without it.
  if (HWND question = tarvello::testing::WaitForDialog(program, L"Save file", 5s)) {
    tarvello::testing::AnswerMessageBox(question, IDNO);
  }
  const auto exitCode = program.WaitForExit(20s);
  std::printf("program ended with %ld\n", exitCode ? static_cast<long>(*exitCode) : -1L);
  // An empty exit code, from a program still running after 20 s, doesn't equal 0 and so fails the
  // run. So does a Linux process that was not found. The memory verdict is printed but doesn't
  // change the result.
  return exitCode == 0u && pid != 0 ? 0 : 1;
}
