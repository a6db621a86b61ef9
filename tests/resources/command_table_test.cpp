// The command table: what its menus show agrees with its keys, and every
// command is in it once.
#include "resources/command_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "resources/commands.h"
#include "support/fake_platform.h"

namespace mirexa::test {
namespace {

TEST(CommandTable, KeyLabelsNameTheKeystroke) {
  struct Case {
    CommandKey key;
    const char* label;
  };
  const Case cases[] = {
      {{KeyKind::VirtualKey, VkF3}, "F3"},
      {{KeyKind::VirtualKey, VkF6, true}, "Shift+F6"},
      {{KeyKind::VirtualKey, VkF4, false, true}, "Ctrl+F4"},
      {{KeyKind::VirtualKey, VkZ, true, true}, "Ctrl+Shift+Z"},
      {{KeyKind::VirtualKey, VkInsert}, "Ins"},
      {{KeyKind::VirtualKey, VkReturn}, "Enter"},
      {{KeyKind::VirtualKey, VkDelete}, "Del"},
      {{KeyKind::Character, 6}, "Ctrl+F"},
      {{KeyKind::Character, 'x', false, false, true}, "Alt+X"},
      {{}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyLabel(c.key), c.label);
}

// A menu item that shows a key is reached by that key (its first one).
TEST(CommandTable, MenuItemsShowTheirFirstKey) {
  for (const CommandEntry& command : CommandTable()) {
    if (command.text == nullptr) continue;
    const std::string text = command.text;
    const size_t tab = text.find('\t');
    if (tab == std::string::npos) continue;
    EXPECT_EQ(text.substr(tab + 1), KeyLabel(command.keys[0])) << command.id;
  }
}

TEST(CommandTable, HoldsEachCommandOnceWithAMenuItemOrAKey) {
  std::set<CommandId> ids;
  std::set<std::string> keys;
  for (const CommandEntry& command : CommandTable()) {
    EXPECT_TRUE(ids.insert(command.id).second) << command.id;
    EXPECT_EQ(command.text != nullptr, command.popup != Popup::None) << command.id;
    if (command.popup == Popup::None) {
      EXPECT_FALSE(command.keys[0].IsNone()) << command.id;
    }
    for (const CommandKey& key : command.keys) {
      if (!key.IsNone()) {
        EXPECT_TRUE(keys.insert(KeyLabel(key)).second) << KeyLabel(key);
      }
    }
    // The frame's document set is numbered; nothing else is.
    EXPECT_EQ(command.order > 0, command.enabled == Condition::Document) << command.id;
  }
  // The window list's ids are the window menu's own.
  EXPECT_EQ(FindCommand(CmdFirstWindowListItem), nullptr);
  EXPECT_EQ(FindCommand(CmdMoreWindows), nullptr);
}

// Which commands of the table a keystroke (a letter key with Ctrl, Shift)
// reaches: a virtual-key entry matches the key itself; a character entry
// of Ctrl with a letter matches the control character, which the letter
// makes with Ctrl whether Shift is held or not.
std::set<int> CommandsReachedBy(int letter, bool shift, bool ctrl) {
  std::set<int> reached;
  for (const CommandEntry& entry : CommandTable()) {
    for (const CommandKey& key : entry.keys) {
      const bool virtualMatch = key.kind == KeyKind::VirtualKey && key.key == letter &&
                                key.shift == shift && key.ctrl == ctrl && !key.alt;
      const bool characterMatch =
          key.kind == KeyKind::Character && ctrl && !key.alt && key.key == letter - 'A' + 1;
      if (virtualMatch || characterMatch) reached.insert(static_cast<int>(entry.id));
    }
  }
  return reached;
}

TEST(CommandTable, FindInAllWindowsAndReplaceTakeKeysBesideTheClassicOnes) {
  // Ctrl+H makes a control character that no classic entry names.
  EXPECT_EQ(CommandsReachedBy('H', false, true), (std::set<int>{static_cast<int>(CmdReplace)}));
  EXPECT_EQ(CommandsReachedBy('H', true, true), (std::set<int>{}));
  // Ctrl+Shift+F makes Find Key's control character too, so it stays
  // Find Key's; Find in all windows has no key.
  EXPECT_EQ(CommandsReachedBy('F', true, true), (std::set<int>{static_cast<int>(CmdFindKey)}));
  EXPECT_EQ(CommandsReachedBy('F', false, true), (std::set<int>{static_cast<int>(CmdFindKey)}));
  // Both items end the Search popup, after a separator.
  const auto table = CommandTable();
  std::vector<const CommandEntry*> search;
  for (const CommandEntry& entry : table)
    if (entry.popup == Popup::Search) search.push_back(&entry);
  ASSERT_GE(search.size(), 2u);
  EXPECT_EQ(search[search.size() - 2]->id, CmdFindInWindows);
  EXPECT_TRUE(search[search.size() - 2]->separatorBefore);
  EXPECT_EQ(search.back()->id, CmdReplace);
}

}  // namespace
}  // namespace mirexa::test
