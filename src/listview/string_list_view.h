// The list window whose rows are the lines of a list it owns.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "entry/entry_list.h"
#include "framework/object_stream.h"
#include "listview/scroll_list_window.h"

namespace mirexa {

inline constexpr std::uint16_t StringListViewType = 1052;

class StringListView : public ScrollListWindow {
 public:
  StringListView(PlatformWindow* parent, std::string_view title, std::unique_ptr<EntryList> list);
  // Restore: what ScrollListWindow reads, then the list as a stream object.
  explicit StringListView(ObjectStream& stream);
  ~StringListView() override;

  std::uint16_t StreamType() const override { return StringListViewType; }
  void Persist(ObjectStream& stream) override;

  EntryLine GetLine(int row) override;
  // Destroys the held list, takes the new one (or none) and resets the view
  // to its first row. Never pass the list the view already holds.
  virtual void SetList(std::unique_ptr<EntryList> list);

  // The owned list, or null.
  EntryList* OwnedList() const { return ownedList_.get(); }

  // Rows and entries. Unnarrowed, row n shows entry n of the list. Narrowed,
  // the rows show only some entries, still in list order, and row n shows
  // entry MapToSource(n); every row operation of the view then works on the
  // shown rows.
  bool Narrowed() const { return narrowed_; }
  // The number of rows: the shown entries, or all of them.
  int RowCount() const;
  // The list index that a row shows, or -1 for a row outside the rows.
  int MapToSource(int row) const;
  // The row that shows a list index, or -1 when that entry is not shown.
  int MapFromSource(int index) const;
  // The list indices of the rows while narrowed (empty otherwise).
  const std::vector<int>& ShownIndices() const { return shownRows_; }
  // The first row whose list index is `index` or more; RowCount() when none is.
  int RowAtOrAfter(int index) const;
  // Shows only these list indices (ascending, each below the list's count),
  // makes `currentRow` current and redraws. The list's content must not
  // change without a new call (or ShowAllRows) following.
  void ShowOnlyRows(std::vector<int> indices, int currentRow);
  // Shows every entry again, makes `currentRow` current and redraws.
  void ShowAllRows(int currentRow);

 private:
  std::unique_ptr<EntryList> ownedList_;
  std::vector<int> shownRows_;  // the list indices of the rows while narrowed
  bool narrowed_ = false;
};

// Registers ListFont (1050), ScrollListWindow (1051) and StringListView (1052).
void RegisterListViewTypes(TypeRegistry& registry);

}  // namespace mirexa
