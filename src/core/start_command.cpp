#include "core/start_command.h"

#include "core/paths.h"

namespace tarvello {

namespace {

constexpr std::string_view kBlanks = " \t";

std::string_view WithoutBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) {
    return {};
  }
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// What follows the program's path: a quoted path ends at its closing quote,
// an unquoted one at the first blank.
std::string_view Arguments(std::string_view commandLine) {
  commandLine = WithoutBlanks(commandLine);
  if (commandLine.starts_with('"')) {
    const std::size_t close = commandLine.find('"', 1);
    return close == std::string_view::npos ? std::string_view{} : commandLine.substr(close + 1);
  }
  const std::size_t blank = commandLine.find_first_of(kBlanks);
  return blank == std::string_view::npos ? std::string_view{} : commandLine.substr(blank);
}

} // namespace

StartCommand StartCommandOf(std::string_view commandLine) {
  return SameTextAscii(WithoutBlanks(Arguments(commandLine)), kUnregisterSwitch) ? StartCommand::Unregister
                                                                                 : StartCommand::Run;
}

} // namespace tarvello
