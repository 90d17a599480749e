#pragma once
// The toolbar's commands as the keyboard reaches them: their shortcut keys and
// their items in the main window's system menu. The buttons never take the
// focus, so these are the keyboard's only ways to them.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tarvello {

// The toolbar's buttons, left to right: btnsave, btnprop, SpeedButton2,
// SpeedButton1, btnclose.
enum class ToolbarCommand { Save, Properties, Volume, About, Close };
inline constexpr std::array<ToolbarCommand, 5> kToolbarCommands{
    ToolbarCommand::Save, ToolbarCommand::Properties, ToolbarCommand::Volume, ToolbarCommand::About,
    ToolbarCommand::Close};

// The keys that carry a shortcut; every other key is Other.
enum class CommandKey { Other, S, W, F1, Enter };

// A key going down, with the modifier keys held at that moment.
struct KeyChord {
  CommandKey key = CommandKey::Other;
  bool ctrl = false;
  bool alt = false;
  bool shift = false;
};

// The command whose shortcut the chord is, or nothing. A shortcut needs exactly
// its own modifiers: Ctrl+Shift+S is not Ctrl+S, nor is Ctrl+Alt+S (AltGr+S on
// many layouts, which types a letter).
std::optional<ToolbarCommand> CommandForKey(const KeyChord &chord);

// The shortcut as menus show it ("Ctrl+S"); empty for a command without one.
std::string_view ShortcutText(ToolbarCommand command);

// A system menu item: the button's hint, then its shortcut after a tab, where
// menus show it right-aligned.
std::string MenuItemText(std::string_view hint, ToolbarCommand command);

// Identifiers of the commands' items in the system menu. WM_SYSCOMMAND keeps the
// low four bits of an item's identifier for the system's own use, and the
// system's commands start at 0xF000.
unsigned SystemMenuId(ToolbarCommand command);
std::optional<ToolbarCommand> CommandForSystemMenuId(unsigned id);

} // namespace tarvello
