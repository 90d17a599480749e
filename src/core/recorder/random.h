#pragma once
// The process-wide pseudo-random generator behind the bar display. It starts at
// 0 and is never reseeded, so every run shows the same sequence of bars.

#include <cstdint>

namespace tarvello {

// The generator's state: 0 when the program starts. Only the bar display draws
// from it; tests set it back to 0 to stand for a fresh start.
extern std::uint32_t RandomSeed;

// A number from 0 to n - 1, for n >= 1. Advances RandomSeed by one step of
// seed * 134775813 + 1 (mod 2^32), then scales it: (seed * n) / 2^32.
int RandomBelow(int n);

} // namespace tarvello
