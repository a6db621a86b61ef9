// Painting the list and the list font's selection, colours and cell.
#include <gtest/gtest.h>

#include <cstring>

#include "list_fixture.h"

namespace mirexa::test {
namespace {

using Dc = RecordingPaintContext;

// A client of 640 x 300 holds 80 x 20 cells of 8 x 15, and each span is one less: 79 and 19.
// RowSpan + 1 = 20 rows are drawn, and just those rows are fetched, once each and from the top
// down.
TEST(ListPaint, FullWindowOfRows) {
  VectorList list(NumberedLines(100));
  Dc dc({640, 300}, 8, 15);
  list.Paint(dc);
  EXPECT_EQ(list.RowSpan(), 19);
  EXPECT_EQ(list.ColumnSpan(), 79);
  // The longest line here has 6 characters, so the extent of 255 is not measured from the lines.
  EXPECT_EQ(list.LineExtent(), 255);
  ASSERT_EQ(dc.drawn.size(), 20u);
  for (size_t i = 0; i < dc.drawn.size(); ++i) {
    SCOPED_TRACE(i);
    const std::string expected = "row " + std::to_string(i);
    EXPECT_EQ(dc.drawn[i].x, 0);
    EXPECT_EQ(dc.drawn[i].y, static_cast<int>(i) * 15);
    // A row is drawn ColumnSpan + 2 = 81 characters wide, so "row 0" is followed by 76 blanks.
    EXPECT_EQ(dc.drawn[i].text, expected + std::string(81 - expected.size(), ' '));
  }
  EXPECT_EQ(list.fetched, (std::vector<int>{0,  1,  2,  3,  4,  5,  6,  7,  8,  9,
                                            10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
}

// The drawn text starts at the left column and is padded to ColumnSpan + 2 characters. With span
// 30 that is 32: from column 90 a line of 100 has 10 characters left, and 22 blanks follow. Span
// 300 would need 302, but a row stops at 255.
TEST(ListPaint, HorizontalOffsetCutsAndPads) {
  const std::string hundred = [] {
    std::string s;
    for (int i = 0; i < 100; ++i) s += static_cast<char>('A' + i % 26);
    return s;
  }();
  struct Case {
    const char* label;
    std::string line;
    int columnSpan;
    int left;
    std::string drawn;
  } cases[] = {
      {"column 90 of a 100-character line", hundred, 30, 90,
       hundred.substr(90) + std::string(22, ' ')},
      {"offset beyond the end of the line", "short line", 30, 50, std::string(32, ' ')},
      {"offset exactly at the end", "0123456789", 30, 10, std::string(32, ' ')},
      {"offset inside, line shorter than the window", "0123456789", 30, 4,
       "456789" + std::string(26, ' ')},
      {"span 300 is cut at 255", std::string(255, 'w'), 300, 0, std::string(255, 'w')},
      {"span 300, blank row is cut at 255", "", 300, 0, std::string(255, ' ')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    VectorList list({c.line});
    Dc first(ClientFor(0, c.columnSpan), 8, 15);
    list.Paint(first);  // sets LineExtent so that the offset is allowed
    // The cases with left 0 have a span wider than the extent of 255, so they keep the column that
    // the first paint left.
    if (c.left != 0) list.SetLeftColumn(c.left);
    ASSERT_EQ(list.LeftColumn(), c.left);
    // A second context, so that drawn holds the row of this paint alone.
    Dc dc(ClientFor(0, c.columnSpan), 8, 15);
    list.Paint(dc);
    ASSERT_EQ(dc.drawn.size(), 1u);
    EXPECT_EQ(dc.drawn[0].text, c.drawn);
  }
}

// From top row 10 of 12, RowSpan 4 asks for five rows. Rows 10 and 11 exist; the other three are
// 11 blanks, ColumnSpan 9 + 2, in the normal colours.
TEST(ListPaint, RowsPastTheLastRowAreBlankAndNeverFetched) {
  VectorList list(NumberedLines(12));
  list.SetTopAndCurrentRow(10);
  Dc dc(ClientFor(4, 9), 8, 15);
  list.Paint(dc);
  ASSERT_EQ(dc.drawn.size(), 5u);
  EXPECT_EQ(list.fetched, (std::vector<int>{10, 11}));
  for (size_t i = 2; i < 5; ++i) {
    EXPECT_EQ(dc.drawn[i].text, std::string(11, ' '));
    EXPECT_EQ(dc.drawn[i].textColour, Dc::kText);
    EXPECT_EQ(dc.drawn[i].backColour, Dc::kBack);
  }
}

TEST(ListPaint, CurrentRowIsDrawnInSwappedColours) {
  VectorList list(NumberedLines(10));
  list.SetCurrentRow(2);
  Dc dc(ClientFor(4, 9), 8, 15);
  list.Paint(dc);
  ASSERT_EQ(dc.drawn.size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const bool current = i == 2;
    EXPECT_EQ(dc.drawn[i].textColour, current ? Dc::kBack : Dc::kText);
    EXPECT_EQ(dc.drawn[i].backColour, current ? Dc::kText : Dc::kBack);
  }
  // The swap must not outlast the paint: the context gets its colours back.
  EXPECT_EQ(dc.GetTextColor(), Dc::kText);
  EXPECT_EQ(dc.GetBkColor(), Dc::kBack);
}

TEST(ListPaint, EmptyListDrawsNothing) {
  LoggingElement element;
  VectorList list(NumberedLines(3));
  list.AttachElement(&element);
  Dc first(ClientFor(9, 79), 8, 15);
  list.Paint(first);
  // The limit after the first paint is 255 - 79 = 176, so 20 is accepted and the 0 below is a real
  // reset.
  list.SetLeftColumn(20);
  list.SetLines({});

  Dc dc(ClientFor(30, 30), 8, 15);
  list.Paint(dc);
  EXPECT_TRUE(dc.drawn.empty());
  EXPECT_TRUE(dc.createdFonts.empty()) << "no font is selected for an empty list";
  EXPECT_EQ(list.RowSpan(), 9) << "the spans keep the last paint's values";
  EXPECT_EQ(list.ColumnSpan(), 79);
  EXPECT_EQ(list.LineExtent(), -1);
  EXPECT_EQ(list.LeftColumn(), 0);
  EXPECT_EQ(element.horizontal.range, (ScrollRange{0, 0}));
  EXPECT_EQ(element.vertical.range, (ScrollRange{0, 0}));
  list.DetachElement();
}

// Unlike the empty list, this one has rows, so the cell is measured before the paint gives up. No
// whole cell of 15 fits in a height of 10, and 0 - 1 gives RowSpan -1.
TEST(ListPaint, ClientLowerThanOneCell) {
  LoggingElement element;
  VectorList list(NumberedLines(3));
  list.AttachElement(&element);
  Dc dc({640, 10}, 8, 15);
  list.Paint(dc);
  EXPECT_EQ(list.RowSpan(), -1);
  EXPECT_TRUE(dc.drawn.empty());
  EXPECT_TRUE(list.fetched.empty());
  EXPECT_EQ(list.LineExtent(), -1);
  EXPECT_EQ(element.horizontal.range, (ScrollRange{0, 0}));
  // The font selected for measuring has to be released on this early way out as well.
  EXPECT_FALSE(list.RowFont().Selected());
  list.DetachElement();
}

// Before the first paint the column limit is LineExtent -1 less ColumnSpan 0, so the Right key
// leaves -1. The paint puts the column back to 0 even with no element to take the scroll-bar
// calls.
TEST(ListPaint, PaintWithoutAnElementOnlyResetsTheColumn) {
  VectorList list(NumberedLines(3));
  list.OnKeyDown(VkRight, false);
  ASSERT_EQ(list.LeftColumn(), -1);
  Dc dc({10, 10}, 8, 15);  // too low for a row: the bar would be hidden
  list.Paint(dc);
  EXPECT_EQ(list.LeftColumn(), 0);
}

TEST(ListFont, Defaults) {
  ListFont font;
  EXPECT_EQ(font.CharWidth(), 1);
  EXPECT_EQ(font.CharHeight(), 1);
  EXPECT_FALSE(font.Selected());
  LogFont expected;
  expected.height = 10;
  expected.pitchAndFamily = 1;
  // Eight bytes are the seven letters and the closing zero.
  std::memcpy(expected.faceName.data(), "Courier", 8);
  EXPECT_EQ(font.FontSpec, expected);
}

TEST(ListFont, PaintSelectsMeasuresAndReleases) {
  VectorList list(NumberedLines(3));
  list.RowFont().FontSpec.height = 15;
  Dc dc({100, 100}, 9, 18);
  list.Paint(dc);
  ASSERT_EQ(dc.createdFonts.size(), 1u);
  EXPECT_EQ(dc.createdFonts[0].height, 15) << "the font is created from the description";
  EXPECT_EQ(list.RowFont().CharWidth(), 9);
  EXPECT_EQ(list.RowFont().CharHeight(), 18);
  // In whole numbers 101 / 18 is 5, so RowSpan is 4.
  EXPECT_EQ(list.RowSpan(), 101 / 18 - 1);
  EXPECT_FALSE(list.RowFont().Selected());
  EXPECT_EQ(dc.selectedFont, Dc::kOwnFont) << "the context has its own font back";
  // The recording context numbers the fonts it creates from 2.
  EXPECT_EQ(dc.deletedFonts, std::vector<FontHandle>{2});
}

// SelectFont gives back the font it still holds, so font 2 is already deleted after the second
// call and font 3 is left for ReleaseFont. Without that step the first handle would never be
// deleted.
TEST(ListFont, SelectTwiceReleasesTheFirstFontFirst) {
  ListFont font;
  Dc dc({100, 100}, 8, 15);
  font.SelectFont(dc);
  EXPECT_EQ(dc.selectedFont, 2);
  font.SelectFont(dc);
  EXPECT_EQ(dc.createdFonts.size(), 2u);
  EXPECT_EQ(dc.deletedFonts, std::vector<FontHandle>{2});
  EXPECT_EQ(dc.selectedFont, 3);
  font.ReleaseFont();
  EXPECT_EQ(dc.selectedFont, Dc::kOwnFont);
  EXPECT_EQ(dc.deletedFonts, (std::vector<FontHandle>{2, 3}));
  font.ReleaseFont();
  EXPECT_EQ(dc.deletedFonts.size(), 2u) << "a second release does nothing";
}

TEST(ListFont, ColoursOnlyWhileSelected) {
  ListFont font;
  Dc dc({100, 100}, 8, 15);
  // No context is selected yet, so there is nothing to recolour.
  font.HighlightColors();
  EXPECT_EQ(dc.GetTextColor(), Dc::kText);

  dc.SetTextColor(0x112233);
  dc.SetBkColor(0x445566);
  // The colours set just before are the ones that HighlightColors swaps and NormalColors restores,
  // not the context's defaults.
  font.SelectFont(dc);
  font.HighlightColors();
  EXPECT_EQ(dc.GetTextColor(), 0x445566u);
  EXPECT_EQ(dc.GetBkColor(), 0x112233u);
  font.NormalColors();
  EXPECT_EQ(dc.GetTextColor(), 0x112233u);
  EXPECT_EQ(dc.GetBkColor(), 0x445566u);
  font.ReleaseFont();
  font.HighlightColors();
  EXPECT_EQ(dc.GetTextColor(), 0x112233u);
}

TEST(ListFont, DestructorReleasesASelectedFont) {
  Dc dc({100, 100}, 8, 15);
  {
    // The inner block ends the font while dc is alive, since the destructor puts the context's own
    // font back into dc.
    ListFont font;
    font.SelectFont(dc);
  }
  EXPECT_EQ(dc.selectedFont, Dc::kOwnFont);
  EXPECT_EQ(dc.deletedFonts, std::vector<FontHandle>{2});
}

// The cell is still measured, so the paint goes on: three lines and two blank rows make five.
TEST(ListFont, FontThatCannotBeCreatedFallsBackToTheContextFont) {
  VectorList list(NumberedLines(3));
  Dc dc(ClientFor(4, 9), 8, 15);
  dc.failFontCreation = true;
  list.Paint(dc);
  EXPECT_EQ(dc.drawn.size(), 5u) << "rows are drawn with the context's font";
  EXPECT_EQ(list.RowFont().CharHeight(), 15);
  EXPECT_EQ(dc.selectedFont, Dc::kOwnFont);
  EXPECT_TRUE(dc.deletedFonts.empty()) << "nothing was created, nothing is deleted";
}

TEST(ListFont, ZeroCellIsMeasuredAsOne) {
  VectorList list(NumberedLines(3));
  Dc dc({20, 20}, 0, 0);
  list.Paint(dc);  // must not divide by zero
  EXPECT_EQ(list.RowFont().CharWidth(), 1);
  EXPECT_EQ(list.RowFont().CharHeight(), 1);
  int row = -1;
  // With a cell height of 1, y 5 is row 5, which is cut to the last row, 2.
  EXPECT_TRUE(list.RowFromPoint(5, row));
  EXPECT_EQ(row, 2);
}

}  // namespace
}  // namespace mirexa::test
