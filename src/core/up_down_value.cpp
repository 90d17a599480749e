/*
 * Holds a position to a range that may run either way, both when it is set and when it is read.
 */
#include "core/up_down_value.h"

namespace tarvello {

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the up-down control's own order
UpDownValue::UpDownValue(int minimum, int maximum, int position)
    : minimum_(minimum), maximum_(maximum), position_(0) {
  SetPosition(position);
}

int UpDownValue::Clamped(int value) const {
  const bool inside =
      maximum_ > minimum_ ? minimum_ <= value && value <= maximum_ : maximum_ <= value && value <= minimum_;
  if (inside) {
    return value;
  }
  // In a range from 10 down to 0, 12 gives 10 and -3 gives 0.
  const bool belowMinimum =
      (minimum_ < maximum_ && value < minimum_) || (minimum_ > maximum_ && value > minimum_);
  return belowMinimum ? minimum_ : maximum_;
}

} // namespace tarvello
