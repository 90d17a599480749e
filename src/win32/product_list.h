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

} // namespace tarvello::win32
