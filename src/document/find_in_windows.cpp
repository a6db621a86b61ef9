// Find in all windows over views of the documents.
#include "document/find_in_windows.h"

#include <algorithm>

#include "document/entry_filter.h"

namespace mirexa {

// Puts one query to a private view of each document and keeps running totals of their rows in
// ends_. SetText fills the totals; Match then uses them to split a match number into a document
// and a row of its view.
WindowSearch::WindowSearch(const std::vector<Source>& sources) {
  sources_.reserve(sources.size());
  for (const Source& source : sources)
    sources_.push_back({source.name, std::make_unique<EntryView>(*source.document)});
  ends_.assign(sources_.size(), 0);
}

WindowSearch::~WindowSearch() = default;

void WindowSearch::SetText(std::string_view text) {
  text_ = std::string(text);
  FilterQuery query = FilterQuery::Parse(text, false);
  searching_ = !query.ShowsAll();
  total_ = 0;
  for (std::size_t s = 0; s < sources_.size(); ++s) {
    EntryView& view = *sources_[s].view;
    // Without a word the view would show every entry: nothing is looked for.
    if (searching_) view.SetFilter(query);
    total_ += searching_ ? view.RowCount() : 0;
    ends_[s] = total_;
  }
}

int WindowSearch::CountIn(int source) const {
  if (source < 0 || source >= SourceCount()) return 0;
  const std::size_t s = static_cast<std::size_t>(source);
  return ends_[s] - (s > 0 ? ends_[s - 1] : 0);
}

WindowMatch WindowSearch::Match(int i) const {
  if (i < 0 || i >= total_) return {};
  // The first total above i names the document, so one without matches, whose total repeats the
  // one before, is passed over. With totals 2, 2, 5, match 3 is source 2, row 3 - 2 = 1.
  const auto end = std::upper_bound(ends_.begin(), ends_.end(), i);
  const std::size_t s = static_cast<std::size_t>(end - ends_.begin());
  const int row = i - (s > 0 ? ends_[s - 1] : 0);
  const EntryView& view = *sources_[s].view;
  return {static_cast<int>(s), view.MapToSource(row), view.LineAt(row)};
}

}  // namespace mirexa
