// Bulk filling of an EntryList: collects the new distinct lines of a file
// and merges them into the list in one step, so that reading a shuffled
// file does not move half the list for every line.
//
// The list comes out exactly as if every line had been given to
// InsertUnique in the same order: the same lines, the same capacity, and
// at the limit the same first distinct lines kept.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "entry/entry_list.h"

namespace mirexa {

class LineBatch;

// The blocks that an entry list's lines are packed into, each line its
// length byte and its bytes. Lines are only ever added; the arena frees its
// blocks when it goes.
class LineArena {
 public:
  // Where the arena stands, to give back what was added after it.
  struct Mark {
    std::size_t blocks = 0;
    std::size_t used = 0;
  };

  // A counted copy of `line` (at most 255 bytes), or null when memory ran
  // out. `sizeHint`, when not 0, is how many bytes are about to come, so a
  // new block is sized for them (within the usual bounds).
  unsigned char* Allot(std::string_view line, std::size_t sizeHint = 0);
  // A block of its own holding a copy of `packed`, lines that come packed
  // already (each its length byte and its bytes), or null when memory ran
  // out. The lines are at the same offsets in the copy.
  unsigned char* AllotPacked(std::string_view packed);
  // A block of its own of `size` bytes (at least 1) for the caller to fill
  // with packed lines, or null when memory ran out.
  unsigned char* AllotBlock(std::size_t size);
  Mark Position() const;
  // Drops every line added since `mark`; lines from before stay where they are.
  void RollBack(Mark mark);
  // The bytes of all blocks, used or not.
  std::size_t BytesHeld() const;

  // The first block is small, so that a glossary of a few lines pins little;
  // later ones double up to the largest size.
  static constexpr std::size_t FirstBlockSize = 512;
  static constexpr std::size_t LargestBlockSize = 64 * 1024;

 private:
  struct Block {
    std::unique_ptr<unsigned char[]> bytes;
    std::size_t size = 0;
  };
  std::vector<Block> blocks_;
  std::size_t used_ = 0;  // of the last block
};

// The list must not change otherwise while a builder collects lines for it.
class EntryListBuilder {
 public:
  // `expectedBytes`, when known (the size of the file being read), sizes the
  // room taken for the lines.
  explicit EntryListBuilder(EntryList& list, std::size_t expectedBytes = 0);
  // Drops what was collected and not merged by Finish.
  ~EntryListBuilder();
  EntryListBuilder(const EntryListBuilder&) = delete;
  EntryListBuilder& operator=(const EntryListBuilder&) = delete;

  // Collects a copy of the line (cut to 255 bytes). AlreadyThere when the
  // list or an earlier collected line holds it; Full when the list and the
  // collected lines together hold MaxEntryLines (or no memory is left).
  InsertResult Add(std::string_view line);
  // Merges the collected lines into the list; the builder is empty after.
  // `added`, when given, receives a copy of every line merged in.
  void Finish(LineBatch* added = nullptr);

 private:
  EntryList& list_;
  std::size_t expectedBytes_;
  // The collected lines go straight into the list's arena; an unfinished
  // builder gives back what it took since this mark.
  LineArena::Mark start_;
  std::size_t pendingBytes_ = 0;
  std::vector<unsigned char*> pending_;        // lines in the arena, in arrival order
  std::unordered_set<std::string_view> seen_;  // the pending lines, once out of order
  bool ascending_ = true;                      // pending_ strictly ascending so far
};

}  // namespace mirexa
