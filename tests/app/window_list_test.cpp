// The Window menu's list: nine windows by number, then "&More windows...".
#include "app/window_list.h"

#include <gtest/gtest.h>

namespace mirexa {
namespace {

TEST(WindowList, NineWindowsThenMoreWindows) {
  struct Case {
    int windows;
    int numbered;
    bool more;
  } cases[] = {{-1, 0, false}, {0, 0, false}, {1, 1, false}, {8, 8, false},
               {9, 9, false},  {10, 9, true}, {11, 9, true}, {300, 9, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.windows);
    const std::vector<WindowListItem> items = WindowListItems(c.windows);
    ASSERT_EQ(items.size(), static_cast<std::size_t>(c.numbered + (c.more ? 1 : 0)));
    for (int i = 0; i < c.numbered; ++i) {
      const WindowListItem& item = items[static_cast<std::size_t>(i)];
      EXPECT_EQ(item.window, i) << "oldest first";
      EXPECT_EQ(item.commandId, WindowListCommand(i));
      EXPECT_EQ(item.text, "&" + std::to_string(i + 1) + " ");
    }
    if (c.more) {
      EXPECT_EQ(items.back().window, -1);
      EXPECT_EQ(items.back().commandId, CmdMoreWindows);
      EXPECT_EQ(items.back().text, "&More windows...");
    }
  }
}

}  // namespace
}  // namespace mirexa
