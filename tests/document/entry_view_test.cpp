// The view over a document: its rows both ways under a filter and an order
// that need not follow the list, and its current entry through the
// document's changes, also with two views over one document.
#include "document/entry_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "document/document.h"
#include "entry/entry_line.h"
#include "support/entry_lines.h"

namespace mirexa::test {
namespace {

const std::string A = Line("A", "ONE");
const std::string B = Line("B", "TWO");
const std::string C = Line("C", "THREE");
const std::string D = Line("D", "FOUR");
const std::string E = Line("E", "FIVE");

bool ByDescription(std::string_view a, std::string_view b) {
  return DescriptionColumns(a).View() < DescriptionColumns(b).View();
}
bool Reversed(std::string_view a, std::string_view b) { return a > b; }

std::unique_ptr<EntryList> ListOf(const std::vector<std::string>& lines) {
  auto list = std::make_unique<EntryList>();
  for (const auto& line : lines) list->InsertUnique(line);
  return list;
}

// The list indices that the rows show, top down.
std::vector<int> Rows(const EntryView& view) {
  std::vector<int> rows;
  for (int row = 0; row < view.RowCount(); ++row) rows.push_back(view.MapToSource(row));
  return rows;
}

std::string CurrentLine(const EntryView& view) {
  return std::string(view.LineAt(view.CurrentRow()));
}

TEST(EntryView, MapsRowsBothWaysUnderAnyFilterAndOrder) {
  struct Case {
    const char* what;
    const char* filter;
    EntryView::Order order;
    std::vector<int> rows;  // list indices, top down
    int rowAtOrAfter2;      // the row of the first shown entry from index 2 on
    int rowPastTheEnd;      // the row of the last shown entry
  };
  const std::vector<Case> cases = {
      {"neither", "", nullptr, {0, 1, 2, 3, 4}, 2, 4},
      {"a filter", "o", nullptr, {0, 1, 3}, 2, 2},
      {"an order", "", ByDescription, {4, 3, 0, 2, 1}, 3, 0},
      {"both", "o", ByDescription, {3, 0, 1}, 0, 0},
      {"reversed, the last shown first", "t", Reversed, {2, 1}, 0, 0},
      {"a filter that shows nothing", "x", Reversed, {}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Document document;
    document.SetList(ListOf({A, B, C, D, E}));
    EntryView view(document);
    view.SetFilter(FilterQuery::Parse(c.filter, false));
    view.SetOrder(c.order);

    EXPECT_EQ(Rows(view), c.rows);
    EXPECT_EQ(view.MapToSource(-1), -1);
    EXPECT_EQ(view.MapToSource(view.RowCount()), -1);
    EXPECT_EQ(view.LineAt(view.RowCount()), "");
    for (int index = -1; index <= 5; ++index) {
      const int row = view.MapFromSource(index);
      const auto at = std::find(c.rows.begin(), c.rows.end(), index);
      EXPECT_EQ(row, at == c.rows.end() ? -1 : static_cast<int>(at - c.rows.begin()))
          << "index " << index;
      if (row >= 0) {
        EXPECT_EQ(view.LineAt(row), document.List()->LineAt(index));
      }
    }
    EXPECT_EQ(view.RowAtOrAfter(2), c.rowAtOrAfter2);
    EXPECT_EQ(view.RowAtOrAfter(5), c.rowPastTheEnd);
    EXPECT_EQ(view.Filtered(), std::string_view(c.filter) != "");
  }
}

TEST(EntryView, NewFilterAndOrderKeepTheCurrentEntryWhileShown) {
  Document document;
  document.SetList(ListOf({A, B, C, D, E}));
  EntryView view(document);
  view.SetCurrentRow(1);  // B TWO
  view.SetOrder(ByDescription);
  EXPECT_EQ(CurrentLine(view), B);
  EXPECT_EQ(view.CurrentRow(), 4);
  view.SetFilter(FilterQuery::Parse("o", false));
  EXPECT_EQ(CurrentLine(view), B);
  view.SetFilter(FilterQuery::Parse("ou", false));  // narrows: FOUR alone
  EXPECT_EQ(CurrentLine(view), D) << "a hidden current entry gives the first row";
  EXPECT_EQ(view.CurrentRow(), 0);
  view.ClearFilter();
  EXPECT_EQ(CurrentLine(view), D);
  EXPECT_EQ(view.RowCount(), 5);
}

// A view ordered by description and filtered to the descriptions with an O
// (FOUR, ONE, TWO), one entry current, then one change of the document.
TEST(EntryView, ChangeNoticesKeepTheCurrentEntry) {
  const std::string Book = Line("AB", "BOOK");
  struct Case {
    const char* what;
    std::string current;
    LineBatch removed;
    LineBatch added;
    std::string currentAfter;
    int rowAfter;
  };
  const std::vector<Case> cases = {
      {"an entry comes in above it", A, {}, LineBatch{Book}, A, 2},
      {"a hidden entry comes in", A, {}, LineBatch{Line("AC", "SIX")}, A, 1},
      {"another entry goes", A, LineBatch{D}, {}, A, 0},
      {"it goes: its row stays current", A, LineBatch{A}, {}, B, 1},
      {"the last row goes: the row above", B, LineBatch{B}, {}, A, 1},
      {"it changes: its row stays, the view does not follow it", A, LineBatch{A},
       LineBatch{Line("A", "ZERO")}, B, 1},
      {"a bulk change around it", B, LineBatch{D, C}, LineBatch{Book, Line("F", "OAK")}, B, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Document document;
    document.SetList(ListOf({A, B, C, D, E}));
    int told = 0;
    EntryView view(document, [&told] { ++told; });
    view.SetOrder(ByDescription);
    view.SetFilter(FilterQuery::Parse("o", false));
    view.SetCurrentRow(view.MapFromSource(document.List()->LocateLine(c.current).index));
    told = 0;

    EntryEdit step("Edit", c.removed, c.added);
    ASSERT_EQ(document.Apply(step), EditResult::Applied);
    EXPECT_EQ(CurrentLine(view), c.currentAfter);
    EXPECT_EQ(view.CurrentRow(), c.rowAfter);
    EXPECT_EQ(told, 1);
    for (int row = 0; row < view.RowCount(); ++row)
      EXPECT_EQ(view.MapFromSource(view.MapToSource(row)), row);
  }
}

TEST(EntryView, TwoViewsOfOneDocumentFollowAnEditAndItsUndo) {
  Document document;
  document.SetList(ListOf({A, B, C, D, E}));
  int toldWhole = 0;
  int toldOrdered = 0;
  EntryView whole(document, [&] { ++toldWhole; });
  EntryView ordered(document, [&] { ++toldOrdered; });
  ordered.SetFilter(FilterQuery::Parse("o", false));
  ordered.SetOrder(ByDescription);
  whole.SetCurrentRow(2);    // C THREE
  ordered.SetCurrentRow(2);  // B TWO
  toldWhole = toldOrdered = 0;

  struct Check {
    const char* what;
    std::vector<int> wholeRows;
    std::string wholeCurrent;
    std::vector<int> orderedRows;
    std::string orderedCurrent;
  };
  const auto expect = [&](const Check& c) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Rows(whole), c.wholeRows);
    EXPECT_EQ(CurrentLine(whole), c.wholeCurrent);
    EXPECT_EQ(Rows(ordered), c.orderedRows);
    EXPECT_EQ(CurrentLine(ordered), c.orderedCurrent);
  };

  // The new entry goes in at list index 1, above both current entries.
  EntryEdit add("Add", {}, LineBatch{Line("AB", "BOOK")});
  ASSERT_EQ(document.Apply(add), EditResult::Applied);
  document.History().Record(std::move(add), 0, 1);
  expect({"after the add", {0, 1, 2, 3, 4, 5}, C, {1, 4, 0, 2}, B});

  // The ordered view's current entry goes: its row stays current.
  EntryEdit remove("Delete", LineBatch{B}, {});
  ASSERT_EQ(document.Apply(remove), EditResult::Applied);
  document.History().Record(std::move(remove), 2, 2);
  expect({"after the delete", {0, 1, 2, 3, 4}, C, {1, 3, 0}, A});

  ASSERT_TRUE(document.Undo().has_value());
  expect({"after undoing the delete", {0, 1, 2, 3, 4, 5}, C, {1, 4, 0, 2}, A});
  ASSERT_TRUE(document.Undo().has_value());
  expect({"after undoing the add", {0, 1, 2, 3, 4}, C, {3, 0, 1}, A});
  EXPECT_EQ(toldWhole, 4);
  EXPECT_EQ(toldOrdered, 4);

  // A new list: both start at their first row; the filter and order stay.
  document.SetList(ListOf({B, D}));
  expect({"a new list", {0, 1}, B, {1, 0}, D});
  EXPECT_EQ(whole.CurrentRow(), 0);
  EXPECT_EQ(ordered.CurrentRow(), 0);
}

TEST(EntryView, ScansDownTheRowsInTheirOrder) {
  Document document;
  document.SetList(ListOf({A, B, C, D, E}));
  EntryView view(document);
  view.SetOrder(Reversed);  // E D C B A
  const auto hasO = [](std::string_view line) { return line.find('O') != std::string_view::npos; };
  EXPECT_EQ(view.NextRowWhere(-1, hasO), 1) << "D FOUR";
  EXPECT_EQ(view.NextRowWhere(1, hasO), 3) << "B TWO";
  EXPECT_EQ(view.NextRowWhere(4, hasO), -1);
}

}  // namespace
}  // namespace mirexa::test
