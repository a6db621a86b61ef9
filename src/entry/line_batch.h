// A packed set of entry lines: the lines that one edit of a list takes out
// or puts in. It holds only those lines, never the rest of the list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mirexa {

class LineBatch {
 public:
  LineBatch() = default;
  LineBatch(std::initializer_list<std::string_view> lines);

  // Adds a copy of the line, cut to 255 bytes. Lines may come in any order
  // and more than once: the batch reads back in ascending CompareLines
  // order with each line once. Adding in ascending order costs nothing
  // more; any other order is sorted once, at the next read.
  void Add(std::string_view line);
  // Adds copies of lines (each cut to 255 bytes) that the caller knows to
  // ascend, each once, and to sort after every line the batch holds:
  // nothing is compared, so they are copied as fast as their bytes.
  void AddAscending(std::span<const std::string_view> lines);

  // The same for lines that come packed already, each its length byte
  // (at most 255) and its bytes: one copy of the block.
  void AddPackedAscending(std::string_view packed);

  // Adds a line that comes after every line in the batch (the lines of a
  // list, taken in list order), without comparing it.
  void AddInOrder(std::string_view line);

  // Room for `lines` more lines of `bytes` bytes together, taken at once.
  void Reserve(std::size_t lines, std::size_t bytes);

  int Count() const {
    Normalize();
    return static_cast<int>(offsets_.size());
  }
  bool Empty() const { return offsets_.empty(); }
  // The line at 0 <= index < Count(), in ascending order. Inline: the bulk
  // edits walk a batch line by line.
  std::string_view At(int index) const {
    Normalize();
    if (index < 0 || index >= static_cast<int>(offsets_.size())) return {};
    return Raw(offsets_[static_cast<std::size_t>(index)]);
  }
  // Binary search.
  bool Contains(std::string_view line) const;
  // The memory the batch holds, in bytes.
  std::size_t ByteSize() const;

  // The lines in ascending order.
  std::vector<std::string_view> Lines() const;
  // Appends every line in ascending order, each followed by `end`, to `out`
  // in one pass.
  void AppendLines(std::string& out, std::string_view end) const;

  friend bool operator==(const LineBatch& a, const LineBatch& b) { return a.Lines() == b.Lines(); }

 private:
  // A list takes a batch of lines that are all new to it as one block.
  friend class EntryList;

  // Sorts and drops repeats when lines came out of order.
  void Normalize() const {
    if (!ordered_) Sort();
  }
  void Sort() const;
  std::string_view Raw(std::size_t offset) const {
    const auto length = static_cast<unsigned char>(bytes_[offset]);
    return {bytes_.data() + offset + 1, length};
  }

  // Each line as its length byte and its bytes; offsets_ point at the
  // length bytes in ascending line order once normalized.
  mutable std::string bytes_;
  mutable std::vector<std::uint32_t> offsets_;
  mutable bool ordered_ = true;
};

}  // namespace mirexa
