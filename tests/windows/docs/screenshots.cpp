// The README's pictures of the real program: its main window at rest and while
// recording, read off the screen as the display shows them and written as
// 24-bit BMP files. Run by scripts/screenshots.sh, which makes PNGs of them;
// without RECORDING_BMP, only the window at rest (the picture at another scale).
//
// With METER_BMP, the window recording again with the input level meter on.
//
// usage: screenshots.exe AT_REST_BMP [RECORDING_BMP [METER_BMP]]
#include "support/program.h"
#include "support/settings_registry.h"
#include "support/ui_driver.h"
#include "win32/handles.h"

#include <windows.h>

#include <cstdio>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;
using namespace tarvello;

// What the screen shows of the window, frame and caption included.
bool SaveWindowPicture(HWND window, const wchar_t *path) {
  RECT frame{};
  GetWindowRect(window, &frame);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  const win32::WindowDc screen(nullptr);
  win32::MemoryDc memory;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height; // bottom-up, as BMP files store it
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void *bits = nullptr;
  const win32::UniqueGdi<HBITMAP> bitmap(
      CreateDIBSection(screen.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!bitmap) {
    return false;
  }
  BitBlt(memory.Select(bitmap.Get()), 0, 0, width, height, screen.Get(), frame.left, frame.top, SRCCOPY);
  GdiFlush();
  const DWORD rowBytes = (static_cast<DWORD>(width) * 3 + 3) & ~3u;
  const DWORD imageBytes = rowBytes * static_cast<DWORD>(height);
  BITMAPFILEHEADER header{};
  header.bfType = 0x4D42; // "BM"
  header.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
  header.bfSize = header.bfOffBits + imageBytes;
  info.bmiHeader.biSizeImage = imageBytes;
  const win32::UniqueFile file(
      CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) {
    return false;
  }
  DWORD done = 0;
  const bool written = WriteFile(file.Get(), &header, sizeof header, &done, nullptr) &&
                       WriteFile(file.Get(), &info.bmiHeader, sizeof info.bmiHeader, &done, nullptr) &&
                       WriteFile(file.Get(), bits, imageBytes, &done, nullptr);
  return written;
}

// Returns once the program's window thread has handled everything sent before.
void Settle(HWND window) {
  DWORD_PTR result = 0;
  SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_BLOCK, 10000, &result);
}

int Fail(const char *what) {
  std::printf("FAILED: %s\n", what);
  return 1;
}

// Records until the clock shows 3 s, saves the picture, stops and closes.
int ShootRecording(tarvello::testing::RunningProgram &program, HWND window, const wchar_t *path) {
  HWND bar = tarvello::testing::FindControl(window, "mpRecorder");
  HWND status = tarvello::testing::FindControl(window, "lbaction");
  tarvello::testing::ClickBar(bar, tarvello::testing::Bar::Record);
  if (!tarvello::testing::WaitUntil([&] { return tarvello::testing::WindowText(status) == L"RECORDING"; })) {
    return Fail("the recording did not start");
  }
  // A few seconds in, so that the clock shows some and the bars run.
  HWND seconds = tarvello::testing::FindControl(window, "lblss");
  if (!tarvello::testing::WaitUntil([&] { return tarvello::testing::WindowText(seconds) == L"03"; }, 20s)) {
    return Fail("the clock did not run");
  }
  Settle(window);
  const bool recordingSaved = SaveWindowPicture(window, path);
  tarvello::testing::ClickBar(bar, tarvello::testing::Bar::Stop);
  tarvello::testing::WaitUntil([&] { return tarvello::testing::WindowText(status) == L"STOPPED"; });
  PostMessageW(window, WM_CLOSE, 0, 0);
  if (HWND question = tarvello::testing::WaitForDialog(program, L"Save file", 10s)) {
    tarvello::testing::AnswerMessageBox(question, IDNO);
  }
  program.WaitForExit(30s);
  return recordingSaved ? 0 : Fail("cannot write the picture while recording");
}

// The program's main window, shown and in front; null when it does not show.
HWND ShowMain(tarvello::testing::RunningProgram &program) {
  HWND window = program.WaitForWindow(L"TForm1");
  if (window == nullptr || !tarvello::testing::WaitUntil([&] { return IsWindowVisible(window) != FALSE; })) {
    return nullptr;
  }
  SetForegroundWindow(window);
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  Settle(window);
  return window;
}

} // namespace

int wmain(int argc, wchar_t **argv) {
  if (argc < 2 || argc > 4) {
    return Fail("usage: screenshots.exe AT_REST_BMP [RECORDING_BMP [METER_BMP]]");
  }
  try {
    tarvello::testing::ResetSettings();
    tarvello::testing::StoreSetting(L"Record", L"Show", L"0"); // no notice before recording
  } catch (const std::exception &) {
    return Fail("cannot store the settings");
  }
  const std::wstring folder = tarvello::testing::MakeTestFolder(L"screenshots");
  const std::wstring exe = tarvello::testing::InstallProgramCopy(folder);
  tarvello::testing::RunningProgram program(exe);
  HWND window = ShowMain(program);
  if (window == nullptr) {
    return Fail("no main window");
  }
  if (!SaveWindowPicture(window, argv[1])) {
    return Fail("cannot write the picture at rest");
  }
  if (argc == 2) {
    PostMessageW(window, WM_CLOSE, 0, 0);
    return program.WaitForExit(30s) ? 0 : Fail("the program did not end");
  }
  if (const int failed = ShootRecording(program, window, argv[2]); failed != 0 || argc == 3) {
    return failed;
  }

  // Again with the input level meter on.
  try {
    tarvello::testing::StoreSetting(L"Record", L"Meter", L"1");
  } catch (const std::exception &) {
    return Fail("cannot store the settings");
  }
  tarvello::testing::RunningProgram metered(exe);
  HWND meterWindow = ShowMain(metered);
  if (meterWindow == nullptr) {
    return Fail("no main window with the meter");
  }
  return ShootRecording(metered, meterWindow, argv[3]);
}
