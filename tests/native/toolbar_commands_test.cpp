#include "core/recorder/toolbar_commands.h"

#include <gtest/gtest.h>

#include <set>

namespace tarvello {
namespace {

using Key = CommandKey;
using Command = ToolbarCommand;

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
    EXPECT_TRUE(ids.insert(id).second) << "two commands share an id";
    EXPECT_EQ(id & 0xF, 0u) << "the system uses the low four bits";
    EXPECT_LT(id, 0xF000u) << "the system's own commands";
    EXPECT_NE(id, 0u);
    EXPECT_EQ(CommandForSystemMenuId(id), command);
    // What the system may put into the low bits does not change the command.
    EXPECT_EQ(CommandForSystemMenuId(id | 0xF), command);
  }
  for (const unsigned systems :
       {0xF060u /* SC_CLOSE */, 0xF020u /* SC_MINIMIZE */, 0xF100u /* SC_KEYMENU */, 0u}) {
    EXPECT_EQ(CommandForSystemMenuId(systems), std::nullopt) << std::hex << systems;
  }
}

} // namespace
} // namespace tarvello
