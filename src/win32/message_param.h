#pragma once
// The system hands pointers and handles over as integers: a message's WPARAM
// or LPARAM, a callback's data, a window's user data, a child window's id in
// the place of a menu handle. Each is read back as the pointer it carries here,
// in one place.

#include <windows.h>

#include <type_traits>

namespace tarvello::win32 {

template <typename Pointer, typename Param> Pointer PointerParam(Param param) {
  static_assert(std::is_pointer_v<Pointer>, "a parameter is read as a pointer or a handle");
  static_assert(std::is_integral_v<Param> && sizeof(Param) == sizeof(void *),
                "only a pointer-sized integer carries a pointer");
  // NOLINTNEXTLINE(performance-no-int-to-ptr): the one place that reads such a parameter
  return reinterpret_cast<Pointer>(param);
}

} // namespace tarvello::win32
