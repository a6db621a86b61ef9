// Saving a whole file so that a failure never leaves a half-written file.
//
// The bytes go to a new temporary file in the target's directory (exclusive
// create, the target's permission bits), are written in full, flushed and
// synced, and the temporary file is renamed over the target; then the
// directory is synced. A symbolic link is followed to its target. Any failure
// removes the temporary file and leaves the old file byte for byte as it was.
// The temporary file gets the old file's owner, group and permission bits.
// Where the directory refuses a temporary file or the rename (EPERM, EACCES,
// EXDEV, EBUSY), or the owner cannot be given to the temporary file, but the
// file itself is writable, the file is rewritten in place: the space is
// reserved, the old bytes go to a journal in the user's state folder (see
// save_journal.h) that is synced before the file is touched, and the journal
// is removed once the new bytes are on the disk. Without a journal there is
// no in-place write.
//
// Every system call goes through FileOps, so that tests can make any one of
// them fail.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file_ops.h"

struct stat;

namespace mirexa {

// The reason given for a name that is a FIFO, socket or device.
inline constexpr std::string_view NotRegularFileReason = "Not a regular file";

enum class SaveStatus {
  Saved,         // the bytes are on the disk under the name
  CannotCreate,  // nothing could be created for writing; nothing changed
  WriteFailed,   // writing, syncing, closing or renaming failed; nothing changed
};

struct SaveResult {
  SaveStatus status = SaveStatus::Saved;
  int error = 0;  // errno of the failing call
  // Why, where the system's reason would not say it: a name that is no
  // regular file, or why the journal folder was refused ("Journal folder
  // PATH refused: ..."). Empty otherwise.
  std::string detail = {};
  bool ok() const { return status == SaveStatus::Saved; }
  // The reason to show the user: the detail, else the system's text for
  // the error; empty when there is neither.
  std::string Reason() const;
};

// Saves `bytes` as the whole content of `path` (a symbolic link is followed;
// a name that is a directory or a device is refused as CannotCreate). A
// file with more than one name (hard links) is always written in place, so
// that every name sees the save. An in-place write keeps its journal in
// `journalDirectory`; an empty one, or one that is refused (see
// JournalFolder), means that no journal can be kept, and an in-place write
// is refused as CannotCreate.
SaveResult SaveFileAtomically(const std::string& path, std::string_view bytes, FileOps& ops,
                              const std::string& journalDirectory);
// The same with the journal folder of the names in force (StateDirectory).
SaveResult SaveFileAtomically(const std::string& path, std::string_view bytes, FileOps& ops);

// The file that a save of `path` writes: symbolic links followed, made
// absolute against the working directory. Empty when the links cannot be
// followed.
std::string SaveTarget(const std::string& path, FileOps& ops);

// What tells one version of a file from another: device, inode, size,
// modification time and ctime to the nanosecond. The ctime is the one that
// no ordinary program can set: a change whose modification time was put
// back (cp -p, touch -r, rsync) still shows in it. A missing file has
// exists false.
struct FileIdentity {
  bool exists = false;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t mtimeSeconds = 0;
  std::int64_t mtimeNanoseconds = 0;
  std::int64_t ctimeSeconds = 0;
  std::int64_t ctimeNanoseconds = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The identity of the file that `path` names (links followed); a path that
// cannot be examined counts as missing.
FileIdentity IdentityOf(const std::string& path, FileOps& ops);

// Whether the process with id `pid` that started at `started` (what
// FileOps::ProcessStartTime said of it then; 0 when that is not known)
// still runs. A process with that id that started at another time is a
// later one that got the id once the first had ended; one whose start
// cannot be told counts as that process.
bool ProcessStillRuns(int pid, std::uint64_t started, FileOps& ops);

// Removes from `directory` the temporary files of saves whose process was
// killed before it could, at once. Each directory is read once a run: later
// calls return at once, and a directory waiting for its scan (see
// ScheduleLeftoverScan) is scanned now and no longer waits. A file whose
// name carries this process's id, or the id of a process that runs, is never
// touched: it belongs to a save that may still be writing it. Best effort:
// failures are ignored.
void RemoveSaveLeftovers(const std::string& directory, FileOps& ops);

// Notes `directory` for its once-a-run scan without reading it: what every
// successful save does, so that a save into a folder of many files costs no
// more than its own writes. Nothing happens for a directory that was noted
// or scanned before in this run.
void ScheduleLeftoverScan(const std::string& directory);

// Runs the scans that ScheduleLeftoverScan noted, each as RemoveSaveLeftovers
// does, through `ops`: what the program does when it is idle and before it
// ends. True when there was at least one.
bool RunPendingLeftoverScans(FileOps& ops);

// Whether a directory waits for its scan.
bool LeftoverScansPending();

// Forgets which directories were noted or scanned in this run, so that the
// next save into each counts as the first again (for benchmarks and tests).
void ForgetLeftoverScans();

}  // namespace mirexa
