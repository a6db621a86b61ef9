// The sorted, duplicate-free entry list.
//
// Each line is its length byte followed by its bytes; the list holds one
// array of pointers to them in sorted order, so LineAt is direct and
// LocateLine a binary search. A line added on its own has a heap block of
// its own; the lines of a file come in bulk and share a few large blocks
// that the list keeps until it goes (a removed one leaves its bytes there).
#include "entry/entry_list.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <new>
#include <utility>
#include <vector>

#include "entry/entry_line.h"
#include "entry/entry_list_builder.h"

namespace mirexa {

namespace {

using Line = unsigned char*;

std::string_view ViewOf(const unsigned char* line) {
  return {reinterpret_cast<const char*>(line + 1), line[0]};
}

// A heap copy of the line cut to 255 bytes, or null when memory ran out.
Line MakeLine(std::string_view text) {
  const std::size_t n = std::min<std::size_t>(text.size(), MaxLineLength);
  Line line = new (std::nothrow) unsigned char[n + 1];
  if (line == nullptr) return nullptr;
  line[0] = static_cast<unsigned char>(n);
  if (n > 0) std::memcpy(line + 1, text.data(), n);
  return line;
}

void FreeLine(Line line) { delete[] line; }

// The first block of a bulk fill holds a small file whole; later ones grow
// to the largest size, so that a big file needs only a few.
constexpr std::size_t FirstBlockSize = 4 * 1024;
constexpr std::size_t LargestBlockSize = 64 * 1024;
static_assert(FirstBlockSize >= MaxLineLength + 1);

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

struct EntryList::Storage {
  std::unique_ptr<Line[]> lines;
  int count = 0;
  int capacity = 0;
  // The shared blocks of bulk-filled lines with their sizes, and how many
  // lines have a heap block of their own.
  std::vector<LineBlock> blocks;
  int ownBlocks = 0;

  bool InBlock(const unsigned char* line) const {
    const std::less<const unsigned char*> before;
    for (const auto& [block, size] : blocks) {
      const unsigned char* start = block.get();
      if (!before(line, start) && before(line, start + size)) return true;
    }
    return false;
  }

  void Free(Line line) {
    if (ownBlocks == 0 || InBlock(line)) return;
    FreeLine(line);
    --ownBlocks;
  }

  // Replaces the array by one of `newCapacity` holding the same lines.
  void Reallocate(int newCapacity) {
    auto bigger = std::make_unique<Line[]>(static_cast<std::size_t>(newCapacity));
    std::copy(lines.get(), lines.get() + count, bigger.get());
    lines = std::move(bigger);
    capacity = newCapacity;
  }
};

EntryList::EntryList() : storage_(std::make_unique<Storage>()) {
  storage_->Reallocate(InitialListCapacity);
}

EntryList::~EntryList() {
  for (int i = 0; i < storage_->count && storage_->ownBlocks > 0; ++i)
    storage_->Free(storage_->lines[i]);
}

int EntryList::LineCount() const { return storage_->count; }

int EntryList::Capacity() const { return storage_->capacity; }

std::string_view EntryList::LineAt(int index) const {
  if (index < 0 || index >= storage_->count) return {};
  return ViewOf(storage_->lines[index]);
}

LocateResult EntryList::LocateLine(std::string_view line) const {
  LocateResult result;
  int low = 0;
  int high = storage_->count - 1;
  while (low <= high) {
    const int middle = low + (high - low) / 2;
    const int c = CompareLines(ViewOf(storage_->lines[middle]), line);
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
  Storage& s = *storage_;
  if (s.count >= MaxEntryLines) return InsertResult::Full;
  Line copy = MakeLine(line);
  if (copy == nullptr) return InsertResult::Full;
  if (s.count == s.capacity) {
    s.Reallocate(std::min(s.capacity + ListCapacityGrowth, MaxEntryLines));
  }
  std::copy_backward(s.lines.get() + at.index, s.lines.get() + s.count,
                     s.lines.get() + s.count + 1);
  s.lines[at.index] = copy;
  ++s.count;
  ++s.ownBlocks;
  return InsertResult::Inserted;
}

void EntryList::RemoveAt(int index) {
  Storage& s = *storage_;
  if (index < 0 || index >= s.count) return;
  s.Free(s.lines[index]);
  std::copy(s.lines.get() + index + 1, s.lines.get() + s.count, s.lines.get() + index);
  --s.count;
}

void EntryList::ForEachLine(const std::function<void(std::string_view)>& action) const {
  for (int i = 0; i < storage_->count; ++i) action(ViewOf(storage_->lines[i]));
}

EntryListBuilder::EntryListBuilder(EntryList& list) : list_(list) {}

EntryListBuilder::~EntryListBuilder() = default;

unsigned char* EntryListBuilder::Allot(std::string_view line) {
  const std::size_t need = line.size() + 1;
  if (blocks_.empty() || blockSize_ - blockUsed_ < need) {
    const std::size_t size =
        blocks_.empty() ? FirstBlockSize : std::min(blockSize_ * 2, LargestBlockSize);
    auto block = std::unique_ptr<unsigned char[]>(new (std::nothrow) unsigned char[size]);
    if (block == nullptr) return nullptr;
    blocks_.emplace_back(std::move(block), size);
    blockSize_ = size;
    blockUsed_ = 0;
  }
  unsigned char* copy = blocks_.back().first.get() + blockUsed_;
  blockUsed_ += need;
  copy[0] = static_cast<unsigned char>(line.size());
  if (!line.empty()) std::memcpy(copy + 1, line.data(), line.size());
  return copy;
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
  Line copy = Allot(line);
  if (copy == nullptr) return InsertResult::Full;
  pending_.push_back(copy);
  if (!ascending_) seen_.insert(ViewOf(copy));
  return InsertResult::Inserted;
}

void EntryListBuilder::Finish() {
  if (pending_.empty()) return;
  if (!ascending_) std::sort(pending_.begin(), pending_.end(), LineLess);
  EntryList::Storage& s = *list_.storage_;
  const int total = s.count + static_cast<int>(pending_.size());
  const int capacity = std::max(s.capacity, CapacityFor(total));
  auto merged = std::make_unique<Line[]>(static_cast<std::size_t>(capacity));
  std::merge(s.lines.get(), s.lines.get() + s.count, pending_.begin(), pending_.end(), merged.get(),
             LineLess);
  s.lines = std::move(merged);
  s.count = total;
  s.capacity = capacity;
  for (auto& block : blocks_) s.blocks.push_back(std::move(block));
  blocks_.clear();
  blockSize_ = 0;
  blockUsed_ = 0;
  pending_.clear();
  seen_.clear();
  ascending_ = true;
}

}  // namespace mirexa
