// The journal of in-place saves: the folder's checks, writing and sealing a
// journal, and judging an unfinished one against its file. The layout and
// the rules are described in doc/save-journal.md.
#include "system/save_journal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "system/save_io.h"

namespace mirexa {

namespace {

using save_io::GetLe;
using save_io::PutU32;
using save_io::PutU64;
using save_io::SyncDirectory;
using save_io::WriteAll;

constexpr char Magic[8] = {'M', 'X', 'J', 'O', 'U', 'R', 'N', '2'};
constexpr char OlderMagic[8] = {'M', 'X', 'J', 'O', 'U', 'R', 'N', '1'};
constexpr char SealMagic[8] = {'M', 'X', 'S', 'E', 'A', 'L', 'E', 'D'};
constexpr std::size_t HeaderSize = 48;
constexpr std::size_t OlderHeaderSize = 56;
constexpr std::size_t ChecksumSize = 8;
constexpr std::size_t SealSize = 32;
// A path longer than the system allows, or contents beyond 2^48 bytes, mark
// a damaged header: such a journal is no journal of ours.
constexpr std::uint64_t MaxPathLength = 4096;
constexpr std::uint64_t MaxContentLength = std::uint64_t{1} << 48;
constexpr std::string_view Suffix = ".journal";
constexpr std::size_t HashDigits = 16;
constexpr int MaxLockAttempts = 8;
constexpr int MaxKeptNumbers = 1000;
constexpr std::size_t MaxKeptNameTail = 200;

std::string Hex(std::uint64_t value) {
  static constexpr char Digits[] = "0123456789abcdef";
  std::string text(HashDigits, '0');
  for (std::size_t i = 0; i < HashDigits; ++i)
    text[HashDigits - 1 - i] = Digits[(value >> (4 * i)) & 0xF];
  return text;
}

bool IsJournalName(std::string_view name) {
  if (name.size() != HashDigits + Suffix.size() || !name.ends_with(Suffix)) return false;
  return std::all_of(name.begin(), name.begin() + HashDigits,
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Creates `directory` and the folders above it that are missing (mode
// 0700, as the state folder is the user's own).
bool MakeDirectories(const std::string& directory, FileOps& ops) {
  struct ::stat info {};
  if (ops.Stat(directory.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return true;
    errno = ENOTDIR;
    return false;
  }
  if (errno != ENOENT) return false;
  const std::string parent = save_io::DirectoryOf(directory);
  if (parent != directory && !MakeDirectories(parent, ops)) return false;
  if (ops.Mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST) return false;
  // The new folder's own entry must survive a crash as well.
  return SyncDirectory(parent, ops);
}

std::string WithoutTrailingSlash(std::string directory) {
  while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
  return directory;
}

void CloseKeepingErrno(int fd, FileOps& ops) {
  const int error = errno;
  ops.Close(fd);
  errno = error;
}

// Opens and locks the journal `name` of the folder; -1 when it is missing,
// held by a save in progress (EWOULDBLOCK), or no regular file (EINVAL).
// A journal removed by the save that held it while we waited is opened again.
int OpenLocked(const JournalFolder& folder, const std::string& name, int flags, struct ::stat& info,
               FileOps& ops) {
  for (int attempt = 0; attempt < MaxLockAttempts; ++attempt) {
    const int fd = ops.OpenAt(folder.Descriptor(), name.c_str(),
                              flags | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK, 0);
    if (fd < 0) return -1;
    if (ops.Flock(fd, LOCK_EX | LOCK_NB) != 0 || ops.Fstat(fd, &info) != 0) {
      CloseKeepingErrno(fd, ops);
      return -1;
    }
    if (!S_ISREG(info.st_mode)) {
      ops.Close(fd);
      errno = EINVAL;
      return -1;
    }
    if (info.st_nlink > 0) return fd;
    ops.Close(fd);
  }
  errno = EWOULDBLOCK;
  return -1;
}

// A journal that this user's saves may have written: a regular file of
// this user's, closed to group and others, with no other name.
bool Trusted(const struct ::stat& info, FileOps& ops) {
  return S_ISREG(info.st_mode) && info.st_uid == ops.ThisUser() && (info.st_mode & 077) == 0 &&
         info.st_nlink == 1;
}

// Reads on up to `limit` bytes in all; with `more` given, also whether the
// file goes on past them (one byte more is asked for, and dropped).
bool ReadAtMost(int fd, std::uint64_t limit, std::string& bytes, FileOps& ops,
                bool* more = nullptr) {
  char buffer[65536];
  if (more != nullptr) *more = false;
  for (;;) {
    const std::uint64_t left = limit - std::min<std::uint64_t>(limit, bytes.size());
    if (left == 0 && more == nullptr) return true;
    const auto want =
        static_cast<unsigned long>(std::min<std::uint64_t>(left == 0 ? 1 : left, sizeof buffer));
    const long n = ops.Read(fd, buffer, want);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return true;
    if (left == 0) {
      *more = true;
      return true;
    }
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
}

enum class JournalKind {
  Ours,     // complete and undamaged: `record` holds it
  Torn,     // its own write never finished: the file was not touched yet
  Foreign,  // not a journal this program wrote under this name: left alone
};

// Reads the journal open as `fd` (checked with Trusted) and named `name`.
// The header is read first: a file larger than its header says is never
// read further, so the memory taken stays what a real journal needs.
JournalKind ReadJournal(int fd, const struct ::stat& info, const std::string& name,
                        JournalRecord& record, FileOps& ops) {
  std::string bytes;
  if (!ReadAtMost(fd, OlderHeaderSize, bytes, ops)) return JournalKind::Foreign;
  if (bytes.size() < sizeof Magic) return JournalKind::Torn;
  const bool older = std::memcmp(bytes.data(), OlderMagic, sizeof OlderMagic) == 0;
  if (!older && std::memcmp(bytes.data(), Magic, sizeof Magic) != 0) return JournalKind::Foreign;
  const std::size_t header = older ? OlderHeaderSize : HeaderSize;
  if (bytes.size() < header) return JournalKind::Torn;
  const std::uint64_t pathLength = GetLe(bytes, 8, 4);
  const std::uint64_t oldLength = GetLe(bytes, older ? 48 : 32, 8);
  const std::uint64_t newLength = older ? 0 : GetLe(bytes, 40, 8);
  if (GetLe(bytes, 12, 4) != 0 || pathLength == 0 || pathLength > MaxPathLength ||
      oldLength > MaxContentLength || newLength > MaxContentLength)
    return JournalKind::Foreign;
  const std::uint64_t complete = header + pathLength + oldLength + newLength + ChecksumSize;
  const std::uint64_t largest = complete + (older ? 0 : SealSize);
  const auto size = static_cast<std::uint64_t>(info.st_size);
  if (size > largest) return JournalKind::Foreign;
  bool more = false;
  if (!ReadAtMost(fd, largest, bytes, ops, &more) || more) return JournalKind::Foreign;
  // Cut before the end of its path: only a save of this user's, killed at
  // once, leaves that in a folder no one else may write.
  if (bytes.size() < header + pathLength) return JournalKind::Torn;
  if (JournalNameFor(bytes.substr(header, pathLength)) != name) return JournalKind::Foreign;
  if (bytes.size() < complete || !DecodeJournal(bytes, record)) return JournalKind::Torn;
  return JournalKind::Ours;
}

// Whether `now` is what the save of `newBytes` over `oldBytes` leaves when
// stopped before its end: the space reserved (zeros past the old end), the
// new bytes written from the start up to some point, the old bytes (or the
// zeros) after it, the file's length not yet cut to the new one.
bool IsCut(std::string_view oldBytes, std::string_view newBytes, std::string_view now) {
  const std::size_t oldSize = oldBytes.size();
  const std::size_t newSize = newBytes.size();
  const std::size_t largest = std::max(oldSize, newSize);
  const std::size_t size = now.size();
  if (size < oldSize || size > largest) return false;
  // The longest start that the new bytes share with the file.
  std::size_t prefix = 0;
  const std::size_t common = std::min(size, newSize);
  while (prefix < common && now[prefix] == newBytes[prefix]) ++prefix;
  // From `from` on, the file holds the old bytes (zeros past their end).
  std::size_t from = size;
  while (from > 0 &&
         now[from - 1] == (from - 1 < oldSize ? oldBytes[from - 1] : static_cast<char>(0)))
    --from;
  if (from > prefix) return false;
  // Reserved to the larger length, or grown by the writing itself: then the
  // file ends where the new bytes written so far end, or at the old end.
  return size == largest || size == oldSize || prefix == size;
}

bool HoldsNewBytes(const JournalRecord& record, std::string_view now) {
  if (now.size() != record.newLength) return false;
  return record.older ? JournalChecksum(now) == record.newChecksum : now == record.newBytes;
}

// Writes the old bytes over the file, cut to their length, synced.
bool PutBack(const std::string& target, const std::string& oldBytes, int& error, FileOps& ops) {
  const int fd = ops.Open(target.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0);
  if (fd < 0) {
    error = errno;
    return false;
  }
  const bool written = ops.Lseek(fd, 0, SEEK_SET) == 0 && WriteAll(fd, oldBytes, ops) &&
                       ops.Ftruncate(fd, static_cast<long>(oldBytes.size())) == 0 &&
                       ops.Fdatasync(fd) == 0;
  error = errno;
  if (ops.Close(fd) != 0 && written) {
    error = errno;
    return false;
  }
  return written;
}

// The file's name, the last part of its path.
std::string BaseName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  if (base.size() > MaxKeptNameTail) base.erase(MaxKeptNameTail);
  return base;
}

// Keeps the journal's old bytes as a file of their own in the folder:
// "<16 hex digits of the journal>-<n>-<the file's name>", n the first free
// number from 1. False with errno set when they could not be kept.
bool KeepOldBytes(JournalFolder& folder, const std::string& journalName,
                  const JournalRecord& record, std::string& keptAs, FileOps& ops) {
  const std::string stem = journalName.substr(0, HashDigits) + "-";
  const std::string tail = "-" + BaseName(record.target);
  for (int n = 1; n <= MaxKeptNumbers; ++n) {
    const std::string name = stem + std::to_string(n) + tail;
    const int fd =
        ops.OpenAt(folder.Descriptor(), name.c_str(),
                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    const bool written = WriteAll(fd, record.oldBytes, ops) && ops.Fsync(fd) == 0;
    const int error = errno;
    if (ops.Close(fd) != 0 || !written || !folder.Sync()) {
      if (!written) errno = error;
      const int failure = errno;
      ops.UnlinkAt(folder.Descriptor(), name.c_str());
      errno = failure;
      return false;
    }
    keptAs = folder.Path() + "/" + name;
    return true;
  }
  errno = EEXIST;
  return false;
}

// Recovers the journal `name` of the folder; `expected` is the file it must
// belong to (empty: any). True when there was something to tell.
bool RecoverJournalFile(JournalFolder& folder, const std::string& name, const std::string& expected,
                        Recovery& recovery, const PutBackQuestion& ask, FileOps& ops) {
  struct ::stat info {};
  const int fd = OpenLocked(folder, name, O_RDONLY, info, ops);
  if (fd < 0) return false;
  JournalRecord record;
  const JournalKind kind =
      Trusted(info, ops) ? ReadJournal(fd, info, name, record, ops) : JournalKind::Foreign;
  auto leave = [&] {
    ops.Close(fd);
    return false;
  };
  auto discard = [&] {
    ops.UnlinkAt(folder.Descriptor(), name.c_str());
    folder.Sync();
    ops.Close(fd);
    return false;
  };
  if (kind == JournalKind::Foreign) return leave();
  if (kind == JournalKind::Torn) return discard();
  // Another file's journal under the same hash: not ours to judge.
  if (!expected.empty() && record.target != expected) return leave();

  recovery = {RecoveryResult::Failed, record.target, 0, false, {}};
  struct ::stat file {};
  if (ops.Stat(record.target.c_str(), &file) != 0) {
    // Removed since: nothing to put the bytes back over.
    if (errno == ENOENT || errno == ENOTDIR) return discard();
    recovery.error = errno;
    ops.Close(fd);
    return true;
  }
  if (!S_ISREG(file.st_mode)) return discard();
  bool sameFile = static_cast<std::uint64_t>(file.st_dev) == record.device &&
                  static_cast<std::uint64_t>(file.st_ino) == record.inode;
  // Sealed, and untouched since the seal: the save had finished.
  if (record.sealed && sameFile && static_cast<std::uint64_t>(file.st_size) == record.newLength &&
      static_cast<std::int64_t>(file.st_ctim.tv_sec) == record.ctimeSeconds &&
      static_cast<std::int64_t>(file.st_ctim.tv_nsec) == record.ctimeNanoseconds)
    return discard();

  // A file larger than both versions is none of the save's states; it is
  // not read.
  FileVerdict verdict = FileVerdict::Changed;
  const std::uint64_t largest = std::max<std::uint64_t>(record.oldBytes.size(), record.newLength);
  if (static_cast<std::uint64_t>(file.st_size) <= largest) {
    const int target =
        ops.Open(record.target.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0);
    if (target < 0) {
      recovery.error = errno;
      ops.Close(fd);
      return true;
    }
    std::string now;
    bool more = false;
    const bool read = ops.Fstat(target, &file) == 0 && ReadAtMost(target, largest, now, ops, &more);
    const int error = errno;
    ops.Close(target);
    if (!read) {
      recovery.error = error;
      ops.Close(fd);
      return true;
    }
    sameFile = static_cast<std::uint64_t>(file.st_dev) == record.device &&
               static_cast<std::uint64_t>(file.st_ino) == record.inode;
    if (!more) verdict = JudgeFile(record, sameFile, now);
  }
  if (verdict == FileVerdict::Whole) return discard();

  if (verdict == FileVerdict::Changed) {
    if (!ask) {
      recovery.result = RecoveryResult::Waiting;
      ops.Close(fd);
      return true;
    }
    recovery.asked = true;
    if (!ask(record.target)) {
      if (!KeepOldBytes(folder, name, record, recovery.keptAs, ops)) {
        recovery.result = RecoveryResult::Waiting;
        recovery.error = errno;
        ops.Close(fd);
        return true;
      }
      recovery.result = RecoveryResult::Kept;
      discard();
      return true;
    }
  }
  if (!PutBack(record.target, record.oldBytes, recovery.error, ops)) {
    ops.Close(fd);
    return true;
  }
  recovery.result = RecoveryResult::Restored;
  recovery.error = 0;
  discard();
  return true;
}

}  // namespace

std::uint64_t JournalChecksum(std::string_view bytes) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ull;
  }
  return hash;
}

std::string EncodeJournal(const JournalRecord& record) {
  std::string out;
  out.reserve(HeaderSize + record.target.size() + record.oldBytes.size() + record.newBytes.size() +
              ChecksumSize);
  out.append(Magic, sizeof Magic);
  PutU32(out, static_cast<std::uint32_t>(record.target.size()));
  PutU32(out, 0);
  PutU64(out, record.device);
  PutU64(out, record.inode);
  PutU64(out, record.oldBytes.size());
  PutU64(out, record.newBytes.size());
  out += record.target;
  out += record.oldBytes;
  out += record.newBytes;
  PutU64(out, JournalChecksum(out));
  return out;
}

std::string EncodeSeal(std::string_view journal, std::int64_t ctimeSeconds,
                       std::int64_t ctimeNanoseconds) {
  std::string seal(SealMagic, sizeof SealMagic);
  PutU64(seal, static_cast<std::uint64_t>(ctimeSeconds));
  PutU64(seal, static_cast<std::uint64_t>(ctimeNanoseconds));
  // Bound to its journal through the journal's own checksum.
  const std::string_view checksum =
      journal.size() >= ChecksumSize ? journal.substr(journal.size() - ChecksumSize) : journal;
  PutU64(seal, JournalChecksum(std::string(checksum) + seal));
  return seal;
}

bool DecodeJournal(std::string_view bytes, JournalRecord& record) {
  if (bytes.size() < sizeof Magic) return false;
  const bool older = std::memcmp(bytes.data(), OlderMagic, sizeof OlderMagic) == 0;
  if (!older && std::memcmp(bytes.data(), Magic, sizeof Magic) != 0) return false;
  const std::size_t header = older ? OlderHeaderSize : HeaderSize;
  if (bytes.size() < header + ChecksumSize) return false;
  const std::uint64_t pathLength = GetLe(bytes, 8, 4);
  const std::uint64_t oldLength = GetLe(bytes, older ? 48 : 32, 8);
  const std::uint64_t newLength = older ? 0 : GetLe(bytes, 40, 8);
  const std::uint64_t room = bytes.size() - header - ChecksumSize;
  if (GetLe(bytes, 12, 4) != 0 || pathLength == 0 || pathLength > room ||
      oldLength > room - pathLength || newLength > room - pathLength - oldLength)
    return false;
  const std::uint64_t body = header + pathLength + oldLength + newLength;
  const std::uint64_t extra = bytes.size() - body - ChecksumSize;
  // An older journal has no seal; a torn or damaged seal is as none.
  if (older ? extra != 0 : extra > SealSize) return false;
  if (GetLe(bytes, body, 8) != JournalChecksum(bytes.substr(0, body))) return false;
  JournalRecord read;
  read.target = std::string(bytes.substr(header, pathLength));
  if (read.target.front() != '/' || read.target.find('\0') != std::string::npos) return false;
  read.device = GetLe(bytes, 16, 8);
  read.inode = GetLe(bytes, 24, 8);
  read.oldBytes = std::string(bytes.substr(header + pathLength, oldLength));
  read.older = older;
  if (older) {
    read.newLength = GetLe(bytes, 32, 8);
    read.newChecksum = GetLe(bytes, 40, 8);
  } else {
    read.newBytes = std::string(bytes.substr(header + pathLength + oldLength, newLength));
    read.newLength = newLength;
    read.newChecksum = JournalChecksum(read.newBytes);
  }
  if (extra == SealSize) {
    const std::string_view journal = bytes.substr(0, body + ChecksumSize);
    const std::string_view seal = bytes.substr(body + ChecksumSize);
    const std::int64_t seconds = static_cast<std::int64_t>(GetLe(seal, 8, 8));
    const std::int64_t nanoseconds = static_cast<std::int64_t>(GetLe(seal, 16, 8));
    if (seal == EncodeSeal(journal, seconds, nanoseconds)) {
      read.sealed = true;
      read.ctimeSeconds = seconds;
      read.ctimeNanoseconds = nanoseconds;
    }
  }
  record = std::move(read);
  return true;
}

std::string JournalNameFor(const std::string& target) {
  return Hex(JournalChecksum(target)) + std::string(Suffix);
}

std::string JournalPathFor(const std::string& directory, const std::string& target) {
  return WithoutTrailingSlash(directory) + "/" + JournalNameFor(target);
}

FileVerdict JudgeFile(const JournalRecord& record, bool sameFile, std::string_view now) {
  if (now == record.oldBytes || HoldsNewBytes(record, now)) return FileVerdict::Whole;
  // A sealed save had finished; an older journal cannot tell a cut from an edit.
  if (!sameFile || record.sealed || record.older) return FileVerdict::Changed;
  return IsCut(record.oldBytes, record.newBytes, now) ? FileVerdict::Cut : FileVerdict::Changed;
}

JournalFolder::~JournalFolder() {
  if (fd_ >= 0) ops_.Close(fd_);
}

bool JournalFolder::Refuse(int error, const std::string& reason) {
  if (fd_ >= 0) ops_.Close(fd_);
  fd_ = -1;
  problem_ = label_ + " " + path_ + " " + reason;
  errno = error;
  return false;
}

bool JournalFolder::Open(const std::string& directory, bool create, std::string_view label) {
  label_ = std::string(label);
  if (fd_ >= 0) ops_.Close(fd_);
  fd_ = -1;
  problem_.clear();
  path_ = WithoutTrailingSlash(directory);
  if (path_.empty()) {
    errno = ENOENT;
    return false;
  }
  // What is in the way of making it (a link, a file) is named below.
  if (create && !MakeDirectories(path_, ops_) && errno != ENOTDIR && errno != EEXIST) {
    const int error = errno;
    return Refuse(error, std::string("cannot be made: ") + std::strerror(error));
  }
  fd_ = ops_.Open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC, 0);
  if (fd_ < 0) {
    const int error = errno;
    if (error == ENOENT && !create) return false;
    // O_DIRECTORY is judged before O_NOFOLLOW: a link says ENOTDIR as well.
    char link[1];
    if (error == ELOOP || (error == ENOTDIR && ops_.Readlink(path_.c_str(), link, 1) >= 0))
      return Refuse(ELOOP, "refused: it is a symbolic link");
    if (error == ENOTDIR) return Refuse(error, "refused: it is not a folder");
    return Refuse(error, std::string("cannot be opened: ") + std::strerror(error));
  }
  struct ::stat info {};
  if (ops_.Fstat(fd_, &info) != 0) {
    const int error = errno;
    return Refuse(error, std::string("cannot be opened: ") + std::strerror(error));
  }
  if (!S_ISDIR(info.st_mode)) return Refuse(ENOTDIR, "refused: it is not a folder");
  if (info.st_uid != ops_.ThisUser()) return Refuse(EPERM, "refused: it belongs to another user");
  if ((info.st_mode & 022) != 0) return Refuse(EPERM, "refused: group or others may write to it");
  return true;
}

bool JournalFolder::Sync() {
  if (fd_ < 0) return false;
  // A file system that cannot sync a directory has nothing more to do.
  return ops_.Fsync(fd_) == 0 || errno == EINVAL;
}

SaveJournal::~SaveJournal() {
  // Not finished: the journal stays for the next start to put back.
  Close();
}

void SaveJournal::Close() {
  if (fd_ >= 0) ops_.Close(fd_);
  fd_ = -1;
}

bool SaveJournal::Begin(const std::string& directory, const std::string& target,
                        std::uint64_t device, std::uint64_t inode, std::string_view oldBytes,
                        std::string_view newBytes) {
  if (!folder_.Open(directory, true)) return false;
  name_ = JournalNameFor(target);
  const int dir = folder_.Descriptor();
  for (int attempt = 0; attempt < MaxLockAttempts && fd_ < 0; ++attempt) {
    bool created = false;
    int fd =
        ops_.OpenAt(dir, name_.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK, 0);
    if (fd < 0) {
      if (errno != ENOENT) return false;
      // Always a new file: nothing that was there before is written into.
      fd = ops_.OpenAt(dir, name_.c_str(),
                       O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
      if (fd < 0) {
        if (errno == EEXIST) continue;
        return false;
      }
      created = true;
    }
    struct ::stat info {};
    if (ops_.Flock(fd, LOCK_EX | LOCK_NB) != 0 || ops_.Fstat(fd, &info) != 0) {
      CloseKeepingErrno(fd, ops_);
      return false;
    }
    if (info.st_nlink == 0) {  // removed by a recovery while we waited for it
      ops_.Close(fd);
      continue;
    }
    if (created) {
      fd_ = fd;
      break;
    }
    JournalRecord earlier;
    const JournalKind kind =
        Trusted(info, ops_) ? ReadJournal(fd, info, name_, earlier, ops_) : JournalKind::Foreign;
    FileVerdict verdict = FileVerdict::Whole;
    if (kind == JournalKind::Ours) {
      verdict =
          earlier.target == target
              ? JudgeFile(earlier, earlier.device == device && earlier.inode == inode, oldBytes)
              : FileVerdict::Changed;
    }
    if (kind == JournalKind::Foreign || verdict == FileVerdict::Changed) {
      // Not this user's, or waiting for the user's answer: left as it is.
      ops_.Close(fd);
      errno = EEXIST;
      return false;
    }
    if (verdict == FileVerdict::Cut) {
      // An earlier save of this file was cut and its journal could not be
      // put back: it holds the file's last whole version and stays as it is.
      keptEarlier_ = true;
      fd_ = fd;
      return true;
    }
    // Torn, or done with: removed, and made anew.
    ops_.UnlinkAt(dir, name_.c_str());
    ops_.Close(fd);
  }
  if (fd_ < 0) {
    errno = EWOULDBLOCK;
    return false;
  }
  JournalRecord record;
  record.target = target;
  record.device = device;
  record.inode = inode;
  record.oldBytes = std::string(oldBytes);
  record.newBytes = std::string(newBytes);
  written_ = EncodeJournal(record);
  // A journal torn by a kill here fails its checksum: the file was not yet touched.
  if (!WriteAll(fd_, written_, ops_) || ops_.Fsync(fd_) != 0 || !folder_.Sync()) {
    const int error = errno;
    ops_.UnlinkAt(dir, name_.c_str());
    Close();
    errno = error;
    return false;
  }
  return true;
}

void SaveJournal::Seal(std::int64_t ctimeSeconds, std::int64_t ctimeNanoseconds) {
  // A kept journal belongs to an earlier save, whose bytes these are not.
  if (fd_ < 0 || keptEarlier_) return;
  if (WriteAll(fd_, EncodeSeal(written_, ctimeSeconds, ctimeNanoseconds), ops_)) ops_.Fsync(fd_);
}

void SaveJournal::Finish() {
  if (fd_ < 0) return;
  keptEarlier_ = false;
  ops_.UnlinkAt(folder_.Descriptor(), name_.c_str());
  folder_.Sync();
  Close();
}

bool RecoverJournalOf(const std::string& directory, const std::string& path, Recovery& recovery,
                      FileOps& ops, const PutBackQuestion& ask) {
  if (directory.empty()) return false;
  const std::string target = SaveTarget(path, ops);
  if (target.empty()) return false;
  JournalFolder folder(ops);
  if (!folder.Open(directory, false)) return false;
  return RecoverJournalFile(folder, JournalNameFor(target), target, recovery, ask, ops);
}

std::vector<Recovery> RecoverAllJournals(const std::string& directory, FileOps& ops,
                                         const PutBackQuestion& ask) {
  std::vector<Recovery> recoveries;
  if (directory.empty()) return recoveries;
  JournalFolder folder(ops);
  if (!folder.Open(directory, false)) return recoveries;
  std::vector<std::string> names;
  std::vector<std::string> all;
  ops.ListDirectoryAt(folder.Descriptor(), all);
  for (std::string& name : all)
    if (IsJournalName(name)) names.push_back(std::move(name));
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    Recovery recovery;
    if (RecoverJournalFile(folder, name, {}, recovery, ask, ops)) recoveries.push_back(recovery);
  }
  return recoveries;
}

}  // namespace mirexa
