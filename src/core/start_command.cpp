#include "core/start_command.h"

#include "core/paths.h"

namespace tarvello {

namespace {

// What follows the program's path: a quoted path ends at its closing quote,
// an unquoted one at the first blank.
std::string_view Arguments(std::string_view commandLine) {
  commandLine = TrimBlanks(commandLine);
  if (commandLine.starts_with('"')) {
    const std::size_t close = commandLine.find('"', 1);
    return close == std::string_view::npos ? std::string_view{} : commandLine.substr(close + 1);
  }
  const std::size_t blank = commandLine.find_first_of(" \t");
  return blank == std::string_view::npos ? std::string_view{} : commandLine.substr(blank);
}

} // namespace

StartCommand StartCommandOf(std::string_view commandLine) {
  return SameTextAscii(TrimBlanks(Arguments(commandLine)), kUnregisterSwitch) ? StartCommand::Unregister
                                                                              : StartCommand::Run;
}

} // namespace tarvello
