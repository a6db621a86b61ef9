// The sorted, duplicate-free entry list.
//
// Each line is its length byte followed by its bytes; the list holds one
// array of pointers to them in sorted order, so LineAt is direct and
// LocateLine a binary search. Every line, whether read in bulk or added on
// its own, is packed into the list's arena of a few large blocks, which the
// list owns and frees with itself.
//
// The array's free room is kept as a gap where the last insertion or
// removal happened (a gap buffer): the next change at or near the same
// place, such as taking that change back, moves only the pointers between
// the two places instead of every pointer behind it.
#include "entry/entry_list.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <new>
#include <utility>
#include <vector>

#include "entry/entry_line.h"
#include "entry/entry_list_builder.h"
#include "entry/line_batch.h"
#include "entry/short_copy.h"

namespace mirexa {

namespace {

using Line = unsigned char*;

std::string_view ViewOf(const unsigned char* line) {
  return {reinterpret_cast<const char*>(line + 1), line[0]};
}

bool LineLess(const unsigned char* a, const unsigned char* b) {
  return CompareLines(ViewOf(a), ViewOf(b)) < 0;
}

// The capacity that inserting one line at a time up to `count` lines gives.
int CapacityFor(int count) {
  if (count <= InitialListCapacity) return InitialListCapacity;
  const int steps = (count - InitialListCapacity + ListCapacityGrowth - 1) / ListCapacityGrowth;
  return std::min(InitialListCapacity + steps * ListCapacityGrowth, MaxEntryLines);
}

}  // namespace

LineArena::Mark LineArena::Position() const { return {blocks_.size(), used_}; }

void LineArena::RollBack(Mark mark) {
  if (mark.blocks > blocks_.size()) return;
  blocks_.resize(mark.blocks);
  used_ = mark.used;
}

unsigned char* LineArena::Allot(std::string_view line, std::size_t sizeHint) {
  const std::size_t need = line.size() + 1;
  if (blocks_.empty() || blocks_.back().size - used_ < need) {
    std::size_t size =
        blocks_.empty() ? FirstBlockSize : std::min(blocks_.back().size * 2, LargestBlockSize);
    // A bulk fill says how much is coming: a small merge takes a small
    // block, a big file fewer large ones.
    if (sizeHint > 0) size = std::min(std::max(sizeHint, FirstBlockSize), LargestBlockSize);
    size = std::max(size, need);
    Block block{std::unique_ptr<unsigned char[]>(new (std::nothrow) unsigned char[size]), size};
    if (block.bytes == nullptr) return nullptr;
    blocks_.push_back(std::move(block));
    used_ = 0;
  }
  unsigned char* copy = blocks_.back().bytes.get() + used_;
  used_ += need;
  copy[0] = static_cast<unsigned char>(line.size());
  CopyShort(reinterpret_cast<char*>(copy + 1), line.data(), line.size());
  return copy;
}

unsigned char* LineArena::AllotPacked(std::string_view packed) {
  unsigned char* copy = AllotBlock(packed.size());
  if (copy != nullptr && !packed.empty()) std::memcpy(copy, packed.data(), packed.size());
  return copy;
}

unsigned char* LineArena::AllotBlock(std::size_t size) {
  size = std::max<std::size_t>(size, 1);
  Block block{std::unique_ptr<unsigned char[]>(new (std::nothrow) unsigned char[size]), size};
  if (block.bytes == nullptr) return nullptr;
  unsigned char* bytes = block.bytes.get();
  blocks_.push_back(std::move(block));
  used_ = size;
  return bytes;
}

std::size_t LineArena::BytesHeld() const {
  std::size_t total = 0;
  for (const Block& block : blocks_) total += block.size;
  return total;
}

struct EntryList::Storage {
  // Lines 0 .. gap-1 sit at the start of the array, the others at its end;
  // the capacity - count free slots lie between them.
  std::unique_ptr<Line[]> lines;
  int count = 0;
  int capacity = 0;
  int gap = 0;
  // Every line lives in the arena; a removed line leaves its bytes there
  // until the arena is packed again.
  LineArena arena;
  std::size_t liveBytes = 0;  // the counted lines still in the list
  std::size_t deadBytes = 0;  // the counted lines removed since the last packing

