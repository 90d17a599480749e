/*
 * Pins down how a keystroke or a system menu id becomes a command. Toolbar commands and recorder
 * commands are two families with their own lookups, and they share one range of menu ids with the
 * rows of the input menu. The key tests send chords through both lookups, so that a chord claimed
 * by one family is shown to mean nothing to the other. The id tests turn a command into its id and
 * back, and gather the ids in a set to catch a clash between the groups. The last test covers the
 * list of inputs, where a row stands for the default device or for one name.
 */
#include "core/recorder/toolbar_commands.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace tarvello {
namespace {

using Key = CommandKey;
using Command = ToolbarCommand;

// The three flags of a chord are ctrl, alt and shift in that order, so {Key::S, true, false,
// false} is Ctrl+S. The match has to be exact in both directions. Windows reports AltGr as Ctrl
// and Alt together, so a lookup that asked for ctrl alone would save a file while somebody types a
// character with AltGr+S.
TEST(ToolbarCommands, AShortcutNeedsExactlyItsOwnModifiers) {
  struct Case {
    KeyChord chord;
    std::optional<Command> command;
  };
  const Case cases[] = {
      {{Key::S, true, false, false}, Command::Save},
      {{Key::Enter, false, true, false}, Command::Properties},
      {{Key::F1, false, false, false}, Command::About},
      {{Key::W, true, false, false}, Command::Close},
      // The bare keys type or press as they always did.
      {{Key::S, false, false, false}, std::nullopt},
      {{Key::W, false, false, false}, std::nullopt},
      {{Key::Enter, false, false, false}, std::nullopt},
      // Another modifier makes another chord.
      {{Key::S, true, false, true}, std::nullopt},
      {{Key::S, true, true, false}, std::nullopt}, // AltGr+S
      {{Key::S, false, true, false}, std::nullopt},
      {{Key::W, true, true, false}, std::nullopt},
      {{Key::Enter, true, false, false}, std::nullopt},
      {{Key::Enter, false, true, true}, std::nullopt},
      {{Key::F1, false, false, true}, std::nullopt}, // Shift+F1: help on what is pointed at
      {{Key::F1, true, false, false}, std::nullopt},
      {{Key::F1, false, true, false}, std::nullopt},
      {{Key::Other, true, false, false}, std::nullopt},
  };
  for (const Case &c : cases) {
    const auto &k = c.chord;
    SCOPED_TRACE(::testing::Message() << "key " << static_cast<int>(k.key) << " ctrl " << k.ctrl << " alt "
                                      << k.alt << " shift " << k.shift);
    EXPECT_EQ(CommandForKey(k), c.command);
  }
}

// In the text of a Windows menu item the tab starts the shortcut column, so the label must come
// before it and the key name after it.
TEST(ToolbarCommands, MenuItemsShowTheShortcutAfterATab) {
  EXPECT_EQ(MenuItemText("Save current sound to file", Command::Save), "Save current sound to file\tCtrl+S");
  EXPECT_EQ(MenuItemText("Set recorder properties", Command::Properties),
            "Set recorder properties\tAlt+Enter");
  EXPECT_EQ(MenuItemText("About Tarvello", Command::About), "About Tarvello\tF1");
  EXPECT_EQ(MenuItemText("Close", Command::Close), "Close\tCtrl+W");
  // No key: the hint alone, with no tab that would leave an empty column.
  EXPECT_EQ(MenuItemText("Show volume control", Command::Volume), "Show volume control");
}

TEST(ToolbarCommands, SystemMenuIdsStayClearOfTheSystemsAndComeBack) {
  std::set<unsigned> ids;
  for (const Command command : kToolbarCommands) {
    const unsigned id = SystemMenuId(command);
    SCOPED_TRACE(id);
    // insert() gives false in second when the id is already in the set, which is how a shared id
    // shows.
    EXPECT_TRUE(ids.insert(id).second) << "two commands share an id";
    EXPECT_EQ(id & 0xF, 0u) << "the system uses the low four bits";
    EXPECT_LT(id, 0xF000u) << "the system's own commands";
    EXPECT_NE(id, 0u);
    EXPECT_EQ(CommandForSystemMenuId(id), command);
    // What the system may put into the low bits does not change the command.
    EXPECT_EQ(CommandForSystemMenuId(id | 0xF), command);
  }
  // The three system commands lie at or above 0xF000, where the loop above lets no toolbar id be.
  // Zero is tried as well, because it must not pass for the first command.
  for (const unsigned systems :
       {0xF060u /* SC_CLOSE */, 0xF020u /* SC_MINIMIZE */, 0xF100u /* SC_KEYMENU */, 0u}) {
    EXPECT_EQ(CommandForSystemMenuId(systems), std::nullopt) << std::hex << systems;
  }
}

TEST(RecorderCommands, ThePauseKeyAloneIsPauseAndNoToolbarCommand) {
  EXPECT_EQ(RecorderCommandForKey({Key::Pause, false, false, false}), RecorderCommand::Pause);
  for (const KeyChord chord :
       {KeyChord{Key::Pause, true, false, false}, // Ctrl+Pause is Break
        KeyChord{Key::Pause, false, true, false}, KeyChord{Key::Pause, false, false, true},
        KeyChord{Key::S, false, false, false}, KeyChord{Key::Other, false, false, false},
        KeyChord{Key::S, true, false, false}, KeyChord{Key::S, false, false, true},
        KeyChord{Key::S, true, true, true}, KeyChord{Key::S, false, true, true}}) {
    SCOPED_TRACE(::testing::Message() << "key " << static_cast<int>(chord.key) << " ctrl " << chord.ctrl
                                      << " alt " << chord.alt << " shift " << chord.shift);
    EXPECT_EQ(RecorderCommandForKey(chord), std::nullopt);
  }
  // The same chord that gives Pause in the recorder's lookup must give nothing here, or one key
  // press could answer to two commands.
  EXPECT_EQ(CommandForKey({Key::Pause, false, false, false}), std::nullopt);
}

// Shift is the whole difference between this chord and Save. It works because the toolbar's lookup
// turns down a chord with an extra modifier instead of ignoring it.
TEST(RecorderCommands, CtrlShiftSIsSaveAsFlacAndNotSave) {
  const KeyChord chord{Key::S, true, false, true};
  EXPECT_EQ(RecorderCommandForKey(chord), RecorderCommand::SaveAsFlac);
  EXPECT_EQ(CommandForKey(chord), std::nullopt);
  EXPECT_EQ(kSaveAsFlacText, "Save as FLAC...\tCtrl+Shift+S");
}

TEST(RecorderCommands, EachActsOnlyWhereItCan) {
  using A = RecorderActivity;
  struct Case {
    RecorderActivity activity;
    bool pause;
    bool recordFrom;
  };
  // Pause needs a recording, running or already paused, since the same command resumes it.
  // RecordFrom is the reverse in these four states: it is open at rest and while playing, and
  // closed as long as a recording is there.
  const Case cases[] = {
      {A::AtRest, false, true},
      {A::Recording, true, false},
      {A::Paused, true, false},
      {A::Playing, false, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(static_cast<int>(c.activity));
    EXPECT_EQ(CanAct(RecorderCommand::Pause, c.activity), c.pause);
    EXPECT_EQ(CanAct(RecorderCommand::RecordFrom, c.activity), c.recordFrom);
    EXPECT_TRUE(CanAct(RecorderCommand::SaveAsFlac, c.activity)) << "Save's button decides";
    EXPECT_TRUE(CanAct(RecorderCommand::ShowLevel, c.activity))
        << "the meter is turned on or off at any time";
  }
}

// The argument is the state now and the text names the step to come: false gives Pause, true gives
// Resume. The key after the tab stays the same.
TEST(RecorderCommands, ThePauseItemSaysWhatItWillDo) {
  EXPECT_EQ(PauseMenuText(false), "Pause recording\tPause");
  EXPECT_EQ(PauseMenuText(true), "Resume recording\tPause");
}

TEST(RecorderCommands, MenuIdsAreTheirOwnAndStayClearOfTheSystems) {
  // The set starts with the toolbar's ids, so the checks below find a clash with them as well as
  // one among the new ids.
  std::set<unsigned> ids;
  for (const Command command : kToolbarCommands) {
    ids.insert(SystemMenuId(command));
  }
  // A call also adds the id to the set, so check() may run once for an id; a second call with the
  // same one would fail as a duplicate.
  const auto check = [&](unsigned id) {
    SCOPED_TRACE(id);
    EXPECT_TRUE(ids.insert(id).second) << "two items share an id";
    EXPECT_EQ(id & 0xF, 0u) << "the system uses the low four bits";
    EXPECT_LT(id, 0xF000u) << "the system's own commands";
    EXPECT_EQ(CommandForSystemMenuId(id), std::nullopt) << "taken for a toolbar command";
  };
  for (const RecorderCommand command : kRecorderCommands) {
    const unsigned id = SystemMenuId(command);
    check(id);
    EXPECT_EQ(RecorderCommandForSystemMenuId(id | 0xF), command);
    EXPECT_EQ(InputMenuItemForId(id), std::nullopt);
  }
  // Walks the whole block of input ids up to the limit, so a larger kMaxInputMenuItems that ran
  // into 0xF000 or into another group's ids would fail here.
  for (std::size_t item = 0; item < kMaxInputMenuItems; ++item) {
    const unsigned id = InputMenuId(item);
    check(id);
    EXPECT_EQ(InputMenuItemForId(id), item);
    EXPECT_EQ(RecorderCommandForSystemMenuId(id), std::nullopt);
  }
  for (const Command command : kToolbarCommands) {
    EXPECT_EQ(RecorderCommandForSystemMenuId(SystemMenuId(command)), std::nullopt);
    EXPECT_EQ(InputMenuItemForId(SystemMenuId(command)), std::nullopt);
  }
  EXPECT_EQ(InputMenuItemForId(0xF060u /* SC_CLOSE */), std::nullopt);
}

TEST(RecorderCommands, TheInputMenuChecksTheInputARecordingWouldUse) {
  const std::vector<std::string> inputs{"PulseAudio", "Monitor of Null Output", "Monitor of Second"};
  struct Case {
    std::string chosen;
    std::size_t checked;
  };
  // Row 0 is the default device and input i stands in row i + 1: "Monitor of Second" is inputs[2],
  // so row 3 is checked. A name that is not found falls back to row 0.
  const Case cases[] = {
      {"", 0},
      {"Monitor of Second", 3},
      {"PulseAudio", 1},
      {"Monitor of Gone", 0},   // missing: the default is what records
      {"monitor of second", 0}, // names are the system's, exactly
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.chosen);
    const auto items = InputMenuItems(inputs, c.chosen);
    ASSERT_EQ(items.size(), inputs.size() + 1);
    EXPECT_EQ(items[0].text, "Default device");
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (i > 0) {
        EXPECT_EQ(items[i].text, inputs[i - 1]);
      }
      // Compares every row, so this also proves that exactly one is checked.
      EXPECT_EQ(items[i].checked, i == c.checked) << i;
    }
  }
  // Two inputs of one name: the first is the one a recording finds.
  const auto twins = InputMenuItems({"Mic", "Mic"}, "Mic");
  EXPECT_TRUE(twins[1].checked);
  EXPECT_FALSE(twins[2].checked);
  // 500 inputs and the default would make 501 rows. The list is cut to the limit, default
  // included, so that no row is without an id of its own.
  EXPECT_EQ(InputMenuItems(std::vector<std::string>(500, "x"), "").size(), kMaxInputMenuItems);
}

} // namespace
} // namespace tarvello
