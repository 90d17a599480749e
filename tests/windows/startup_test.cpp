// The program's start, its single-instance rule and its end, on the real program.
#include "support/program.h"

#include <gtest/gtest.h>

namespace tarvello {
namespace {

using testing::RunningProgram;
using namespace std::chrono_literals;

class Startup : public ::testing::Test {
protected:
  void SetUp() override { exe = testing::InstallProgramCopy(testing::MakeTestFolder(L"startup")); }
  std::wstring exe;
};

TEST_F(Startup, CreatesTheSixWindowsAndShowsOnlyTheMainOne) {
  RunningProgram program(exe);
  HWND main = program.WaitForWindow(L"TForm1");
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(testing::WaitUntil([&] { return IsWindowVisible(main) != FALSE; }));
  EXPECT_EQ(testing::WindowText(main), L"Tarvello");

  for (const wchar_t *dialog :
       {L"Tfmproperties", L"Tfmmessage", L"TAboutBox", L"Tfminstructions", L"Tfmsaved"}) {
    HWND window = program.WaitForWindow(dialog, 5s);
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

  PostMessageW(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(program.WaitForExit(20s), 0u);
}

TEST_F(Startup, ASecondCopyEndsAtOnceAndLeavesTheFirstUndisturbed) {
  RunningProgram first(exe);
  HWND main = first.WaitForWindow(L"TForm1");
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(testing::WaitUntil([&] { return IsWindowVisible(main) != FALSE; }));
  RECT before{};
  GetWindowRect(main, &before);

  // A copy of the program in another folder counts as the same program.
  const std::wstring otherExe = testing::InstallProgramCopy(testing::MakeTestFolder(L"startup-second"));
  RunningProgram second(otherExe);
  EXPECT_EQ(second.WaitForExit(20s), 0u);
  EXPECT_TRUE(second.TopLevelWindows().empty());

  EXPECT_EQ(first.WaitForExit(0ms), std::nullopt);
  EXPECT_TRUE(IsWindowVisible(main));
  RECT after{};
  GetWindowRect(main, &after);
  EXPECT_TRUE(EqualRect(&before, &after));

  PostMessageW(main, WM_CLOSE, 0, 0);
  ASSERT_EQ(first.WaitForExit(20s), 0u);

  // Once the first copy has ended, the program starts normally again.
  RunningProgram third(otherExe);
  HWND again = third.WaitForWindow(L"TForm1");
  ASSERT_NE(again, nullptr);
  PostMessageW(again, WM_CLOSE, 0, 0);
  EXPECT_EQ(third.WaitForExit(20s), 0u);
}

} // namespace
} // namespace tarvello
