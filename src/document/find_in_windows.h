// Find in all windows: the entries of several documents whose lines hold
// every word of a text, matched as the filter matches them, counted per
// document. Each document is read through a view of this search's own, so
// neither the documents nor their windows' rows change.
//
//   WindowSearch search({{"a.mrx", &a}, {"b.mrx", &b}});
//   search.SetText("fire");
//   for (int i = 0; i < search.MatchCount(); ++i) Show(search.Match(i));
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "document/document.h"
#include "document/entry_view.h"

namespace mirexa {

// One entry found.
struct WindowMatch {
  int source = -1;        // the document, by its place among the sources
  int index = -1;         // its list index
  std::string_view line;  // valid while the document does not change
};

class WindowSearch {
 public:
  struct Source {
    std::string name;  // the document's file name (bytes); empty while untitled
    Document* document;
  };
  explicit WindowSearch(const std::vector<Source>& sources);
  ~WindowSearch();
  WindowSearch(const WindowSearch&) = delete;
  WindowSearch& operator=(const WindowSearch&) = delete;

  // Finds the entries whose line holds every blank-separated word of
  // `text`, ignoring case; a text without a word finds nothing.
  void SetText(std::string_view text);
  const std::string& Text() const { return text_; }

  int SourceCount() const { return static_cast<int>(sources_.size()); }
  const std::string& NameOf(int source) const {
    return sources_[static_cast<std::size_t>(source)].name;
  }
  // The entries found in one document, and in all of them.
  int CountIn(int source) const;
  int MatchCount() const { return total_; }
  // Match 0 <= i < MatchCount(): the documents in their order, each one's
  // entries in list order.
  WindowMatch Match(int i) const;

 private:
  struct Searched {
    std::string name;
    std::unique_ptr<EntryView> view;
  };
  std::vector<Searched> sources_;
  std::vector<int> ends_;  // after source n, the number of matches up to it
  std::string text_;
  bool searching_ = false;
  int total_ = 0;
};

}  // namespace mirexa
