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

bool IsAsciiText(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      return false;
    }
  }
  return true;
}

ProfileEncoding ProfileEncodingOf(std::string_view firstBytes) {
  if (firstBytes.starts_with(kUtf16LeMark)) {
    return ProfileEncoding::Utf16Le;
  }
  return firstBytes.starts_with(kUtf8Mark) ? ProfileEncoding::Utf8 : ProfileEncoding::Ansi;
}

} // namespace tarvello
