// One edit of an entry list as a pure step: the lines it takes out and the
// lines it puts in. Applying a step turns it into its own inverse, so one
// object goes back and forth between undoing and redoing.
//
// Every change of a document's list is such a step: Add puts in one line,
// Delete takes out one, Change takes out the old line and puts in the new
// one, Merge (or an import) puts in a whole batch and may take out others.
// A step keeps only the lines it changes, never a copy of the list.
//
//   EntryEdit step("Import", std::move(replaced), std::move(rows));
//   if (step.Apply(list) == EditResult::Applied)
//     history.Record(std::move(step), rowBefore, rowAfter);  // now the inverse
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "entry/entry_list.h"
#include "entry/line_batch.h"

namespace mirexa {

enum class EditResult {
  Applied,    // the list changed; the step is now its inverse
  Unchanged,  // nothing to do: every line to take out was missing and
              // every line to put in was there; the step is now empty
  Full,       // the result would not fit in MaxEntryLines (or memory ran
              // out): the list and the step are as they were
};

class EntryEdit {
 public:
  EntryEdit() = default;
  // `name` is what the Edit menu shows ("Add", "Delete", ...). A line in
  // both batches is neither taken out nor put in.
  EntryEdit(std::string name, LineBatch removed, LineBatch added);
  // A step made against the very list it is applied to next, whose caller
  // vouches that every line to take out is in that list, that no line to
  // put in is, and that no line is in both batches: the step skips looking
  // for lines in both, and that application skips looking for its lines
  // in the list first.
  static EntryEdit ForList(std::string name, LineBatch removed, LineBatch added);

  const std::string& Name() const { return name_; }
  const LineBatch& Removed() const { return removed_; }
  const LineBatch& Added() const { return added_; }
  // True when the step changes nothing on any list.
  bool Empty() const { return removed_.Empty() && added_.Empty(); }
  // The memory the step holds, in bytes.
  std::size_t ByteSize() const;

  // Takes the removed lines out of `list` and puts the added lines in, then
  // becomes the step that takes this back: its removed and added lines
  // swap. Lines to take out that the list lacks, and lines to put in that
  // it already holds, are left out of the step first, so the inverse is
  // exactly what changed and applying it gives the list back byte for byte.
  // Costs one walk down the list for a large step. A small step remembers
  // where its lines were and go, so that applying it again (undo, redo)
  // costs a comparison or two a line instead of a search: taking back the
  // last change of a list is independent of the list's length.
  EditResult Apply(EntryList& list);

  // The steps up to this many lines go line by line.
  static constexpr int SmallStep = 32;

 private:
  EditResult ApplySmall(EntryList& list);
  EditResult ApplyLarge(EntryList& list);

  std::string name_;
  LineBatch removed_;
  LineBatch added_;
  // For a small step once applied: the index of each removed line in the
  // list before the step, and of each added line in the list after it.
  std::vector<int> removedAt_;
  std::vector<int> addedAt_;
  // Made by ForList and not applied yet.
  bool exact_ = false;
};

}  // namespace mirexa
