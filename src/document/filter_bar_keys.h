// The keys of the filter bar: which ones its text keeps to edit the line,
// which ones give the keyboard back to the list, and which ones are not the
// bar's at all and do what they do in the list (the command a key is bound
// to, or nothing). The screen's bar asks this table for every key pressed
// in it; the list's own keys and the accelerators stay as they are.
#pragma once

#include <cstdint>

namespace mirexa {

// Virtual-key codes the bar looks at besides those of the list
// (platform/platform.h) and of the commands (resources/command_table.h).
inline constexpr int VkBack = 0x08;
inline constexpr int VkTab = 0x09;
inline constexpr int VkEscape = 0x1B;
inline constexpr int VkSpace = 0x20;

// One key press as the bar sees it.
struct KeyStroke {
  int virtualKey = 0;  // a virtual-key code, letters as their capitals; 0 for none
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  // The key types printable characters (held with neither Ctrl nor Alt,
  // or with both, as AltGr is on some systems).
  bool typesText = false;
};

// The part of the bar that has the keyboard.
enum class FilterBarPart : std::uint8_t { Text, Toggle };

enum class FilterBarKeyUse : std::uint8_t {
  // The bar's own: edits the text or moves in it (Shift selecting), uses
  // the clipboard, toggles "Repeated keys", or moves the focus within the
  // window (Tab).
  Own,
  // Gives the list the keyboard (Enter, Down).
  ToList,
  // Gives the list the keyboard and then acts there as that key of the
  // list (Up, Page Up, Page Down, Ctrl+Page Up ...).
  ListKey,
  // Closes the filter (Esc).
  Close,
  // Not the bar's: whatever the key does in the list, a command through
  // its accelerator (Insert, Ctrl+A, F2, Alt+X ...) or nothing.
  Command,
};

// What `key` does in `part` of the bar.
FilterBarKeyUse FilterBarKeyUseOf(const KeyStroke& key, FilterBarPart part);

}  // namespace mirexa
