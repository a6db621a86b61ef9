// The view's rows over its document: the filter, the order, the maps both
// ways and the current row through the document's changes.
#include "document/entry_view.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace mirexa {

EntryView::EntryView(Document& document, std::function<void()> rowsChanged)
    : document_(document), rowsChanged_(std::move(rowsChanged)) {
  document_.AddListener(*this);
}

EntryView::~EntryView() { document_.RemoveListener(*this); }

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
  currentRow_ = std::clamp(row, 0, std::max(RowCount() - 1, 0));
}

void EntryView::EntriesAboutToChange() {
  const int index = CurrentEntry();
  savedCurrent_ = index >= 0;
  savedLine_ = savedCurrent_ ? std::string(document_.List()->LineAt(index)) : std::string();
}

void EntryView::EntriesChanged() {
  Rebuild(nullptr);
  int row = -1;
  if (savedCurrent_) {
    const LocateResult where = document_.List()->LocateLine(savedLine_);
    if (where.found) row = MapFromSource(where.index);
  }
  // Where the entry is gone or hidden, the row it stood on stays current.
  SetCurrentRow(row >= 0 ? row : currentRow_);
  Tell();
}

void EntryView::ListReplaced() {
  Rebuild(nullptr);
  currentRow_ = 0;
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
  rowOf_.assign(static_cast<std::size_t>(count), -1);
  for (std::size_t row = 0; row < rows_.size(); ++row)
    rowOf_[static_cast<std::size_t>(rows_[row])] = static_cast<int>(row);
}

void EntryView::KeepCurrent(int index) {
  const int row = MapFromSource(index);
  SetCurrentRow(row >= 0 ? row : 0);
  Tell();
}

void EntryView::Tell() {
  if (rowsChanged_) rowsChanged_();
}

}  // namespace mirexa
