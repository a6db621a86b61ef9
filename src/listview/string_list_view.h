// The list window whose rows are the lines of a list it owns.
#pragma once

#include <cstdint>
#include <memory>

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

  // The list whose lines are the rows, or null; a descendant that shows
  // another's list gives that one.
  virtual EntryList* OwnedList() const { return ownedList_.get(); }

 private:
  std::unique_ptr<EntryList> ownedList_;
};

// Registers ListFont (1050), ScrollListWindow (1051) and StringListView (1052).
void RegisterListViewTypes(TypeRegistry& registry);

}  // namespace mirexa
