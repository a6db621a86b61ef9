// The stacking order of the document windows: activation, Next, Previous.
#include "app/window_order.h"

#include <gtest/gtest.h>

#include <string>

namespace mirexa {
namespace {

TEST(WindowOrder, NextAndPreviousSteps) {
  struct Case {
    const char* label;
    std::size_t count;
    int active;
    bool previous;
    std::optional<std::size_t> activate;
    bool activeToBottom;
  } cases[] = {
      {"no windows", 0, -1, false, std::nullopt, false},
      {"one window has no other", 1, 0, false, std::nullopt, false},
      {"one window, previous", 1, 0, true, std::nullopt, false},
      {"next: the one just below, the active one to the bottom", 3, 2, false, 1, true},
      {"next from the middle", 3, 1, false, 0, true},
      {"next from the bottom: the top", 3, 0, false, 2, true},
      {"next without an active window: the top", 3, -1, false, 2, false},
      {"next with an active window not in the order: the top", 3, 7, false, 2, false},
      {"previous: the bottom-most", 3, 2, true, 0, false},
      {"previous without an active window: the bottom-most", 3, -1, true, 0, false},
      {"two windows swap", 2, 1, false, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::optional<WindowStep> step = NextWindowStep(c.count, c.active, c.previous);
    ASSERT_EQ(step.has_value(), c.activate.has_value());
    if (!step) continue;
    EXPECT_EQ(step->activate, *c.activate);
    EXPECT_EQ(step->activeToBottom, c.activeToBottom);
  }
}

// The order as a string, bottom first.
std::string Order(const StackingOrder<char>& order) {
  return {order.BottomFirst().begin(), order.BottomFirst().end()};
}

// Next as the shell carries it out: the step, then the activation, which
// raises the window it activates.
void Next(StackingOrder<char>& order, char active, bool previous = false) {
  const std::vector<char>& windows = order.BottomFirst();
  const auto at = std::find(windows.begin(), windows.end(), active);
  const std::optional<WindowStep> step = NextWindowStep(
      windows.size(), at == windows.end() ? -1 : static_cast<int>(at - windows.begin()), previous);
  if (!step) return;
  const char target = windows[step->activate];
  if (step->activeToBottom) order.Lower(active);
  order.Raise(target);
}

TEST(WindowOrder, ActivationRaisesAndNextGoesRoundEveryWindow) {
  StackingOrder<char> order;
  for (char w : std::string("abcd")) order.Add(w);
  EXPECT_EQ(Order(order), "abcd") << "each new window on top";
  order.Raise('b');
  EXPECT_EQ(Order(order), "acdb");
  order.Raise('x');
  EXPECT_EQ(Order(order), "acdb") << "a window not in the order changes nothing";

  // Next four times visits every window once and ends where it began.
  std::string visited;
  for (int i = 0; i < 4; ++i) {
    Next(order, order.BottomFirst().back());
    visited += order.BottomFirst().back();
  }
  EXPECT_EQ(visited, "dcab");
  EXPECT_EQ(Order(order), "acdb");

  // Previous brings the bottom-most up and leaves the others in their order.
  Next(order, 'b', true);
  EXPECT_EQ(Order(order), "cdba");

  order.Remove('d');
  EXPECT_EQ(Order(order), "cba");
  EXPECT_EQ(order.Size(), 3u);
  order.Lower('a');
  EXPECT_EQ(Order(order), "acb");
}

}  // namespace
}  // namespace mirexa
