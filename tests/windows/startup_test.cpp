// The program's start, its single-instance rule and its end, on the real program.
#include "support/tarvello.h"

#include <gtest/gtest.h>

#include <map>

namespace tarvello {
namespace {

using testing::Tarvello;
using namespace std::chrono_literals;

// Counts the windows created by each thread of any process, as the system
// tells this thread while it pumps its messages.
class WindowCreations {
public:
  WindowCreations() {
    instance_ = this;
    hook_ = SetWinEventHook(EVENT_OBJECT_CREATE, EVENT_OBJECT_CREATE, nullptr, Created, 0, 0,
                            WINEVENT_OUTOFCONTEXT);
    EXPECT_NE(hook_, nullptr);
  }
  WindowCreations(const WindowCreations &) = delete;
  WindowCreations &operator=(const WindowCreations &) = delete;
  ~WindowCreations() {
    UnhookWinEvent(hook_);
    instance_ = nullptr;
  }

  void Pump() {
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      DispatchMessageW(&message);
    }
  }
  // Pumps until `program` has ended; its exit code, or nothing after the patience.
  std::optional<DWORD> PumpUntilExit(Tarvello &program) {
    const auto end = std::chrono::steady_clock::now() + testing::kPatience;
    HANDLE process = program.Program().Process();
    while (MsgWaitForMultipleObjects(1, &process, FALSE, 1000, QS_ALLINPUT) != WAIT_OBJECT_0) {
      Pump();
      if (std::chrono::steady_clock::now() > end) {
        return std::nullopt;
      }
    }
    Pump();
    return program.WaitForExit(0ms);
  }
  [[nodiscard]] int By(DWORD threadId) const {
    const auto found = counts_.find(threadId);
    return found == counts_.end() ? 0 : found->second;
  }

private:
  static void CALLBACK Created(HWINEVENTHOOK, DWORD, HWND, LONG object, LONG, DWORD thread, DWORD) {
    if (instance_ != nullptr && object == OBJID_WINDOW) {
      ++instance_->counts_[thread];
    }
  }
  static inline WindowCreations *instance_ = nullptr;
  HWINEVENTHOOK hook_ = nullptr;
  std::map<DWORD, int> counts_;
};

class Startup : public testing::E2eTest {};

TEST_F(Startup, CreatesTheSixWindowsAndShowsOnlyTheMainOne) {
  Tarvello &program = Start({.folder = L"startup", .resetSettings = false});
  HWND main = program.Main();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(testing::WindowText(main), L"Tarvello");

  for (const wchar_t *dialog :
       {L"Tfmproperties", L"Tfmmessage", L"TAboutBox", L"Tfminstructions", L"Tfmsaved"}) {
    HWND window = program.WaitForWindow(dialog);
    ASSERT_NE(window, nullptr) << testing::ClassName(window).c_str();
    EXPECT_FALSE(IsWindowVisible(window));
  }

  RECT client{};
  GetClientRect(main, &client);
  EXPECT_EQ(client.right, 299);
  EXPECT_EQ(client.bottom, 206);

  const LONG_PTR style = GetWindowLongPtrW(main, GWL_STYLE);
  EXPECT_TRUE(style & WS_CAPTION);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);
  EXPECT_FALSE(style & WS_THICKFRAME);

  // Centred on the screen.
  RECT frame{};
  GetWindowRect(main, &frame);
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  EXPECT_NEAR(frame.left + (frame.right - frame.left) / 2, screenWidth / 2, 1);
  EXPECT_NEAR(frame.top + (frame.bottom - frame.top) / 2, screenHeight / 2, 1);

  program.Close();
}

TEST_F(Startup, ASecondCopyEndsAtOnceAndLeavesTheFirstUndisturbed) {
  Tarvello &first = Start({.folder = L"startup", .resetSettings = false});
  HWND main = first.Main();
  ASSERT_NE(main, nullptr);
  RECT before{};
  GetWindowRect(main, &before);

  // A copy of the program in another folder counts as the same program. The
  // windows it creates are seen as they are created, from this test's thread.
  WindowCreations created;
  Tarvello &second = Prepare({.folder = L"startup-second", .resetSettings = false, .waitForWindow = false});
  second.Start();
  EXPECT_EQ(created.PumpUntilExit(second), 0u);
  EXPECT_EQ(created.By(second.MainThreadId()), 0) << "the second copy created windows";
  second.Ended();

  EXPECT_EQ(first.WaitForExit(0ms), std::nullopt);
  EXPECT_TRUE(IsWindowVisible(main));
  RECT after{};
  GetWindowRect(main, &after);
  EXPECT_TRUE(EqualRect(&before, &after));

  ASSERT_NO_FATAL_FAILURE(first.Close());

  // Once the first copy has ended, the program starts normally again, and
  // its windows are seen being created.
  Tarvello &third = Prepare({.exe = second.Exe(), .resetSettings = false});
  third.Start();
  ASSERT_NE(third.Main(), nullptr);
  created.Pump();
  EXPECT_GT(created.By(third.MainThreadId()), 0);
  third.Close();
}

