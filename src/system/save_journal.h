// The journal of an in-place save: the old bytes of a file kept in the
// user's state folder while the file itself is overwritten, so that a save
// killed half way can be undone the next time the file is read or the
// program starts. The layout and the rules are described in
// doc/save-journal.md.
//
// The journal folder is used only when it is a real folder (no symbolic
// link), owned by this user and closed to writing by group and others; it
// is opened once and every journal is reached through that descriptor. A
// journal is created new (O_EXCL, mode 0600) and read only when it is a
// regular file of this user's with no group or other bits, no larger than
// its header says and named after the path inside it. Anything else in the
// folder is left alone.
//
// One journal per file, named after a hash of the file's absolute path. The
// saving process holds an exclusive flock on the journal from before it is
// written until after it is removed; a journal that can be locked belongs to
// no save in progress. The journal holds the old and the new bytes; once
// the new ones are synced, a seal with the file's ctime is appended and
// synced. Recovery puts the old bytes back only over a file that the
// interrupted save itself left (a cut of the new bytes over the old ones);
// a file changed in any other way is left as it is and the user is asked.
#pragma once

#include <cstdint>
#include <functional>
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
  std::string oldBytes;
  std::string newBytes;  // empty in an older journal, which knows only their length and checksum
  std::uint64_t newLength = 0;
  std::uint64_t newChecksum = 0;
  // An older journal (MXJOURN1): the new bytes themselves are not in it.
  bool older = false;
  // The seal: the new bytes were synced, and the file then showed this ctime.
  bool sealed = false;
  std::int64_t ctimeSeconds = 0;
  std::int64_t ctimeNanoseconds = 0;
};

// The checksum of the journal (64-bit FNV-1a).
std::uint64_t JournalChecksum(std::string_view bytes);

// The journal's bytes for `record` (old and new bytes, no seal).
std::string EncodeJournal(const JournalRecord& record);
// The seal that follows `journal` (EncodeJournal's bytes) once the new bytes
// are synced and the file shows that ctime.
std::string EncodeSeal(std::string_view journal, std::int64_t ctimeSeconds,
                       std::int64_t ctimeNanoseconds);
// False for anything but a complete, undamaged journal, with or without its
// seal (a torn or damaged seal counts as none); older journals too.
bool DecodeJournal(std::string_view bytes, JournalRecord& record);

// The journal's name for the absolute path `target`: 16 hex digits and ".journal".
std::string JournalNameFor(const std::string& target);
// The journal's path in `directory` for the absolute path `target`.
std::string JournalPathFor(const std::string& directory, const std::string& target);

// What the content `now` of a journal's file says about the save that left
// the journal. `sameFile`: the file has the journal's device and inode.
enum class FileVerdict {
  Whole,    // the old or the new bytes: nothing to put back
  Cut,      // what the save itself leaves when stopped while writing: put the old bytes back
  Changed,  // anything else: changed since, re-created, another file
};
FileVerdict JudgeFile(const JournalRecord& record, bool sameFile, std::string_view now);

// The journal folder, open and checked.
class JournalFolder {
 public:
  explicit JournalFolder(FileOps& ops) : ops_(ops) {}
  ~JournalFolder();
  JournalFolder(const JournalFolder&) = delete;
  JournalFolder& operator=(const JournalFolder&) = delete;

  // Opens `directory` as the journal folder: a real folder, owned by this
  // user, that group and others may not write. With `create` a missing one
  // is made, mode 0700, with the missing folders above it. False with errno
  // set when there is none or it is refused; Problem() then tells why,
  // except for a missing folder that was not to be made. `label` names the
  // folder in Problem() (the program's other folders of the same kind).
  bool Open(const std::string& directory, bool create, std::string_view label = "Journal folder");
  int Descriptor() const { return fd_; }
  const std::string& Path() const { return path_; }
  // "Journal folder PATH refused: REASON" (the label given to Open), for
  // the user; empty when none.
  const std::string& Problem() const { return problem_; }
  // Makes the folder's entries durable.
  bool Sync();

