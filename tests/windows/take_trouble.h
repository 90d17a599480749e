#pragma once
// What the tests of the take's owner share: a take that an earlier run left in
// the recording file, short or long, and a copy of the program started on it
// (it asks about the take before its window shows).
#include "device_trouble.h"
#include "support/settings_registry.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tarvello::testing {

// Writes a take such as a killed run leaves: the default preset's header with
// its sizes still 0, then `bytes` (whole frames) of a 440 Hz tone.
inline void WriteLeftoverTake(const std::wstring &path, std::uint64_t bytes) {
  const auto header = wave::MakeWaveHeader(kDefaultFormat, 0);
  std::ofstream out(std::filesystem::path(path), std::ios::binary);
  out.write(reinterpret_cast<const char *>(header.data()), static_cast<std::streamsize>(header.size()));
  // One second of tone, written over and over: 22050 frames of 4 bytes.
  std::vector<char> second(88200);
  for (int i = 0; i < 22050; ++i) {
    const auto sample =
        static_cast<std::int16_t>(8000.0 * std::sin(2 * 3.14159265358979 * 440.0 * i / 22050));
    for (int channel = 0; channel < 2; ++channel) {
      second[4 * i + 2 * channel] = static_cast<char>(sample & 0xFF);
      second[4 * i + 2 * channel + 1] = static_cast<char>(sample >> 8);
    }
  }
  for (std::uint64_t left = bytes - bytes % 4; left > 0;) {
    const auto count = static_cast<std::streamsize>(std::min<std::uint64_t>(left, second.size()));
    out.write(second.data(), count);
    left -= static_cast<std::uint64_t>(count);
  }
}

inline std::uint64_t FileSize(const std::wstring &path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
    return 0;
  }
  return (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// The names in `folder` that a save's temporary file has ("~tv….tmp").
inline std::vector<std::wstring> SaveTemporaries(const std::wstring &folder) {
  std::vector<std::wstring> found;
  for (const auto &entry : std::filesystem::directory_iterator(std::filesystem::path(folder))) {
    const std::wstring name = entry.path().filename().wstring();
    if (name.rfind(L"~tv", 0) == 0 && entry.path().extension() == L".tmp") {
      found.push_back(name);
    }
  }
  return found;
}

// A copy of the program in a folder of the test's own, with its settings reset
// and no record notice.
class TakeTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetSettings();
    StoreSetting(L"Record", L"Show", L"0");
  }
  void TearDown() override {
    if (program && program->Running()) {
      window = program->WaitForWindow(L"TForm1", 0ms);
      if (window != nullptr) {
        PostMessageW(window, WM_CLOSE, 0, 0);
        if (HWND question = WaitForDialog(*program, L"Save file", 5s)) {
          AnswerMessageBox(question, IDNO);
        }
      }
      program->WaitForExit(20s);
    }
  }

  void Install(const std::wstring &name) {
    folderName = name;
    folder = MakeTestFolder(name);
    exe = InstallProgramCopy(folder);
    file = folder + kRecordingFileName;
  }
  void Launch() { program.emplace(exe); }
  // The main window once it shows (after any question at start).
  ::testing::AssertionResult WindowShows() {
    window = MainWindowOf(*program);
    if (window == nullptr || !ShowsUp(window)) {
      return ::testing::AssertionFailure() << "the main window did not show";
    }
    bar = FindControl(window, "mpRecorder");
    return ::testing::AssertionSuccess();
  }
  bool SaveEnabled() { return IsWindowEnabled(FindControl(window, "btnsave")) != FALSE; }
  // Answers the save dialog with `target` and closes the result dialog, which
  // must have `caption`.
  ::testing::AssertionResult SaveAs(const std::wstring &target, const std::wstring &caption = L"File saved") {
    HWND dialog = WaitForDialog(*program, L"Save As");
    if (dialog == nullptr) {
      return ::testing::AssertionFailure() << "no save dialog";
    }
    SaveDialogEnterName(dialog, target);
    HWND result = WaitForDialog(*program, caption, 120s);
    if (result == nullptr) {
      return ::testing::AssertionFailure() << "no result dialog " << win32::Narrow(caption);
    }
    PressDialogButton(result, "BitBtn1");
    return ::testing::AssertionSuccess();
  }

  std::wstring folderName;
  std::wstring folder;
  std::wstring exe;
  std::wstring file;
  std::optional<RunningProgram> program;
  HWND window = nullptr;
  HWND bar = nullptr;
};

} // namespace tarvello::testing
