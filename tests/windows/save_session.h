#pragma once
// A copy of the program with a take to save: the save dialog opened from the
// toolbar, names entered into it, and the result dialog checked and closed.

#include "support/program.h"
#include "support/recorder_window_test.h"
#include "support/settings_registry.h"
#include "support/ui_driver.h"
#include "win32/unicode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace tarvello::testing {

inline bool Exists(const std::wstring &path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

inline std::vector<char> Contents(const std::wstring &path) {
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The names in a folder, sorted.
inline std::vector<std::wstring> FolderEntries(const std::wstring &folder) {
  std::vector<std::wstring> names;
  for (const auto &entry : std::filesystem::directory_iterator(std::filesystem::path(folder))) {
    names.push_back(entry.path().filename().wstring());
  }
  std::sort(names.begin(), names.end());
  return names;
}

class SaveSession : public RecorderWindowTest {
protected:
  // Starts a copy of the program in its own folder, with no record notice.
  void Start(const std::wstring &folderName,
             const std::vector<std::pair<std::wstring, std::wstring>> &settings = {}) {
    ResetSettings();
    StoreSetting(L"Record", L"Show", L"0");
    for (const auto &[name, value] : settings) {
      StoreSetting(L"Record", name.c_str(), value);
    }
    StartIn(folderName);
    tempFile = folder + L"recorder~temp~music.temp";
  }

  bool SaveEnabled() { return IsWindowEnabled(Control("btnsave")) != FALSE; }

  // Records for `duration` and stops.
  void RecordTake(std::chrono::milliseconds duration = 3s) {
    ClickBar(bar, Bar::Record);
    ASSERT_TRUE(StatusBecomes(L"RECORDING"));
    Sleep(static_cast<DWORD>(duration.count())); // the user's action: recording for a while, no proof
    ClickBar(bar, Bar::Stop);
    ASSERT_TRUE(StatusBecomes(L"STOPPED"));
    ASSERT_TRUE(WaitUntil([&] { return SaveEnabled(); }));
  }

  // The save dialog, opened by the toolbar's save button; null when it did not open.
  HWND OpenSaveDialog() {
    Click(Control("btnsave"));
    return WaitForDialog(*program, L"Save As");
  }

  // A system box of the program owned by `owner`, once it shows.
  HWND WaitForBoxOwnedBy(HWND owner, std::chrono::milliseconds timeout = 20s) {
    HWND found = nullptr;
    WaitUntil(
        [&] {
          for (HWND candidate : program->TopLevelWindows()) {
            if (candidate != owner && IsWindowVisible(candidate) && ClassName(candidate) == L"#32770" &&
                GetWindow(candidate, GW_OWNER) == owner) {
              found = candidate;
              return true;
            }
          }
          return program->WaitForExit(0ms).has_value(); // ended: no box will come
        },
        timeout);
    return found;
  }

  // The result dialog with `caption`, pressed away; the main window comes back.
  void ExpectResult(const std::wstring &caption) {
    HWND result = WaitForDialog(*program, caption, 60s);
    ASSERT_NE(result, nullptr) << "no result dialog " << win32::Narrow(caption);
    PressDialogButton(result, "BitBtn1");
    ASSERT_TRUE(WaitUntilClosed(result));
    EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(window) != FALSE; }));
  }

  std::wstring tempFile;
};

} // namespace tarvello::testing
