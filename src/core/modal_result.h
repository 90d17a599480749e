#pragma once
// How a modal window was closed, as its buttons, keys and close box report it.

namespace tarvello {

// None while the window is still open. The notice window answers Yes (its Yes
// button or Enter), No (its No button or Esc) or Cancel (its close box).
enum class ModalResult { None, Ok, Cancel, Yes, No };

} // namespace tarvello
