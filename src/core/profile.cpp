/*
 * Decides how profile values and files are to be read, and when a file's encoding must change
 * before a text is written. The functions touch no file themselves, except that ReadProfileSwitch
 * reads through the store.
 */
#include "core/profile.h"

#include <algorithm>

namespace tarvello {

std::string UnableToWriteMessage(std::string_view file) { return "Unable to write to " + std::string(file); }

bool ReadProfileSwitch(ProfileStore &profile, const std::string &file, const std::string &section,
                       const std::string &key, bool defaultValue) {
  return settings::SwitchOr(profile.ReadString(file, section, key, ""), defaultValue);
}

bool IsAsciiText(std::string_view text) {
  // Without the cast, a signed char from 0x80 up would be negative and pass as ASCII.
  return std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

ProfileEncoding ProfileEncodingOf(std::string_view firstBytes) {
  if (firstBytes.starts_with(kUtf16LeMark)) {
    return ProfileEncoding::Utf16Le;
  }
  return firstBytes.starts_with(kUtf8Mark) ? ProfileEncoding::Utf8 : ProfileEncoding::Ansi;
}

bool MustBecomeUnicode(ProfileEncoding encoding, TextReach reach) {
  switch (encoding) {
  case ProfileEncoding::Utf16Le:
    return false;
  case ProfileEncoding::Utf8:
    // An "é" already forces the change here, but not in an ANSI file whose code page holds it.
    return reach != TextReach::Ascii;
  case ProfileEncoding::Ansi:
    break;
  }
  return reach == TextReach::BeyondAnsiCodePage;
}

} // namespace tarvello
