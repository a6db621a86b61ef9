// The filter bar's keys: the text keeps the keys that edit a line, a few
// hand the keyboard back to the list, and every accelerator does its command.
#include "document/filter_bar_keys.h"

#include <gtest/gtest.h>

#include "platform/platform.h"
#include "resources/command_table.h"
#include "resources/commands.h"

namespace mirexa {
namespace {

using enum FilterBarKeyUse;

// The helpers build key strokes as the bar receives them, and the tests ask FilterBarKeyUseOf what
// becomes of each: the focused part keeps it, the list gets it or the focus, the bar closes, or it
// goes on as a command. The first two tests spell out strokes for the text and the toggle. The
// last one takes its strokes from the command table.
KeyStroke Key(int vk) { return {.virtualKey = vk}; }
KeyStroke Shift(int vk) { return {.virtualKey = vk, .shift = true}; }
KeyStroke Ctrl(int vk) { return {.virtualKey = vk, .ctrl = true}; }
// Designated initializers have to follow the order of the members, so shift stands before ctrl
// here whatever the helper's name says.
KeyStroke CtrlShift(int vk) { return {.virtualKey = vk, .shift = true, .ctrl = true}; }
KeyStroke Alt(int vk) { return {.virtualKey = vk, .alt = true}; }
// For strokes that produce a character. The flag matters beside the modifiers: AltGr arrives as
// Ctrl and Alt together, and typesText is what tells such a letter from a shortcut.
KeyStroke Typed(int vk, bool shift = false) {
  return {.virtualKey = vk, .shift = shift, .typesText = true};
}

// The modifiers decide as much as the key does. Home stays in the text, Ctrl+Home goes to the list
// and Alt+Left is a command, so a change for one key needs its Shift, Ctrl and Alt forms looked at
// as well.
TEST(FilterBarKeys, EachKeyHasItsUseInTheText) {
  struct Case {
    const char* label;
    KeyStroke key;
    FilterBarKeyUse use;
  } cases[] = {
      {"a letter", Typed('R'), Own},
      {"a capital", Typed('R', true), Own},
      {"a blank", Typed(VkSpace), Own},
      {"AltGr with a letter",
       {.virtualKey = 'E', .ctrl = true, .alt = true, .typesText = true},
       Own},
      {"BackSpace", Key(VkBack), Own},
      {"Ctrl+BackSpace deletes a word", Ctrl(VkBack), Own},
      {"Delete", Key(VkDelete), Own},
      {"Shift+Delete cuts", Shift(VkDelete), Own},
      {"Ctrl+Delete deletes a word", Ctrl(VkDelete), Own},
      {"Left", Key(VkLeft), Own},
      {"Shift+Right selects", Shift(VkRight), Own},
      {"Ctrl+Shift+Left selects a word", CtrlShift(VkLeft), Own},
      {"Home", Key(VkHome), Own},
      {"Shift+End selects", Shift(VkEnd), Own},
      {"Ctrl+C", Ctrl('C'), Own},
      {"Ctrl+V", Ctrl('V'), Own},
      {"Ctrl+X", Ctrl('X'), Own},
      {"Shift+Insert pastes", Shift(VkInsert), Own},
      {"Ctrl+Insert copies", Ctrl(VkInsert), Own},
      {"Tab", Key(VkTab), Own},
      {"Shift+Tab", Shift(VkTab), Own},
      {"Enter", Key(VkReturn), ToList},
      {"Shift+Enter", Shift(VkReturn), ToList},
      {"Down", Key(VkDown), ToList},
      {"Up", Key(VkUp), ListKey},
      {"Shift+Up, Shift not looked at", Shift(VkUp), ListKey},
      {"Page Up", Key(VkPrior), ListKey},
      {"Page Down", Key(VkNext), ListKey},
      {"Ctrl+Page Up", Ctrl(VkPrior), ListKey},
      {"Ctrl+Page Down", Ctrl(VkNext), ListKey},
      {"Ctrl+Home", Ctrl(VkHome), ListKey},
      {"Ctrl+End", Ctrl(VkEnd), ListKey},
      {"Esc", Key(VkEscape), Close},
      {"Ctrl+Esc", Ctrl(VkEscape), Command},
      {"Ctrl+Enter, which the list ignores", Ctrl(VkReturn), Command},
      {"Ctrl+Up, which the list ignores", Ctrl(VkUp), Command},
      {"Ctrl+A is Find Again, not select all", Ctrl('A'), Command},
      {"Ctrl+Z is the glossary's undo", Ctrl('Z'), Command},
      {"Ctrl+Shift+Z", CtrlShift('Z'), Command},
      {"Ctrl+Shift+V", CtrlShift('V'), Command},
      {"Insert is Add", Key(VkInsert), Command},
      {"Ctrl+Shift+Delete", CtrlShift(VkDelete), Command},
      {"Alt+X", Alt('X'), Command},
      {"Alt+Left", Alt(VkLeft), Command},
      {"Alt+BackSpace", Alt(VkBack), Command},
      {"F2", Key(VkF2), Command},
      {"Ctrl+Tab", Ctrl(VkTab), Command},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(FilterBarKeyUseOf(c.key, FilterBarPart::Text), c.use);
  }
}

// The toggle has no text to edit, so Delete, Home and Left, which the text keeps, become commands
// here. Enter, Page Down and Esc do the same in both parts.
TEST(FilterBarKeys, TheToggleKeepsOnlySpaceAndTab) {
  struct Case {
    const char* label;
    KeyStroke key;
    FilterBarKeyUse use;
  } cases[] = {
      {"Space toggles", Typed(VkSpace), Own},
      {"Tab", Key(VkTab), Own},
      {"a letter does nothing there", Typed('R'), Command},
      {"Delete is the Delete command", Key(VkDelete), Command},
      {"Home is the first entry", Key(VkHome), Command},
      {"Left", Key(VkLeft), Command},
      {"Enter", Key(VkReturn), ToList},
      {"Page Down", Key(VkNext), ListKey},
      {"Esc", Key(VkEscape), Close},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(FilterBarKeyUseOf(c.key, FilterBarPart::Toggle), c.use);
  }
}

// A key of the command table as it reaches the bar.
KeyStroke StrokeOf(const CommandKey& key) {
  if (key.kind == KeyKind::Character) {
    // Codes 1 to 26 are the control characters for Ctrl+A to Ctrl+Z: 3 gives 'A' + 3 - 1, which is
    // 'C', with Ctrl down.
    if (key.key >= 1 && key.key <= 26) return {.virtualKey = 'A' + key.key - 1, .ctrl = true};
    // Letter keys have the capital's code as their virtual key, so 'x' becomes 'X' and other
    // characters pass unchanged. A character typed with Alt held produces no text.
    const int upper = key.key >= 'a' && key.key <= 'z' ? key.key - 'a' + 'A' : key.key;
    return {.virtualKey = upper, .shift = key.shift, .alt = key.alt, .typesText = !key.alt};
  }
  return {.virtualKey = key.key, .shift = key.shift, .ctrl = key.ctrl, .alt = key.alt};
}

// Because it walks the command table, a new accelerator is checked without adding a case here.
TEST(FilterBarKeys, EveryAcceleratorButTheLineKeysDoesItsCommand) {
  for (const CommandEntry& command : CommandTable()) {
    for (const CommandKey& key : command.keys) {
      if (key.IsNone()) continue;
      SCOPED_TRACE(KeyLabel(key));
      const KeyStroke stroke = StrokeOf(key);
      const FilterBarKeyUse use = FilterBarKeyUseOf(stroke, FilterBarPart::Text);
      // Taken from the stroke and not from the table's key, since StrokeOf can add Ctrl for a
      // control character.
      const bool plain = !stroke.shift && !stroke.ctrl && !stroke.alt;
      // Judged by the command, so each key given to Cut, Copy or Paste is covered, whatever its
      // modifiers.
      const bool clipboard =
          command.id == CmdCut || command.id == CmdCopy || command.id == CmdPaste;
      if (plain && (key.key == VkDelete || key.key == VkHome || key.key == VkEnd)) {
        EXPECT_EQ(use, Own) << "a line's own key";
      } else if (clipboard) {
        EXPECT_EQ(use, Own) << "the text's own clipboard";
      } else if (plain && key.key == VkReturn) {
        EXPECT_EQ(use, ToList);
      } else {
        // An accelerator that the bar uses for itself fails here unless a branch above names it.
        EXPECT_EQ(use, Command);
      }
    }
  }
}

}  // namespace
}  // namespace mirexa