  int GapSize() const { return capacity - count; }

  Line& At(int index) {
    return lines[static_cast<std::size_t>(index < gap ? index : index + GapSize())];
  }
  const unsigned char* At(int index) const {
    return lines[static_cast<std::size_t>(index < gap ? index : index + GapSize())];
  }

  // Moves the free slots to lie just before line `index` (0 .. count).
  void MoveGap(int index) {
    Line* p = lines.get();
    const int size = GapSize();
    if (index < gap) {
      std::copy_backward(p + index, p + gap, p + gap + size);
    } else if (index > gap) {
      std::copy(p + gap + size, p + index + size, p + gap);
    }
    gap = index;
  }

  // The lines in order at the start of the array, the free slots after them.
  Line* Packed() {
    MoveGap(count);
    return lines.get();
  }

  // Replaces the array by one of `newCapacity` holding the same lines.
  void Reallocate(int newCapacity) {
    auto bigger = std::make_unique<Line[]>(static_cast<std::size_t>(newCapacity));
    Line* packed = Packed();
    std::copy(packed, packed + count, bigger.get());
    lines = std::move(bigger);
    capacity = newCapacity;
    gap = count;
  }

  // Takes a removed line's bytes into account.
  void Dropped(const unsigned char* line) {
    const std::size_t size = ViewOf(line).size() + 1;
    liveBytes -= size;
    deadBytes += size;
  }

  // Copies the lines into a fresh arena once the removed ones outweigh
  // them, so that a long session of edits does not keep every old line.
  void PackIfWasteful() {
    if (deadBytes < PackThreshold || deadBytes < liveBytes) return;
    LineArena packed;
    std::vector<Line> moved(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      moved[static_cast<std::size_t>(i)] = packed.Allot(ViewOf(At(i)), liveBytes);
      if (moved[static_cast<std::size_t>(i)] == nullptr) return;  // keep the old arena
    }
    std::copy(moved.begin(), moved.end(), Packed());
    arena = std::move(packed);
    deadBytes = 0;
  }

