// The document: its list, file, history and marks, and the notices to its
// views.
#include "document/document.h"

#include <algorithm>
#include <utility>

namespace mirexa {

Document::Document(FileOps& files) : files_(files), list_(std::make_unique<EntryList>()) {}

Document::~Document() = default;

void Document::SetList(std::unique_ptr<EntryList> list) {
  history_.Clear();
  list_ = std::move(list);
  ++revision_;
  // The new list is in place by now, so a listener may read it; it is null when the list was
  // dropped.
  for (DocumentListener* listener : listeners_) listener->ListReplaced();
}

EditResult Document::Apply(EntryEdit& step) {
  if (list_ == nullptr) return EditResult::Unchanged;
  AboutToChange();
  const EditResult result = step.Apply(*list_);
  if (result == EditResult::Applied) Changed();
  return result;
}

bool Document::Change(const std::function<bool(EntryList&)>& change) {
  if (list_ == nullptr) return false;
  AboutToChange();
  const bool changed = change(*list_);
  if (changed) Changed();
  return changed;
}

std::optional<int> Document::Undo() {
  // Checked before the notice, so the listeners hear nothing when there is no step to undo.
  if (list_ == nullptr || !history_.CanUndo()) return std::nullopt;
  AboutToChange();
  const std::optional<int> index = history_.Undo(*list_);
  if (index.has_value()) Changed();
  return index;
}

std::optional<int> Document::Redo() {
  if (list_ == nullptr || !history_.CanRedo()) return std::nullopt;
  AboutToChange();
  const std::optional<int> index = history_.Redo(*list_);
  if (index.has_value()) Changed();
  return index;
}

bool Document::SetModified(bool modified) {
  // Cleared after a complete write: the list now is what the file holds.
  if (!modified) history_.SetClean();
  // Comes after SetClean, so clearing a mark that is already clear still moves the clean point.
  if (modified_ == modified) return false;
  modified_ = modified;
  ++revision_;
  return true;
}

void Document::RememberDiskIdentity() {
  // An untitled document gets an empty identity without a look at the disk; a new name must be set
  // before this call.
  diskIdentity_ = fileName_.empty() ? FileIdentity{} : IdentityOf(fileName_, files_);
  ++revision_;
}

void Document::ForgetDisk() {
  diskIdentity_ = {};
  partial_ = false;
  ++revision_;
}

void Document::AddListener(DocumentListener& listener) { listeners_.push_back(&listener); }

void Document::RemoveListener(DocumentListener& listener) {
  // Compares addresses and takes out every entry of this listener; one never added changes
  // nothing.
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), &listener), listeners_.end());
}

void Document::AboutToChange() {
  // A listener must not add or remove listeners during a notice: that would invalidate this loop's
  // iterators.
  for (DocumentListener* listener : listeners_) listener->EntriesAboutToChange();
}

void Document::Changed() {
  // Raised before the notices, so a listener that reads Revision sees the new value.
  ++revision_;
  for (DocumentListener* listener : listeners_) listener->EntriesChanged();
}

}  // namespace mirexa
