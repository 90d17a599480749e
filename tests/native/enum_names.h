#pragma once
// The names tests print for the values of an enum, in logs and failure messages.

#include <initializer_list>
#include <utility>

namespace tarvello {

// The name `names` gives `value`, or "?" for a value it does not list.
template <typename Enum>
const char *NameOf(Enum value, std::initializer_list<std::pair<Enum, const char *>> names) {
  for (const auto &[known, name] : names) {
    if (known == value) {
      return name;
    }
  }
  return "?";
}

} // namespace tarvello
