// The live filter of a document window: which entries of its list are
// shown while the user narrows it by words and by repeated keys.
//
// Matching looks at whole lines, byte by byte, with the case of ASCII
// letters and of the Windows-1252 letters folded, so that "café", "CAFÉ"
// and "Café" find one another. Nothing here changes the list.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mirexa {

class EntryList;

// The folded form of a byte, the same for both cases of a letter: its
// capital (UpperCase1252), so that a-z and the Windows-1252 small letters
// with a capital meet their capitals; every other byte stays as it is.
unsigned char FoldCase(unsigned char byte);

// Where the folded `word` first occurs in `line` at or after `from`,
// ignoring case; npos when it does not (an empty word is found at `from`).
std::size_t FindFolded(std::string_view line, std::string_view word, std::size_t from);

// What the filter asks for: the blank-separated words of its text, case
// folded, in the order typed, and whether only repeated keys are shown.
struct FilterQuery {
  std::vector<std::string> words;
  bool repeatedKeys = false;

  // The words of `text` (runs of bytes between blanks) folded.
  static FilterQuery Parse(std::string_view text, bool repeatedKeys);
  // True when the query lets every entry through.
  bool ShowsAll() const { return words.empty() && !repeatedKeys; }
  // True when every entry that this query shows is also shown by `wider`,
  // so that filtering within wider's result gives this query's result.
  bool Narrows(const FilterQuery& wider) const;
};

// Whether `line` contains every one of the (folded) words, in any order.
bool LineMatches(std::string_view line, const std::vector<std::string>& words);

// The indices of the entries of `list` that `query` shows, ascending. An
// entry has a repeated key when a neighbour's key field (columns 2-8) equals
// its own; equal key fields are neighbours in the sorted list. `within`, when
// given, holds the ascending result of a query that this one narrows: only
// those entries are examined.
std::vector<int> FilterEntries(const EntryList& list, const FilterQuery& query,
                               const std::vector<int>* within = nullptr);

}  // namespace mirexa
