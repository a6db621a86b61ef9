// Edit steps on an entry list.
#include "entry/entry_edit.h"

#include <utility>

#include "entry/entry_line.h"

namespace mirexa {

namespace {

// The lines of `batch` for which `keep` holds.
template <typename Keep>
LineBatch Filtered(const LineBatch& batch, Keep keep) {
  LineBatch kept;
  for (int i = 0; i < batch.Count(); ++i)
    if (keep(batch.At(i))) kept.Add(batch.At(i));
  return kept;
}

}  // namespace

EntryEdit::EntryEdit(std::string name, LineBatch removed, LineBatch added)
    : name_(std::move(name)), removed_(std::move(removed)), added_(std::move(added)) {
  // Both batches are sorted, so lines in both are found in one pass.
  bool overlap = false;
  for (int i = 0, j = 0; i < removed_.Count() && j < added_.Count();) {
    const int c = CompareLines(removed_.At(i), added_.At(j));
    if (c == 0) {
      overlap = true;
      break;
    }
    if (c < 0)
      ++i;
    else
      ++j;
  }
  if (!overlap) return;
  LineBatch onlyRemoved =
      Filtered(removed_, [this](std::string_view l) { return !added_.Contains(l); });
  LineBatch onlyAdded =
      Filtered(added_, [this](std::string_view l) { return !removed_.Contains(l); });
  removed_ = std::move(onlyRemoved);
  added_ = std::move(onlyAdded);
}

EntryEdit EntryEdit::ForList(std::string name, LineBatch removed, LineBatch added) {
  EntryEdit step;
  step.name_ = std::move(name);
  step.removed_ = std::move(removed);
  step.added_ = std::move(added);
  step.exact_ = true;
  return step;
}

std::size_t EntryEdit::ByteSize() const {
  return sizeof(EntryEdit) + name_.capacity() + removed_.ByteSize() + added_.ByteSize() +
         (removedAt_.capacity() + addedAt_.capacity()) * sizeof(int);
}

EditResult EntryEdit::Apply(EntryList& list) {
  if (removed_.Count() + added_.Count() <= SmallStep) {
    exact_ = false;
    return ApplySmall(list);
  }
  return ApplyLarge(list);
}

EditResult EntryEdit::ApplySmall(EntryList& list) {
  // Where each line to take out is: the remembered place when it still
  // holds that line, else a search; -1 when the list lacks it.
  const int removing = removed_.Count();
  std::vector<int> at(static_cast<std::size_t>(removing), -1);
  int present = 0;
  for (int k = 0; k < removing; ++k) {
    const std::string_view line = removed_.At(k);
    const auto K = static_cast<std::size_t>(k);
    if (K < removedAt_.size() && list.LineAt(removedAt_[K]) == line) {
      at[K] = removedAt_[K];
    } else if (const LocateResult where = list.LocateLine(line); where.found) {
      at[K] = where.index;
    }
    if (at[K] >= 0) ++present;
  }
  // Room: only when the bound is passed need the lines to put in be
  // looked up (those already there take none).
  int adding = added_.Count();
  if (list.LineCount() - present + adding > MaxEntryLines) {
    adding = 0;
    for (int k = 0; k < added_.Count(); ++k) adding += list.LocateLine(added_.At(k)).found ? 0 : 1;
    if (list.LineCount() - present + adding > MaxEntryLines) return EditResult::Full;
  }

  // Out from the back, so that each remembered place stays right; in from
  // the front, so that each place found is also the line's place after.
  LineBatch taken;
  std::vector<int> takenAt;
  for (int k = removing - 1; k >= 0; --k)
    if (at[static_cast<std::size_t>(k)] >= 0) list.RemoveAt(at[static_cast<std::size_t>(k)]);
  for (int k = 0; k < removing; ++k) {
    if (at[static_cast<std::size_t>(k)] < 0) continue;
    taken.Add(removed_.At(k));
    takenAt.push_back(at[static_cast<std::size_t>(k)]);
  }
  LineBatch put;
  std::vector<int> putAt;
  for (int k = 0; k < added_.Count(); ++k) {
    const std::string_view line = added_.At(k);
    const auto K = static_cast<std::size_t>(k);
    InsertResult result = InsertResult::AlreadyThere;
    int index = K < addedAt_.size() ? addedAt_[K] : -1;
    if (index >= 0) result = list.InsertAt(index, line);
    if (result == InsertResult::AlreadyThere) {
      const LocateResult where = list.LocateLine(line);
      if (where.found) continue;
      index = where.index;
      result = list.InsertAt(index, line);
    }
    if (result != InsertResult::Inserted) {
      // Out of memory: take back what this did, so nothing has changed.
      for (auto i = putAt.size(); i-- > 0;) list.RemoveAt(putAt[i]);
      for (std::size_t i = 0; i < takenAt.size(); ++i)
        list.InsertAt(takenAt[i], taken.At(static_cast<int>(i)));
      return EditResult::Full;
    }
    put.Add(line);
    putAt.push_back(index);
  }
  if (taken.Empty() && put.Empty()) {
    removed_ = LineBatch();
    added_ = LineBatch();
    removedAt_.clear();
    addedAt_.clear();
    return EditResult::Unchanged;
  }
  removed_ = std::move(put);
  removedAt_ = std::move(putAt);
  added_ = std::move(taken);
  addedAt_ = std::move(takenAt);
  return EditResult::Applied;
}

EditResult EntryEdit::ApplyLarge(EntryList& list) {
  removedAt_.clear();
  addedAt_.clear();
  // A step made for this very list matches it exactly; anything else is
  // narrowed to what it can change.
  const bool exact = std::exchange(exact_, false);
  if (!exact && list.CountPresent(removed_) != removed_.Count())
    removed_ = Filtered(removed_, [&list](std::string_view l) { return list.LocateLine(l).found; });
  if (!exact && list.CountPresent(added_) != 0)
    added_ = Filtered(added_, [&list](std::string_view l) { return !list.LocateLine(l).found; });
  if (Empty()) return EditResult::Unchanged;
  if (list.LineCount() - removed_.Count() + added_.Count() > MaxEntryLines) return EditResult::Full;

  list.RemoveLines(removed_);
  if (list.InsertLines(added_) < 0) {
    // Out of memory: put the removed lines back, so nothing has changed.
    list.InsertLines(removed_);
    return EditResult::Full;
  }
  std::swap(removed_, added_);
  return EditResult::Applied;
}

}  // namespace mirexa
