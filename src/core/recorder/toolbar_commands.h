#pragma once
// The toolbar's commands as the keyboard reaches them: their shortcut keys and
// their items in the main window's system menu. The buttons never take the
// focus, so these are the keyboard's only ways to them.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvello {

// The toolbar's buttons, left to right: btnsave, btnprop, SpeedButton2,
// SpeedButton1, btnclose.
enum class ToolbarCommand { Save, Properties, Volume, About, Close };
inline constexpr std::array<ToolbarCommand, 5> kToolbarCommands{
    ToolbarCommand::Save, ToolbarCommand::Properties, ToolbarCommand::Volume, ToolbarCommand::About,
    ToolbarCommand::Close};

// The keys that carry a shortcut; every other key is Other.
enum class CommandKey { Other, S, W, F1, Enter, Pause };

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

// The recorder's own commands, which have no toolbar button: pausing and
// resuming a recording, the input a recording is made from, saving the take
// as FLAC, and the input level meter in the display. They stand in the system
// menu below the toolbar's.
enum class RecorderCommand { Pause, RecordFrom, SaveAsFlac, ShowLevel };
inline constexpr std::array<RecorderCommand, 4> kRecorderCommands{
    RecorderCommand::Pause, RecorderCommand::RecordFrom, RecorderCommand::SaveAsFlac,
    RecorderCommand::ShowLevel};

// What the recorder is doing, as far as these commands care.
enum class RecorderActivity { AtRest, Recording, Paused, Playing };

// The Pause key alone pauses and resumes; with a modifier it is another chord
// (Ctrl+Pause is Break). Ctrl+Shift+S saves as FLAC: Save's key with Shift.
std::optional<RecorderCommand> RecorderCommandForKey(const KeyChord &chord);

// Whether the command can act now; its menu item is greyed otherwise. Pause acts
// on a recording, running or paused. The input is chosen between recordings: a
// running take keeps the input it started with. Saving as FLAC is held back by
// no activity of its own: it acts exactly when the toolbar's Save does, and its
// item follows Save's button.
bool CanAct(RecorderCommand command, RecorderActivity activity);

// "Pause recording\tPause", and "Resume recording\tPause" while paused.
std::string PauseMenuText(bool paused);
inline constexpr std::string_view kRecordFromText = "Record from";
inline constexpr std::string_view kSaveAsFlacText = "Save as FLAC...\tCtrl+Shift+S";
inline constexpr std::string_view kDefaultDeviceText = "Default device";
// Checked while the display shows the input level.
inline constexpr std::string_view kShowLevelText = "Show input level";

unsigned SystemMenuId(RecorderCommand command);
std::optional<RecorderCommand> RecorderCommandForSystemMenuId(unsigned id);

// The "Record from" submenu: "Default device", then each input by the name the
// system gives it, the chosen one checked. `chosen` is the stored name; empty,
// or a name the system no longer reports, checks "Default device", which is
// what a recording then uses.
struct InputMenuItem {
  std::string text;
  bool checked = false;
};
std::vector<InputMenuItem> InputMenuItems(const std::vector<std::string> &inputs, const std::string &chosen);

// The submenu's items' identifiers, by their place in it (0: "Default device"),
// and back. The submenu holds at most kMaxInputMenuItems items.
inline constexpr std::size_t kMaxInputMenuItems = 128;
unsigned InputMenuId(std::size_t item);
std::optional<std::size_t> InputMenuItemForId(unsigned id);

} // namespace tarvello
