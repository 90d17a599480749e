#pragma once
// The toolbar's commands from the keyboard. Its buttons never take the focus,
// so the main window offers them two other ways: shortcut keys, taken from the
// message loop while the main window has the keyboard, and items at the top of
// its system menu. Either way a command does what a click on its button does,
// and nothing while the button is disabled. The recorder's own commands (pause,
// the input to record from, saving as FLAC, and the level meter) follow them
// in the menu, greyed while they cannot act.

#include "core/recorder/recorder_state.h"
#include "core/recorder/toolbar_commands.h"
#include "ui/form.h"
#include "ui/speed_button.h"

#include <windows.h>

#include <array>
#include <string>
#include <vector>

namespace tarvello::app {

// The recorder's commands as the keyboard and the system menu reach them.
class RecorderCommands {
public:
  virtual ~RecorderCommands() = default;
  // What the window shows of the recorder's state, the menu items included.
  [[nodiscard]] virtual RecorderLook Look() const = 0;
  virtual void TogglePause() = 0;
  // The system's inputs, asked for as the submenu opens.
  [[nodiscard]] virtual std::vector<std::string> InputNames() const = 0;
  [[nodiscard]] virtual std::string ChosenInput() const = 0;
  // "" chooses the default input.
  virtual void ChooseInput(const std::string &name) = 0;
  // Save's steps, the take written as FLAC.
  virtual void SaveAsFlac() = 0;
  // The input level meter in the display, on or off.
  [[nodiscard]] virtual bool ShowsLevel() const = 0;
  virtual void ShowLevel(bool on) = 0;
};

class KeyboardCommands {
public:
  // The toolbar's buttons in the order of ToolbarCommand; they must outlive this.
  // And the recorder's commands, which must outlive this too.
  KeyboardCommands(const std::array<ui::SpeedButton *, kToolbarCommands.size()> &buttons,
                   RecorderCommands &recorder)
      : buttons_(buttons), recorder_(recorder) {}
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
  // Greys the items of commands that cannot act, as the menu opens.
  void ShowStates();
  void Run(ToolbarCommand command);
  void Run(RecorderCommand command);
  // Lists the inputs in the "Record from" submenu, as it opens.
  void FillInputMenu();
  void ChooseInput(std::size_t item);
  [[nodiscard]] ui::SpeedButton &Button(ToolbarCommand command) const {
    return *buttons_[static_cast<std::size_t>(command)];
  }

  std::array<ui::SpeedButton *, kToolbarCommands.size()> buttons_;
  RecorderCommands &recorder_;
  HWND window_ = nullptr;
  bool menuItems_ = false;
  // The "Record from" submenu, which the system menu owns and destroys, and
  // the inputs it lists now.
  HMENU inputMenu_ = nullptr;
  std::vector<std::string> listedInputs_;
};

} // namespace tarvello::app
