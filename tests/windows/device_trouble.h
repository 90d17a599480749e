#pragma once
// What the tests of a failing machine share: host-side actions asked of
// host_side.sh, the program started without waiting for its window to show
// (it may ask a question first), and a look at the recording file.
#include "core/wave/wave_file.h"
#include "support/program.h"
#include "support/sound.h"
#include "support/ui_driver.h"
#include "win32/unicode.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace tarvello::testing {

inline constexpr wchar_t kRecordingFileName[] = L"recorder~temp~music.temp";
inline constexpr wchar_t kFoundCaption[] = L"Recording found";
inline constexpr wchar_t kFoundText[] =
    L"A recording from an earlier run was found.\nDo you want to save it?";
inline constexpr wchar_t kSavedText[] = L"Your wave file has now been saved.";
inline const wave::PcmFormat kDefaultFormat{2, 22050, 88200, 4, 16};

inline std::wstring Environment(const wchar_t *name) {
  const wchar_t *value = _wgetenv(name);
  return value != nullptr ? value : L"";
}

// Asks host_side.sh for an action and waits for its answer; true when it succeeded.
inline bool HostAction(const std::string &action, const std::string &argument = "") {
  static int next = 0;
  const std::wstring folder = Environment(L"TARVELLO_HOST_REQUESTS");
  if (folder.empty()) {
    ADD_FAILURE() << "not run by host_side.sh";
    return false;
  }
  const std::wstring base =
      folder + L"\\" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++next);
  {
    std::ofstream out(std::filesystem::path(base + L".part"), std::ios::binary);
    out << action << "\n" << argument << "\n";
  }
  MoveFileW((base + L".part").c_str(), (base + L".request").c_str());
  const std::wstring done = base + L".done";
  if (!WaitUntil([&] { return GetFileAttributesW(done.c_str()) != INVALID_FILE_ATTRIBUTES; }, 60s)) {
    ADD_FAILURE() << "host side did not answer " << action;
    return false;
  }
  std::ifstream in{std::filesystem::path(done)};
  int status = -1;
  in >> status;
  return status == 0;
}

inline std::vector<std::uint8_t> FileBytes(const std::wstring &path) {
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The sound bytes that the header of a file of ours declares, and those it holds.
struct Sizes {
  std::uint32_t declared = 0;
  std::uint64_t present = 0;
};
inline std::optional<Sizes> RecordingSizes(const std::wstring &path) {
  const auto bytes = FileBytes(path);
  if (bytes.size() < wave::kOwnHeaderSize) {
    return std::nullopt;
  }
  const std::uint8_t *size = bytes.data() + wave::kOwnHeaderSize - 4;
  return Sizes{static_cast<std::uint32_t>(size[0] | size[1] << 8 | size[2] << 16 | size[3] << 24),
               bytes.size() - wave::kOwnHeaderSize};
}

// Writes a recording file such as a killed run leaves: the header of the
// default preset with its sizes still 0, then `seconds` of a 440 Hz tone.
inline void WriteCutShortTake(const std::wstring &path, double seconds) {
  const auto header = wave::MakeWaveHeader(kDefaultFormat, 0);
  std::ofstream out(std::filesystem::path(path), std::ios::binary);
  out.write(reinterpret_cast<const char *>(header.data()), static_cast<std::streamsize>(header.size()));
  const auto frames = static_cast<int>(seconds * 22050);
  for (int i = 0; i < frames; ++i) {
    const auto sample =
        static_cast<std::int16_t>(8000.0 * std::sin(2 * 3.14159265358979 * 440.0 * i / 22050));
    const char bytes[4] = {static_cast<char>(sample & 0xFF), static_cast<char>(sample >> 8),
                           static_cast<char>(sample & 0xFF), static_cast<char>(sample >> 8)};
    out.write(bytes, 4);
  }
}

// The take holds a tone of the test's frequency to its end.
inline void ExpectToneTake(const std::wstring &path, double atLeastSeconds) {
  SCOPED_TRACE(win32::Narrow(path));
  const auto take = ReadTake(path);
  ASSERT_TRUE(take.has_value()) << "not a valid WAVE file";
  EXPECT_EQ(take->format, kDefaultFormat);
  EXPECT_GE(take->seconds, atLeastSeconds);
  const auto tail = Tail(take->firstChannel, 22050, 0.5);
  EXPECT_GT(Loudness(tail), 1000.0);
  EXPECT_NEAR(DominantFrequency(tail, 22050), 440.0, 10.0);
}

// Waits for the box that says the recording stopped, with `why` in its text,
// closes it, and checks that the window is at rest with the take kept: STOPPED,
// Play and Record on the bar, Save enabled.
inline void ExpectStoppedKeepingTake(RunningProgram &program, HWND window, const std::wstring &why,
                                     std::chrono::milliseconds timeout) {
  HWND status = FindControl(window, "lbaction");
  HWND stopped = WaitForDialog(program, L"Recording stopped", timeout);
  ASSERT_NE(stopped, nullptr) << "the recording did not stop with a message; status "
                              << win32::Narrow(WindowText(status)) << ", clock "
                              << win32::Narrow(WindowText(FindControl(window, "lblss")));
  EXPECT_NE(MessageBoxText(stopped).find(why), std::wstring::npos) << win32::Narrow(MessageBoxText(stopped));
  AnswerMessageBox(stopped, IDOK);
  ASSERT_TRUE(WaitUntilClosed(stopped));
  EXPECT_EQ(WindowText(status), L"STOPPED");
  EXPECT_EQ(BarEnabled(FindControl(window, "mpRecorder")), kBarEnabledPlay | kBarEnabledRecord);
  EXPECT_TRUE(IsWindowEnabled(FindControl(window, "btnsave")));
}

// Starts the program and waits for its main window to exist (it shows after
// any question asked at start).
inline HWND MainWindowOf(RunningProgram &program) { return program.WaitForWindow(L"TForm1"); }

inline bool ShowsUp(HWND window) {
  return WaitUntil([&] { return IsWindowVisible(window) != FALSE; }, 20s);
}

} // namespace tarvello::testing
