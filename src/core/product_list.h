#pragma once
// The maker's shared product list: one ini file in the Windows folder where
// each of the maker's programs notes its folder, version and latest start.

#include "core/local_time.h"
#include "core/marker.h"
#include "core/profile.h"

#include <string>

namespace tarvello {

// NOLINTNEXTLINE(cert-err58-cpp): a literal copied before main; no memory there ends the program anyway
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

// Takes the product out of the list file `file` when it is removed from the
// machine: its key under "Software" and its own section "Software." followed
// by its name, which point at a folder that is gone. Its keys under
// "HiddenSoftware" and "AllSoftware" stay, as every entry there does: other
// programs read them as the machine's history. Through the profile functions,
// so the file stays in their form and encoding. Raises when the file cannot be
// written.
void UnregisterProduct(ProfileStore &profile, const std::string &file, const std::string &name);

} // namespace tarvello
