#pragma once
// How settings are stored as text: integers as signed decimal text, switches
// as "1" and "0", and which stored values count as text at all.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarvello::settings {

// Registry value types as the system numbers them; only the two string types
// are read as text.
inline constexpr std::uint32_t kTypeString = 1;       // REG_SZ
inline constexpr std::uint32_t kTypeExpandString = 2; // REG_EXPAND_SZ

// One stored value as the store found it. For the string types `data` is the
// value's text in UTF-8 with any NULs kept; for other types it is the raw bytes.
struct StoredValue {
  std::uint32_t type = kTypeString;
  std::string data;
};

// The text of a stored value: "" for a value without data whatever its type,
// the text up to the first NUL for a string type, nothing for data of any other
// type (read as the default, like a missing value).
std::optional<std::string> ValueText(const StoredValue &value);

// "-12", "0", "4": no leading zeros, a minus sign only for negative values.
std::string IntegerText(std::int32_t value);
std::string SwitchText(bool on);

// Accepts exactly an optional "+" or "-" followed by one or more decimal digits
// whose value fits in 32 signed bits. No spaces, no hexadecimal, nothing else.
std::optional<std::int32_t> ParseInteger(std::string_view text);

// The integer of `text`, or `fallback` when it does not convert.
std::int32_t IntegerOr(std::string_view text, std::int32_t fallback);

// A switch is read as an integer: any value other than 0 is on.
bool SwitchOr(std::string_view text, bool fallback);

} // namespace tarvello::settings
