// The view's rows over its document: the filter, the order, the maps both
// ways and the current row through the document's changes.
#include "document/entry_view.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "entry/entry_line.h"

namespace mirexa {

// Turns list indices into rows and back through two vectors that are filled only while a filter or
// an order is set. A new filter or order and the document's notices go through Rebuild, then put
// the current row and the selection right, and end in Tell. Selection marks go by list index, so
// they outlive a new filter or order, but an edit can shift the indices: the lines are saved as
// text before it and looked up again after it.
EntryView::EntryView(Document& document, std::function<void()> rowsChanged)
    : document_(document), rowsChanged_(std::move(rowsChanged)) {
  document_.AddListener(*this);
}

EntryView::~EntryView() { document_.RemoveListener(*this); }

// The current entry is taken as a list index before the rows are remade, because its row number
// may mean another entry afterwards.
void EntryView::SetFilter(FilterQuery query) {
  const int current = CurrentEntry();
  if (query.ShowsAll()) {
    if (!filter_.has_value()) return;
    filter_.reset();
    Rebuild(nullptr);
  } else {
    // Typing on narrows the rows shown already; only they can still match.
    const bool narrows = filter_.has_value() && query.Narrows(*filter_);
    filter_ = std::move(query);
    Rebuild(narrows ? &accepted_ : nullptr);
  }
  KeepCurrent(current);
}

void EntryView::SetOrder(Order order) {
  const int current = CurrentEntry();
  order_ = std::move(order);
  Rebuild(filter_.has_value() ? &accepted_ : nullptr);
  KeepCurrent(current);
}

int EntryView::RowCount() const {
  if (!Identity()) return static_cast<int>(rows_.size());
  const EntryList* list = document_.List();
  return list != nullptr ? list->LineCount() : 0;
}

int EntryView::MapToSource(int row) const {
  if (row < 0 || row >= RowCount()) return -1;
  return Identity() ? row : rows_[static_cast<std::size_t>(row)];
}

int EntryView::MapFromSource(int index) const {
  const EntryList* list = document_.List();
  if (list == nullptr || index < 0 || index >= list->LineCount()) return -1;
  return Identity() ? index : rowOf_[static_cast<std::size_t>(index)];
}

std::string_view EntryView::LineAt(int row) const {
  const int index = MapToSource(row);
  // A paint while the document is changing (a message box of a merge)
  // may ask for a row whose entry has gone.
  const EntryList* list = document_.List();
  if (index < 0 || list == nullptr || index >= list->LineCount()) return {};
  return list->LineAt(index);
}

// Searches rowOf_ by list index, forwards and then back from the end. With rowOf_ {2, -1, 0, -1},
// index 1 finds list index 2 and returns row 0; index 3 finds nothing forwards and gets the same
// row 0 from the search backwards.
int EntryView::RowAtOrAfter(int index) const {
  if (Identity()) return std::clamp(index, 0, std::max(RowCount() - 1, 0));
  const auto shown = [](int row) { return row >= 0; };
  const auto start = rowOf_.begin() + std::clamp<std::ptrdiff_t>(index, 0, std::ssize(rowOf_));
  if (auto at = std::find_if(start, rowOf_.end(), shown); at != rowOf_.end()) return *at;
  if (auto last = std::find_if(rowOf_.rbegin(), rowOf_.rend(), shown); last != rowOf_.rend())
    return *last;
  return 0;
}

int EntryView::NextRowWhere(int row, const std::function<bool(std::string_view)>& hit) const {
  const int rows = RowCount();
  for (int next = std::max(row + 1, 0); next < rows; ++next)
    if (hit(LineAt(next))) return next;
  return -1;
}

void EntryView::SetCurrentRow(int row) {
  currentRow_ = ClampRow(row);
  Collapse();
}

int EntryView::ClampRow(int row) const { return std::clamp(row, 0, std::max(RowCount() - 1, 0)); }

void EntryView::Collapse() {
  single_ = true;
  selected_.clear();
  selectedCount_ = 0;
  anchor_ = -1;
}

// Counts only real changes of a mark, so marking an entry twice leaves selectedCount_ right.
// selected_ must already have a place for each list index.
void EntryView::MarkEntry(int index, bool on) {
  char& mark = selected_[static_cast<std::size_t>(index)];
  if ((mark != 0) == on) return;
  mark = on ? 1 : 0;
  selectedCount_ += on ? 1 : -1;
}

void EntryView::SelectRow(int row, Selecting how) {
  const EntryList* list = document_.List();
  if (how == Selecting::Only || list == nullptr || RowCount() == 0) {
    SetCurrentRow(row);
    return;
  }
  row = ClampRow(row);
  const std::size_t lines = static_cast<std::size_t>(list->LineCount());
  if (how == Selecting::Extend) {
    // A single selection has no stored anchor, so the current row serves as one, as it does when
    // the anchor's entry is hidden. From row 2, extending to 5 selects rows 2 to 5, and extending
    // then to 1 selects rows 1 and 2, as the anchor stays.
    int from = single_ ? currentRow_ : MapFromSource(anchor_);
    if (from < 0) from = currentRow_;
    const int anchor = MapToSource(from);
    selected_.assign(lines, 0);
    selectedCount_ = 0;
    for (int r = std::min(from, row); r <= std::max(from, row); ++r)
      MarkEntry(MapToSource(r), true);
    anchor_ = anchor;
  } else {
    // The lone current row has no mark yet; it gets one first, so that toggling another row gives
    // two selected rows. Toggling the current row itself takes the mark off again and leaves
    // nothing selected.
    if (single_) {
      selected_.assign(lines, 0);
      selectedCount_ = 0;
      MarkEntry(CurrentEntry(), true);
    }
    const int index = MapToSource(row);
    MarkEntry(index, selected_[static_cast<std::size_t>(index)] == 0);
    anchor_ = index;
  }
  single_ = false;
  currentRow_ = row;
}

void EntryView::SelectAllRows() {
  const EntryList* list = document_.List();
  if (list == nullptr || RowCount() == 0) return;
  const int anchor = single_ ? CurrentEntry() : anchor_;
  if (Identity()) {
    selected_.assign(static_cast<std::size_t>(list->LineCount()), 1);
    selectedCount_ = list->LineCount();
  } else {
    selected_.assign(static_cast<std::size_t>(list->LineCount()), 0);
    for (int index : rows_) selected_[static_cast<std::size_t>(index)] = 1;
    selectedCount_ = static_cast<int>(rows_.size());
  }
  single_ = false;
  anchor_ = anchor;
}

void EntryView::SelectLines(const LineBatch& lines) {
  const EntryList* list = document_.List();
  if (list == nullptr) return;
  MarkLines(lines);
  // single_ may still be true from before, and the collapsing form would then return without
  // unmarking hidden entries; the empty case is handled below instead.
  DropHiddenFromSelection(false);
  if (selectedCount_ == 0) {
    Collapse();
    return;
  }
  single_ = false;
  anchor_ = CurrentEntry();
}

bool EntryView::IsRowSelected(int row) const {
  if (row < 0 || row >= RowCount()) return false;
  if (single_) return row == currentRow_;
  return selected_[static_cast<std::size_t>(MapToSource(row))] != 0;
}

int EntryView::SelectedCount() const {
  if (single_) return RowCount() > 0 ? 1 : 0;
  return selectedCount_;
}

bool EntryView::SelectionIsCurrentRow() const {
  return single_ || (selectedCount_ == 1 && IsRowSelected(currentRow_));
}

LineBatch EntryView::SelectedEntries() const {
  LineBatch lines;
  const EntryList* list = document_.List();
  if (list == nullptr || RowCount() == 0) return lines;
  if (single_) {
    lines.Add(list->LineAt(CurrentEntry()));
    return lines;
  }
  // Room for the selected share of the list's bytes, taken at once.
  const auto count = static_cast<std::size_t>(selectedCount_);
  const auto all = static_cast<std::size_t>(std::max(list->LineCount(), 1));
  // Average line length times the selected count, plus two bytes a line: 10 of 1000 lines in 40000
  // bytes ask for 40 * 10 + 20 = 420.
  lines.Reserve(count, list->BytesHeld() / all * count + count * 2);
  // In list order, which is the batch's: each line goes on at the end.
  for (std::size_t i = 0; i < selected_.size(); ++i)
    if (selected_[i] != 0) lines.AddInOrder(list->LineAt(static_cast<int>(i)));
  return lines;
}

void EntryView::MarkLines(const LineBatch& lines) {
  const EntryList& list = *document_.List();
  selected_.assign(static_cast<std::size_t>(list.LineCount()), 0);
  selectedCount_ = 0;
  // Both the lines and the list ascend: one walk down the two finds them.
  const int count = lines.Count();
  for (int i = 0, at = 0; i < count && at < list.LineCount();) {
    // The side with the lesser line steps on, and both do on a match. Lines a, c against a list a,
    // b, c mark index 0, pass b and mark index 2; a line the list lacks is skipped.
    const int c = CompareLines(lines.At(i), list.LineAt(at));
    if (c == 0) MarkEntry(at, true);
    if (c <= 0) ++i;
    if (c >= 0) ++at;
  }
}

void EntryView::DropHiddenFromSelection(bool collapse) {
  if (single_ && collapse) return;
  if (!Identity()) {
    for (std::size_t i = 0; i < selected_.size(); ++i)
      if (selected_[i] != 0 && rowOf_[i] < 0) MarkEntry(static_cast<int>(i), false);
  }
  if (!collapse) return;
  if (selectedCount_ == 0) {
    Collapse();
    return;
  }
  if (MapFromSource(anchor_) < 0) anchor_ = CurrentEntry();
}

void EntryView::EntriesAboutToChange() {
  const int index = CurrentEntry();
  savedCurrent_ = index >= 0;
  savedLine_ = savedCurrent_ ? std::string(document_.List()->LineAt(index)) : std::string();
  if (single_) return;
  savedSelection_ = SelectedEntries();
  savedAnchorValid_ = anchor_ >= 0 && anchor_ < document_.List()->LineCount();
  savedAnchor_ = savedAnchorValid_ ? std::string(document_.List()->LineAt(anchor_)) : std::string();
}

void EntryView::EntriesChanged() {
  // accepted_ holds indices from before the edit, so the filter has to look at the whole list
  // again.
  Rebuild(nullptr);
  const EntryList& list = *document_.List();
  int row = -1;
  if (savedCurrent_) {
    const LocateResult where = list.LocateLine(savedLine_);
    if (where.found) row = MapFromSource(where.index);
  }
  // Where the entry is gone or hidden, the row it stood on stays current.
  currentRow_ = ClampRow(row >= 0 ? row : currentRow_);
  if (!single_) {
    MarkLines(savedSelection_);
    savedSelection_ = LineBatch();
    anchor_ = -1;
    if (savedAnchorValid_) {
      const LocateResult where = list.LocateLine(savedAnchor_);
      if (where.found) anchor_ = where.index;
    }
    // Must follow the new current row: an anchor that was not found is -1 here and falls back to
    // the current entry.
    DropHiddenFromSelection();
  }
  Tell();
}

void EntryView::ListReplaced() {
  Rebuild(nullptr);
  currentRow_ = 0;
  Collapse();
  Tell();
}

void EntryView::Rebuild(const std::vector<int>* within) {
  rows_.clear();
  rowOf_.clear();
  const EntryList* list = document_.List();
  if (list == nullptr) {
    accepted_.clear();
    return;
  }
  if (filter_.has_value())
    accepted_ = FilterEntries(*list, *filter_, within);
  else
    accepted_.clear();
  if (Identity()) return;

  const int count = list->LineCount();
  if (filter_.has_value()) {
    // A copy, because the sort below may disturb the ascending order that accepted_ must keep for
    // its next use as `within`.
    rows_ = accepted_;
  } else {
    rows_.resize(static_cast<std::size_t>(count));
    std::iota(rows_.begin(), rows_.end(), 0);
  }
  if (order_) {
    std::stable_sort(rows_.begin(), rows_.end(), [this, list](int a, int b) {
      return order_(list->LineAt(a), list->LineAt(b));
    });
  }
  // Turns rows_ round: with four entries and rows_ {2, 0}, rowOf_ becomes {1, -1, 0, -1}, where -1
  // stands for a hidden entry.
  rowOf_.assign(static_cast<std::size_t>(count), -1);
  for (std::size_t row = 0; row < rows_.size(); ++row)
    rowOf_[static_cast<std::size_t>(rows_[row])] = static_cast<int>(row);
}

// The row is set before the selection is trimmed, as a hidden anchor moves to the current entry.
// The owner is told last, when rows, current row and selection agree.
void EntryView::KeepCurrent(int index) {
  const int row = MapFromSource(index);
  currentRow_ = ClampRow(row >= 0 ? row : 0);
  DropHiddenFromSelection();
  Tell();
}

void EntryView::Tell() {
  if (rowsChanged_) rowsChanged_();
}

}  // namespace mirexa
