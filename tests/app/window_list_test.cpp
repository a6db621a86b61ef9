// The Window menu's list: nine windows by number, then "&More windows...";
// the active window always among them.
#include "app/window_list.h"

#include <gtest/gtest.h>

#include <algorithm>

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
    const std::vector<WindowListItem> items = WindowListItems(c.windows, -1);
    // The indexing below and items.back() both rely on this size, so a wrong one ends the test. A
    // negative count lists nothing, and 9 is the last count without the extra item.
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

TEST(WindowList, AnActiveWindowBeyondTheNinthTakesTheNinthPlace) {
  struct Case {
    const char* label;
    int windows;
    int active;
    int ninth;  // the window in place 9, or -1 for fewer than nine places
  } cases[] = {
      {"nine windows, the last active", 9, 8, 8},
      {"eleven, the ninth active", 11, 8, 8},
      {"eleven, the tenth active", 11, 9, 9},
      {"eleven, the last active", 11, 10, 10},
      {"eleven, the first active", 11, 0, 8},
      {"eleven, none active", 11, -1, 8},
      {"eleven, an active index out of range", 11, 11, 8},
      {"three, the last active", 3, 2, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::vector<WindowListItem> items = WindowListItems(c.windows, c.active);
    // Three windows give only three places, so the -1 in the last row of the table is never
    // compared.
    const int places = std::min(c.windows, ListedWindowCount);
    for (int i = 0; i < places; ++i) {
      const WindowListItem& item = items[static_cast<std::size_t>(i)];
      EXPECT_EQ(item.commandId, WindowListCommand(i)) << "the place keeps its id";
      EXPECT_EQ(item.text, "&" + std::to_string(i + 1) + " ");
      // Only the ninth place changes its window. With eleven windows and index 9 active, the first
      // eight places keep 0 to 7 and the ninth shows 9, so 8 is not listed. With index 0 active,
      // or with -1 or 11, which name no window, it stays 8.
      EXPECT_EQ(item.window, i == ListedWindowCount - 1 ? c.ninth : i);
    }
    EXPECT_EQ(items.size(), static_cast<std::size_t>(places + (c.windows > 9 ? 1 : 0)));
  }
}

}  // namespace
}  // namespace mirexa
