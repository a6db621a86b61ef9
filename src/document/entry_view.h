// A view of a document's entries as rows, on the model of Qt's
// QSortFilterProxyModel: a filter that says which entries are shown and an
// order that says in which order, either of which may be absent. Without
// either, row n shows entry n of the list; otherwise row n shows entry
// MapToSource(n), and MapFromSource gives the way back, so neither way
// assumes that rows follow the list's order.
//
// The view holds its current row and follows its document's change
// notices: after an edit the entry that was current stays current while
// it is still there and shown; otherwise the row it stood on does
// (clamped to the rows). A view's owner hears of every change of the rows
// that it did not ask for itself through the callback it gave.
//
// It also holds the selection, as a QItemSelectionModel beside the proxy
// does: a set of shown entries with an anchor, the entry that Shift
// extends from. Until something else is asked for the selection is the
// current row alone and moves with it (SetCurrentRow makes it so again);
// SelectRow extends it from the anchor or flips one row, SelectAllRows
// takes every shown entry. Through edits, undo and filtering the selected
// entries that are still there and shown stay selected; once none is
// left, the selection is the current row alone again.
//
//   EntryView view(document, [&] { Redraw(); });
//   view.SetFilter(FilterQuery::Parse("fire", false));
//   view.SetCurrentRow(view.MapFromSource(index));
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/document.h"
#include "document/entry_filter.h"
#include "entry/line_batch.h"

namespace mirexa {

class EntryView final : private DocumentListener {
 public:
  // True when line `a` is shown above line `b`.
  using Order = std::function<bool(std::string_view a, std::string_view b)>;

  // A view of every entry in list order, its first row current;
  // `rowsChanged`, when given, is called after the document's changes and
  // after a new filter or order.
  explicit EntryView(Document& document, std::function<void()> rowsChanged = {});
  ~EntryView();
  EntryView(const EntryView&) = delete;
  EntryView& operator=(const EntryView&) = delete;

  Document& GetDocument() const { return document_; }

  // Shows only the entries that `query` shows (in the view's order); a
  // query that shows every entry removes the filter. The current entry
  // stays current while it is shown, else the first row becomes current.
  // A query that narrows the present one looks only at the shown entries.
  void SetFilter(FilterQuery query);
  void ClearFilter() { SetFilter(FilterQuery()); }
  // True while a filter decides the rows (it may still show them all).
  bool Filtered() const { return filter_.has_value(); }
  // Orders the rows by `order` (equal lines keep their list order); an
  // empty one gives back the list's order. The current entry stays current.
  void SetOrder(Order order);

  // The number of rows.
  int RowCount() const;
  // The list index that a row shows, or -1 for a row outside the rows.
  int MapToSource(int row) const;
  // The row that shows a list index, or -1 when that entry is not shown.
  int MapFromSource(int index) const;
  // The line a row shows; empty for a row outside the rows.
  std::string_view LineAt(int row) const;
  // The row of the first shown entry whose list index is `index` or more,
  // taken in list order whatever the view's order; past the last shown
  // entry, the row of that one; 0 when there are no rows.
  int RowAtOrAfter(int index) const;

  // The first row below `row` whose line is a `hit`, looking down the rows
  // in their order; -1 when none is.
  int NextRowWhere(int row, const std::function<bool(std::string_view)>& hit) const;

  // The current row: 0 to RowCount() - 1, and 0 when there are no rows.
  int CurrentRow() const { return currentRow_; }
  // Makes `row`, clamped to the rows, current.
  void SetCurrentRow(int row);
  // The list index of the current entry, or -1 when there are no rows.
  int CurrentEntry() const { return MapToSource(currentRow_); }

  // How SelectRow changes the selection.
  enum class Selecting : std::uint8_t {
    Only,    // the row alone (as SetCurrentRow)
    Extend,  // the rows from the anchor's to this one, and nothing else
    Toggle,  // this row in or out, the rest as it was; the anchor moves to it
  };
  // Makes `row` (clamped to the rows) current and changes the selection.
  void SelectRow(int row, Selecting how);
  // Selects every shown row; the current row stays.
  void SelectAllRows();
  // Selects the shown entries among `lines` (and nothing else); the current
  // row stays where it is. With none of them shown, the current row alone.
  void SelectLines(const LineBatch& lines);
  // True when `row` is selected.
  bool IsRowSelected(int row) const;
  // The number of selected rows.
  int SelectedCount() const;
  // True while the selection is nothing but the current row (the row that
  // a command without a selection acts on): drawn as a plain current row.
  bool SelectionIsCurrentRow() const;
  // The selected entries' lines in key order (the list's): what a command
  // on the selection acts on. Empty when nothing is selected.
  LineBatch SelectedEntries() const;
  // The list index of the anchor's entry, or -1 while it is the current one.
  int AnchorEntry() const { return single_ ? -1 : anchor_; }

 private:
  void EntriesAboutToChange() override;
  void EntriesChanged() override;
  void ListReplaced() override;

  // True while rows are the list's indices one for one.
  bool Identity() const { return !filter_.has_value() && !order_; }
  // Makes the rows again from the list; a filter looks only at `within`
  // (ascending list indices) when it is given.
  void Rebuild(const std::vector<int>* within);
  // After new rows: the entry at `index` current while it is shown, else
  // the first row; then the owner hears of it.
  void KeepCurrent(int index);
  void Tell();
  int ClampRow(int row) const;
  // The selection becomes the current row alone.
  void Collapse();
  // After new rows from the same list: hidden entries leave the selection
  // (and, with `collapse`, an empty selection becomes the current row alone).
  void DropHiddenFromSelection(bool collapse = true);
  // Marks the entries of the list that `lines` hold, and only them.
  void MarkLines(const LineBatch& lines);
  void MarkEntry(int index, bool on);

  Document& document_;
  std::function<void()> rowsChanged_;
  std::optional<FilterQuery> filter_;
  Order order_;
  std::vector<int> accepted_;  // the filter's entries, ascending
  std::vector<int> rows_;      // row -> list index, unless Identity()
  std::vector<int> rowOf_;     // list index -> row or -1, unless Identity()
  int currentRow_ = 0;
  // What was current when the document announced a change.
  std::string savedLine_;
  bool savedCurrent_ = false;
  // The selection: while single_ the current row alone; otherwise a mark
  // per list index, their number and the anchor's list index (-1 for the
  // current entry).
  bool single_ = true;
  std::vector<char> selected_;
  int selectedCount_ = 0;
  int anchor_ = -1;
  // What was selected when the document announced a change.
  LineBatch savedSelection_;
  std::string savedAnchor_;
  bool savedAnchorValid_ = false;
};

}  // namespace mirexa
