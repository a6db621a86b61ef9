#include "app/window_list.h"

#include <algorithm>

namespace mirexa {

std::vector<WindowListItem> WindowListItems(int windows) {
  std::vector<WindowListItem> items;
  const int listed = std::clamp(windows, 0, ListedWindowCount);
  for (int i = 0; i < listed; ++i)
    items.push_back({WindowListCommand(i), i, "&" + std::to_string(i + 1) + " "});
  if (windows > ListedWindowCount) items.push_back({CmdMoreWindows, -1, "&More windows..."});
  return items;
}

}  // namespace mirexa
