// Comparing two versions of a glossary.
#include "document/glossary_diff.h"

#include <map>

#include "entry/entry_line.h"

namespace mirexa {

namespace {

// The lines that only one of two lists holds, each in line order: one walk
// down both, as both are sorted.
void OnlyInOne(const EntryList& a, const EntryList& b, std::vector<std::string>& onlyA,
               std::vector<std::string>& onlyB) {
  int i = 0;
  int j = 0;
  const int na = a.LineCount();
  const int nb = b.LineCount();
  // Runs until both lists are done, so the tail of the longer one is kept too. For a, b, d against
  // b, c: a goes to onlyA, b cancels out, c goes to onlyB and d, left over, to onlyA. Equal lines
  // cancel one for one.
  while (i < na || j < nb) {
    if (j == nb) {
      onlyA.emplace_back(a.LineAt(i++));
      continue;
    }
    if (i == na) {
      onlyB.emplace_back(b.LineAt(j++));
      continue;
    }
    const int order = CompareLines(a.LineAt(i), b.LineAt(j));
    if (order == 0) {
      ++i;
      ++j;
    } else if (order < 0) {
      onlyA.emplace_back(a.LineAt(i++));
    } else {
      onlyB.emplace_back(b.LineAt(j++));
    }
  }
}

std::string KeyOf(const std::string& line) { return std::string(FieldViewsOf(line).key); }

}  // namespace

int GlossaryDiff::Count(DiffGroup group) const {
  switch (group) {
    case DiffGroup::Added:
      return static_cast<int>(added.size());
    case DiffGroup::Removed:
      return static_cast<int>(removed.size());
    case DiffGroup::Changed:
      return static_cast<int>(changed.size());
  }
  return 0;
}

// A group that is not taken matters only when it holds something, so a diff with no entries at all
// counts as taken whole.
bool GlossaryDiff::TakesAll() const {
  for (std::size_t g = 0; g < take.size(); ++g)
    if (!take[g] && Count(static_cast<DiffGroup>(g)) > 0) return false;
  return true;
}

GlossaryDiff DiffGlossaries(const EntryList& window, const EntryList& other) {
  std::vector<std::string> onlyWindow;
  std::vector<std::string> onlyOther;
  OnlyInOne(window, other, onlyWindow, onlyOther);

  // The other side's differing lines by key, in line order.
  std::map<std::string, std::vector<std::size_t>> otherByKey;
  // Positions rather than lines are kept, so that each line used for a pair can be ticked off in
  // `paired`.
  for (std::size_t i = 0; i < onlyOther.size(); ++i) otherByKey[KeyOf(onlyOther[i])].push_back(i);

  GlossaryDiff diff;
  std::vector<bool> paired(onlyOther.size(), false);
  std::map<std::string, std::size_t> used;  // per key, how many of the other's lines paired
  for (const std::string& line : onlyWindow) {
    const std::string key = KeyOf(line);
    const auto found = otherByKey.find(key);
    // A reference into the map, starting at 0 for a new key, so the increment below lasts to the
    // next line of that key. With three window lines of one key against two of the other's, the
    // first two become changed and the third removed.
    std::size_t& next = used[key];
    if (found != otherByKey.end() && next < found->second.size()) {
      const std::size_t at = found->second[next++];
      paired[at] = true;
      diff.changed.push_back({line, onlyOther[at]});
    } else {
      diff.removed.push_back(line);
    }
  }
  // Walks the lines by position and not by key map, which keeps the added group in line order.
  for (std::size_t i = 0; i < onlyOther.size(); ++i)
    if (!paired[i]) diff.added.push_back(onlyOther[i]);
  return diff;
}

EntryEdit DiffEdit(const GlossaryDiff& diff, std::string name) {
  LineBatch out;
  LineBatch in;
  if (diff.Takes(DiffGroup::Added))
    for (const std::string& line : diff.added) in.Add(line);
  if (diff.Takes(DiffGroup::Removed))
    for (const std::string& line : diff.removed) out.Add(line);
  // A changed line is taken as a removal of the window's line and an addition of the other's, so
  // both batches grow by one for each pair.
  if (diff.Takes(DiffGroup::Changed))
    for (const ChangedLine& change : diff.changed) {
      out.Add(change.before);
      in.Add(change.after);
    }
  return EntryEdit(std::move(name), std::move(out), std::move(in));
}

}  // namespace mirexa
