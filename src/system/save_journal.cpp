// The journal of in-place saves: writing it, and putting an unfinished one
// back over its file. The layout is described in doc/save-journal.md.
#include "system/save_journal.h"

#include <dirent.h>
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

using save_io::ReadAll;
using save_io::SyncDirectory;
using save_io::WriteAll;

constexpr char Magic[8] = {'M', 'X', 'J', 'O', 'U', 'R', 'N', '1'};
constexpr std::size_t HeaderSize = 56;
constexpr std::size_t ChecksumSize = 8;
constexpr std::string_view Suffix = ".journal";
constexpr std::size_t HashDigits = 16;
constexpr int MaxLockAttempts = 8;

void PutU32(std::string& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}
void PutU64(std::string& out, std::uint64_t value) {
  for (int i = 0; i < 8; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}
std::uint64_t GetLe(std::string_view bytes, std::size_t at, int size) {
  std::uint64_t value = 0;
  for (int i = size - 1; i >= 0; --i)
    value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  return value;
}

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

// Opens and locks the journal at `path`; -1 when it is missing, held by a
// save in progress (EWOULDBLOCK) or was removed while we waited for it.
int OpenLocked(const std::string& path, int flags, FileOps& ops) {
  for (int attempt = 0; attempt < MaxLockAttempts; ++attempt) {
    const int fd = ops.Open(path.c_str(), flags | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
    if (fd < 0) return -1;
    if (ops.Flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int error = errno;
      ops.Close(fd);
      errno = error;
      return -1;
    }
    struct ::stat info {};
    if (ops.Fstat(fd, &info) != 0) {
      const int error = errno;
      ops.Close(fd);
      errno = error;
      return -1;
    }
    // A journal removed by the save that held it: ours is a new name, or none.
    if (info.st_nlink > 0 && S_ISREG(info.st_mode)) return fd;
    ops.Close(fd);
    if (!S_ISREG(info.st_mode)) {
      errno = EINVAL;
      return -1;
    }
  }
  errno = EWOULDBLOCK;
  return -1;
}

// Recovers the journal at `path`; `expected` is the file it must belong to
// (empty: any). True when there was something to tell.
bool RecoverJournalFile(const std::string& directory, const std::string& path,
                        const std::string& expected, Recovery& recovery, FileOps& ops) {
  const int fd = OpenLocked(path, O_RDONLY, ops);
  if (fd < 0) return false;
  std::string bytes;
  JournalRecord record;
  const bool read = ReadAll(fd, bytes, ops);
  if (!read) {
    ops.Close(fd);
    return false;
  }
  auto discard = [&] {
    ops.Unlink(path.c_str());
    SyncDirectory(directory, ops);
    ops.Close(fd);
    return false;
  };
  // Torn: its save never touched the file.
  if (!DecodeJournal(bytes, record)) return discard();
  if (!expected.empty() && record.target != expected) {
    ops.Close(fd);  // another file's journal under the same hash: not ours to judge
    return false;
  }
  struct ::stat info {};
  if (ops.Stat(record.target.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
      static_cast<std::uint64_t>(info.st_dev) != record.device ||
      static_cast<std::uint64_t>(info.st_ino) != record.inode)
    return discard();  // the file was removed or replaced since

  recovery = {RecoveryResult::Failed, record.target, 0};
  const int target = ops.Open(record.target.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0);
  if (target < 0) {
    recovery.error = errno;
    ops.Close(fd);
    return true;
  }
  std::string now;
  if (!ReadAll(target, now, ops)) {
    recovery.error = errno;
    ops.Close(target);
    ops.Close(fd);
    return true;
  }
  // Killed before touching the file, or after its new bytes were down: the
  // file is whole and the journal has nothing to say.
  if (now == record.oldBytes ||
      (now.size() == record.newLength && JournalChecksum(now) == record.newChecksum)) {
    ops.Close(target);
    return discard();
  }
  const bool restored = ops.Lseek(target, 0, SEEK_SET) == 0 &&
                        WriteAll(target, record.oldBytes, ops) &&
                        ops.Ftruncate(target, static_cast<long>(record.oldBytes.size())) == 0 &&
                        ops.Fdatasync(target) == 0;
  const int error = errno;
  if (ops.Close(target) != 0 || !restored) {
    recovery.error = restored ? errno : error;
    ops.Close(fd);
    return true;
  }
  recovery.result = RecoveryResult::Restored;
  ops.Unlink(path.c_str());
  SyncDirectory(directory, ops);
  ops.Close(fd);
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
  out.reserve(HeaderSize + record.target.size() + record.oldBytes.size() + ChecksumSize);
  out.append(Magic, sizeof Magic);
  PutU32(out, static_cast<std::uint32_t>(record.target.size()));
  PutU32(out, 0);
  PutU64(out, record.device);
  PutU64(out, record.inode);
  PutU64(out, record.newLength);
  PutU64(out, record.newChecksum);
  PutU64(out, record.oldBytes.size());
  out += record.target;
  out += record.oldBytes;
  PutU64(out, JournalChecksum(out));
  return out;
}

bool DecodeJournal(std::string_view bytes, JournalRecord& record) {
  if (bytes.size() < HeaderSize + ChecksumSize ||
      std::memcmp(bytes.data(), Magic, sizeof Magic) != 0)
    return false;
  const std::uint64_t pathLength = GetLe(bytes, 8, 4);
  const std::uint64_t oldLength = GetLe(bytes, 48, 8);
  const std::uint64_t room = bytes.size() - HeaderSize - ChecksumSize;
  if (GetLe(bytes, 12, 4) != 0 || pathLength == 0 || pathLength > room ||
      oldLength != room - pathLength)
    return false;
  const std::size_t body = bytes.size() - ChecksumSize;
  if (GetLe(bytes, body, 8) != JournalChecksum(bytes.substr(0, body))) return false;
  record.target = std::string(bytes.substr(HeaderSize, pathLength));
  if (record.target.front() != '/' || record.target.find('\0') != std::string::npos) return false;
  record.device = GetLe(bytes, 16, 8);
  record.inode = GetLe(bytes, 24, 8);
  record.newLength = GetLe(bytes, 32, 8);
  record.newChecksum = GetLe(bytes, 40, 8);
  record.oldBytes = std::string(bytes.substr(HeaderSize + pathLength, oldLength));
  return true;
}

std::string JournalPathFor(const std::string& directory, const std::string& target) {
  return WithoutTrailingSlash(directory) + "/" + Hex(JournalChecksum(target)) + std::string(Suffix);
}

SaveJournal::~SaveJournal() {
  // Not finished: the journal stays for the next start to put back.
  if (fd_ >= 0) ops_.Close(fd_);
}

bool SaveJournal::Begin(const std::string& directory, const std::string& target,
                        std::uint64_t device, std::uint64_t inode, std::string_view oldBytes,
                        std::string_view newBytes) {
  directory_ = WithoutTrailingSlash(directory);
  if (!MakeDirectories(directory_, ops_)) return false;
  path_ = JournalPathFor(directory_, target);
  fd_ = OpenLocked(path_, O_RDWR | O_CREAT, ops_);
  if (fd_ < 0) return false;

  auto fail = [this](bool remove) {
    const int error = errno;
    if (remove) ops_.Unlink(path_.c_str());
    ops_.Close(fd_);
    fd_ = -1;
    errno = error;
    return false;
  };
  std::string existing;
  if (!ReadAll(fd_, existing, ops_)) return fail(false);
  JournalRecord record;
  if (DecodeJournal(existing, record) && record.target == target && record.device == device &&
      record.inode == inode) {
    // An earlier save of this file never finished and its journal could not
    // be put back: it holds the file's last whole version and stays as it is.
    keptEarlier_ = true;
    return true;
  }
  record = {
      target, device, inode, newBytes.size(), JournalChecksum(newBytes), std::string(oldBytes)};
  // A journal torn by a kill here fails its checksum: the file was not yet touched.
  if (ops_.Ftruncate(fd_, 0) != 0 || ops_.Lseek(fd_, 0, SEEK_SET) != 0 ||
      !WriteAll(fd_, EncodeJournal(record), ops_) || ops_.Fsync(fd_) != 0 ||
      !SyncDirectory(directory_, ops_))
    return fail(true);
  return true;
}

void SaveJournal::Finish() {
  if (fd_ < 0) return;
  keptEarlier_ = false;
  ops_.Unlink(path_.c_str());
  SyncDirectory(directory_, ops_);
  ops_.Close(fd_);
  fd_ = -1;
}

bool RecoverJournalOf(const std::string& directory, const std::string& path, Recovery& recovery,
                      FileOps& ops) {
  if (directory.empty()) return false;
  const std::string target = SaveTarget(path, ops);
  if (target.empty()) return false;
  const std::string dir = WithoutTrailingSlash(directory);
  return RecoverJournalFile(dir, JournalPathFor(dir, target), target, recovery, ops);
}

std::vector<Recovery> RecoverAllJournals(const std::string& directory, FileOps& ops) {
  std::vector<Recovery> recoveries;
  if (directory.empty()) return recoveries;
  const std::string dir = WithoutTrailingSlash(directory);
  std::vector<std::string> names;
  std::vector<std::string> all;
  ops.ListDirectory(dir.c_str(), all);
  for (std::string& name : all)
    if (IsJournalName(name.c_str())) names.push_back(std::move(name));
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    Recovery recovery;
    if (RecoverJournalFile(dir, dir + "/" + name, {}, recovery, ops))
      recoveries.push_back(recovery);
  }
  return recoveries;
}

}  // namespace mirexa
