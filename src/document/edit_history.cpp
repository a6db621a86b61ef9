// The undo history of a document.
#include "document/edit_history.h"

#include <utility>

namespace mirexa {

EditHistory::EditHistory(int maxSteps, std::size_t maxBytes)
    : maxSteps_(maxSteps < 1 ? 1 : maxSteps), maxBytes_(maxBytes) {}

void EditHistory::Record(EntryEdit undo, int rowBefore, int rowAfter) {
  if (undo.Empty()) return;
  while (CanRedo()) {
    bytes_ -= steps_.back().edit.ByteSize();
    steps_.pop_back();
  }
  if (clean_ > index_) clean_ = -1;
  bytes_ += undo.ByteSize();
  steps_.push_back(Step{std::move(undo), rowBefore, rowAfter});
  ++index_;
  while (steps_.size() > 1 && (static_cast<int>(steps_.size()) > maxSteps_ || bytes_ > maxBytes_))
    DropOldest();
}

void EditHistory::DropOldest() {
  bytes_ -= steps_.front().edit.ByteSize();
  steps_.pop_front();
  --index_;
  // A clean state older than every kept step cannot be reached again.
  if (clean_ >= 0) --clean_;
}

std::string EditHistory::UndoName() const {
  return CanUndo() ? steps_[static_cast<std::size_t>(index_ - 1)].edit.Name() : std::string();
}

std::string EditHistory::RedoName() const {
  return CanRedo() ? steps_[static_cast<std::size_t>(index_)].edit.Name() : std::string();
}

bool EditHistory::ApplyAt(int at, EntryList& list) {
  EntryEdit& edit = steps_[static_cast<std::size_t>(at)].edit;
  bytes_ -= edit.ByteSize();
  const EditResult result = edit.Apply(list);
  bytes_ += edit.ByteSize();
  // A list changed behind the history's back may leave a step with nothing
  // to do; it still counts as done, the list being what that step leads to.
  return result != EditResult::Full;
}

std::optional<int> EditHistory::Undo(EntryList& list) {
  if (!CanUndo() || !ApplyAt(index_ - 1, list)) return std::nullopt;
  --index_;
  return steps_[static_cast<std::size_t>(index_)].rowBefore;
}

std::optional<int> EditHistory::Redo(EntryList& list) {
  if (!CanRedo() || !ApplyAt(index_, list)) return std::nullopt;
  ++index_;
  return steps_[static_cast<std::size_t>(index_ - 1)].rowAfter;
}

void EditHistory::Clear() {
  steps_.clear();
  index_ = 0;
  clean_ = 0;
  bytes_ = 0;
}

const EntryEdit* EditHistory::NextUndo() const {
  return CanUndo() ? &steps_[static_cast<std::size_t>(index_ - 1)].edit : nullptr;
}

const EntryEdit* EditHistory::NextRedo() const {
  return CanRedo() ? &steps_[static_cast<std::size_t>(index_)].edit : nullptr;
}

}  // namespace mirexa
