// The command table: every command of the main window once, with its menu
// item (menu 100), its keys (accelerator table 100 and the MDI keys), the
// rule that enables it and whether it shows a check mark. Menus, keys and
// command availability are all read from it; nothing here knows about Qt.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/platform.h"

namespace mirexa {

inline constexpr int MainMenuId = 100;
inline constexpr int MainAcceleratorsId = 100;

// The popups of the menu bar, in their order; None for a command that has
// keys only (End, Home).
enum class Popup : std::uint8_t { None, File, Edit, Search, Window, Help };
// "&File" ... "&Help"; empty for None.
const char* PopupTitle(Popup popup);
// The popups of the bar, "&File" first, "&Help" last.
std::span<const Popup> MenuBarPopups();
// The popup after whose last item the open document windows are listed.
inline constexpr Popup WindowListPopup = Popup::Window;

// How a key names its keystroke.
enum class KeyKind : std::uint8_t {
  None,        // no key
  VirtualKey,  // the key itself, with the given Shift / Ctrl / Alt state
  Character,   // the character that the keystroke produces
};

// Virtual-key codes of the keys (besides those in platform/platform.h).
inline constexpr int VkInsert = 0x2D;
inline constexpr int VkDelete = 0x2E;
inline constexpr int VkF1 = 0x70;
inline constexpr int VkF2 = 0x71;
inline constexpr int VkF3 = 0x72;
inline constexpr int VkF4 = 0x73;
inline constexpr int VkF5 = 0x74;
inline constexpr int VkF6 = 0x75;
inline constexpr int VkC = 0x43;
inline constexpr int VkV = 0x56;
inline constexpr int VkW = 0x57;
inline constexpr int VkX = 0x58;
inline constexpr int VkY = 0x59;
inline constexpr int VkZ = 0x5A;

struct CommandKey {
  KeyKind kind = KeyKind::None;
  // A virtual-key code for VirtualKey; a character code for Character
  // (1 to 26 are Ctrl+A to Ctrl+Z, which are Ctrl already).
  int key = 0;
  bool shift = false;
  bool ctrl = false;  // VirtualKey only
  bool alt = false;
  // A key of the MDI's own (Ctrl+F4, Ctrl+F6), which acts before
  // accelerator table 100 and is not one of its entries.
  bool mdi = false;

  bool IsNone() const { return kind == KeyKind::None; }
};

// What a command's state depends on. Enabled: when the condition holds;
// checked: a command whose check condition is not Never is a checkable
// item, checked when it holds.
enum class Condition : std::uint8_t {
  Always,          // never switched (New, Open, Exit, About, Memory usage, Home, End)
  Never,           // never checked
  Document,        // a document window exists: the frame's document set
  Entry,           // the active document shows an entry: the entry set
  Searched,        // ... and has a search to repeat (Find Again)
  TwoRows,         // ... and shows two entries or more (Duplicate Keys)
  Undo,            // the active document has a step to undo; the item names it
  Redo,            // ... a step to redo
  ActiveDocument,  // a document window is active
  List,            // the active document has an entry list
  ListEntry,       // ... holding an entry, shown or not
  Shown,           // the active document shows an entry (Cut, Copy, Select all shown)
  Pasteable,       // ... has an entry list, and the clipboard holds something to read
};

inline constexpr int MaxCommandKeys = 3;

struct CommandEntry {
  CommandId id;
  Popup popup = Popup::None;
  // The menu item's text; a tab before the key it shows. Null for a
  // command without a menu item.
  const char* text = nullptr;
  bool separatorBefore = false;
  CommandKey keys[MaxCommandKeys] = {};
  Condition enabled = Condition::Always;
  // The place among the commands of its availability step, for the frame's
  // document set, which is set in an order of its own; 0 for every other
  // command: those follow in table order.
  int order = 0;
  Condition checked = Condition::Never;

  bool Checkable() const { return checked != Condition::Never; }
};

// Every command, in menu order, popup by popup; the key-only ones last.
// Every menu item starts enabled and unchecked.
std::span<const CommandEntry> CommandTable();
// The entry of a command in `table`, or null.
const CommandEntry* FindCommand(CommandId id, std::span<const CommandEntry> table = CommandTable());

// How the menus show a key: "F3", "Shift+F6", "Ctrl+F", "Alt+X", "Ins".
std::string KeyLabel(const CommandKey& key);
// The label of a command's first MDI key ("Ctrl+F4" for Close), or empty.
std::string MdiKeyLabel(CommandId id);

}  // namespace mirexa
