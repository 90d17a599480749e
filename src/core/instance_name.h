#pragma once

#include <string>
#include <string_view>

namespace tarvello {

// The single-instance semaphore's name: backslashes would name a namespace, so
// each becomes "!".
inline std::string SemaphoreName(std::string_view name) {
  std::string result(name);
  for (char &c : result) {
    if (c == '\\') {
      c = '!';
    }
  }
  return result;
}

inline constexpr std::string_view kInstanceName = "@Qo Tarvello#";

} // namespace tarvello
