// Atomic whole-file saving; every system call goes through FileOps.
#include "system/safe_save.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <vector>

#include "system/program_names.h"
#include "system/save_io.h"
#include "system/save_journal.h"

namespace mirexa {

namespace save_io {

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool WriteAll(int fd, std::string_view bytes, FileOps& ops) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const unsigned long chunk = static_cast<unsigned long>(std::min<std::size_t>(left, 1u << 30));
    const long n = ops.Write(fd, p, chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      errno = ENOSPC;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

bool ReadAll(int fd, std::string& bytes, FileOps& ops) {
  char buffer[65536];
  for (;;) {
    const long n = ops.Read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return true;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
}

// A file system that cannot sync a directory
// (EINVAL) has nothing more to do; one that will not let us open the
// directory for reading leaves the rename as durable as it gets.
bool SyncDirectory(const std::string& directory, FileOps& ops) {
  const int fd = ops.Open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) return errno == EACCES || errno == EPERM;
  const bool synced = ops.Fsync(fd) == 0 || errno == EINVAL;
  const int error = errno;
  ops.Close(fd);
  errno = error;
  return synced;
}

}  // namespace save_io

namespace {

using save_io::DirectoryOf;
using save_io::ReadAll;
using save_io::SyncDirectory;
using save_io::WriteAll;

constexpr int MaxLinkHops = 40;
constexpr int MaxTempAttempts = 100;

SaveResult Failed(SaveStatus status, int error, std::string detail = {}) {
  return {status, error, std::move(detail)};
}

// The file that `path` names after following symbolic links; a missing
// file or a path that is no link is its own target.
bool FollowLinks(const std::string& path, FileOps& ops, std::string& target) {
  target = path;
  for (int hop = 0; hop < MaxLinkHops; ++hop) {
    char buffer[PATH_MAX];
    const long n = ops.Readlink(target.c_str(), buffer, sizeof buffer);
    if (n < 0) return true;
    if (n >= static_cast<long>(sizeof buffer)) {
      errno = ENAMETOOLONG;
      return false;
    }
    std::string link(buffer, static_cast<std::size_t>(n));
    if (link.empty()) {
      errno = ENOENT;
      return false;
    }
    if (link.front() == '/' || target.find('/') == std::string::npos) {
      target = link;
    } else {
      target = DirectoryOf(target) + "/" + link;
    }
  }
  errno = ELOOP;
  return false;
}

std::string TempName(const std::string& directory, int attempt, FileOps& ops) {
  static std::atomic<unsigned> counter{0};
  const auto ticks = static_cast<unsigned long long>(ops.SteadyNanoseconds());
  char name[96];
  std::snprintf(name, sizeof name, ".mirexa-save-%d-%u-%llx.tmp", ops.ThisProcess(),
                counter.fetch_add(1) + static_cast<unsigned>(attempt),
                (ticks * 0x9E3779B97F4A7C15ull) >> 40);
  return directory + "/" + name;
}

// Which directories this run has scanned for the temporary files of killed
// saves, or noted for a scan: reading a large directory after every save
// would cost more than the save itself, so each is read once a run, and off
// the save's own path.
struct LeftoverScans {
  std::mutex guard;
  std::set<std::string> claimed;  // noted or scanned in this run
  std::set<std::string> pending;  // noted, not scanned yet
};

LeftoverScans& Scans() {
  static LeftoverScans scans;
  return scans;
}

// Removes the temporary files that saves of processes which no longer
// exist left in `directory` (a save killed between creating its temporary
// file and renaming it cannot clean up after itself). The name carries the
// id of the process that writes it: a file of this process, or of one that
// runs, may still be written and is never touched, however long after the
// save that noted the directory the scan runs. Best effort: nothing here
// can fail a save.
void ScanForLeftovers(const std::string& directory, FileOps& ops) {
  std::vector<std::string> names;
  if (!ops.ListDirectory(directory.c_str(), names)) return;
  const int self = ops.ThisProcess();
  for (const std::string& name : names) {
    if (name.rfind(".mirexa-save-", 0) != 0) continue;
    int pid = 0;
    int consumed = 0;
    if (std::sscanf(name.c_str(), ".mirexa-save-%d-%*u-%*x.tmp%n", &pid, &consumed) < 1) continue;
    if (consumed == 0 || static_cast<std::size_t>(consumed) != name.size()) continue;
    if (pid <= 0 || pid == self) continue;
    // The name carries no start time: a later process with the same id
    // keeps the file until that one ends too, which costs nothing.
    if (ProcessStillRuns(pid, 0, ops)) continue;
    ops.Unlink((directory + "/" + name).c_str());
  }
}

// Puts `old` back as the whole content of the open file; false when that
// failed too (the journal then stays, for the next start to try again).
bool RestoreInPlace(int fd, const std::string& old, FileOps& ops) {
  return ops.Lseek(fd, 0, SEEK_SET) == 0 && WriteAll(fd, old, ops) &&
         ops.Ftruncate(fd, static_cast<long>(old.size())) == 0 && ops.Fdatasync(fd) == 0;
}

// Errors of a rename or of giving the temporary file its owner that mean
// "not allowed here" rather than a failing disk: the file is then written
// in place.
bool RefusedHere(int error) {
  return error == EPERM || error == EACCES || error == EXDEV || error == EBUSY || error == EINVAL;
}

// Rewrites the existing file in place: its old bytes go to a journal first
// (synced with its folder before the file is touched), then the space is
// reserved and the new bytes written and synced, the journal sealed with
// the file's ctime, and removed.
// Any failure puts the old bytes back. `fallbackError` is what made the
// rename path impossible, reported when the file cannot be opened either.
SaveResult SaveInPlace(const std::string& target, std::string_view bytes, int fallbackError,
                       FileOps& ops, const std::string& journalDirectory) {
  if (journalDirectory.empty()) return Failed(SaveStatus::CannotCreate, fallbackError);
  const int fd = ops.Open(target.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0);
  if (fd < 0) return Failed(SaveStatus::CannotCreate, fallbackError);
  struct ::stat info {};
  std::string old;
  if (ops.Fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || !ReadAll(fd, old, ops)) {
    const int error = errno;
    ops.Close(fd);
    return Failed(SaveStatus::WriteFailed, error);
  }
  SaveJournal journal(ops);
  if (!journal.Begin(journalDirectory, target, static_cast<std::uint64_t>(info.st_dev),
                     static_cast<std::uint64_t>(info.st_ino), old, bytes)) {
    const int error = errno;
    ops.Close(fd);
    return Failed(SaveStatus::CannotCreate, error, journal.FolderProblem());
  }
  if (bytes.size() > old.size() && ops.Fallocate(fd, 0, static_cast<long>(bytes.size())) != 0) {
    const int error = errno;
    if (error != EOPNOTSUPP && error != ENOSYS) {
      // A failed reservation may still have grown the file.
      if (ops.Ftruncate(fd, static_cast<long>(old.size())) == 0 && !journal.KeptEarlier())
        journal.Finish();
      ops.Close(fd);
      return Failed(SaveStatus::WriteFailed, error);
    }
  }
  const bool written = ops.Lseek(fd, 0, SEEK_SET) == 0 && WriteAll(fd, bytes, ops) &&
                       ops.Ftruncate(fd, static_cast<long>(bytes.size())) == 0 &&
                       ops.Fdatasync(fd) == 0;
  if (!written) {
    const int error = errno;
    // Over a file that an earlier save left cut, the journal stays: it holds
    // the last whole version, which recovery puts back.
    if (RestoreInPlace(fd, old, ops) && !journal.KeptEarlier()) journal.Finish();
    ops.Close(fd);
    return Failed(SaveStatus::WriteFailed, error);
  }
  // The ctime that the new bytes left: the seal tells a later recovery that
  // the save had finished, and what the file looked like then.
  struct ::stat after {};
  const bool stated = ops.Fstat(fd, &after) == 0;
  if (ops.Close(fd) != 0 && errno != EINTR) {
    const int error = errno;
    const int again = ops.Open(target.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0);
    if (again >= 0) {
      const bool restored = RestoreInPlace(again, old, ops);
      if (ops.Close(again) == 0 && restored && !journal.KeptEarlier()) journal.Finish();
    }
    return Failed(SaveStatus::WriteFailed, error);
  }
  if (stated) journal.Seal(after.st_ctim.tv_sec, after.st_ctim.tv_nsec);
  journal.Finish();
  return {};
}

bool Absolute(std::string& path, FileOps& ops) {
  if (!path.empty() && path.front() == '/') return true;
  const std::string cwd = ops.WorkingDirectory();
  if (cwd.empty()) return false;
  path = cwd + "/" + path;
  return true;
}

}  // namespace

bool ProcessStillRuns(int pid, std::uint64_t started, FileOps& ops) {
  if (pid <= 0 || !ops.ProcessRuns(pid)) return false;
  if (started == 0) return true;
  const std::uint64_t now = ops.ProcessStartTime(pid);
  return now == 0 || now == started;
}

void RemoveSaveLeftovers(const std::string& directory, FileOps& ops) {
  {
    LeftoverScans& scans = Scans();
    const std::lock_guard<std::mutex> lock(scans.guard);
    if (!scans.claimed.insert(directory).second && scans.pending.erase(directory) == 0) return;
  }
  ScanForLeftovers(directory, ops);
}

void ScheduleLeftoverScan(const std::string& directory) {
  LeftoverScans& scans = Scans();
  const std::lock_guard<std::mutex> lock(scans.guard);
  if (scans.claimed.insert(directory).second) scans.pending.insert(directory);
}

bool RunPendingLeftoverScans(FileOps& ops) {
  std::set<std::string> due;
  {
    LeftoverScans& scans = Scans();
    const std::lock_guard<std::mutex> lock(scans.guard);
    due.swap(scans.pending);
  }
  for (const std::string& directory : due) ScanForLeftovers(directory, ops);
  return !due.empty();
}

bool LeftoverScansPending() {
  LeftoverScans& scans = Scans();
  const std::lock_guard<std::mutex> lock(scans.guard);
  return !scans.pending.empty();
}

void ForgetLeftoverScans() {
  LeftoverScans& scans = Scans();
  const std::lock_guard<std::mutex> lock(scans.guard);
  scans.claimed.clear();
  scans.pending.clear();
}

std::string SaveTarget(const std::string& path, FileOps& ops) {
  std::string target;
  if (path.empty() || path.find('\0') != std::string::npos || !FollowLinks(path, ops, target) ||
      !Absolute(target, ops))
    return {};
  return target;
}

FileIdentity IdentityOf(const std::string& path, FileOps& ops) {
  FileIdentity identity;
  struct ::stat info {};
  if (path.empty() || path.find('\0') != std::string::npos || ops.Stat(path.c_str(), &info) != 0)
    return identity;
  identity.exists = true;
  identity.device = static_cast<std::uint64_t>(info.st_dev);
  identity.inode = static_cast<std::uint64_t>(info.st_ino);
  identity.size = static_cast<std::int64_t>(info.st_size);
  identity.mtimeSeconds = static_cast<std::int64_t>(info.st_mtim.tv_sec);
  identity.mtimeNanoseconds = static_cast<std::int64_t>(info.st_mtim.tv_nsec);
  identity.ctimeSeconds = static_cast<std::int64_t>(info.st_ctim.tv_sec);
  identity.ctimeNanoseconds = static_cast<std::int64_t>(info.st_ctim.tv_nsec);
  return identity;
}

std::string SaveResult::Reason() const {
  if (!detail.empty()) return detail;
  return error != 0 ? std::strerror(error) : std::string();
}

SaveResult SaveFileAtomically(const std::string& path, std::string_view bytes, FileOps& ops) {
  return SaveFileAtomically(path, bytes, ops, Names().StateDirectory);
}

SaveResult SaveFileAtomically(const std::string& path, std::string_view bytes, FileOps& ops,
                              const std::string& journalDirectory) {
  if (path.empty() || path.find('\0') != std::string::npos || path.back() == '/') {
    return Failed(SaveStatus::CannotCreate, path.empty() ? ENOENT : EINVAL);
  }
  std::string target;
  if (!FollowLinks(path, ops, target) || !Absolute(target, ops))
    return Failed(SaveStatus::CannotCreate, errno);

  struct ::stat info {};
  bool exists = false;
  if (ops.Stat(target.c_str(), &info) == 0) {
    // Renaming over a directory, a device or a FIFO would not save a file.
    if (S_ISDIR(info.st_mode)) return Failed(SaveStatus::CannotCreate, EISDIR);
    if (!S_ISREG(info.st_mode))
      return {SaveStatus::CannotCreate, 0, std::string(NotRegularFileReason)};
    exists = true;
    // A file that may not be written stays as it is, even where the
    // directory would allow replacing it.
    const int probe = ops.Open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK, 0);
    if (probe < 0) return Failed(SaveStatus::CannotCreate, errno);
    ops.Close(probe);
    // A rename would give only this name the new bytes and leave the
    // file's other names with the old ones.
    if (info.st_nlink > 1) return SaveInPlace(target, bytes, EMLINK, ops, journalDirectory);
  } else if (errno != ENOENT) {
    return Failed(SaveStatus::CannotCreate, errno);
  }

