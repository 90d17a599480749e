// Which command a start of the program carries on its command line.
#include "core/start_command.h"

#include <gtest/gtest.h>

namespace tarvello {
namespace {

TEST(StartCommand, OnlyUnregisterAloneUnregisters) {
  struct Case {
    const char *commandLine;
    StartCommand expected;
  };
  const Case cases[] = {
      {R"("C:\Program Files\Tarvello\Tarvello.exe" /unregister)", StartCommand::Unregister},
      {R"("C:\Program Files\Tarvello\Tarvello.exe"/UNREGISTER  )", StartCommand::Unregister},
      {R"(C:\Tools\Tarvello.exe	/Unregister)", StartCommand::Unregister},
      {R"(  Tarvello.exe /unregister)", StartCommand::Unregister},
      {R"("C:\Program Files\Tarvello\Tarvello.exe")", StartCommand::Run},
      {R"(C:\Tools\Tarvello.exe)", StartCommand::Run},
      {"", StartCommand::Run},
      // The switch inside the program's own path is not a command.
      {R"("C:\x /unregister\Tarvello.exe")", StartCommand::Run},
      {R"(C:\Tools\Tarvello.exe /unregister now)", StartCommand::Run},
      {R"(C:\Tools\Tarvello.exe unregister)", StartCommand::Run},
      {R"(C:\Tools\Tarvello.exe /unregistered)", StartCommand::Run},
      {R"(C:\Tools\Tarvello.exe /u)", StartCommand::Run},
      {R"("C:\Tools\Tarvello.exe /unregister)", StartCommand::Run}, // an unclosed quote: all path
  };
  for (const Case &c : cases) {
    EXPECT_EQ(StartCommandOf(c.commandLine), c.expected) << c.commandLine;
  }
}

} // namespace
} // namespace tarvello
