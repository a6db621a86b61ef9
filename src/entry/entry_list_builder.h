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

// A block of packed lines and its size in bytes.
using LineBlock = std::pair<std::unique_ptr<unsigned char[]>, std::size_t>;

class EntryListBuilder {
 public:
  explicit EntryListBuilder(EntryList& list);
  // Drops what was collected and not merged by Finish.
  ~EntryListBuilder();
  EntryListBuilder(const EntryListBuilder&) = delete;
  EntryListBuilder& operator=(const EntryListBuilder&) = delete;

  // Collects a copy of the line (cut to 255 bytes). AlreadyThere when the
  // list or an earlier collected line holds it; Full when the list and the
  // collected lines together hold MaxEntryLines (or no memory is left).
  InsertResult Add(std::string_view line);
  // Merges the collected lines into the list; the builder is empty after.
  void Finish();

 private:
  // Room for a counted copy of `line` in the current block, or null.
  unsigned char* Allot(std::string_view line);

  EntryList& list_;
  // The collected lines live packed in a few large blocks rather than in a
  // heap block each; Finish hands the blocks over to the list.
  std::vector<LineBlock> blocks_;
  std::size_t blockSize_ = 0;
  std::size_t blockUsed_ = 0;
  std::vector<unsigned char*> pending_;        // lines in blocks_, in arrival order
  std::unordered_set<std::string_view> seen_;  // the pending lines, once out of order
  bool ascending_ = true;                      // pending_ strictly ascending so far
};

}  // namespace mirexa