  const std::string directory = DirectoryOf(target);
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < MaxTempAttempts && fd < 0; ++attempt) {
    temp = TempName(directory, attempt, ops);
    fd = ops.Open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, exists ? 0600 : 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    const int error = errno;
    if (exists) return SaveInPlace(target, bytes, error, ops, journalDirectory);
    return Failed(SaveStatus::CannotCreate, error);
  }

  auto abandon = [&](bool open) {
    const int error = errno;
    if (open) ops.Close(fd);
    ops.Unlink(temp.c_str());
    return Failed(SaveStatus::WriteFailed, error);
  };
  // The replacement is the same file to its owner and group: where it
  // cannot be given them, the file itself is rewritten instead. The owner
  // goes first, as a change of owner clears the set-id bits.
  if (exists &&
      ops.Fchown(fd, static_cast<unsigned>(info.st_uid), static_cast<unsigned>(info.st_gid)) != 0) {
    const int error = errno;
    if (!RefusedHere(error)) return abandon(true);
    ops.Close(fd);
    ops.Unlink(temp.c_str());
    return SaveInPlace(target, bytes, error, ops, journalDirectory);
  }
  if (exists && ops.Fchmod(fd, static_cast<unsigned>(info.st_mode & 07777)) != 0) {
    return abandon(true);
  }
  if (!WriteAll(fd, bytes, ops) || ops.Fdatasync(fd) != 0) return abandon(true);
  if (ops.Close(fd) != 0 && errno != EINTR) return abandon(false);
  if (ops.Rename(temp.c_str(), target.c_str()) != 0) {
    const int error = errno;
    if (!exists || !RefusedHere(error) || error == EINVAL) return abandon(false);
    // A sticky folder lets a user write another user's file but not
    // replace it; a mount point or a busy file cannot be replaced either.
    ops.Unlink(temp.c_str());
    return SaveInPlace(target, bytes, error, ops, journalDirectory);
  }
  // The new file is in place; a failing directory sync only means that it
  // is not known to survive a crash, which the caller is told.
  if (!SyncDirectory(directory, ops)) return Failed(SaveStatus::WriteFailed, errno);
  ScheduleLeftoverScan(directory);
  return {};
}

}  // namespace mirexa
