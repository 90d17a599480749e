#pragma once
// The system answers with numbers (keys, button ids, wait results) of which a
// caller knows only a few: the caller lists those with its own meaning for each
// and one meaning for all the rest, as a table rather than a switch of cases.

#include <initializer_list>
#include <utility>

namespace tarvello::win32 {

template <typename Code, typename Meaning>
constexpr Meaning MeaningOf(Code code, std::initializer_list<std::pair<Code, Meaning>> known,
                            Meaning otherwise) {
  for (const auto &[value, meaning] : known) {
    if (value == code) {
      return meaning;
    }
  }
  return otherwise;
}

} // namespace tarvello::win32
