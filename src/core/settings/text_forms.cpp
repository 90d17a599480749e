/*
 * Converts settings to and from text: ParseInteger gives nothing for text it cannot take, and
 * IntegerOr and SwitchOr turn that into the caller's fallback.
 */
#include "core/settings/text_forms.h"

#include <limits>

namespace tarvello::settings {

std::optional<std::string> ValueText(const StoredValue &value) {
  if (value.data.empty()) {
    return std::string();
  }
  if (value.type != kTypeString && value.type != kTypeExpandString) {
    return std::nullopt;
  }
  // Without a NUL, find gives npos and substr keeps the whole text.
  return value.data.substr(0, value.data.find('\0'));
}

std::string IntegerText(std::int32_t value) { return std::to_string(value); }

std::string SwitchText(bool on) { return on ? "1" : "0"; }

std::optional<std::int32_t> ParseInteger(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) {
    return std::nullopt;
  }
  // Accumulate the magnitude; the negative side holds one more than the positive.
  const std::int64_t limit = negative ? -static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::min())
                                      : std::numeric_limits<std::int32_t>::max();
  std::int64_t magnitude = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') {
      return std::nullopt;
    }
    magnitude = magnitude * 10 + (c - '0');
    // Checking after each digit keeps the magnitude far inside 64 bits however long the text is.
    // "2147483648" passes only with a minus sign.
    if (magnitude > limit) {
      return std::nullopt;
    }
  }
  return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

std::int32_t IntegerOr(std::string_view text, std::int32_t fallback) {
  return ParseInteger(text).value_or(fallback);
}

bool SwitchOr(std::string_view text, bool fallback) {
  const auto number = ParseInteger(text);
  // Tests whether a number was parsed, not its value, so "0" gives false even when the fallback is
  // true.
  return number ? *number != 0 : fallback;
}

} // namespace tarvello::settings
