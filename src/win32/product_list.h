#pragma once
// The program's entry in the maker's shared product list, "Quenlow.ini" in the
// Windows folder.

#include "core/product_list.h"

#include <string>

namespace tarvello::win32 {

// The local clock, with the user's short date and long time formats.
class Win32RegionalClock final : public RegionalClock {
public:
  LocalDateTime Now() override;
  std::string ShortDate(const LocalDateTime &when) override;
  std::string LongTime(const LocalDateTime &when) override;
};

// Writes the product's entry for this run's program folder. Failed writes are
// noted in the install marker; only a failure to note them raises.
void RegisterProduct(const std::string &name, const std::string &version, const std::string &hint,
                     bool acceptUsername, bool acceptPassword, bool acceptFilename, bool listApplication);

// Takes the product out of the list file in the Windows folder and out of the
// running user's VirtualStore copy of it, when there is one (core's
// UnregisterProduct: its "Software" key and its own section); a file that is
// not there stays absent. Raises when a file cannot be written, after trying
// the other.
void UnregisterProduct(const std::string &name);

} // namespace tarvello::win32
