#pragma once
// Ini files as the system's profile-string functions see them: one value per
// file, section and key, read with a default and written one at a time.

#include "core/settings/text_forms.h"

#include <string>
#include <string_view>

namespace tarvello {

class ProfileStore {
public:
  virtual ~ProfileStore() = default;
  // The value of `key` in `section` of `file`, or `defaultValue` when there is none.
  [[nodiscard]] virtual std::string ReadString(const std::string &file, const std::string &section,
                                               const std::string &key, const std::string &defaultValue) = 0;
  // Writes one value. Raises EIniFileException(UnableToWriteMessage(file)) when the
  // system refuses the write.
  virtual void WriteString(const std::string &file, const std::string &section, const std::string &key,
                           const std::string &value) = 0;
  // Take one key, or a section with all its keys, out of `file`; nothing when
  // it is not there. They act on the file named, never on a user's copy of it.
  // Raise as WriteString does.
  virtual void RemoveKey(const std::string &file, const std::string &section, const std::string &key) = 0;
  virtual void RemoveSection(const std::string &file, const std::string &section) = 0;
};

// The profile writer's error text: "Unable to write to " and the file as given.
std::string UnableToWriteMessage(std::string_view file);

// Profile values take the settings' text forms (settings::SwitchText, settings::ParseInteger).
using settings::SwitchText;

// A stored switch, read as settings::SwitchOr reads one: any non-zero number is
// on; no number gives `defaultValue`.
bool ReadProfileSwitch(ProfileStore &profile, const std::string &file, const std::string &section,
                       const std::string &key, bool defaultValue);

// Whether every character is ASCII: such text reads back the same whatever the
// file's encoding and whatever the reader's code page.
bool IsAsciiText(std::string_view text);

// How the profile functions read a file, by its first bytes: a UTF-16LE
// byte-order mark, a UTF-8 one, or none (the ANSI code page).
enum class ProfileEncoding { Utf16Le, Utf8, Ansi };
ProfileEncoding ProfileEncodingOf(std::string_view firstBytes);
// How far the texts to be written reach: ASCII alone, letters that the ANSI
// code page holds (as "R\u00E9cords" in Western code pages), or letters beyond it.
enum class TextReach { Ascii, AnsiCodePage, BeyondAnsiCodePage };

// Whether a profile file must first become UTF-16LE (with its mark) for texts
// of `reach` to be stored in it and read back as written. The list file is
// shared with programs that read it through the ANSI functions, so this is
// rare: an ANSI file changes only for letters its code page cannot hold, a
// UTF-16 file never; a UTF-8 one, which the profile functions of some systems
// take for ANSI, for anything beyond ASCII.
bool MustBecomeUnicode(ProfileEncoding encoding, TextReach reach);

inline constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
inline constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

} // namespace tarvello
