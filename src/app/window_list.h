// The Window menu's list of the document windows, as the classic MDI client
// makes it: the first nine windows, oldest first, numbered 1 to 9 (the
// number is the item's mnemonic), and "&More windows..." after them when
// there are more, which lists them all to choose from. The active window is
// always listed: one beyond the ninth takes the ninth place.
#pragma once

#include <string>
#include <vector>

#include "resources/commands.h"

namespace mirexa {

// How many windows the list names before "&More windows...".
inline constexpr int ListedWindowCount = 9;

struct WindowListItem {
  CommandId commandId;  // WindowListCommand(window), or CmdMoreWindows
  int window = -1;      // the window it activates (0 the oldest), -1 for More windows
  // A window's item: "&1 " and so on, followed on screen by the caption.
  // More windows: its whole text.
  std::string text;
};

// The items of the list for `windows` open document windows of which
// `active` (0 the oldest; -1, or any index out of range, for none) is the
// active one, in menu order; none for 0 windows or fewer.
std::vector<WindowListItem> WindowListItems(int windows, int active);

}  // namespace mirexa
