/*
 * Maps the toolbar's and the recorder's commands to shortcut keys and system menu identifiers, and
 * back again. Key lookups go from a chord to at most one command; identifiers are computed from an
 * enumerator's value or an item's place, 0x10 apart, and decoded by the same arithmetic. Nothing
 * here holds state, so whether a command may act is worked out from the activity passed in.
 */
#include "core/recorder/toolbar_commands.h"

namespace tarvello {

namespace {

// Has no field for Shift, because CommandForKey turns away every chord that holds it.
struct Shortcut {
  CommandKey key;
  bool ctrl;
  bool alt;
  std::string_view text;
};

// Alt+Enter opens an item's properties throughout Windows; F1 asks for help,
// which the About box leads to through its instructions.
std::optional<Shortcut> ShortcutOf(ToolbarCommand command) {
  switch (command) {
  case ToolbarCommand::Save:
    return Shortcut{CommandKey::S, true, false, "Ctrl+S"};
  case ToolbarCommand::Properties:
    return Shortcut{CommandKey::Enter, false, true, "Alt+Enter"};
  case ToolbarCommand::About:
    return Shortcut{CommandKey::F1, false, false, "F1"};
  case ToolbarCommand::Close:
    return Shortcut{CommandKey::W, true, false, "Ctrl+W"};
  case ToolbarCommand::Volume:
    break;
  }
  return std::nullopt;
}

constexpr unsigned kIdStep = 0x10;
constexpr unsigned kFirstId = 0x100;
// The recorder's commands follow the toolbar's; the inputs have a range of
// their own, well below the system's commands.
constexpr unsigned kFirstRecorderId = kFirstId + static_cast<unsigned>(kToolbarCommands.size()) * kIdStep;
constexpr unsigned kFirstInputId = 0x1000;
// With five toolbar commands the recorder's four take 0x150 to 0x180, and 128 input items end
// below 0x1800. The build stops if a longer list makes the ranges meet.
static_assert(kFirstRecorderId + kRecorderCommands.size() * kIdStep <= kFirstInputId);
static_assert(kFirstInputId + kMaxInputMenuItems * kIdStep <= 0xF000);

// The command among `commands` whose system menu item `id` is; the low bits,
// which WM_SYSCOMMAND keeps for the system, are left out of the comparison.
template <typename Command, std::size_t N>
std::optional<Command> CommandForId(const std::array<Command, N> &commands, unsigned id) {
  // Clears the low four bits: 0x123 becomes 0x120, the item of Volume (0x100 + 2 * 0x10).
  const unsigned item = id & ~(kIdStep - 1);
  for (const Command command : commands) {
    if (SystemMenuId(command) == item) {
      return command;
    }
  }
  return std::nullopt;
}

} // namespace

std::optional<ToolbarCommand> CommandForKey(const KeyChord &chord) {
  // Refusing Shift here leaves Ctrl+Shift+S to RecorderCommandForKey, so one chord never yields a
  // command from both lookups.
  if (chord.key == CommandKey::Other || chord.shift) {
    return std::nullopt;
  }
  for (const ToolbarCommand command : kToolbarCommands) {
    const auto shortcut = ShortcutOf(command);
    if (shortcut && shortcut->key == chord.key && shortcut->ctrl == chord.ctrl &&
        shortcut->alt == chord.alt) {
      return command;
    }
  }
  return std::nullopt;
}

std::string_view ShortcutText(ToolbarCommand command) {
  const auto shortcut = ShortcutOf(command);
  return shortcut ? shortcut->text : std::string_view{};
}

std::string MenuItemText(std::string_view hint, ToolbarCommand command) {
  std::string text(hint);
  // A command without a shortcut, such as Volume, gets the bare hint with no trailing tab.
  if (const std::string_view keys = ShortcutText(command); !keys.empty()) {
    text += '\t';
    text += keys;
  }
  return text;
}

// Relies on the enumerators counting up from 0 and all standing in kToolbarCommands: a sixth one
// left out of that array would get 0x150, which is Pause's identifier.
unsigned SystemMenuId(ToolbarCommand command) { return kFirstId + static_cast<unsigned>(command) * kIdStep; }

std::optional<ToolbarCommand> CommandForSystemMenuId(unsigned id) {
  return CommandForId(kToolbarCommands, id);
}

std::optional<RecorderCommand> RecorderCommandForKey(const KeyChord &chord) {
  if (chord.key == CommandKey::Pause && !chord.ctrl && !chord.alt && !chord.shift) {
    return RecorderCommand::Pause;
  }
  if (chord.key == CommandKey::S && chord.ctrl && chord.shift && !chord.alt) {
    return RecorderCommand::SaveAsFlac;
  }
  return std::nullopt;
}

bool CanAct(RecorderCommand command, RecorderActivity activity) {
  switch (command) {
  case RecorderCommand::Pause:
    return activity == RecorderActivity::Recording || activity == RecorderActivity::Paused;
  case RecorderCommand::RecordFrom:
    return activity == RecorderActivity::AtRest || activity == RecorderActivity::Playing;
  case RecorderCommand::SaveAsFlac: // as Save's button says
  case RecorderCommand::ShowLevel:  // a choice for any time
    return true;
  }
  return false;
}

std::string PauseMenuText(bool paused) {
  return paused ? "Resume recording\tPause" : "Pause recording\tPause";
}

unsigned SystemMenuId(RecorderCommand command) {
  return kFirstRecorderId + static_cast<unsigned>(command) * kIdStep;
}

std::optional<RecorderCommand> RecorderCommandForSystemMenuId(unsigned id) {
  return CommandForId(kRecorderCommands, id);
}

std::vector<InputMenuItem> InputMenuItems(const std::vector<std::string> &inputs, const std::string &chosen) {
  // "Default device" starts out checked and loses the mark only to a matching input, so exactly
  // one item is checked, even when the chosen input lies beyond the limit.
  std::vector<InputMenuItem> items{{std::string(kDefaultDeviceText), true}};
  for (const std::string &input : inputs) {
    // The limit counts "Default device" too, which leaves room for 127 inputs.
    if (items.size() == kMaxInputMenuItems) {
      break;
    }
    const bool checked = !chosen.empty() && input == chosen && items.front().checked;
    items.push_back({input, checked});
    if (checked) {
      items.front().checked = false; // only the first input of that name is the one used
    }
  }
  return items;
}

unsigned InputMenuId(std::size_t item) { return kFirstInputId + static_cast<unsigned>(item) * kIdStep; }

std::optional<std::size_t> InputMenuItemForId(unsigned id) {
  // The range is checked before the subtraction, which is unsigned and would wrap for a smaller
  // id.
  if (id < kFirstInputId || id >= kFirstInputId + kMaxInputMenuItems * kIdStep) {
    return std::nullopt;
  }
  // The division drops the low four bits: 0x1025 gives item 2.
  return (id - kFirstInputId) / kIdStep;
}

} // namespace tarvello
