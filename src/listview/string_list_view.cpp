// The list window over an owned list of lines, and the registration of the
// list view's persistent types.
#include "listview/string_list_view.h"

#include <algorithm>
#include <utility>

namespace mirexa {

StringListView::StringListView(PlatformWindow* parent, std::string_view title,
                               std::unique_ptr<EntryList> list)
    : ScrollListWindow(parent, title) {
  SetList(std::move(list));
}

StringListView::StringListView(ObjectStream& stream) : ScrollListWindow(stream) {
  // A list is not a persistent type, so whatever object stands here is
  // dropped and the view comes back without a list, at its first row.
  stream.ReadObject();
  SetList(nullptr);
}

StringListView::~StringListView() { SetList(nullptr); }

void StringListView::Persist(ObjectStream& stream) {
  ScrollListWindow::Persist(stream);
  if (ownedList_ == nullptr) {
    stream.WriteObject(nullptr);
  } else {
    // The lines belong in their own file, not in a window record; a list
    // here cannot be written and the stream says so.
    stream.SetError(StreamPutUnregistered, 0);
  }
}

EntryLine StringListView::GetLine(int row) {
  const int index = MapToSource(row);
  if (index < 0) return EntryLine();
  return EntryLine(ownedList_->LineAt(index));
}

int StringListView::RowCount() const {
  if (narrowed_) return static_cast<int>(shownRows_.size());
  return ownedList_ != nullptr ? ownedList_->LineCount() : 0;
}

int StringListView::MapToSource(int row) const {
  if (row < 0 || ownedList_ == nullptr || row >= RowCount()) return -1;
  return narrowed_ ? shownRows_[static_cast<std::size_t>(row)] : row;
}

int StringListView::MapFromSource(int index) const {
  if (ownedList_ == nullptr || index < 0 || index >= ownedList_->LineCount()) return -1;
  if (!narrowed_) return index;
  const auto it = std::lower_bound(shownRows_.begin(), shownRows_.end(), index);
  if (it == shownRows_.end() || *it != index) return -1;
  return static_cast<int>(it - shownRows_.begin());
}

int StringListView::RowAtOrAfter(int index) const {
  if (!narrowed_) return std::clamp(index, 0, RowCount());
  return static_cast<int>(std::lower_bound(shownRows_.begin(), shownRows_.end(), index) -
                          shownRows_.begin());
}

void StringListView::ShowOnlyRows(std::vector<int> indices, int currentRow) {
  shownRows_ = std::move(indices);
  narrowed_ = ownedList_ != nullptr;
  if (!narrowed_) shownRows_.clear();
  SetLastRow(RowCount() - 1);
  SetCurrentRow(currentRow);
  // The rows show other entries even where their number stays the same.
  RedrawList();
}

void StringListView::ShowAllRows(int currentRow) {
  shownRows_.clear();
  narrowed_ = false;
  SetLastRow(RowCount() - 1);
  SetCurrentRow(currentRow);
  RedrawList();
}

void StringListView::SetList(std::unique_ptr<EntryList> list) {
  ownedList_ = std::move(list);
  // A new list is shown whole.
  shownRows_.clear();
  narrowed_ = false;
  SetLastRow(ownedList_ != nullptr ? ownedList_->LineCount() - 1 : -1);
  ResetView();
  UpdateScrollBars();
}

void RegisterListViewTypes(TypeRegistry& registry) {
  registry.Register(ListFontType, [](ObjectStream& stream) -> std::unique_ptr<Streamable> {
    return std::make_unique<ListFont>(stream);
  });
  registry.Register(ScrollListWindowType, [](ObjectStream& stream) -> std::unique_ptr<Streamable> {
    return std::make_unique<ScrollListWindow>(stream);
  });
  registry.Register(StringListViewType, [](ObjectStream& stream) -> std::unique_ptr<Streamable> {
    return std::make_unique<StringListView>(stream);
  });
}

}  // namespace mirexa
