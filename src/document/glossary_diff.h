// What another version of a glossary (its file as another program left it,
// a version kept earlier) holds against the glossary in a window, in three
// groups: the entries it adds, those it removes, and those whose key stays
// while the description changes. The user picks the groups to take, and
// the picked ones become one edit of the window's list.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "entry/entry_edit.h"
#include "entry/entry_list.h"

namespace mirexa {

enum class DiffGroup : std::uint8_t {
  Added,    // lines of the other version whose key the window's differing lines lack
  Removed,  // lines of the window whose key the other version's differing lines lack
  Changed,  // a key whose line differs: the window's line and the other's
};
inline constexpr int DiffGroupCount = 3;

struct ChangedLine {
  std::string before;  // the window's line
  std::string after;   // the other version's
};

struct GlossaryDiff {
  std::vector<std::string> added;
  std::vector<std::string> removed;
  std::vector<ChangedLine> changed;
  // The groups to take (each group's check box), all of them at first.
  std::array<bool, DiffGroupCount> take{true, true, true};

  int Count(DiffGroup group) const;
  bool Empty() const { return added.empty() && removed.empty() && changed.empty(); }
  bool Takes(DiffGroup group) const { return take[static_cast<std::size_t>(group)]; }
  // Every group that holds something is taken: the window then holds what
  // the other version holds.
  bool TakesAll() const;
};

// The other version `other` against the window's `window`. Lines both
// hold are in no group. Of the lines only one side holds, those of one key
// pair up in order as changed lines; what is left of that key on one side
// is added or removed. Each group is in line order.
GlossaryDiff DiffGlossaries(const EntryList& window, const EntryList& other);

// The edit of the window's list that takes the groups the diff takes,
// under the name the Edit menu shows.
EntryEdit DiffEdit(const GlossaryDiff& diff, std::string name);

}  // namespace mirexa