  static constexpr std::size_t PackThreshold = 64 * 1024;
};

EntryList::EntryList() : storage_(std::make_unique<Storage>()) {
  storage_->Reallocate(InitialListCapacity);
}

EntryList::~EntryList() = default;

int EntryList::LineCount() const { return storage_->count; }

int EntryList::Capacity() const { return storage_->capacity; }

std::size_t EntryList::BytesHeld() const { return storage_->arena.BytesHeld(); }

std::string_view EntryList::LineAt(int index) const {
  if (index < 0 || index >= storage_->count) return {};
  return ViewOf(storage_->At(index));
}

LocateResult EntryList::LocateLine(std::string_view line) const {
  LocateResult result;
  int low = 0;
  int high = storage_->count - 1;
  while (low <= high) {
    const int middle = low + (high - low) / 2;
    const int c = CompareLines(ViewOf(storage_->At(middle)), line);
    if (c < 0) {
      low = middle + 1;
    } else {
      high = middle - 1;
      if (c == 0) {
        result.found = true;
        low = middle;
      }
    }
  }
  result.index = low;
  return result;
}

InsertResult EntryList::InsertUnique(std::string_view line) {
  line = line.substr(0, std::min<std::size_t>(line.size(), MaxLineLength));
  const LocateResult at = LocateLine(line);
  if (at.found) return InsertResult::AlreadyThere;
  return PutAt(at.index, line);
}

InsertResult EntryList::InsertAt(int index, std::string_view line) {
  line = line.substr(0, std::min<std::size_t>(line.size(), MaxLineLength));
  const Storage& s = *storage_;
  if (index < 0 || index > s.count) return InsertResult::AlreadyThere;
  if (index > 0 && CompareLines(ViewOf(s.At(index - 1)), line) >= 0)
    return InsertResult::AlreadyThere;
  if (index < s.count && CompareLines(line, ViewOf(s.At(index))) >= 0)
    return InsertResult::AlreadyThere;
  return PutAt(index, line);
}

InsertResult EntryList::PutAt(int index, std::string_view line) {
  Storage& s = *storage_;
  const LocateResult at{false, index};
  if (s.count >= MaxEntryLines) return InsertResult::Full;
  // Grow the array first: if that fails, nothing has been taken yet.
  if (s.count == s.capacity) {
    s.Reallocate(std::min(s.capacity + ListCapacityGrowth, MaxEntryLines));
  }
  Line copy = s.arena.Allot(line);
  if (copy == nullptr) return InsertResult::Full;
  s.MoveGap(at.index);
  s.lines[static_cast<std::size_t>(s.gap)] = copy;
  ++s.gap;
  ++s.count;
  s.liveBytes += line.size() + 1;
  return InsertResult::Inserted;
}

void EntryList::RemoveAt(int index) {
  Storage& s = *storage_;
  if (index < 0 || index >= s.count) return;
  s.MoveGap(index);
  // The line now sits just behind the gap, which takes its slot.
  s.Dropped(s.At(index));
  --s.count;
  s.PackIfWasteful();
}

void EntryList::ForEachLine(const std::function<void(std::string_view)>& action) const {
  for (int i = 0; i < storage_->count; ++i) action(ViewOf(storage_->At(i)));
}

void EntryList::AppendLines(std::string& out, std::string_view end) const {
  const Storage& s = *storage_;
  std::size_t total = 0;
  for (int i = 0; i < s.count; ++i) total += s.At(i)[0] + end.size();
  const std::size_t start = out.size();
  out.resize(start + total);
  char* p = out.data() + start;
  for (int i = 0; i < s.count; ++i) {
    const unsigned char* line = s.At(i);
    CopyShort(p, line + 1, line[0]);
    p += line[0];
    CopyShort(p, end.data(), end.size());
    p += end.size();
  }
}

namespace {

// Whether one walk down the whole list costs less than a binary search for
// each of `lines` lines.
bool WalkBeatsSearch(int lines, int listLines) {
  return static_cast<long long>(lines) * 16 > listLines;
}

}  // namespace

int EntryList::CountPresent(const LineBatch& batch) const {
  const int m = batch.Count();
  int present = 0;
  if (!WalkBeatsSearch(m, LineCount())) {
    for (int j = 0; j < m; ++j) present += LocateLine(batch.At(j)).found ? 1 : 0;
    return present;
  }
  int j = 0;
  for (int i = 0; i < storage_->count && j < m; ++i) {
    const std::string_view line = ViewOf(storage_->At(i));
    while (j < m && CompareLines(batch.At(j), line) < 0) ++j;
    if (j < m && batch.At(j) == line) {
      ++present;
      ++j;
    }
  }
  return present;
}

int EntryList::RemoveLines(const LineBatch& batch) {
  const int m = batch.Count();
  Storage& s = *storage_;
  int removed = 0;
  if (!WalkBeatsSearch(m, s.count)) {
    for (int j = 0; j < m; ++j) {
      const LocateResult at = LocateLine(batch.At(j));
      if (!at.found) continue;
      RemoveAt(at.index);
      ++removed;
    }
    return removed;
  }
  Line* packed = s.Packed();
  int kept = 0;
  int j = 0;
  for (int i = 0; i < s.count; ++i) {
    Line line = packed[i];
    const std::string_view text = ViewOf(line);
    while (j < m && CompareLines(batch.At(j), text) < 0) ++j;
    if (j < m && batch.At(j) == text) {
      s.Dropped(line);
      ++removed;
      ++j;
      continue;
    }
    packed[kept++] = line;
  }
  s.count = kept;
  s.gap = kept;
  s.PackIfWasteful();
  return removed;
}

int EntryList::InsertLines(const LineBatch& batch) {
  const int m = batch.Count();
  Storage& s = *storage_;
  if (!WalkBeatsSearch(m, s.count)) {
    if (s.count + m - CountPresent(batch) > MaxEntryLines) return -1;
    int inserted = 0;
    for (int j = 0; j < m; ++j)
      if (InsertUnique(batch.At(j)) == InsertResult::Inserted) ++inserted;
    return inserted;
  }

  // The lines that are not there yet, in order, counted before anything
  // is copied so that a batch that does not fit takes nothing.
  std::vector<std::string_view> fresh;
  std::size_t freshBytes = 0;
  int i = 0;
  for (int j = 0; j < m; ++j) {
    const std::string_view text = batch.At(j);
    while (i < s.count && CompareLines(ViewOf(s.At(i)), text) < 0) ++i;
    if (i < s.count && ViewOf(s.At(i)) == text) continue;
    fresh.push_back(text);
    freshBytes += text.size() + 1;
  }
  if (fresh.empty()) return 0;
  const int total = s.count + static_cast<int>(fresh.size());
  if (total > MaxEntryLines) return -1;

  const LineArena::Mark start = s.arena.Position();
  std::vector<Line> copies;
  copies.reserve(fresh.size());
  if (fresh.size() == static_cast<std::size_t>(m)) {
    // Every line is new: the batch's packed lines are copied whole.
    Line block = s.arena.AllotPacked(batch.bytes_);
    if (block == nullptr) return -1;
    for (std::uint32_t offset : batch.offsets_) copies.push_back(block + offset);
  } else {
    for (std::string_view text : fresh) {
      Line copy = s.arena.Allot(text, freshBytes);
      if (copy == nullptr) {
        s.arena.RollBack(start);
        return -1;
      }
      copies.push_back(copy);
    }
  }
  const int capacity = std::max(s.capacity, CapacityFor(total));
  auto merged = std::make_unique<Line[]>(static_cast<std::size_t>(capacity));
  Line* packed = s.Packed();
  std::merge(packed, packed + s.count, copies.begin(), copies.end(), merged.get(), LineLess);
  s.lines = std::move(merged);
  s.count = total;
  s.capacity = capacity;
  s.gap = total;
  s.liveBytes += freshBytes;
  return static_cast<int>(copies.size());
}

EntryListBuilder::EntryListBuilder(EntryList& list, std::size_t expectedBytes)
    : list_(list), expectedBytes_(expectedBytes), start_(list.storage_->arena.Position()) {}

EntryListBuilder::~EntryListBuilder() {
  // Lines collected and never merged give their room back.
  if (!pending_.empty()) list_.storage_->arena.RollBack(start_);
}

InsertResult EntryListBuilder::Add(std::string_view line) {
  line = line.substr(0, std::min<std::size_t>(line.size(), MaxLineLength));
  if (list_.LineCount() > 0 && list_.LocateLine(line).found) return InsertResult::AlreadyThere;
  if (ascending_ && !pending_.empty()) {
    // A file written by this program is sorted: while the lines keep
    // ascending, only the previous line can be equal to this one.
    const int c = CompareLines(line, ViewOf(pending_.back()));
    if (c == 0) return InsertResult::AlreadyThere;
    if (c < 0) {
      ascending_ = false;
      seen_.reserve(pending_.size() * 2);
      for (Line p : pending_) seen_.insert(ViewOf(p));
    }
  }
  if (!ascending_ && seen_.contains(line)) return InsertResult::AlreadyThere;
  if (list_.LineCount() + static_cast<int>(pending_.size()) >= MaxEntryLines) {
    return InsertResult::Full;
  }
  Line copy = list_.storage_->arena.Allot(line, expectedBytes_);
  if (copy == nullptr) return InsertResult::Full;
  pending_.push_back(copy);
  pendingBytes_ += line.size() + 1;
  if (!ascending_) seen_.insert(ViewOf(copy));
  return InsertResult::Inserted;
}

void EntryListBuilder::Finish(LineBatch* added) {
  if (pending_.empty()) return;
  if (!ascending_) std::sort(pending_.begin(), pending_.end(), LineLess);
  EntryList::Storage& s = *list_.storage_;
  const int total = s.count + static_cast<int>(pending_.size());
  const int capacity = std::max(s.capacity, CapacityFor(total));
  auto merged = std::make_unique<Line[]>(static_cast<std::size_t>(capacity));
  Line* packed = s.Packed();
  std::merge(packed, packed + s.count, pending_.begin(), pending_.end(), merged.get(), LineLess);
  if (added != nullptr) {
    added->Reserve(pending_.size(), pendingBytes_);
    for (Line p : pending_) added->Add(ViewOf(p));
  }
  s.lines = std::move(merged);
  s.count = total;
  s.capacity = capacity;
  s.gap = total;
  s.liveBytes += pendingBytes_;
  pendingBytes_ = 0;
  pending_.clear();
  seen_.clear();
  ascending_ = true;
  start_ = s.arena.Position();
}

}  // namespace mirexa
