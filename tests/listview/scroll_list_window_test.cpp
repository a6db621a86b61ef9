// The list window's model: clamps, keys, scroll codes, mouse and the
// scroll-bar update.
#include <gtest/gtest.h>

#include "list_fixture.h"

namespace mirexa::test {
namespace {

// Each call uses a new context with a cell of 8 x 15, so only what the window itself keeps carries
// over from one paint to the next. Tests call it where the spans, the top row or the scroll bars
// have to be brought up to date.
void PaintIn(ScrollListWindow& list, ClientRect client) {
  RecordingPaintContext dc(client, 8, 15);
  list.Paint(dc);
}

// A window with an element, `rows` rows, painted once into a client area
// that gives the spans.
struct ListOnScreen {
  explicit ListOnScreen(int rows, int rowSpan = 9, int columnSpan = 79)
      : list(NumberedLines(rows)) {
    list.AttachElement(&element);
    PaintIn(list, ClientFor(rowSpan, columnSpan));
    // Counting starts after the set-up, so a test sees only the redraws it causes.
    element.invalidations = 0;
  }
  ~ListOnScreen() { list.DetachElement(); }

  // Declared before list, so it is built before the window that points to it and destroyed after
  // it.
  LoggingElement element;
  VectorList list;
};

// LastRow -1 means no rows, yet CurrentRow is 0 and not -1. The extent of -1 and the spans of 0
// stay until a paint measures the client area.
TEST(ScrollListWindow, ConstructedState) {
  VectorList list;
  EXPECT_EQ(list.TopRow(), 0);
  EXPECT_EQ(list.CurrentRow(), 0);
  EXPECT_EQ(list.LastRow(), -1);
  EXPECT_EQ(list.LeftColumn(), 0);
  EXPECT_EQ(list.LineExtent(), -1);
  EXPECT_EQ(list.RowSpan(), 0);
  EXPECT_EQ(list.ColumnSpan(), 0);
  EXPECT_FALSE(list.MouseCaptured());
  EXPECT_STREQ(list.WindowClassName(), "XLVScrollWindow");
  EXPECT_EQ(list.Attr.style & (WsVScroll | WsHScroll), WsVScroll | WsHScroll);
  EXPECT_EQ(list.RowFont().CharHeight(), 1);
}

// The request is limited to 0..LastRow, and the lower bound wins: in an empty list the upper bound
// is -1, but 12 still gives 0. A redraw follows only when the limited value differs from the
// present one.
TEST(ScrollListWindow, SetCurrentRowClampsAndRedrawsOnlyOnChange) {
  struct Case {
    const char* label;
    int rows;
    int start;
    int request;
    int expected;
    int redraws;
  } cases[] = {
      {"beyond the last row", 10, 0, 1000, 9, 1},
      {"below zero", 10, 5, -3, 0, 1},
      {"same value again", 10, 4, 4, 4, 0},
      {"inside", 10, 0, 7, 7, 1},
      {"empty list, any value gives 0", 0, 0, 12, 0, 0},
      {"empty list, negative gives 0", 0, 0, -5, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ListOnScreen screen(c.rows);
    screen.list.SetCurrentRow(c.start);
    // The move to the start row may redraw, so the count is cleared after it.
    screen.element.invalidations = 0;
    screen.list.SetCurrentRow(c.request);
    EXPECT_EQ(screen.list.CurrentRow(), c.expected);
    EXPECT_EQ(screen.element.invalidations, c.redraws);
    // Redraws do not ask for the background to be erased; the padded rows paint over the old text.
    EXPECT_EQ(screen.element.erasingInvalidations, 0);
  }
}

TEST(ScrollListWindow, SetLastRow) {
  ListOnScreen screen(10);
  screen.list.SetCurrentRow(5);
  screen.element.invalidations = 0;

  screen.list.SetLastRow(9);  // the present value
  EXPECT_EQ(screen.element.invalidations, 0);

  // Values below -1 become -1. The current row is lowered to the new last row without the lower
  // bound of 0, so it becomes -1 here.
  screen.list.SetLastRow(-7);
  EXPECT_EQ(screen.list.LastRow(), -1);
  EXPECT_EQ(screen.list.CurrentRow(), -1) << "the current row follows the last row down";
  EXPECT_EQ(screen.element.invalidations, 1);

  // SetCurrentRow does apply the lower bound, so with no rows a request for 3 turns the -1 into 0.
  screen.list.SetCurrentRow(3);
  EXPECT_EQ(screen.list.CurrentRow(), 0);

  screen.list.SetTopAndCurrentRow(0);
  // Raising the last row moves neither the current row nor the top row.
  screen.list.SetLastRow(20);
  EXPECT_EQ(screen.list.CurrentRow(), 0);
  EXPECT_EQ(screen.list.TopRow(), 0) << "the top row is not touched";
}

// Unlike SetCurrentRow, this redraws even when the row is the present one, so two calls with 12
// count two. The row is limited in the same way: 99 becomes 29 of 30 rows, and -4 becomes 0.
TEST(ScrollListWindow, SetTopAndCurrentRowAlwaysRedraws) {
  ListOnScreen screen(30);
  screen.list.SetTopAndCurrentRow(12);
  EXPECT_EQ(screen.list.TopRow(), 12);
  EXPECT_EQ(screen.list.CurrentRow(), 12);
  screen.list.SetTopAndCurrentRow(12);
  EXPECT_EQ(screen.element.invalidations, 2);
  screen.list.SetTopAndCurrentRow(99);
  EXPECT_EQ(screen.list.TopRow(), 29);
  PaintIn(screen.list, ClientFor(9, 79));
  EXPECT_EQ(screen.list.TopRow(), 29) << "the row stays at the top; blank rows below";

  ListOnScreen one(1);
  one.list.SetTopAndCurrentRow(-4);
  EXPECT_EQ(one.list.TopRow(), 0);
}

TEST(ScrollListWindow, RedrawListNeedsAnElement) {
  VectorList list(NumberedLines(5));
  list.SetCurrentRow(3);  // no element: nothing to invalidate, no crash
  EXPECT_EQ(list.CurrentRow(), 3);

  FakeWindowElement element;
  list.AttachElement(&element);
  list.RedrawList();
  EXPECT_EQ(element.invalidations, 1);
  EXPECT_EQ(element.erasingInvalidations, 0);
  list.DetachElement();
}

// A page is RowSpan, 9 rows, although ten fit, so one row of the old page stays in view. The key
// changes the current row only: 0, 9, 18. The next paint moves the top just far enough, to 18 - 9
// = 9.
TEST(ScrollListWindow, PageDownMovesTheViewAtThePaint) {
  ListOnScreen screen(100);  // RowSpan 9: ten rows fit
  screen.list.OnKeyDown(VkNext, false);
  EXPECT_EQ(screen.list.CurrentRow(), 9);
  PaintIn(screen.list, ClientFor(9, 79));
  EXPECT_EQ(screen.list.TopRow(), 0);
  screen.list.OnKeyDown(VkNext, false);
  EXPECT_EQ(screen.list.CurrentRow(), 18);
  EXPECT_EQ(screen.list.TopRow(), 0) << "nothing scrolls before the paint";
  PaintIn(screen.list, ClientFor(9, 79));
  EXPECT_EQ(screen.list.TopRow(), 9);
}

// At a paint the top row changes only if the current row is outside the view. Below it, the top
// becomes current - RowSpan, here 99 - 2 = 97; above it, the top becomes the current row.
TEST(ScrollListWindow, EnsureCurrentVisibleOnResize) {
  ListOnScreen screen(100);
  screen.list.SetTopAndCurrentRow(95);
  PaintIn(screen.list, ClientFor(19, 79));
  EXPECT_EQ(screen.list.TopRow(), 95) << "a larger window is not filled by pulling the top back";

  screen.list.SetCurrentRow(99);
  PaintIn(screen.list, ClientFor(2, 79));
  EXPECT_EQ(screen.list.TopRow(), 97) << "the current row becomes the last whole visible row";

  screen.list.SetCurrentRow(50);
  PaintIn(screen.list, ClientFor(2, 79));
  EXPECT_EQ(screen.list.TopRow(), 50) << "a current row above the view becomes the top row";

  // The last row is now 0, which lowers the current row to 0, but the top row stays at 50 until
  // the paint.
  screen.list.SetLines(NumberedLines(1));
  PaintIn(screen.list, ClientFor(2, 79));
  EXPECT_EQ(screen.list.TopRow(), 0) << "one row: the top is forced to 0";
}

// From top 45, current 50, left 10 with RowSpan 9, ColumnSpan 79 and
// LineExtent 255 over 100 rows.
TEST(ScrollListWindow, KeyTable) {
  // Page keys move by RowSpan: 50 - 9 = 41 and 50 + 9 = 59. End goes to LineExtent - ColumnSpan,
  // 255 - 79 = 176. Ctrl+Right adds a span, 10 + 79 = 89, while Ctrl+Left would reach -69 and
  // stops at 0. Ctrl+End takes the top row plus RowSpan, 45 + 9 = 54.
  struct Case {
    const char* label;
    int key;
    bool ctrl;
    int current;
    int left;
    std::vector<int> actions;
  } cases[] = {
      {"Up", VkUp, false, 49, 10, {}},
      {"Down", VkDown, false, 51, 10, {}},
      {"Page Up", VkPrior, false, 41, 10, {}},
      {"Page Down", VkNext, false, 59, 10, {}},
      {"Home", VkHome, false, 50, 0, {}},
      {"End", VkEnd, false, 50, 176, {}},
      {"Left", VkLeft, false, 50, 9, {}},
      {"Right", VkRight, false, 50, 11, {}},
      {"Enter", VkReturn, false, 50, 10, {50}},
      {"other key", 0x41, false, 50, 10, {}},
      {"Ctrl+Up", VkUp, true, 50, 10, {}},
      {"Ctrl+Down", VkDown, true, 50, 10, {}},
      {"Ctrl+Page Up", VkPrior, true, 0, 10, {}},
      {"Ctrl+Page Down", VkNext, true, 99, 10, {}},
      {"Ctrl+Home: first visible row", VkHome, true, 45, 10, {}},
      {"Ctrl+End: last whole visible row", VkEnd, true, 54, 10, {}},
      {"Ctrl+Left: a page, clamped at 0", VkLeft, true, 50, 0, {}},
      {"Ctrl+Right: a page", VkRight, true, 50, 89, {}},
      {"Ctrl+Enter", VkReturn, true, 50, 10, {}},
      {"Ctrl+other key", 0x41, true, 50, 10, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ListOnScreen screen(100);
    // The order matters: this call sets both rows to 45, and the next one moves only the current
    // row, to 50, which lies inside the view of 45 to 54.
    screen.list.SetTopAndCurrentRow(45);
    screen.list.SetCurrentRow(50);
    screen.list.SetLeftColumn(10);
    screen.element.invalidations = 0;
    screen.list.OnKeyDown(c.key, c.ctrl);
    EXPECT_EQ(screen.list.CurrentRow(), c.current);
    EXPECT_EQ(screen.list.LeftColumn(), c.left);
    EXPECT_EQ(screen.list.TopRow(), 45) << "keys never scroll by themselves";
    EXPECT_EQ(screen.list.actions, c.actions);
    // No key in the table changes both the row and the column, so a change means one redraw, and
    // Enter or an unknown key means none.
    const bool changed = c.current != 50 || c.left != 10;
    EXPECT_EQ(screen.element.invalidations, changed ? 1 : 0);
  }
}

TEST(ScrollListWindow, KeysOnAnEmptyList) {
  ListOnScreen screen(0);
  // Each key asks for a row that is limited back to 0, the present value, so nothing is redrawn.
  for (int key : {VkUp, VkDown, VkPrior, VkNext}) {
    screen.list.OnKeyDown(key, false);
    EXPECT_EQ(screen.list.CurrentRow(), 0) << key;
  }
  EXPECT_EQ(screen.element.invalidations, 0);
  // This is the present value, so the current row stays 0 instead of dropping to -1. Enter then
  // passes 0 on although there is no such row, so an override of DefaultAction has to allow for a
  // row outside the list.
  screen.list.SetLastRow(-1);
  screen.list.OnKeyDown(VkReturn, false);
  EXPECT_EQ(screen.list.actions, std::vector<int>{0}) << "Enter still reaches DefaultAction";
}

// One table serves both bars. The vertical codes move the current row, not the top row, and the
// horizontal codes move the left column. Paging uses the spans, 9 rows or 79 columns, so a page
// left from 10 stops at 0. Only the thumb position code uses the second argument, 30 here.
TEST(ScrollListWindow, ScrollCodes) {
  struct Case {
    const char* label;
    int code;
    int current;  // after OnVScroll
    int left;     // after OnHScroll
  } cases[] = {
      {"line up / left", SbLineUp, 49, 9},
      {"line down / right", SbLineDown, 51, 11},
      {"page up / left", SbPageUp, 41, 0},
      {"page down / right", SbPageDown, 59, 89},
      {"thumb position", SbThumbPosition, 30, 30},
      {"thumb track is ignored", SbThumbTrack, 50, 10},
      {"top", SbTop, 0, 0},
      {"bottom", SbBottom, 99, 176},
      {"end scroll is ignored", SbEndScroll, 50, 10},
      {"unknown code", 42, 50, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ListOnScreen screen(100);
    screen.list.SetTopAndCurrentRow(45);
    screen.list.SetCurrentRow(50);
    screen.list.SetLeftColumn(10);
    screen.list.OnVScroll(c.code, 30);
    EXPECT_EQ(screen.list.CurrentRow(), c.current);
    // Each handler must leave the other direction alone, so both values are checked after both
    // calls.
    EXPECT_EQ(screen.list.LeftColumn(), 10);
    screen.list.OnHScroll(c.code, 30);
    EXPECT_EQ(screen.list.LeftColumn(), c.left);
    EXPECT_EQ(screen.list.CurrentRow(), c.current);
  }
}

// The column limit is 255 - 79 = 176, but the bar's range ends one lower, at 175. Code that
// derives one of the two from the other has to keep this difference. A thumb position of 1000 is
// limited to 176, not to 175.
TEST(ScrollListWindow, HorizontalEndAndRangeAtExtent255) {
  ListOnScreen screen(10);  // ColumnSpan 79
  EXPECT_EQ(screen.element.horizontal.range, (ScrollRange{0, 175}));
  screen.list.OnKeyDown(VkEnd, false);
  EXPECT_EQ(screen.list.LeftColumn(), 176) << "one past the end of the thumb range";
  screen.element.invalidations = 0;
  screen.list.OnKeyDown(VkRight, false);
  EXPECT_EQ(screen.list.LeftColumn(), 176);
  EXPECT_EQ(screen.element.invalidations, 0);
  screen.list.OnHScroll(SbThumbPosition, 1000);
  EXPECT_EQ(screen.list.LeftColumn(), 176);
}

TEST(ScrollListWindow, NegativeLeftColumnBeforeTheFirstPaint) {
  LoggingElement element;
  VectorList list({std::string(200, 'x')});
  list.AttachElement(&element);
  // Right asks for column 1, and the upper limit of -1 cuts it. No lower bound is applied
  // afterwards, unlike in SetCurrentRow, so the column really becomes -1, and that change is
  // redrawn.
  list.OnKeyDown(VkRight, false);
  EXPECT_EQ(list.LeftColumn(), -1) << "LineExtent -1 less ColumnSpan 0";
  EXPECT_EQ(element.invalidations, 1);

  RecordingPaintContext dc(ClientFor(9, 79), 8, 15);
  list.Paint(dc);
  ASSERT_FALSE(dc.drawn.empty());
  // The row has the usual ColumnSpan + 2 = 81 characters: 80 from the line and one blank.
  EXPECT_EQ(dc.drawn[0].text, std::string(80, 'x') + ' ') << "cut as for column 0";
  EXPECT_EQ(list.LeftColumn(), -1) << "the bar is shown, so the value stays";
  // The paint raised the extent to 255 and so the limit to 176; now -1 + 1 = 0 is accepted.
  list.OnKeyDown(VkRight, false);
  EXPECT_EQ(list.LeftColumn(), 0);
  list.DetachElement();
}

// The horizontal range ends at 255 - span - 1: 175 for span 79, 1 for span 253 and 0 for span 254.
// The vertical range ends at the last row, whether or not the rows fit: two rows in a window of
// ten give 1. A range of 0 to 0 hides the bar.
TEST(ScrollListWindow, ScrollBarEdgeCases) {
  struct Case {
    const char* label;
    int rows;
    int columnSpan;
    ScrollRange horizontal;
    ScrollRange vertical;
  } cases[] = {
      {"extent 255, span 79", 10, 79, {0, 175}, {0, 9}},
      {"span 254 hides the horizontal bar", 10, 254, {0, 0}, {0, 9}},
      {"span 253 leaves one step", 10, 253, {0, 1}, {0, 9}},
      {"one row hides the vertical bar", 1, 79, {0, 175}, {0, 0}},
      {"two rows that fit still show it", 2, 79, {0, 175}, {0, 1}},
      {"no rows hide both", 0, 79, {0, 0}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ListOnScreen screen(c.rows, 9, c.columnSpan);
    EXPECT_EQ(screen.element.horizontal.range, c.horizontal);
    EXPECT_EQ(screen.element.vertical.range, c.vertical);
  }
}

TEST(ScrollListWindow, WideWindowResetsLeftColumnAtEachPaint) {
  ListOnScreen screen(10, 9, 79);
  screen.list.SetLeftColumn(40);
  // Span 254 leaves no horizontal range, 255 - 254 - 1 = 0, so the paint hides the bar and drops
  // column 40 rather than keep an offset without a bar.
  PaintIn(screen.list, ClientFor(9, 254));
  EXPECT_EQ(screen.list.LeftColumn(), 0);
  EXPECT_EQ(screen.element.horizontal.range, (ScrollRange{0, 0}));
}

TEST(ScrollListWindow, ScrollBarCallsInOrderAndOnlyWhenDifferent) {
  LoggingElement element;
  VectorList list(NumberedLines(30));
  list.AttachElement(&element);
  list.SetCurrentRow(4);
  list.SetLeftColumn(-1);  // stays 0 before a paint
  PaintIn(list, ClientFor(9, 79));
  list.SetLeftColumn(3);
  PaintIn(list, ClientFor(9, 79));
  // The first paint logs three calls: "pos V 4" comes after "range H 0 175" although SetCurrentRow
  // ran earlier, so the bars are updated in the paint, the horizontal one first. Within a bar the
  // position goes before the range. The second round adds only the new column.
  EXPECT_EQ(element.log, (std::vector<std::string>{
                             "range H 0 175",  // position 0 is already shown
                             "pos V 4",
                             "range V 0 29",
                             "pos H 3",
                         }));
  element.log.clear();
  PaintIn(list, ClientFor(9, 79));
  EXPECT_TRUE(element.log.empty()) << "nothing changed, nothing is set";

  list.SetLines({});
  PaintIn(list, ClientFor(9, 79));
  EXPECT_EQ(element.log, (std::vector<std::string>{"range H 0 0", "range V 0 0"}))
      << "an emptied list hides both bars and leaves the positions alone";
  // The column is back at 0, while the last position set on the horizontal bar is still 3.
  EXPECT_EQ(list.LeftColumn(), 0);
  list.DetachElement();
}

// Both rows fit and nothing has to scroll, yet the thumb moves to 1: it shows the current row, not
// the top row. That matches OnVScroll, which takes a thumb position as the new current row.
TEST(ScrollListWindow, VerticalThumbFollowsTheCurrentRow) {
  ListOnScreen screen(2);
  screen.list.SetCurrentRow(1);
  PaintIn(screen.list, ClientFor(9, 79));
  EXPECT_EQ(screen.element.vertical.pos, 1);
  EXPECT_EQ(screen.element.vertical.range, (ScrollRange{0, 1}));
}

// The row is the top row plus y / 15, with the offset kept within 0..RowSpan and the result cut to
// the last row. For y 37 that is 45 + 2 = 47; for y 150 the offset 10 becomes 9 and gives 54. With
// 48 rows, y 90 gives 51, cut to 47.
TEST(ScrollListWindow, RowFromPoint) {
  struct Case {
    const char* label;
    int rows;
    int y;
    bool found;
    int row;
  } cases[] = {
      {"top edge", 100, 0, true, 45},
      {"inside the third row", 100, 2 * 15 + 7, true, 47},
      {"above the window: -20 div 15 truncates to -1", 100, -20, true, 45},
      {"far above", 100, -1000, true, 45},
      {"last whole row", 100, 9 * 15 + 14, true, 54},
      {"partly visible row", 100, 10 * 15, true, 54},
      {"below the window", 100, 1000, true, 54},
      {"below the last row", 48, 6 * 15, true, 47},
      {"no rows", 0, 0, false, -99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ListOnScreen screen(c.rows);
    screen.list.SetTopAndCurrentRow(45);
    PaintIn(screen.list, ClientFor(9, 79));
    // No case can produce -99, so the list without rows shows that the output is left untouched
    // when nothing is found.
    int row = -99;
    EXPECT_EQ(screen.list.RowFromPoint(c.y, row), c.found);
    EXPECT_EQ(row, c.row);
  }
}

// The capture marks a drag: OnLButtonDown takes it, OnMouseMove acts only while it is held, and
// OnLButtonUp gives it back. Captures and releases have to stay in pairs, so a second press takes
// none and a second button-up releases none.
TEST(ScrollListWindow, DragSelectsWithOneCapture) {
  ListOnScreen screen(100);
  screen.list.OnMouseMove(3 * 15);
  EXPECT_EQ(screen.list.CurrentRow(), 0) << "moving without a press does nothing";

  screen.list.OnLButtonDown(2 * 15);
  EXPECT_TRUE(screen.list.MouseCaptured());
  EXPECT_EQ(screen.element.captures, 1);
  EXPECT_EQ(screen.list.CurrentRow(), 2);

  screen.list.OnMouseMove(5 * 15);
  EXPECT_EQ(screen.list.CurrentRow(), 5);
  // A point far above the window counts as the top visible row, here row 0.
  screen.list.OnMouseMove(-300);
  EXPECT_EQ(screen.list.CurrentRow(), 0);
  EXPECT_EQ(screen.list.TopRow(), 0) << "dragging never scrolls";
  // The press still selects: y 15 is row 1, which is where the current row stays after the
  // release.
  screen.list.OnLButtonDown(15);
  EXPECT_EQ(screen.element.captures, 1) << "a press while captured takes no second capture";

  screen.list.OnLButtonUp();
  EXPECT_FALSE(screen.list.MouseCaptured());
  EXPECT_EQ(screen.element.releases, 1);
  screen.list.OnLButtonUp();
  EXPECT_EQ(screen.element.releases, 1);
  screen.list.OnMouseMove(7 * 15);
  EXPECT_EQ(screen.list.CurrentRow(), 1);
  EXPECT_TRUE(screen.list.actions.empty());
}

// From row 20, Shift sends the target row to SelectRow with Extend, and the base class makes that
// row current. A page is RowSpan, so 20 + 9 = 29. Home and End, which move the column without
// Shift, go to the first and last row with it. When Ctrl is down too, Shift has no effect.
TEST(ScrollListWindow, ShiftWithTheRowKeysExtendsTheSelection) {
  const struct {
    const char* what;
    int key;
    bool ctrl;
    int extendsTo;  // -1: no SelectRow
    int current;
  } cases[] = {
      {"Shift+Down", VkDown, false, 21, 21},
      {"Shift+Up", VkUp, false, 19, 19},
      {"Shift+Page Down, a page of 9 rows", VkNext, false, 29, 29},
      {"Shift+Page Up", VkPrior, false, 11, 11},
      {"Shift+Home, the first row", VkHome, false, 0, 0},
      {"Shift+End, the last row", VkEnd, false, 99, 99},
      {"Shift+Right scrolls as Right does", VkRight, false, -1, 20},
      {"Ctrl+Shift+Page Down is Ctrl+Page Down", VkNext, true, -1, 99},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ListOnScreen screen(100);
    screen.list.SetCurrentRow(20);
    screen.list.OnKeyDown(c.key, c.ctrl, true);
    if (c.extendsTo < 0) {
      EXPECT_TRUE(screen.list.selections.empty());
    } else {
      ASSERT_EQ(screen.list.selections.size(), 1u);
      EXPECT_EQ(screen.list.selections[0], std::make_pair(c.extendsTo, RowSelecting::Extend));
    }
    EXPECT_EQ(screen.list.CurrentRow(), c.current);
  }
}

TEST(ScrollListWindow, ShiftDragExtendsAndCtrlClickToggles) {
  using Calls = std::vector<std::pair<int, RowSelecting>>;
  ListOnScreen screen(100);
  // The two flags after y are Ctrl and Shift, in that order.
  screen.list.OnLButtonDown(2 * 15, false, true);
  screen.list.OnMouseMove(4 * 15);
  // y 63 / 15 is still row 4, so no second call for that row is made.
  screen.list.OnMouseMove(4 * 15 + 3);  // the same row: nothing new
  screen.list.OnLButtonUp();
  EXPECT_EQ(screen.list.selections, (Calls{{2, RowSelecting::Extend}, {4, RowSelecting::Extend}}));

  screen.list.selections.clear();
  screen.list.OnLButtonDown(6 * 15, true, false);
  // The move to row 8 is ignored, and the current row stays at the toggled row 6.
  screen.list.OnMouseMove(8 * 15);
  screen.list.OnLButtonUp();
  EXPECT_EQ(screen.list.selections, (Calls{{6, RowSelecting::Toggle}}))
      << "a drag after Ctrl+click changes nothing";
  EXPECT_EQ(screen.list.CurrentRow(), 6);

  screen.list.selections.clear();
  // A press without Ctrl or Shift goes past SelectRow, so a subclass that keeps a selection is not
  // told through it.
  screen.list.OnLButtonDown(1 * 15);
  screen.list.OnMouseMove(3 * 15);
  EXPECT_TRUE(screen.list.selections.empty()) << "a plain drag only moves the current row";
  EXPECT_EQ(screen.list.CurrentRow(), 3);
}

// y 61 is row 4, which becomes current and reaches DefaultAction. As no capture is taken, the
// button-up that ends the double click has nothing to release.
TEST(ScrollListWindow, DoubleClickRunsTheDefaultActionWithoutCapture) {
  ListOnScreen screen(100);
  screen.list.OnLButtonDblClk(4 * 15 + 1);
  EXPECT_EQ(screen.list.CurrentRow(), 4);
  EXPECT_EQ(screen.list.actions, std::vector<int>{4});
  EXPECT_FALSE(screen.list.MouseCaptured());
  EXPECT_EQ(screen.element.captures, 0);
}

// RowFromPoint finds no row, so the press takes no capture and the double click runs no action,
// unlike Enter, which still passes row 0 on.
TEST(ScrollListWindow, ClicksOnAnEmptyListDoNothing) {
  ListOnScreen screen(0);
  screen.list.OnLButtonDown(10);
  screen.list.OnLButtonDblClk(10);
  EXPECT_FALSE(screen.list.MouseCaptured());
  EXPECT_EQ(screen.element.captures, 0);
  EXPECT_TRUE(screen.list.actions.empty());
}

TEST(ScrollListWindow, DestroyingDuringADragReleasesTheCapture) {
  FakeWindowElement element;
  {
    // The inner block destroys the list in mid-drag, with no button-up and no DetachElement. The
    // window's destructor has to release the capture itself, and it needs the element alive for
    // that.
    VectorList list(NumberedLines(5));
    list.AttachElement(&element);
    list.OnLButtonDown(0);
    ASSERT_TRUE(element.captured);
  }
  EXPECT_FALSE(element.captured);
  EXPECT_EQ(element.releases, 1);
}

// Every internal call goes through the virtual slots, so an override of
// SetCurrentRow sees the keys, the scroll bar and the mouse.
TEST(ScrollListWindow, InternalCallsGoThroughTheVirtualSlots) {
  struct Spy : VectorList {
    using VectorList::VectorList;
    void SetCurrentRow(int row) override {
      requests.push_back(row);
      VectorList::SetCurrentRow(row);
    }
    // Reports row 3 for any point. The real method would give row 0 for y 0, so the 3 in the
    // results proves that this override was called.
    bool RowFromPoint(int, int& row) override {
      row = 3;
      return true;
    }
    std::vector<int> requests;
  };
  // The fixture's constructor runs before the Spy part exists, so virtual calls made there cannot
  // reach these overrides and requests starts empty. Down then asks for 0 + 1, the bottom code for
  // the last row, 9, and the double click for 3.
  Spy spy(NumberedLines(10));
  spy.OnKeyDown(VkDown, false);
  spy.OnVScroll(SbBottom, 0);
  spy.OnLButtonDblClk(0);
  spy.OnLButtonUp();
  EXPECT_EQ(spy.requests, (std::vector<int>{1, 9, 3}));
  EXPECT_EQ(spy.actions, std::vector<int>{3});
}

}  // namespace
}  // namespace mirexa::test
