/*
 * Builds the text of the final error report from an error's kind name and its message.
 */
#include "core/errors.h"

namespace tarvello {

std::string_view KindOf(const std::exception &error) noexcept {
  if (const auto *own = dynamic_cast<const Error *>(&error)) {
    return own->Kind();
  }
  return "Exception";
}

std::string WithFullStop(std::string_view message) {
  std::string text(message);
  // Compared unsigned, so bytes above 127 sort after the stop too: "?" (63) gets one added, "!"
  // (33) does not.
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') {
    text += '.';
  }
  return text;
}

std::string ApplicationErrorText(const std::exception &error) {
  return "Exception " + std::string(KindOf(error)) + " in module Tarvello.exe.\n" +
         WithFullStop(error.what());
}

} // namespace tarvello
