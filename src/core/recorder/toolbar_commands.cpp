#include "core/recorder/toolbar_commands.h"

namespace tarvello {

namespace {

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

} // namespace

std::optional<ToolbarCommand> CommandForKey(const KeyChord &chord) {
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
  if (const std::string_view keys = ShortcutText(command); !keys.empty()) {
    text += '\t';
    text += keys;
  }
  return text;
}

unsigned SystemMenuId(ToolbarCommand command) { return kFirstId + static_cast<unsigned>(command) * kIdStep; }

std::optional<ToolbarCommand> CommandForSystemMenuId(unsigned id) {
  const unsigned item = id & ~(kIdStep - 1);
  for (const ToolbarCommand command : kToolbarCommands) {
    if (SystemMenuId(command) == item) {
      return command;
    }
  }
  return std::nullopt;
}

} // namespace tarvello
