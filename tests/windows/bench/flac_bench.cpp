// Saving as FLAC through the program: each sound given (a WAVE file of the top
// preset, 48000 Hz stereo 16-bit) is left as an earlier run's take, the
// "Recording found" question is closed, and "Save as FLAC..." from the system
// menu saves it. Measured from OK in the save dialog to the result dialog,
// against the sound's own length; meanwhile the window's answer to a message
// (its round trip) is timed again and again; and the FLAC file's size against
// the sound's. Run by scripts/bench.sh; prints SAMPLE and NOTE lines as
// bench_runner.exe does.
//
// usage: flac_bench.exe NAME=WAVE-FILE...   (Windows paths)
#include "bench/save_watch.h"
#include "core/recorder/toolbar_commands.h"
#include "core/wave/wave_file.h"
#include "support/program.h"
#include "support/settings_registry.h"
#include "support/tarvello.h"
#include "support/ui_driver.h"
#include "win32/unicode.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

using namespace std::chrono_literals;
using namespace tarvello;
using namespace tarvello::bench;

int Fail(const std::string &what) {
  std::printf("FAILED: flac: %s\n", what.c_str());
  return 1;
}

bool Failed(const std::string &what) {
  Fail(what);
  return false;
}

// One sound saved as FLAC by the program; false when a step did not come.
bool SaveAsFlac(const std::wstring &name, const std::wstring &sound) {
  const std::string take = tarvello::testing::ReadWholeFile(sound);
  const auto header =
      wave::ReadWaveHeader(std::span(reinterpret_cast<const std::uint8_t *>(take.data()), take.size()));
  if (take.empty() || header.problem != wave::WaveHeaderProblem::None) {
    return Failed("cannot read " + win32::Narrow(sound));
  }
  const wave::PcmFormat &format = header.layout.format;
  const double seconds = static_cast<double>(header.layout.dataBytes) / format.averageBytesPerSecond;
  const std::wstring folder = tarvello::testing::MakeTestFolder(L"bench-flac-" + name);
  const std::wstring saved = folder + name + L".flac";
  DeleteFileW(saved.c_str());
  const std::wstring exe = tarvello::testing::InstallProgramCopy(folder);
  tarvello::testing::WriteWholeFile(folder + tarvello::testing::kRecordingFileName, take);

  tarvello::testing::RunningProgram program(exe);
  HWND question = tarvello::testing::WaitForDialog(program, L"Recording found");
  if (question == nullptr) {
    return Failed("the take was not offered");
  }
  // Closed without an answer: the take stays, not yet saved.
  PostMessageW(question, WM_SYSCOMMAND, SC_CLOSE, 0);
  HWND window = program.WaitForWindow(L"TForm1");
  if (window == nullptr || !tarvello::testing::WaitUntil([&] { return IsWindowVisible(window) != FALSE; })) {
    return Failed("no main window");
  }
  tarvello::testing::Settle(window);
  PostMessageW(window, WM_SYSCOMMAND, SystemMenuId(RecorderCommand::SaveAsFlac), 0);
  HWND dialog = tarvello::testing::WaitForDialog(program, L"Save As");
  HWND field = dialog != nullptr ? NameField(dialog) : nullptr;
  if (field == nullptr) {
    return Failed("no save dialog");
  }
  SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(saved.c_str()));
  const auto pressed = Clock::now();
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));

  // Until the result dialog: the window's round trip, asked again and again.
  double longestRoundTrip = 0;
  double roundTrips = 0;
  const SaveSteps steps = WatchSave(
      program, dialog, tarvello::testing::FindControl(window, "pansave"), saved, pressed, 10min, [&] {
        const auto asked = Clock::now();
        DWORD_PTR answer = 0;
        if (SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &answer) == 0) {
          longestRoundTrip = std::max(longestRoundTrip, 5.0);
        } else {
          longestRoundTrip = std::max(longestRoundTrip, SecondsSince(asked));
        }
        ++roundTrips;
        Sleep(5); // polling interval only: the watch ends on the result dialog
      });
  const double saveSeconds = steps.resultShown;
  const double panelShown = steps.panelShown;
  if (steps.result == nullptr) {
    return Failed("no result dialog");
  }
  const std::wstring caption = CloseResult(steps.result);
  if (caption != L"File saved") {
    return Failed("the result dialog says " + win32::Narrow(caption));
  }
  const std::uint64_t flacBytes = tarvello::testing::FileSize(saved);
  const std::string row = "flac-" + win32::Narrow(name);
  std::printf("SAMPLE %s speed %.1f\n", row.c_str(), seconds / saveSeconds);
  std::printf("SAMPLE %s roundtrip %.1f\n", row.c_str(), longestRoundTrip * 1000);
  std::printf("SAMPLE %s ratio %.4f\n", row.c_str(),
              static_cast<double>(flacBytes) / static_cast<double>(take.size()));
  std::printf(
      "NOTE flac: %ls: %.1f s of %u Hz, %u channels, %u-bit; WAVE %zu bytes, FLAC %llu bytes; OK to "
      "result %.2f s (saving panel at %.0f ms), %.0fx real time; %0.f round trips, the longest %.1f ms\n",
      name.c_str(), seconds, format.samplesPerSecond, format.channels, format.bitsPerSample, take.size(),
      flacBytes, saveSeconds, panelShown * 1000, seconds / saveSeconds, roundTrips, longestRoundTrip * 1000);
  std::fflush(stdout);
  tarvello::testing::Click(tarvello::testing::FindControl(window, "btnclose"));
  const auto exitCode = program.WaitForExit(30s);
  DeleteFileW(saved.c_str());
  return exitCode == 0u;
}

} // namespace

int wmain(int argc, wchar_t **argv) {
  try {
    tarvello::testing::ResetSettings();
    tarvello::testing::StoreSetting(L"Record", L"Show", L"0");
  } catch (const std::exception &) {
    return Fail("cannot store the settings");
  }
  bool all = true;
  for (int i = 1; i < argc; ++i) {
    const std::wstring argument = argv[i];
    const std::size_t equals = argument.find(L'=');
    if (equals == std::wstring::npos) {
      return Fail("arguments are NAME=WAVE-FILE");
    }
    all = SaveAsFlac(argument.substr(0, equals), argument.substr(equals + 1)) && all;
  }
  // The test environment is shared with the tests: back to the default settings.
  tarvello::testing::ResetSettings();
  return all ? 0 : 1;
}
