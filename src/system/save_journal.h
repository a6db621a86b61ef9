// The journal of an in-place save: the old bytes of a file kept in the
// user's state folder while the file itself is overwritten, so that a save
// killed half way can be undone the next time the file is read or the
// program starts. The layout is described in doc/save-journal.md.
//
// One journal per file, named after a hash of the file's absolute path. The
// saving process holds an exclusive flock on the journal from before it is
// written until after it is removed; a journal that can be locked belongs to
// no save in progress. A journal is complete only when its size and its
// checksum agree: one whose own write never finished was written before the
// file was touched, so it is simply removed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "system/safe_save.h"

namespace mirexa {

// The decoded content of a journal.
struct JournalRecord {
  std::string target;  // the file's absolute path
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  // The bytes being written, known by their length and checksum: a file that
  // holds them finished its save.
  std::uint64_t newLength = 0;
  std::uint64_t newChecksum = 0;
  std::string oldBytes;
};

// The checksum of the journal (64-bit FNV-1a).
std::uint64_t JournalChecksum(std::string_view bytes);

// The journal's bytes for `record`.
std::string EncodeJournal(const JournalRecord& record);
// False for anything but a complete, undamaged journal.
bool DecodeJournal(std::string_view bytes, JournalRecord& record);

// The journal's path in `directory` for the absolute path `target`.
std::string JournalPathFor(const std::string& directory, const std::string& target);

// An in-place save's journal, open and locked while the save runs.
class SaveJournal {
 public:
  explicit SaveJournal(FileOps& ops) : ops_(ops) {}
  ~SaveJournal();
  SaveJournal(const SaveJournal&) = delete;
  SaveJournal& operator=(const SaveJournal&) = delete;

  // Writes and syncs the journal of `target` (device and inode of the file,
  // its whole content `oldBytes`, the `newBytes` about to replace them) and
  // its folder, creating the folder when needed. A complete journal left by an earlier save of the
  // same file stays as it is: it holds the file's last whole version. False with errno set when no
  // journal could be made; also when another save of the same file holds it.
  bool Begin(const std::string& directory, const std::string& target, std::uint64_t device,
             std::uint64_t inode, std::string_view oldBytes, std::string_view newBytes);
  // The file holds whole bytes on the disk again, new or old: removes the
  // journal. Without this call the journal stays for a later recovery.
  void Finish();
  // Begin kept an earlier save's journal: the bytes read from the file are
  // not a whole version, and a failed save must leave the journal to put
  // the last whole one back.
  bool KeptEarlier() const { return keptEarlier_; }

 private:
  FileOps& ops_;
  int fd_ = -1;
  std::string path_;
  std::string directory_;
  bool keptEarlier_ = false;
};

enum class RecoveryResult {
  Restored,  // the file holds the journal's old bytes again; journal removed
  Failed,    // the file could not be written; the journal stays for next time
};

struct Recovery {
  RecoveryResult result = RecoveryResult::Restored;
  std::string target;
  int error = 0;
};

// Puts an unfinished journal of the file that `path` names (links followed)
// back over that file. Nothing happens, and false is returned, when there is
// none, when a save in progress holds it, or when it is incomplete or
// belongs to a file that has since been removed or replaced (those two are
// removed). `directory` empty: no journals are kept, false.
bool RecoverJournalOf(const std::string& directory, const std::string& path, Recovery& recovery,
                      FileOps& ops = SystemFileOps());
// The same for every journal in `directory`, in the order of their names.
std::vector<Recovery> RecoverAllJournals(const std::string& directory,
                                         FileOps& ops = SystemFileOps());

}  // namespace mirexa
