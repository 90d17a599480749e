#pragma once
// The toolbar's commands from the keyboard. Its buttons never take the focus,
// so the main window offers them two other ways: shortcut keys, taken from the
// message loop while the main window has the keyboard, and items at the top of
// its system menu. Either way a command does what a click on its button does,
// and nothing while the button is disabled.

#include "core/recorder/toolbar_commands.h"
#include "ui/form.h"
#include "ui/speed_button.h"

#include <windows.h>

#include <array>

namespace tarvello::app {

class KeyboardCommands {
public:
  // The toolbar's buttons in the order of ToolbarCommand; they must outlive this.
  explicit KeyboardCommands(const std::array<ui::SpeedButton *, kToolbarCommands.size()> &buttons)
      : buttons_(buttons) {}
  KeyboardCommands(const KeyboardCommands &) = delete;
  KeyboardCommands &operator=(const KeyboardCommands &) = delete;
  ~KeyboardCommands();

  // Once the form's window and its buttons exist: takes the shortcut keys from
  // now on, and puts the commands into the system menu once the window is up.
  void Attach(ui::Form &form);

  // The form's messages for its system menu, and what tests ask of that menu;
  // true when handled.
  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result);

private:
  bool TakeKey(const MSG &message);
  void AddMenuItems();
  // Greys the items whose buttons are disabled, as the menu opens.
  void ShowStates();
  void Run(ToolbarCommand command);
  [[nodiscard]] ui::SpeedButton &Button(ToolbarCommand command) const {
    return *buttons_[static_cast<std::size_t>(command)];
  }

  std::array<ui::SpeedButton *, kToolbarCommands.size()> buttons_;
  HWND window_ = nullptr;
  bool menuItems_ = false;
};

} // namespace tarvello::app
