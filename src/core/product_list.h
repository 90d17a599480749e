#pragma once
// The maker's shared product list: one ini file in the Windows folder where
// each of the maker's programs notes its folder, version and latest start.

#include "core/local_time.h"
#include "core/marker.h"
#include "core/profile.h"

#include <string>
#include <string_view>

namespace tarvello {

inline const std::string kProductListFile = "Quenlow.ini";

struct ProductEntry {
  std::string name;
  std::string version;
  std::string hint;
  bool acceptUsername = false;
  bool acceptPassword = false;
  bool acceptFilename = false;
  bool listApplication = false;
};

// The local clock and the user's regional date and time formats.
class RegionalClock {
public:
  virtual ~RegionalClock() = default;
  virtual LocalDateTime Now() = 0;
  virtual std::string ShortDate(const LocalDateTime &when) = 0;
  virtual std::string LongTime(const LocalDateTime &when) = 0;
};

// Short date, then a space and the long time; the time is left out at exactly midnight.
std::string LastRunText(const LocalDateTime &when, RegionalClock &clock);

// What RegisterProduct works on besides the product itself.
struct ProductListContext {
  std::string programDir; // long form, final backslash
  std::string windowsDir; // long form, final backslash
  ProfileStore &profile;
  RegionalClock &clock;
  InstallMarker &marker;
  FileAccessSystem &files;
};

// Writes the product's entry into the list file. A failing write ends the entry
// there and is noted with RecordLastError, whose own failure passes on; then the
// list file is opened to the users.
void RegisterProduct(const ProductEntry &product, const ProductListContext &context);

// The list file's text without the product's entries, for when the product is
// removed from the machine: its key under "Software", "HiddenSoftware" and
// "AllSoftware" and its section "Software." followed by its name. Names are
// compared as the profile functions compare them (ASCII letters in either
// case, spaces around them ignored). Every other line stays byte for byte; a
// listing section that held only this product's key goes too. Text without the
// product comes back unchanged.
std::string WithoutProduct(std::string_view listText, std::string_view name);

// The list file's bytes without the product, in the file's own encoding: as
// WithoutProduct for ANSI and UTF-8; a UTF-16LE file (with its mark) keeps every
// unit of the other lines as it was, unpaired surrogates and an odd last byte too.
std::string ListWithoutProduct(std::string_view fileBytes, std::string_view name);

// Whether the file's bytes hold nothing but spaces, tabs and line ends (after a
// byte-order mark, in UTF-8, UTF-16LE or the ANSI code page): a list with no
// product left in it. Anything else, a NUL or half a UTF-16 unit too, is kept.
bool IsBlankList(std::string_view listText);

} // namespace tarvello
