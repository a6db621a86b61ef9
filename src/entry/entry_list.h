// The sorted, duplicate-free list of entry lines that a document owns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace mirexa {

class LineBatch;

// The most lines a list holds.
inline constexpr int MaxEntryLines = 16380;
inline constexpr int InitialListCapacity = 100;
inline constexpr int ListCapacityGrowth = 50;
// What the user is told when a line does not fit any more.
inline constexpr std::string_view GlossaryFullMessage = "Glossary full: at most 16380 entries";

struct LocateResult {
  bool found = false;
  int index = 0;  // the equal line, or where the line would be inserted
};

enum class InsertResult { Inserted, AlreadyThere, Full };

class EntryList {
 public:
  EntryList();
  ~EntryList();
  EntryList(const EntryList&) = delete;
  EntryList& operator=(const EntryList&) = delete;

  int LineCount() const;
  // The line at 0 <= index < LineCount(); valid until the list changes.
  std::string_view LineAt(int index) const;
  // Binary search by CompareLines.
  LocateResult LocateLine(std::string_view line) const;
  // Puts a copy of the line (cut to 255 bytes) in its sorted place; refuses
  // a line that is already there, and any new line once the list holds
  // MaxEntryLines.
  InsertResult InsertUnique(std::string_view line);
  // Puts a copy of the line at `index` when that is its sorted place and it
  // is not there yet (AlreadyThere otherwise, nothing changed): what an
  // edit step uses when it knows where its line goes.
  InsertResult InsertAt(int index, std::string_view line);
  // Removes the line at 0 <= index < LineCount().
  void RemoveAt(int index);
  // Calls `action` with every line, from index 0 up.
  void ForEachLine(const std::function<void(std::string_view)>& action) const;
  // Appends every line, from index 0 up, each followed by `end`, to `out`
  // in one pass (what building a whole file costs no more than copying its
  // bytes).
  void AppendLines(std::string& out, std::string_view end) const;
  // Room for lines before the list grows: 100 at first, then steps of 50.
  int Capacity() const;
  // The bytes taken for the lines themselves (the blocks they are packed
  // in), not counting the array of references.
  std::size_t BytesHeld() const;

  // Bulk changes for the edit steps; each costs one walk down the list for
  // a large batch and a binary search a line for a small one.
  // How many lines of the batch the list holds.
  int CountPresent(const LineBatch& batch) const;
  // Takes out every line of the batch that the list holds; returns how many.
  int RemoveLines(const LineBatch& batch);
  // Puts in every line of the batch that the list does not hold; returns
  // how many. When they would not all fit within MaxEntryLines nothing
  // changes and the result is -1 (so it is when memory runs out while a
  // large batch is copied; a small one keeps the lines that got in).
  int InsertLines(const LineBatch& batch);

 private:
  friend class EntryListBuilder;
  // Puts the line (cut already) at `index`, its sorted place.
  InsertResult PutAt(int index, std::string_view line);
  struct Storage;
  std::unique_ptr<Storage> storage_;
};

}  // namespace mirexa
