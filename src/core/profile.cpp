#include "core/profile.h"

#include <charconv>

namespace tarvello {

std::string UnableToWriteMessage(std::string_view file) { return "Unable to write to " + std::string(file); }

std::optional<int> ParseProfileInteger(std::string_view text) {
  // from_chars takes a minus sign but no plus sign.
  if (text.size() > 1 && text.front() == '+' && text[1] != '-') {
    text.remove_prefix(1);
  }
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

bool ReadProfileSwitch(ProfileStore &profile, const std::string &file, const std::string &section,
                       const std::string &key, bool defaultValue) {
  const auto number = ParseProfileInteger(profile.ReadString(file, section, key, ""));
  return number ? *number != 0 : defaultValue;
}

} // namespace tarvello