// An error escaping the main window's show step ends the program after the
// final report. Here the recording file cannot be written (a folder has its
// name) and neither can the install marker that would note it.
TEST_F(Startup, AnErrorEscapingTheShowStepEndsTheProgramWithTheFinalReport) {
  Tarvello &program = Prepare({.folder = L"startup", .resetSettings = false, .waitForWindow = false});
  ASSERT_TRUE(CreateDirectoryW(program.RecordingFile().c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW((program.Folder() + L"Tarvello.qo").c_str(), nullptr));
  program.Start();
  // The marker cannot be written at creation either: that is reported and start-up goes on.
  HWND report = program.Dialog(L"Tarvello");
  ASSERT_NE(report, nullptr);
  EXPECT_NE(testing::WindowText(GetDlgItem(report, 0xFFFF)).find(L"Unable to write to "), std::wstring::npos);
  PostMessageW(report, WM_COMMAND, IDOK, 0);

  HWND final = program.Dialog(L"Application Error");
  ASSERT_NE(final, nullptr);
  const std::wstring text = testing::WindowText(GetDlgItem(final, 0xFFFF));
  EXPECT_NE(text.find(L"EIniFileException"), std::wstring::npos) << text.c_str();
  EXPECT_NE(text.find(L"Unable to write to "), std::wstring::npos) << text.c_str();
  PostMessageW(final, WM_COMMAND, IDOK, 0);
  const auto code = program.WaitForExit();
  ASSERT_TRUE(code.has_value());
  EXPECT_NE(*code, 0u);
  program.Ended();
}

std::wstring VersionString(const std::vector<BYTE> &info, const wchar_t *name) {
  wchar_t *value = nullptr;
  UINT length = 0;
  const std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
  if (!VerQueryValueW(info.data(), path.c_str(), reinterpret_cast<void **>(&value), &length) ||
      value == nullptr) {
    return {};
  }
  return value;
}

TEST(ProgramFile, CarriesItsVersionTemplatesManifestAndIcon) {
  const std::wstring exe = testing::BuiltProgramPath();
  DWORD ignored = 0;
  std::vector<BYTE> info(GetFileVersionInfoSizeW(exe.c_str(), &ignored));
  ASSERT_FALSE(info.empty());
  ASSERT_TRUE(GetFileVersionInfoW(exe.c_str(), 0, static_cast<DWORD>(info.size()), info.data()));
  VS_FIXEDFILEINFO *fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void **>(&fixed), &length));
  EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(2, 1));
  EXPECT_EQ(fixed->dwFileVersionLS, MAKELONG(0, 3));
  EXPECT_EQ(fixed->dwProductVersionMS, MAKELONG(2, 1));
  EXPECT_EQ(fixed->dwProductVersionLS, MAKELONG(0, 3));
  EXPECT_EQ(VersionString(info, L"FileDescription"), L"Records sounds to a wave file");
  EXPECT_EQ(VersionString(info, L"FileVersion"), L"" TARVELLO_VERSION);
  EXPECT_EQ(VersionString(info, L"ProductVersion"), L"" TARVELLO_VERSION);

  HMODULE module =
      LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(module, nullptr);
  for (int i = 0; i < 10; ++i) {
    const std::wstring name = L"TEMP" + std::to_wstring(i);
    HRSRC resource =
        FindResourceExW(module, L"MUSIC", name.c_str(), MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL));
    ASSERT_NE(resource, nullptr) << i;
    EXPECT_EQ(SizeofResource(module, resource), 58u) << i;
  }
  EXPECT_NE(FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24)), nullptr); // the manifest
  EXPECT_NE(FindResourceW(module, L"MAINICON", MAKEINTRESOURCEW(14)), nullptr);         // RT_GROUP_ICON
  FreeLibrary(module);
}

} // namespace
} // namespace tarvello
