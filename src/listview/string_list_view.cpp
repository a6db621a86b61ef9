// The list window over an owned list of lines, and the registration of the
// list view's persistent types.
#include "listview/string_list_view.h"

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
  if (ownedList_ == nullptr || row < 0 || row >= ownedList_->LineCount()) return EntryLine();
  return EntryLine(ownedList_->LineAt(row));
}

void StringListView::SetList(std::unique_ptr<EntryList> list) {
  ownedList_ = std::move(list);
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
