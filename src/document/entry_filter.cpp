// Word matching with Windows-1252 case folding, and the filter's pass over a
// list.
#include "document/entry_filter.h"

#include <algorithm>
#include <array>

#include "entry/entry_line.h"
#include "entry/entry_list.h"
#include "entry/windows_1252.h"

namespace mirexa {

namespace {

// Every byte's capital, looked up rather than worked out in the scan.
std::array<unsigned char, 256> MakeFoldTable() {
  std::array<unsigned char, 256> table{};
  for (std::size_t b = 0; b < table.size(); ++b)
    table[b] = UpperCase1252(static_cast<unsigned char>(b));
  return table;
}

// Filled once during static initialization and only read afterwards, so a fold in the scan costs
// one array access.
const std::array<unsigned char, 256> kFold = MakeFoldTable();

// The cast comes before the indexing because char may be signed: byte 0xE9 would otherwise become
// a negative index.
inline unsigned char Fold(char c) { return kFold[static_cast<unsigned char>(c)]; }

// Columns 2-8, as the duplicate-key scan compares them (KeyColumns without
// the copy).
std::string_view KeyBytes(std::string_view line) {
  // Offsets 1 to 7 are columns 2-8. The size test keeps substr from throwing on an empty line; a
  // line shorter than eight bytes gives a shorter key, possibly an empty one.
  return line.size() > 1 ? line.substr(1, 7) : std::string_view();
}

// Looks at neighbours in the whole list, not among the entries shown, so an entry keeps its
// repeated key even when the words hide its twin. Filtering within an earlier result relies on
// this.
bool HasRepeatedKey(const EntryList& list, int index) {
  const std::string_view key = KeyBytes(list.LineAt(index));
  if (index > 0 && KeyBytes(list.LineAt(index - 1)) == key) return true;
  return index + 1 < list.LineCount() && KeyBytes(list.LineAt(index + 1)) == key;
}

}  // namespace

unsigned char FoldCase(unsigned char byte) { return kFold[byte]; }

// Only the line is folded here; `word` must be folded already, or its small letters match nothing.
std::size_t FindFolded(std::string_view line, std::string_view word, std::size_t from) {
  const std::size_t m = word.size();
  // Must precede the subtraction below, which would wrap around for a `from` past the end.
  if (from > line.size()) return std::string_view::npos;
  if (m == 0) return from;
  if (m > line.size() - from) return std::string_view::npos;
  const unsigned char first = static_cast<unsigned char>(word[0]);
  // Last start at which the word still fits: 5 bytes and a word of 3 give 2, so line[i + k] stays
  // inside the line.
  const std::size_t last = line.size() - m;
  for (std::size_t i = from; i <= last; ++i) {
    if (Fold(line[i]) != first) continue;
    std::size_t k = 1;
    while (k < m && Fold(line[i + k]) == static_cast<unsigned char>(word[k])) ++k;
    if (k == m) return i;
  }
  return std::string_view::npos;
}

FilterQuery FilterQuery::Parse(std::string_view text, bool repeatedKeys) {
  FilterQuery query;
  query.repeatedKeys = repeatedKeys;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    const std::size_t start = i;
    while (i < text.size() && text[i] != ' ') ++i;
    // Blanks at the end leave an empty run: " ab  c " gives AB and C, and no empty third word.
    if (i == start) continue;
    std::string word;
    word.reserve(i - start);
    for (std::size_t k = start; k < i; ++k) word.push_back(static_cast<char>(Fold(text[k])));
    query.words.push_back(std::move(word));
  }
  return query;
}

bool FilterQuery::Narrows(const FilterQuery& wider) const {
  if (wider.repeatedKeys && !repeatedKeys) return false;
  // A line that holds a word holds every piece of it.
  return std::all_of(wider.words.begin(), wider.words.end(), [this](const std::string& w) {
    return std::any_of(words.begin(), words.end(),
                       [&w](const std::string& mine) { return mine.find(w) != std::string::npos; });
  });
}

bool LineMatches(std::string_view line, const std::vector<std::string>& words) {
  // Each word is searched from the start, so matches may overlap: AB and BC are both found in ABC.
  // Without words every line matches.
  return std::all_of(words.begin(), words.end(), [line](const std::string& word) {
    return FindFolded(line, word, 0) != std::string_view::npos;
  });
}

std::vector<int> FilterEntries(const EntryList& list, const FilterQuery& query,
                               const std::vector<int>* within) {
  std::vector<int> shown;
  const auto consider = [&](int index) {
    if (!LineMatches(list.LineAt(index), query.words)) return;
    if (query.repeatedKeys && !HasRepeatedKey(list, index)) return;
    shown.push_back(index);
  };
  if (within != nullptr) {
    shown.reserve(within->size());
    // Keeps the order of `within`, and skips indices that the list does not have.
    for (int index : *within)
      if (index >= 0 && index < list.LineCount()) consider(index);
  } else {
    const int count = list.LineCount();
    shown.reserve(static_cast<std::size_t>(count));
    for (int index = 0; index < count; ++index) consider(index);
  }
  return shown;
}

}  // namespace mirexa
