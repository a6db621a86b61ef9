// The contents of menu 100 and accelerator table 100.
#include "resources/menu_resources.h"

#include <array>

#include "platform/platform.h"
#include "resources/commands.h"

namespace mirexa {

namespace {

// The null text is what IsSeparator tests; the command id plays no part in that test.
constexpr MenuItemResource kSeparator{nullptr, NoCommand};

// The key after the tab is only text. F3 opens a file because kAccelerators pairs VkF3 with
// CmdFileOpen, so a changed key has to be changed in both places.
constexpr std::array kFileItems = {
    MenuItemResource{"&New", CmdFileNew},
    MenuItemResource{"&Open...\tF3", CmdFileOpen},
    MenuItemResource{"&Merge...", CmdMerge},
    MenuItemResource{"&Save\tF2", CmdFileSave},
    MenuItemResource{"Save &as...", CmdFileSaveAs},
    MenuItemResource{"Save a&ll", CmdSaveAll},
    MenuItemResource{"&Import...", CmdImport},
    MenuItemResource{"Ex&port...", CmdExport},
    kSeparator,
    MenuItemResource{"E&xit\tAlt+X", CmdExit},
};

// Undo and Redo show no key here, though kAccelerators gives them Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z.
constexpr std::array kEditItems = {
    MenuItemResource{"&Add\tIns", CmdAdd},
    MenuItemResource{"&Change\tEnter", CmdChange},
    MenuItemResource{"&Delete\tDel", CmdDelete},
    kSeparator,
    // Their texts follow the active document's history (SetHistoryCommands).
    MenuItemResource{"&Undo", CmdUndo},
    MenuItemResource{"&Redo", CmdRedo},
};

// Ctrl+S belongs to Find Description, not to Save, which has F2. The letters after the ampersands
// (F, s, A, D, l) differ within the popup, and a new item needs one still free.
constexpr std::array kSearchItems = {
    MenuItemResource{"&Find Key...\tCtrl+F", CmdFindKey},
    MenuItemResource{"Find De&scription\tCtrl+S", CmdFindDescription},
    MenuItemResource{"Find &Again\tCtrl+A", CmdFindAgain},
    MenuItemResource{"&Duplicate Keys\tCtrl+D", CmdDuplicateKeys},
    kSeparator,
    MenuItemResource{"Fi&lter\tCtrl+L", CmdFilter},
};

// Ctrl+F4 has no entry in kAccelerators; command_table.h names it as a key of the MDI's own. The
// open windows are listed after the last item, so an item added at the end comes between Close all
// and that list.
constexpr std::array kWindowItems = {
    MenuItemResource{"Tile &Horizontal", CmdTileHorizontal},
    MenuItemResource{"Tile &Vertical", CmdTileVertical},
    MenuItemResource{"&Cascade", CmdCascadeChildren},
    MenuItemResource{"Arrange  &icons", CmdArrangeIcons},
    kSeparator,
    MenuItemResource{"&Zoom\tF5", CmdZoom},
    MenuItemResource{"&Next\tF6", CmdNext},
    MenuItemResource{"&Previous\tShift+F6", CmdPrevious},
    kSeparator,
    MenuItemResource{"Cl&ose\tCtrl+F4", CmdCloseChild},
    MenuItemResource{"Close &all", CmdCloseChildren},
};

// kMainMenu holds spans over this and the other item arrays, so they must keep static storage. Its
// order is that of the menu bar, and Window has to stay fourth to agree with WindowMenuPosition,
// which is 3.
constexpr std::array kHelpItems = {
    MenuItemResource{"&About...\tF1", CmdAbout},
    MenuItemResource{"&Memory usage", CmdMemoryUsage},
};

// One popup and one key a line, as the tables read.
// clang-format off
constexpr std::array kMainMenu = {
    MenuPopupResource{"&File", kFileItems},
    MenuPopupResource{"&Edit", kEditItems},
    MenuPopupResource{"&Search", kSearchItems},
    MenuPopupResource{"&Window", kWindowItems},
    MenuPopupResource{"&Help", kHelpItems},
};
// clang-format on

constexpr AcceleratorResource VirtualKey(int key, CommandId command, bool shift = false) {
  // The values are positional: kind, key, shift, alt, command. The shift state is part of the
  // match, which lets F6 stand twice in the table, plain for CmdNext and with Shift for
  // CmdPrevious.
  return {AcceleratorKind::VirtualKey, key, shift, false, command};
}

// A key with Ctrl held. Undo and redo are keys, not characters: Ctrl+Z and
// Ctrl+Shift+Z make the same control character, and they must not meet.
constexpr AcceleratorResource CtrlKey(int key, CommandId command, bool shift = false) {
  // The closing `true` is `ctrl`, the last member. CtrlKey(VkZ, CmdRedo, true) thus becomes key
  // 0x5A with Shift and Ctrl, apart from the plain Ctrl+Z of CmdUndo.
  return {AcceleratorKind::VirtualKey, key, shift, false, command, true};
}

// A control character's code is its letter's place in the alphabet: L is the twelfth, so 12 means
// Ctrl+L. `ctrl` stays false because the code already implies it.
constexpr AcceleratorResource Character(int character, CommandId command, bool alt = false) {
  return {AcceleratorKind::Character, character, false, alt, command};
}

// clang-format off
constexpr std::array kAccelerators = {
    VirtualKey(VkF1, CmdAbout),
    VirtualKey(VkF2, CmdFileSave),
    VirtualKey(VkF3, CmdFileOpen),
    VirtualKey(VkF5, CmdZoom),
    VirtualKey(VkF6, CmdNext),
    VirtualKey(VkF6, CmdPrevious, true),
    VirtualKey(VkEnd, CmdEnd),
    VirtualKey(VkHome, CmdHome),
    Character(1, CmdFindAgain),        // Ctrl+A
    Character(4, CmdDuplicateKeys),    // Ctrl+D
    Character(6, CmdFindKey),          // Ctrl+F
    Character(19, CmdFindDescription), // Ctrl+S
    Character('X', CmdExit, true),     // Alt+X
    VirtualKey(VkInsert, CmdAdd),
    VirtualKey(VkReturn, CmdChange),
    VirtualKey(VkDelete, CmdDelete),
    Character(12, CmdFilter),          // Ctrl+L
    CtrlKey(VkZ, CmdUndo),
    CtrlKey(VkY, CmdRedo),
    CtrlKey(VkZ, CmdRedo, true),
};
// clang-format on

}  // namespace

// The span views a constant array, so it stays valid for the whole run and nothing is copied.
std::span<const MenuPopupResource> MainMenu() { return kMainMenu; }

// The array's size is deduced from its rows, so a new key needs no count changed here.
std::span<const AcceleratorResource> MainAccelerators() { return kAccelerators; }

}  // namespace mirexa
