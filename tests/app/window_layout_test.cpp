// Tiling and cascading rectangles: the classic grid, which window gets which
// cell, and rectangles that cover the area without gaps or overlaps.
#include "app/window_layout.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <vector>

namespace mirexa {

// Found by GoogleTest's printer next to the type.
void PrintTo(const WindowRect& r, std::ostream* out) {
  *out << "{" << r.left << ", " << r.top << ", " << r.width << ", " << r.height << "}";
}

namespace {

// Zero and negative numbers give 0, and the rest round down: 24 still gives 4. The last two rows
// guard the top of int: 46340 squared is 2147395600, but 46341 squared is 2147488281 and no longer
// fits, so a search that squares the next root in int would overflow.
TEST(IntegerSquareRoot, IsTheLargestRootNotAbove) {
  const std::pair<int, int> cases[] = {{-4, 0},
                                       {0, 0},
                                       {1, 1},
                                       {2, 1},
                                       {3, 1},
                                       {4, 2},
                                       {8, 2},
                                       {9, 3},
                                       {15, 3},
                                       {16, 4},
                                       {24, 4},
                                       {25, 5},
                                       {46340 * 46340, 46340},
                                       {INT_MAX, 46340}};
  for (const auto& [n, root] : cases) EXPECT_EQ(IntegerSquareRoot(n), root) << n;
}

struct TileCase {
  const char* label;
  int count;
  bool horizontal;
  std::vector<int> columns;  // windows in each column, left to right
};

// Checks that the rectangles form the grid `columns` over `area`, column by
// column from the left, each column from the top, covering `area` exactly,
// and returns nothing else to compare.
void ExpectGrid(const TileCase& c, const WindowRect& area, const std::vector<WindowRect>& rects) {
  SCOPED_TRACE(c.label);
  int total = 0;
  for (int n : c.columns) total += n;
  // The loops below index `rects` unchecked, so a wrong size has to end the function here. ASSERT
  // leaves only ExpectGrid; the caller goes on with its next case.
  ASSERT_EQ(static_cast<int>(rects.size()), total);
  size_t i = 0;
  int left = area.left;
  for (size_t column = 0; column < c.columns.size(); ++column) {
    // The first window of a column sets the width the others must share. This needs at least one
    // window in every column of the case: an empty one would read the next column's rectangle or
    // run past the end.
    const int width = rects[i].width;
    EXPECT_EQ(rects[i].left, left) << "column " << column;
    EXPECT_LE(std::abs(width - area.width / static_cast<int>(c.columns.size())), 1);
    int top = area.top;
    for (int row = 0; row < c.columns[column]; ++row, ++i) {
      EXPECT_EQ(rects[i].left, left) << "window " << i;
      EXPECT_EQ(rects[i].width, width) << "window " << i;
      EXPECT_EQ(rects[i].top, top) << "window " << i;
      EXPECT_LE(std::abs(rects[i].height - area.height / c.columns[column]), 1) << "window " << i;
      // Adding up the heights as returned, not the ideal ones, lets the next row's top show any
      // gap or overlap: 333 in two rows may be 166 and 167, and the second must then start exactly
      // 166 below the first.
      top += rects[i].height;
    }
    EXPECT_EQ(top, area.top + area.height) << "column " << column << " reaches the bottom";
    left += width;
  }
  EXPECT_EQ(left, area.left + area.width) << "the last column reaches the right edge";
}

// Each expected grid follows from the integer root of the count. With `horizontal` false the
// columns are count / root: 7 has root 2, so 7 / 2 = 3 columns. With it true the root itself is
// the number of columns, so 7 makes two. A window left over goes to the last column, giving {2, 2,
// 3} and {3, 4}.
TEST(TileRects, MakeTheClassicGrid) {
  const TileCase cases[] = {
      {"one, vertical", 1, false, {1}},
      {"one, horizontal", 1, true, {1}},
      {"two side by side", 2, false, {1, 1}},
      {"two stacked", 2, true, {2}},
      {"three side by side", 3, false, {1, 1, 1}},
      {"three stacked", 3, true, {3}},
      {"four in a square", 4, false, {2, 2}},
      {"four in a square, horizontal", 4, true, {2, 2}},
      {"five: the last column takes three", 5, false, {2, 3}},
      {"five, horizontal: rows and columns both 2", 5, true, {2, 3}},
      {"six: three columns of two", 6, false, {2, 2, 2}},
      {"six, horizontal: two columns of three", 6, true, {3, 3}},
      {"seven", 7, false, {2, 2, 3}},
      {"seven, horizontal", 7, true, {3, 4}},
      {"eight: four columns of two", 8, false, {2, 2, 2, 2}},
      {"eight, horizontal: two columns of four", 8, true, {4, 4}},
      {"nine in a square", 9, false, {3, 3, 3}},
      {"ten", 10, false, {3, 3, 4}},
      {"twelve, horizontal", 12, true, {4, 4, 4}},
  };
  // The width 600 divides evenly by two, three and four columns, while 601 leaves a remainder for
  // each. The offset of the second area shows up positions not counted from the area's corner.
  const WindowRect areas[] = {{0, 0, 600, 400}, {10, 20, 601, 333}};
  for (const WindowRect& area : areas) {
    for (const TileCase& c : cases) ExpectGrid(c, area, TileRects(area, c.count, c.horizontal));
  }
}

// The first rectangle is the top window's: the top left cell; the one below
// it in the stacking order goes under it, not beside it.
TEST(TileRects, TheTopWindowTakesTheTopLeftCell) {
  const std::vector<WindowRect> five = TileRects({0, 0, 600, 400}, 5, false);
  const std::vector<WindowRect> expected = {{0, 0, 300, 200},
                                            {0, 200, 300, 200},
                                            {300, 0, 300, 133},
                                            {300, 133, 300, 133},
                                            {300, 266, 300, 134}};
  EXPECT_EQ(five, expected);
}

TEST(TileRects, NoWindowsNoRectangles) {
  // Counts below 1 have the integer root 0, which cannot serve as a divisor for the grid, so the
  // result must simply be empty.
  EXPECT_TRUE(TileRects({0, 0, 600, 400}, 0, false).empty());
  EXPECT_TRUE(TileRects({0, 0, 600, 400}, -1, true).empty());
}

// More windows than pixels: the grid still has a cell for each, none
// negative, none outside the area.
TEST(TileRects, AnAreaSmallerThanTheGridGivesEmptyCellsNotNegativeOnes) {
  const WindowRect area{5, 5, 3, 2};
  // With `horizontal` false, 17 windows need four columns in a width of 3, so at least one is 0
  // wide; 5 windows put three rows in a height of 2.
  for (int count : {5, 17}) {
    for (bool horizontal : {false, true}) {
      const std::vector<WindowRect> rects = TileRects(area, count, horizontal);
      ASSERT_EQ(static_cast<int>(rects.size()), count);
      for (const WindowRect& r : rects) {
        EXPECT_GE(r.width, 0);
        EXPECT_GE(r.height, 0);
        EXPECT_GE(r.left, area.left);
        EXPECT_LE(r.left + r.width, area.left + area.width);
        EXPECT_LE(r.top + r.height, area.top + area.height);
      }
    }
  }
}

TEST(CascadeRects, StepDownAndRightInsideTheArea) {
  const WindowRect area{10, 20, 500, 333};
  // Three windows take two steps, 2 * 20 = 40, off each side: 460 wide and 293 high. The third
  // starts at 50, 60 and so ends at 510, 353, the area's corner.
  const std::vector<WindowRect> three = CascadeRects(area, 3, 20);
  ASSERT_EQ(three.size(), 3u);
  for (size_t i = 0; i < three.size(); ++i) {
    EXPECT_EQ(three[i].left, area.left + 20 * static_cast<int>(i));
    EXPECT_EQ(three[i].top, area.top + 20 * static_cast<int>(i));
    EXPECT_EQ(three[i].width, three[0].width);
  }
  // The last one reaches the bottom right corner.
  EXPECT_EQ(three[2].left + three[2].width, area.left + area.width);
  EXPECT_EQ(three[2].top + three[2].height, area.top + area.height);

  // Many windows: at least two thirds of the area each, starting over at
  // the top left rather than leaving it.
  const std::vector<WindowRect> many = CascadeRects(area, 40, 20);
  ASSERT_EQ(many.size(), 40u);
  bool wrapped = false;
  for (size_t i = 0; i < many.size(); ++i) {
    const WindowRect& r = many[i];
    EXPECT_GE(r.width, area.width * 2 / 3);
    EXPECT_LE(r.left + r.width, area.left + area.width) << i;
    EXPECT_LE(r.top + r.height, area.top + area.height) << i;
    // The first window is at the left edge anyway, so only a later one there proves a restart. It
    // has to come: at least 333 wide, a window can move at most 167 to the right, eight steps of
    // 20, while 40 windows in one run would need 39.
    if (i > 0 && r.left == area.left) wrapped = true;
  }
  EXPECT_TRUE(wrapped);
  EXPECT_TRUE(CascadeRects(area, 0, 20).empty());
}

TEST(NewWindowRect, StoredPlacementOrTheNextStepOfTheCascade) {
  WindowAttributes stored;
  stored.x = 10;
  stored.y = -20;
  stored.w = 0;
  stored.h = 300;
  WindowAttributes fresh;  // all four left to the frame
  // One coordinate left to the frame drops the whole stored placement: x, y and h stay set here,
  // yet the rectangle expected below is the cascade's.
  WindowAttributes halfStored = stored;
  halfStored.w = UseDefaultPlacement;
  EXPECT_FALSE(UsesDefaultPlacement(stored));
  EXPECT_TRUE(UsesDefaultPlacement(fresh));
  EXPECT_TRUE(UsesDefaultPlacement(halfStored));

  struct Case {
    const char* label;
    const WindowAttributes* attr;
    int width;
    int height;
    int open;
    WindowRect rect;
  } cases[] = {
      {"stored, at least a pixel", &stored, 800, 600, 5, {10, -20, 1, 300}},
      {"one coordinate left to the frame", &halfStored, 800, 600, 0, {0, 0, 600, 450}},
      {"the first window: top left, three quarters", &fresh, 800, 600, 0, {0, 0, 600, 450}},
      {"one step per open window", &fresh, 800, 600, 3, {60, 60, 600, 450}},
      {"the last step that fits the height", &fresh, 800, 600, 7, {140, 140, 600, 450}},
      {"then the top left again", &fresh, 800, 600, 8, {0, 0, 600, 450}},
      {"and on from there", &fresh, 800, 600, 9, {20, 20, 600, 450}},
      {"a small area: the least size, no steps", &fresh, 300, 150, 4, {0, 0, 320, 200}},
  };
  // Three quarters of 800 by 600 is 600 by 450, leaving 150 below. That is seven whole steps of
  // 20, so there are eight places and the open count wraps: 8 is back at the corner, 9 is one step
  // in. The least size of 320 by 200 already exceeds the small area, so no step fits there.
  for (const Case& c : cases)
    EXPECT_EQ(NewWindowRect(*c.attr, c.width, c.height, 20, c.open), c.rect) << c.label;

  EXPECT_EQ(CascadeStep(12), 20);
  EXPECT_EQ(CascadeStep(31), 31);
  EXPECT_EQ(NewWindowRect(fresh, 800, 600, 0, 3), (WindowRect{0, 0, 600, 450})) << "no step";
}

TEST(FitWithin, KeepsAWindowOnTheScreen) {
  const WindowRect room{0, 0, 640, 450};
  struct Case {
    const char* label;
    WindowRect wanted;
    WindowRect fitted;
  } cases[] = {
      {"inside stays", {10, 20, 300, 200}, {10, 20, 300, 200}},
      {"exactly the room", {0, 0, 640, 450}, {0, 0, 640, 450}},
      {"past the right edge moves left", {500, 20, 300, 200}, {340, 20, 300, 200}},
      {"past the bottom moves up", {10, 400, 300, 200}, {10, 250, 300, 200}},
      {"above and left moves in", {-50, -30, 300, 200}, {0, 0, 300, 200}},
      {"too wide shrinks", {0, 0, 720, 200}, {0, 0, 640, 200}},
      {"too large (the preview at scale 2) shrinks to the room",
       {-40, -45, 720, 520},
       {0, 0, 640, 450}},
  };
  // A side longer than the room is cut to it, and the rectangle moves only as far as it must: from
  // 500 with a width of 300 the right edge would be 800, 160 past the room, so left becomes 340.
  for (const Case& c : cases) EXPECT_EQ(FitWithin(c.wanted, room), c.fitted) << c.label;
  // A room away from the origin (a second screen, a panel at the top).
  EXPECT_EQ(FitWithin({0, 0, 100, 100}, {1280, 32, 640, 450}), (WindowRect{1280, 32, 100, 100}));
}

}  // namespace
}  // namespace mirexa
