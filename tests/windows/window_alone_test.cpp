// A window of the program built in this process on its own, given only the
// windows it opens: the about box opens the instructions window handed to it.
#include "app/dialogs/about.h"
#include "app/dialogs/instructions.h"
#include "support/program.h"
#include "ui/application.h"
#include "ui/form.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace tarvello {
namespace {

using namespace std::chrono_literals;

TEST(WindowAlone, TheAboutBoxOpensTheInstructionsWindowItWasGiven) {
  auto &application = ui::Application::Instance();
  application.Initialize(GetModuleHandleW(nullptr));
  // The first window made is the main one; the two dialogs belong to it.
  ui::Form host({.className = "TAloneHost", .name = "AloneHost", .caption = "Host", .position = POINT{0, 0}});
  host.Create();
  app::Tfminstructions instructions;
  app::TAboutBox about(instructions);
  instructions.Create();
  about.Create();
  about.Show();
  application.ProcessMessages();

  const HWND shownInstructions = instructions.Handle();
  const HWND button = testing::FindControl(about.Handle(), "BitBtn1");
  ASSERT_NE(button, nullptr);
  // The click runs the instructions window's modal loop on this thread; another
  // thread closes it once it shows (or, failing that, at the upper bound).
  std::atomic<bool> shown = false;
  std::thread closer([&] {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (IsWindowVisible(shownInstructions) == FALSE && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(10ms);
    }
    shown = IsWindowVisible(shownInstructions) != FALSE;
    PostMessageW(shownInstructions, WM_CLOSE, 0, 0);
  });
  SendMessageW(button, BM_CLICK, 0, 0);
  closer.join();
  EXPECT_TRUE(shown);
  EXPECT_FALSE(IsWindowVisible(shownInstructions));

  // Closing the instructions closes the about box too.
  application.ProcessMessages();
  EXPECT_FALSE(IsWindowVisible(about.Handle()));
}

TEST(WindowAlone, AQuitMetWhileMessagesAreHandledIsKeptForTheLoopNotPostedAgain) {
  auto &application = ui::Application::Instance();
  PostQuitMessage(7);
  application.ProcessMessages();
  EXPECT_TRUE(application.QuitAsked());
  MSG message{};
  EXPECT_FALSE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE))
      << "posted again: a wait that handles messages would spin on it";
  // The loop takes it and ends at once, with its code.
  EXPECT_EQ(application.Run(), 7);
  EXPECT_FALSE(application.QuitAsked());
}

} // namespace
} // namespace tarvello
