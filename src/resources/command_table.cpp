// The command table's contents.
#include "resources/command_table.h"

#include <array>

#include "resources/commands.h"

namespace mirexa {

namespace {

// These helpers fill CommandKey by position: kind, key, shift, ctrl, alt, mdi. Four of these are
// flags in a row, so reordering the fields would still compile and quietly swap the modifiers.
constexpr CommandKey Key(int virtualKey) { return {KeyKind::VirtualKey, virtualKey}; }
constexpr CommandKey ShiftKey(int virtualKey) { return {KeyKind::VirtualKey, virtualKey, true}; }
// A key with Ctrl held. Undo and redo are keys, not characters: Ctrl+Z and
// Ctrl+Shift+Z make the same control character, and they must not meet.
constexpr CommandKey CtrlKey(int virtualKey, bool shift = false) {
  // Undo's CtrlKey(VkZ) and redo's CtrlKey(VkZ, true) differ in the shift flag alone, so whatever
  // compares keys has to look at it.
  return {KeyKind::VirtualKey, virtualKey, shift, true};
}
// Ctrl with a letter, as the character it makes (Ctrl+A is 1).
constexpr CommandKey CtrlCharacter(char letter) { return {KeyKind::Character, letter - 'A' + 1}; }
// The character is kept as written, with no change of case: the table's Alt+X entry holds a
// capital 'X'. The flags before the last are spelled out only to reach alt.
constexpr CommandKey AltCharacter(char character) {
  return {KeyKind::Character, character, false, false, true};
}
// The MDI's keys: Ctrl+F4 closes the active document as its close box does
// (and Ctrl+W, the desktop's habit), Ctrl+F6 activates the next one.
constexpr CommandKey MdiCtrlKey(int virtualKey) {
  // Ctrl is set and shift and alt are not. The last flag, mdi, sets these keys apart from
  // CtrlKey's, and MdiKeyLabel searches for it.
  return {KeyKind::VirtualKey, virtualKey, false, true, false, true};
}

using enum Popup;
using enum Condition;

// One command a line where it fits. The document set's `order` is the
// order in which the frame's step sets it.
// clang-format off
constexpr std::array kCommands = {
    CommandEntry{.id = CmdFileNew, .popup = File, .text = "&New"},
    CommandEntry{.id = CmdFileOpen, .popup = File, .text = "&Open...\tF3", .keys = {Key(VkF3)}},
    CommandEntry{.id = CmdMerge, .popup = File, .text = "&Merge...", .enabled = Document, .order = 13},
    CommandEntry{.id = CmdFileSave, .popup = File, .text = "&Save\tF2", .keys = {Key(VkF2)},
                 .enabled = Document, .order = 10},
    CommandEntry{.id = CmdFileSaveAs, .popup = File, .text = "Save &as...", .enabled = Document,
                 .order = 11},
    CommandEntry{.id = CmdSaveAll, .popup = File, .text = "Save a&ll", .enabled = Document,
                 .order = 12},
    CommandEntry{.id = CmdImport, .popup = File, .text = "&Import...", .enabled = List},
    CommandEntry{.id = CmdExport, .popup = File, .text = "Ex&port...", .enabled = ListEntry},
    CommandEntry{.id = CmdVersions, .popup = File, .text = "&Versions...", .enabled = List},
    CommandEntry{.id = CmdExit, .popup = File, .text = "E&xit\tAlt+X", .separatorBefore = true,
                 .keys = {AltCharacter('X')}},

    CommandEntry{.id = CmdAdd, .popup = Edit, .text = "&Add\tIns", .keys = {Key(VkInsert)},
                 .enabled = Document, .order = 14},
    CommandEntry{.id = CmdChange, .popup = Edit, .text = "&Change\tEnter", .keys = {Key(VkReturn)},
                 .enabled = Entry},
    CommandEntry{.id = CmdDelete, .popup = Edit, .text = "&Delete\tDel", .keys = {Key(VkDelete)},
                 .enabled = Entry},
    // Their texts follow the active document's history.
    CommandEntry{.id = CmdUndo, .popup = Edit, .text = "&Undo", .separatorBefore = true,
                 .keys = {CtrlKey(VkZ)}, .enabled = Undo},
    CommandEntry{.id = CmdRedo, .popup = Edit, .text = "&Redo",
                 .keys = {CtrlKey(VkY), CtrlKey(VkZ, true)}, .enabled = Redo},
    CommandEntry{.id = CmdCut, .popup = Edit, .text = "Cu&t\tCtrl+X", .separatorBefore = true,
                 .keys = {CtrlKey(VkX), ShiftKey(VkDelete)}, .enabled = Shown},
    CommandEntry{.id = CmdCopy, .popup = Edit, .text = "C&opy\tCtrl+C",
                 .keys = {CtrlKey(VkC), CtrlKey(VkInsert)}, .enabled = Shown},
    CommandEntry{.id = CmdPaste, .popup = Edit, .text = "&Paste\tCtrl+V",
                 .keys = {CtrlKey(VkV), ShiftKey(VkInsert)}, .enabled = Pasteable},
    CommandEntry{.id = CmdSelectAllShown, .popup = Edit, .text = "Select a&ll shown",
                 .enabled = Shown},

    CommandEntry{.id = CmdFindKey, .popup = Search, .text = "&Find Key...\tCtrl+F",
                 .keys = {CtrlCharacter('F')}, .enabled = Entry},
    CommandEntry{.id = CmdFindDescription, .popup = Search, .text = "Find De&scription\tCtrl+S",
                 .keys = {CtrlCharacter('S')}, .enabled = Entry},
    CommandEntry{.id = CmdFindAgain, .popup = Search, .text = "Find &Again\tCtrl+A",
                 .keys = {CtrlCharacter('A')}, .enabled = Searched},
    CommandEntry{.id = CmdDuplicateKeys, .popup = Search, .text = "&Duplicate Keys\tCtrl+D",
                 .keys = {CtrlCharacter('D')}, .enabled = TwoRows},
    CommandEntry{.id = CmdFilter, .popup = Search, .text = "Fi&lter\tCtrl+L", .separatorBefore = true,
                 .keys = {CtrlCharacter('L')}, .enabled = ActiveDocument},

    CommandEntry{.id = CmdTileHorizontal, .popup = Window, .text = "Tile &Horizontal",
                 .enabled = Document, .order = 2},
    CommandEntry{.id = CmdTileVertical, .popup = Window, .text = "Tile &Vertical",
                 .enabled = Document, .order = 3},
    CommandEntry{.id = CmdCascadeChildren, .popup = Window, .text = "&Cascade", .enabled = Document,
                 .order = 4},
    CommandEntry{.id = CmdArrangeIcons, .popup = Window, .text = "Arrange  &icons",
                 .enabled = Document, .order = 1},
    CommandEntry{.id = CmdZoom, .popup = Window, .text = "&Zoom\tF5", .separatorBefore = true,
                 .keys = {Key(VkF5)}, .enabled = Document, .order = 5},
    CommandEntry{.id = CmdNext, .popup = Window, .text = "&Next\tF6",
                 .keys = {Key(VkF6), MdiCtrlKey(VkF6)}, .enabled = Document, .order = 6},
    CommandEntry{.id = CmdPrevious, .popup = Window, .text = "&Previous\tShift+F6",
                 .keys = {ShiftKey(VkF6)}, .enabled = Document, .order = 7},
    CommandEntry{.id = CmdCloseChild, .popup = Window, .text = "Cl&ose\tCtrl+F4",
                 .separatorBefore = true, .keys = {MdiCtrlKey(VkF4), MdiCtrlKey(VkW)},
                 .enabled = Document, .order = 8},
    CommandEntry{.id = CmdCloseChildren, .popup = Window, .text = "Close &all", .enabled = Document,
                 .order = 9},

    CommandEntry{.id = CmdAbout, .popup = Help, .text = "&About...\tF1", .keys = {Key(VkF1)}},
    CommandEntry{.id = CmdMemoryUsage, .popup = Help, .text = "&Memory usage"},

    CommandEntry{.id = CmdEnd, .keys = {Key(VkEnd)}},
    CommandEntry{.id = CmdHome, .keys = {Key(VkHome)}},
};
// clang-format on

constexpr std::array kPopups = {File, Edit, Search, Window, Help};

// Names just the keys that have neither a number nor a character to show. The nullptr for other
// keys is no error: it tells KeyLabel to try the function keys next and then the code as a
// character.
const char* VirtualKeyName(int key) {
  switch (key) {
    case VkInsert:
      return "Ins";
    case VkDelete:
      return "Del";
    case VkReturn:
      return "Enter";
    case VkEnd:
      return "End";
    case VkHome:
      return "Home";
    default:
      return nullptr;
  }
}

}  // namespace

// Gives the title with its '&' mnemonic. The switch has no default, so a compiler can warn when a
// new Popup is added without a title; None ends up at the empty string.
const char* PopupTitle(Popup popup) {
  switch (popup) {
    case File:
      return "&File";
    case Edit:
      return "&Edit";
    case Search:
      return "&Search";
    case Window:
      return "&Window";
    case Help:
      return "&Help";
    case None:
      break;
  }
  return "";
}

// The order of kPopups is the order handed out here. The array is a constant of static lifetime,
// so the span stays valid as long as the program runs.
std::span<const Popup> MenuBarPopups() { return kPopups; }

// Also a view of a static constant, so callers may keep the span or pointers to its entries.
std::span<const CommandEntry> CommandTable() { return kCommands; }

// A linear search that returns the first entry with the id, or nullptr when there is none, which
// callers must check. The result points into `table` and is valid only as long as that table's
// storage is.
const CommandEntry* FindCommand(CommandId id, std::span<const CommandEntry> table) {
  for (const CommandEntry& entry : table)
    if (entry.id == id) return &entry;
  return nullptr;
}

// Builds a label from the key's own data: modifiers first, in the fixed order Ctrl, Shift, Alt,
// then the key's name. CtrlKey(VkF6) gives "Ctrl+F6", for example, and AltCharacter('X') gives
// "Alt+X".
std::string KeyLabel(const CommandKey& key) {
  std::string label;
  int code = key.key;
  // A key of kind None has an empty label, whatever its other fields hold.
  if (key.kind == KeyKind::None) return label;
  // Undoes CtrlCharacter: 'F' was stored as 'F' - 'A' + 1 = 6, and 'A' + 6 - 1 gives 'F' again, so
  // the label is "Ctrl+F". CtrlCharacter leaves the ctrl flag unset, so the test below does not
  // add a second "Ctrl+".
  if (key.kind == KeyKind::Character && code >= 1 && code <= 26) {
    label += "Ctrl+";
    code = 'A' + code - 1;
  }
  if (key.ctrl) label += "Ctrl+";
  if (key.shift) label += "Shift+";
  if (key.alt) label += "Alt+";
  // Only virtual keys are looked up by name or number. For a character the same code could mean
  // something else, so it skips this block.
  if (key.kind == KeyKind::VirtualKey) {
    if (const char* name = VirtualKeyName(code)) return label + name;
    // Counts on twelve consecutive codes from VkF1: VkF1 + 5 gives 5 + 1 = 6, hence "F6".
    if (code >= VkF1 && code < VkF1 + 12) return label + "F" + std::to_string(code - VkF1 + 1);
  }
  // Labels show capitals, so a stored 'x' reads "X". Virtual keys that found no name above arrive
  // here too, such as VkZ, VkX and VkW, so their codes must equal the letter's own character.
  if (code >= 'a' && code <= 'z') code = code - 'a' + 'A';
  return label + static_cast<char>(code);
}

// Returns the label of the first key marked mdi, so the order of an entry's keys matters: the
// close command lists VkF4 before VkW and gives "Ctrl+F4". For CmdNext the plain F6 is passed over
// and the label is "Ctrl+F6". An unknown id, or a command without such a key, gives an empty
// string.
std::string MdiKeyLabel(CommandId id) {
  if (const CommandEntry* entry = FindCommand(id))
    for (const CommandKey& key : entry->keys)
      if (key.mdi) return KeyLabel(key);
  return {};
}

}  // namespace mirexa
