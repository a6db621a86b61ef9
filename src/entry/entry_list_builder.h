// Bulk filling of an EntryList: collects the new distinct lines of a file
// and merges them into the list in one step, so that reading a shuffled
// file does not move half the list for every line.
//
// The list comes out exactly as if every line had been given to
// InsertUnique in the same order: the same lines, the same capacity, and
// at the limit the same first distinct lines kept.
#pragma once

#include <string_view>
#include <unordered_set>
#include <vector>

#include "entry/entry_list.h"

namespace mirexa {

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
  EntryList& list_;
  std::vector<unsigned char*> pending_;        // heap lines, in arrival order
  std::unordered_set<std::string_view> seen_;  // the pending lines, once out of order
  bool ascending_ = true;                      // pending_ strictly ascending so far
};

}  // namespace mirexa
