/*
 * Builds the menu items by place, swapping in an active window from beyond the ninth.
 */
#include "app/window_list.h"

#include <algorithm>

namespace mirexa {

std::vector<WindowListItem> WindowListItems(int windows, int active) {
  std::vector<WindowListItem> items;
  const int listed = std::clamp(windows, 0, ListedWindowCount);
  for (int i = 0; i < listed; ++i) {
    const bool last = i == ListedWindowCount - 1;
    // With 12 windows and window 10 active, the ninth item reads "&9 " but stands for window 10.
    const int window = last && active > i && active < windows ? active : i;
    items.push_back({WindowListCommand(i), window, "&" + std::to_string(i + 1) + " "});
  }
  if (windows > ListedWindowCount) items.push_back({CmdMoreWindows, -1, "&More windows..."});
  return items;
}

}  // namespace mirexa
