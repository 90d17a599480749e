/*
 * Each draw advances one shared seed, so call order fixes the results.
 */
#include "core/recorder/random.h"

namespace tarvello {

std::uint32_t RandomSeed = 0;

int RandomBelow(int n) {
  RandomSeed = RandomSeed * 134775813u + 1u; // unsigned: wraps modulo 2^32
  const std::uint64_t scaled = static_cast<std::uint64_t>(RandomSeed) * static_cast<std::uint32_t>(n);
  // A stepped seed of 2^31 with n = 8 gives 4.
  return static_cast<int>(scaled >> 32);
}

} // namespace tarvello
