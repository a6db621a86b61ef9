// The list window over an owned list of lines.
#include "listview/string_list_view.h"

#include <gtest/gtest.h>

#include "list_fixture.h"

namespace mirexa::test {
namespace {

// A list without lines behaves like no rows: nothing is drawn and both bars are hidden.
TEST(StringListView, ConstructedWithAnEmptyList) {
  FakeWindowElement element;
  StringListView view(nullptr, "View", std::make_unique<EntryList>());
  view.AttachElement(&element);
  EXPECT_EQ(view.LastRow(), -1);
  EXPECT_EQ(view.CurrentRow(), 0);
  RecordingPaintContext dc({640, 300}, 8, 15);
  view.Paint(dc);
  EXPECT_TRUE(dc.drawn.empty());
  EXPECT_EQ(element.horizontal.range, (ScrollRange{0, 0}));
  EXPECT_EQ(element.vertical.range, (ScrollRange{0, 0}));
  view.DetachElement();
}

TEST(StringListView, RowsAreTheListsLines) {
  StringListView view(nullptr, "View", MakeEntryList({" A", " B", " C"}));
  ASSERT_EQ(view.LastRow(), 2);
  // Spans 3 and 4 give four rows of 4 + 2 = 6 characters; the fourth row lies past the list and is
  // blank.
  RecordingPaintContext dc(ClientFor(3, 4), 8, 15);
  view.Paint(dc);
  ASSERT_EQ(dc.drawn.size(), 4u);
  EXPECT_EQ(dc.drawn[0].text, " A    ");
  EXPECT_EQ(dc.drawn[2].text, " C    ");
  EXPECT_EQ(dc.drawn[3].text, "      ");
}

TEST(StringListView, GetLineOutsideTheListIsEmpty) {
  const std::string longest(255, 'z');
  // The list is sorted, and a space sorts before "z", so the long line is row 2.
  StringListView view(nullptr, "View", MakeEntryList({" first", " second", longest}));
  EXPECT_EQ(view.GetLine(-1).View(), "");
  EXPECT_EQ(view.GetLine(3).View(), "");
  EXPECT_EQ(view.GetLine(0).View(), " first");
  EXPECT_EQ(view.GetLine(2).View(), longest) << "a line of 255 comes back whole";

  // A null list is accepted and acts as an empty one.
  view.SetList(nullptr);
  EXPECT_EQ(view.OwnedList(), nullptr);
  EXPECT_EQ(view.LastRow(), -1);
  EXPECT_EQ(view.CurrentRow(), 0);
  EXPECT_EQ(view.GetLine(0).View(), "");
}

TEST(StringListView, SetListResetsTheView) {
  FakeWindowElement element;
  std::vector<std::string> hundred;
  // Numbers of equal length keep their numeric order when sorted as text.
  for (int i = 0; i < 100; ++i) hundred.push_back(" " + std::to_string(1000 + i));
  StringListView view(nullptr, "View", MakeEntryList(hundred));
  view.AttachElement(&element);
  RecordingPaintContext first(ClientFor(9, 79), 8, 15);
  view.Paint(first);
  view.SetTopAndCurrentRow(40);
  view.SetLeftColumn(30);
  element.invalidations = 0;

  // The spans and the extent return to their values before any paint, and the resets cause no
  // redraw of their own: the one counted comes from the last row going from 99 to 2.
  view.SetList(MakeEntryList({" a", " b", " c"}));
  EXPECT_EQ(view.TopRow(), 0);
  EXPECT_EQ(view.CurrentRow(), 0);
  EXPECT_EQ(view.LastRow(), 2);
  EXPECT_EQ(view.LeftColumn(), 0);
  EXPECT_EQ(view.LineExtent(), -1);
  EXPECT_EQ(view.RowSpan(), 0);
  EXPECT_EQ(view.ColumnSpan(), 0);
  EXPECT_EQ(view.OwnedList()->LineCount(), 3);
  EXPECT_EQ(element.invalidations, 1) << "the last row changed";

  // Three lines again leave the last row at 2, so SetList requests no redraw, though GetLine
  // already reads the new list.
  view.SetList(MakeEntryList({" x", " y", " z"}));
  EXPECT_EQ(element.invalidations, 1) << "the same count does not redraw";
  EXPECT_EQ(view.GetLine(0).View(), " x");
  view.DetachElement();
}

}  // namespace
}  // namespace mirexa::test
