#pragma once
// A rule the parser must keep for every input. A broken one stops the run as a
// crash does, so that libFuzzer writes the input out and says which rule broke.

#include <cstdio>
#include <cstdlib>

namespace tarvello::fuzz {

inline void Require(bool kept, const char *rule) {
  if (!kept) {
    std::fprintf(stderr, "Broken rule: %s\n", rule);
    std::abort();
  }
}

} // namespace tarvello::fuzz