 private:
  bool Refuse(int error, const std::string& reason);

  FileOps& ops_;
  int fd_ = -1;
  std::string path_;
  std::string label_;
  std::string problem_;
};

// An in-place save's journal, open and locked while the save runs.
class SaveJournal {
 public:
  explicit SaveJournal(FileOps& ops) : ops_(ops), folder_(ops) {}
  ~SaveJournal();
  SaveJournal(const SaveJournal&) = delete;
  SaveJournal& operator=(const SaveJournal&) = delete;

  // Creates, writes and syncs the journal of `target` (device and inode of
  // the file, its whole content `oldBytes`, the `newBytes` about to replace
  // them) and syncs its folder, which is made when missing. A complete
  // journal left by an earlier save of the same file over which that save
  // left a cut stays as it is: it holds the file's last whole version. A
  // journal that the old or new bytes show to be done with is replaced. False
  // with errno set when no journal could be made: the folder is refused
  // (FolderProblem says why), another save of the same file holds the
  // journal, or a journal there may not be replaced (one that waits for the
  // user's answer, or that is not this user's).
  bool Begin(const std::string& directory, const std::string& target, std::uint64_t device,
             std::uint64_t inode, std::string_view oldBytes, std::string_view newBytes);
  // The new bytes are synced and the file shows this ctime: the seal is
  // appended and synced. Best effort; a journal without it is judged by the
  // file's content.
  void Seal(std::int64_t ctimeSeconds, std::int64_t ctimeNanoseconds);
  // The file holds whole bytes on the disk again, new or old: removes the
  // journal. Without this call the journal stays for a later recovery.
  void Finish();
  // Begin kept an earlier save's journal: the bytes read from the file are
  // not a whole version, and a failed save must leave the journal to put
  // the last whole one back.
  bool KeptEarlier() const { return keptEarlier_; }
  // Why the journal folder was refused, for the user; empty when it was not.
  const std::string& FolderProblem() const { return folder_.Problem(); }

 private:
  void Close();

  FileOps& ops_;
  JournalFolder folder_;
  int fd_ = -1;
  std::string name_;
  std::string written_;  // the journal's bytes, which the seal follows
  bool keptEarlier_ = false;
};

enum class RecoveryResult {
  Restored,  // the file holds the journal's old bytes again; journal removed
  Failed,    // the file could not be written or read; the journal stays for next time
  Kept,      // the file changed since and stays as it is; the old bytes are in `keptAs`
  Waiting,   // the file changed since; nobody was asked, or the old bytes could not be
             // kept: the journal stays
};

struct Recovery {
  RecoveryResult result = RecoveryResult::Restored;
  std::string target;
  int error = 0;
  bool asked = false;  // the user answered the question
  std::string keptAs;  // Kept: the file in the journal folder that holds the old bytes
};

// Asked when a journal's file changed since its interrupted save (the
// file's absolute path): true puts the content from before the save back.
using PutBackQuestion = std::function<bool(const std::string& target)>;

// Recovers the journal of the file that `path` names (links followed).
// Nothing happens, and false is returned, when there is none, when a save
// in progress holds it, when the folder or the journal fails its checks,
// or when the journal is incomplete, or belongs to a file that is gone, or
// the file holds the old or the new bytes (those journals are removed).
// A file that the save left cut gets its old bytes back. A file that
// changed otherwise stays as it is and `ask` is asked once: yes puts the old
// bytes back; no keeps them as a file of their own in the journal folder
// (see doc/save-journal.md) and removes the journal; without `ask` the
// journal stays. `directory` empty: no journals are kept, false.
bool RecoverJournalOf(const std::string& directory, const std::string& path, Recovery& recovery,
                      FileOps& ops, const PutBackQuestion& ask = {});
// The same for every journal in `directory`, in the order of their names.
std::vector<Recovery> RecoverAllJournals(const std::string& directory, FileOps& ops,
                                         const PutBackQuestion& ask = {});

}  // namespace mirexa
