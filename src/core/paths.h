#pragma once
// Path rules of the program folder values: trailing backslashes, long names.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tarvello {

// One directory entry found by a one-name search.
struct DirectoryEntry {
  std::string name; // as the file system stores it (long name, stored case)
  bool isFolder = false;
};

// A search for exactly one name; the first match counts.
class DirectorySearch {
public:
  virtual ~DirectorySearch() = default;
  [[nodiscard]] virtual std::optional<DirectoryEntry> FindFirst(const std::string &path) = 0;
};

// "" for "", otherwise the path with exactly one backslash at its end.
std::string IncludeBackslash(std::string_view path);

// The long form of an absolute drive-letter path: the drive letter upper-cased and
// every other component as stored on disk. A folder comes back with one trailing
// backslash. Anything that cannot be expanded whole gives "".
std::string LongPathName(std::string_view path, DirectorySearch &search);

// Everything up to and including the last backslash or colon ("" when none).
std::string FolderPart(std::string_view path);

// Everything after the last backslash.
std::string FileNamePart(std::string_view path);

// Only A..Z are folded, so results never depend on the user's locale.
std::string AsciiLower(std::string_view text);
std::string AsciiUpper(std::string_view text);
bool SameTextAscii(std::string_view a, std::string_view b);
// The text without the spaces and tabs around it, as the profile functions and
// the command line read it.
std::string_view TrimBlanks(std::string_view text);

// The path in at most `maxCharacters` characters (UTF-8, a character never
// split): unchanged when it fits, else its start (the drive or share and the
// first folder, as far as they fit) and its end joined by "...", cut at a
// backslash where one falls within the end, so that the last folders show whole.
std::string ShortenedInTheMiddle(std::string_view path, std::size_t maxCharacters);

// Captions and messages of a message box longer than this many characters are
// cut, not refused: a text meant to show whole stays within it.
inline constexpr std::size_t kBoxTextLimit = 256;

// `before` + `path` + `after` in at most `maxCharacters` characters: the path
// is shortened in the middle, so that what comes after it (the cause of a
// failure) is never cut.
std::string WithPathFitted(std::string_view before, std::string_view path, std::string_view after,
                           std::size_t maxCharacters);

inline constexpr std::string_view kTempRecordingName = "recorder~temp~music.temp";

// The one file the device records into.
std::string TempRecordingFile(std::string_view programDir);

} // namespace tarvello
