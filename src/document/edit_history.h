// The undo history of one document, on the model of QUndoStack: a row of
// steps with an index between the done and the undone ones, and a clean
// index that marks the state of the last open or save.
//
// The history holds each step once, as what applying it next does: below
// the index the inverse of a step that was done (applying it undoes),
// from the index up a step that was undone (applying it redoes). Applying
// one turns it into the other (EntryEdit::Apply), so undo and redo cost
// what the step changes and never copy the list.
//
// The document applies a step itself, sets its view, and then records the
// inverse that Apply left:
//
//   EntryEdit step("Delete", LineBatch{line}, {});
//   if (step.Apply(list) == EditResult::Applied)
//     history.Record(std::move(step), rowBefore, rowAfter);
//
// Undo and Redo hand back the row to make current: for an undo the row that
// was current before the step, for a redo the row that the step made
// current. Rows are indexes into the whole list.
//
// Limits: the newest steps are kept as long as there are at most
// MaxHistorySteps of them and they hold at most MaxHistoryBytes together;
// the oldest go first, and the newest step always stays. The history knows
// nothing of files: the document calls SetClean after a complete write and
// Clear when its list is replaced.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>

#include "entry/entry_edit.h"

namespace mirexa {

inline constexpr int MaxHistorySteps = 1000;
inline constexpr std::size_t MaxHistoryBytes = 16 * 1024 * 1024;

class EditHistory {
 public:
  explicit EditHistory(int maxSteps = MaxHistorySteps, std::size_t maxBytes = MaxHistoryBytes);

  // Records a step that has just been applied to the list; `undo` is the
  // inverse that Apply turned it into. An empty step is not recorded. The
  // steps that could have been redone are dropped (and with them a clean
  // state among them), then the oldest steps beyond the limits.
  void Record(EntryEdit undo, int rowBefore, int rowAfter);

  bool CanUndo() const { return index_ > 0; }
  bool CanRedo() const { return index_ < static_cast<int>(steps_.size()); }
  // The name of the step that Undo or Redo would apply; empty when none.
  std::string UndoName() const;
  std::string RedoName() const;
  // The step that Undo or Redo would apply next; null when none. After an
  // Undo, NextRedo()->Removed() are the lines that the undo put back; after
  // a Redo, NextUndo()->Removed() those that the redo put in.
  const EntryEdit* NextUndo() const;
  const EntryEdit* NextRedo() const;

  // Takes back the last done step on `list`. Returns the row to make
  // current, or nothing when there was nothing to undo or the step did not
  // fit the list (the list and the history are then as they were).
  std::optional<int> Undo(EntryList& list);
  // Does the last undone step again, as Undo.
  std::optional<int> Redo(EntryList& list);

  // The list is in the state of the last open or save.
  bool IsClean() const { return clean_ == index_; }
  // The list's state is now the one of the file.
  void SetClean() { clean_ = index_; }
  // The file holds none of the history's states (the content came from
  // elsewhere, as unsaved work kept from an earlier run does).
  void LoseClean() { clean_ = -1; }
  // Forgets every step; the present state is clean.
  void Clear();

  int Count() const { return static_cast<int>(steps_.size()); }
  int Index() const { return index_; }
  // -1 once the clean state can no longer be reached.
  int CleanIndex() const { return clean_; }
  std::size_t ByteSize() const { return bytes_; }

 private:
  struct Step {
    EntryEdit edit;
    int rowBefore;
    int rowAfter;
  };
  // Applies the step at `at`; false when it did not fit the list.
  bool ApplyAt(int at, EntryList& list);
  void DropOldest();

  int maxSteps_;
  std::size_t maxBytes_;
  std::deque<Step> steps_;
  int index_ = 0;
  int clean_ = 0;
  std::size_t bytes_ = 0;
};

}  // namespace mirexa
