// Unsaved files: their layout, the folder's files and the writer's thread.
// The layout is described in doc/unsaved-work.md.
#include "system/unsaved_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <utility>

#include "system/save_io.h"
#include "system/save_journal.h"

namespace mirexa {

namespace {

using save_io::GetLe;
using save_io::PutU32;
using save_io::PutU64;

// The file starts with these eight bytes, without a terminating zero. Fixed offsets follow: flags
// at 8, name length at 12, line count at 16, a zero word at 20, length of the lines at 24, pid at
// 32, start time at 40, time of writing at 48, and seven identity fields of 8 bytes from 56 to
// 112. Then come the name, the lines and the checksum. EncodeUnsaved and DecodeUnsaved both depend
// on these offsets, so they must change together.
constexpr char Magic[8] = {'M', 'X', 'U', 'N', 'S', 'A', 'V', '1'};
constexpr std::size_t HeaderSize = 112;
constexpr std::size_t ChecksumSize = 8;
constexpr std::uint32_t UntitledFlag = 1;
constexpr std::uint32_t PartialFlag = 2;
constexpr std::uint32_t IdentityFlag = 4;
// DecodeUnsaved refuses a file with any bit outside this mask, so a new flag must be added here
// too or its files count as damaged.
constexpr std::uint32_t KnownFlags = UntitledFlag | PartialFlag | IdentityFlag;
constexpr std::string_view Suffix = ".unsaved";
constexpr std::string_view TemporarySuffix = ".unsaved.tmp";
constexpr std::string_view DamagedSuffix = ".damaged";
constexpr std::string_view FolderLabel = "Unsaved-work folder";

// Signed values travel as their two's complement bits: -1 is stored as eight 0xff bytes, and
// GetI64 turns them back into -1.
void PutI64(std::string& out, std::int64_t value) {
  PutU64(out, static_cast<std::uint64_t>(value));
}
std::int64_t GetI64(std::string_view bytes, std::size_t at) {
  return static_cast<std::int64_t>(GetLe(bytes, at, 8));
}

// Returns false so that a check can set its reason and leave in one statement.
bool Refuse(std::string& why, const char* reason) {
  why = reason;
  return false;
}

// A file this user's program may have written: a regular file of this
// user's, closed to group and others, with no other name.
bool Trusted(const struct ::stat& info, FileOps& ops) {
  // The mask covers the group and other bits: mode 0600 leaves 0 and passes, 0640 leaves 040 and
  // is refused. A link count above 1 means that the same file can be reached under a second name.
  return S_ISREG(info.st_mode) && info.st_uid == ops.ThisUser() && (info.st_mode & 077) == 0 &&
         info.st_nlink == 1;
}

// Opens the unsaved-work folder `directory` (made with `create` when
// missing) once the state folder that holds it passed the same checks: a
// folder that anyone else may write is not written into, not even to make
// the unsaved-work folder in it. False with `problem` saying why, when it
// was refused.
bool OpenFolder(JournalFolder& folder, const std::string& directory, bool create, FileOps& ops,
                std::string& problem) {
  // This folder object serves only for the check and is closed on return; the caller keeps just
  // `folder` open.
  JournalFolder state(ops);
  if (!state.Open(save_io::DirectoryOf(directory), create)) {
    // Empty when the folder is merely missing and `create` is false, so callers can tell "nothing
    // there" from "refused".
    problem = state.Problem();
    return false;
  }
  if (!folder.Open(directory, create, FolderLabel)) {
    problem = folder.Problem();
    return false;
  }
  return true;
}

// Reads the file `name` of the folder, at most MaxUnsavedFileSize bytes;
// false with `why` set when it cannot be read or is not to be trusted.
bool ReadLeftover(const JournalFolder& folder, const std::string& name, std::string& bytes,
                  std::string& why, FileOps& ops) {
  // O_NOFOLLOW refuses a symbolic link under this name, and O_NONBLOCK keeps the open from hanging
  // on a FIFO. What kind of file it is gets checked afterwards on the descriptor, so the file
  // examined is the very one that is read.
  const int fd = ops.OpenAt(folder.Descriptor(), name.c_str(),
                            O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK, 0);
  if (fd < 0) return Refuse(why, "it cannot be opened");
  struct ::stat info {};
  bool read = false;
  if (ops.Fstat(fd, &info) != 0) {
    why = "it cannot be examined";
  } else if (!Trusted(info, ops)) {
    why = "it is not a private file of this user's";
  } else if (static_cast<std::uint64_t>(info.st_size) > MaxUnsavedFileSize) {
    why = "it is larger than any unsaved work";
  } else {
    char buffer[65536];
    read = true;
    while (true) {
      const long n = ops.Read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        why = "it cannot be read";
        read = false;
        break;
      }
      if (n == 0) break;
      bytes.append(buffer, static_cast<std::size_t>(n));
      // The size from Fstat is only a first check: a file that grows while it is read is stopped
      // here. `bytes` is appended to, so the caller must pass it in empty for this count to hold.
      if (bytes.size() > MaxUnsavedFileSize) {
        why = "it is larger than any unsaved work";
        read = false;
        break;
      }
    }
  }
  ops.Close(fd);
  return read;
}

}  // namespace

std::string EncodeUnsaved(const UnsavedRecord& record) {
  std::string out;
  out.reserve(HeaderSize + record.fileName.size() + record.lines.size() + ChecksumSize);
  out.append(Magic, sizeof Magic);
  std::uint32_t flags = 0;
  // An empty name and this flag go together; DecodeUnsaved refuses a file where only one of the
  // two holds.
  if (record.fileName.empty()) flags |= UntitledFlag;
  if (record.partial) flags |= PartialFlag;
  if (record.identity.exists) flags |= IdentityFlag;
  PutU32(out, flags);
  PutU32(out, static_cast<std::uint32_t>(record.fileName.size()));
  PutU32(out, record.lineCount);
  // Fills the word at offset 20, so that the 8-byte length of the lines starts at 24.
  // DecodeUnsaved insists that it is zero.
  PutU32(out, 0);
  PutU64(out, record.lines.size());
  PutI64(out, record.pid);
  PutU64(out, record.started);
  PutI64(out, record.writtenAt);
  PutU64(out, record.identity.device);
  PutU64(out, record.identity.inode);
  PutI64(out, record.identity.size);
  PutI64(out, record.identity.mtimeSeconds);
  PutI64(out, record.identity.mtimeNanoseconds);
  PutI64(out, record.identity.ctimeSeconds);
  PutI64(out, record.identity.ctimeNanoseconds);
  out += record.fileName;
  out += record.lines;
  // The checksum is computed before PutU64 appends to `out`, so it covers the header, name and
  // lines but not itself.
  PutU64(out, JournalChecksum(out));
  return out;
}

bool DecodeUnsaved(std::string_view bytes, UnsavedRecord& record, std::string& why) {
  // Checked before the length, so that a foreign file of any size is reported as foreign; "cut
  // short" is kept for files that begin with the right bytes.
  if (bytes.size() < sizeof Magic || std::memcmp(bytes.data(), Magic, sizeof Magic) != 0)
    return Refuse(why, "it is not an unsaved-work file");
  if (bytes.size() < HeaderSize + ChecksumSize) return Refuse(why, "it is cut short");
  const auto flags = static_cast<std::uint32_t>(GetLe(bytes, 8, 4));
  const std::uint64_t nameLength = GetLe(bytes, 12, 4);
  const std::uint64_t lineCount = GetLe(bytes, 16, 4);
  const std::uint64_t linesLength = GetLe(bytes, 24, 8);
  // A line takes one length byte and at most 255 bytes of text, hence 256 per line: a header with
  // 3 lines may claim at most 768 bytes. These limits also keep the sum of the lengths below from
  // overflowing.
  if ((flags & ~KnownFlags) != 0 || GetLe(bytes, 20, 4) != 0 || nameLength > MaxUnsavedNameLength ||
      lineCount > MaxUnsavedLines || linesLength > lineCount * 256 ||
      ((flags & UntitledFlag) != 0) != (nameLength == 0))
    return Refuse(why, "its header is damaged");
  // Compared unsigned, so that a negative pid, whose top bit is set, is refused along with one too
  // large for an int.
  if (GetLe(bytes, 32, 8) > static_cast<std::uint64_t>(INT32_MAX))
    return Refuse(why, "its header is damaged");
  // Without a file's identity its fields are zeros.
  if ((flags & IdentityFlag) == 0 &&
      bytes.substr(56, HeaderSize - 56).find_first_not_of('\0') != std::string_view::npos)
    return Refuse(why, "its header is damaged");
  // The file must be exactly this long plus the checksum: a 10-byte name and 20 bytes of lines
  // give 112 + 10 + 20 = 142, so 150 bytes in all. The lengths are checked before anything is read
  // at `body`.
  const std::uint64_t body = HeaderSize + nameLength + linesLength;
  if (bytes.size() < body + ChecksumSize) return Refuse(why, "it is cut short");
  if (bytes.size() > body + ChecksumSize) return Refuse(why, "it holds more than its header says");
  if (GetLe(bytes, body, 8) != JournalChecksum(bytes.substr(0, body)))
    return Refuse(why, "its checksum does not match its content");
  // Filled apart from `record`, which is assigned only after the last check; a refused file leaves
  // the caller's record as it was.
  UnsavedRecord read;
  read.fileName = std::string(bytes.substr(HeaderSize, nameLength));
  if (read.fileName.find('\0') != std::string::npos) return Refuse(why, "its file name is damaged");
  read.lines = std::string(bytes.substr(HeaderSize + nameLength, linesLength));
  // The lines must fill their room exactly.
  std::size_t at = 0;
  for (std::uint64_t line = 0; line < lineCount; ++line) {
    if (at >= read.lines.size()) return Refuse(why, "its lines are damaged");
    // Steps over the length byte and its text. With the bytes 2, 'a', 'b', 0 and two lines, `at`
    // goes 0, 3, 4 and ends at the size. A length that points past the end is caught by the check
    // at the next line or by the one after the loop. The cast keeps lengths above 127 from turning
    // negative.
    at += 1 + std::size_t{static_cast<unsigned char>(read.lines[at])};
  }
  if (at != read.lines.size()) return Refuse(why, "its lines are damaged");
  read.lineCount = static_cast<std::uint32_t>(lineCount);
  read.partial = (flags & PartialFlag) != 0;
  read.pid = static_cast<int>(GetI64(bytes, 32));
  read.started = GetLe(bytes, 40, 8);
  read.writtenAt = GetI64(bytes, 48);
  if ((flags & IdentityFlag) != 0) {
    read.identity.exists = true;
    read.identity.device = GetLe(bytes, 56, 8);
    read.identity.inode = GetLe(bytes, 64, 8);
    read.identity.size = GetI64(bytes, 72);
    read.identity.mtimeSeconds = GetI64(bytes, 80);
    read.identity.mtimeNanoseconds = GetI64(bytes, 88);
    read.identity.ctimeSeconds = GetI64(bytes, 96);
    read.identity.ctimeNanoseconds = GetI64(bytes, 104);
  }
  record = std::move(read);
  return true;
}

UnsavedOwner ThisUnsavedOwner(FileOps& ops) {
  UnsavedOwner owner;
  owner.pid = ops.ThisProcess();
  owner.started = ops.ProcessStartTime(owner.pid);
  // The random token makes names differ even between owners with the same pid and start time.
  std::random_device random;
  owner.token = static_cast<std::uint32_t>(random());
  return owner;
}

std::string UnsavedFileName(const UnsavedOwner& owner, std::uint32_t n) {
  char name[96];
  // Pid 4321, start time 98765, token 0x1a2b and n 3 give "4321-98765-00001a2b-3.unsaved". The
  // token is padded to 8 digits because ParseUnsavedFileName accepts no other width. The longest
  // possible result fits well within the buffer.
  std::snprintf(name, sizeof name, "%d-%" PRIu64 "-%08" PRIx32 "-%" PRIu32, owner.pid,
                owner.started, owner.token, n);
  return std::string(name) + std::string(Suffix);
}

// Accepts just the names that UnsavedFileName builds, with or without the ".tmp" that
// WriteUnsavedFile adds. `owner` is set only on success, while `temporary` is set as soon as the
// suffix matches. The last field is checked for its range but not handed back.
bool ParseUnsavedFileName(std::string_view name, UnsavedOwner& owner, bool& temporary) {
  std::string_view stem;
  if (name.ends_with(TemporarySuffix)) {
    temporary = true;
    stem = name.substr(0, name.size() - TemporarySuffix.size());
  } else if (name.ends_with(Suffix)) {
    temporary = false;
    stem = name.substr(0, name.size() - Suffix.size());
  } else {
    return false;
  }
  // Four fields of digits: decimal, decimal, 8 hex digits, decimal.
  std::uint64_t fields[4] = {};
  std::size_t at = 0;
  for (int field = 0; field < 4; ++field) {
    const bool hex = field == 2;
    const std::size_t from = at;
    std::uint64_t value = 0;
    while (at < stem.size() && stem[at] != '-') {
      const char c = stem[at];
      int digit = -1;
      if (c >= '0' && c <= '9') digit = c - '0';
      if (hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
      // Tests before multiplying whether the next digit still fits in 64 bits. In decimal,
      // 1844674407370955161 may be followed by 5, which gives UINT64_MAX, but not by 6.
      if (digit < 0 || value > (UINT64_MAX - static_cast<unsigned>(digit)) / (hex ? 16 : 10))
        return false;
      value = value * (hex ? 16 : 10) + static_cast<unsigned>(digit);
      ++at;
    }
    // Refuses an empty field, as in "12--", and a token that is not exactly 8 digits long.
    if (at == from || (hex && at - from != 8)) return false;
    if (field < 3) {
      if (at == stem.size()) return false;
      ++at;  // the '-'
    }
    fields[field] = value;
  }
  if (at != stem.size() || fields[0] == 0 || fields[0] > INT32_MAX || fields[3] > UINT32_MAX)
    return false;
  owner.pid = static_cast<int>(fields[0]);
  owner.started = fields[1];
  owner.token = static_cast<std::uint32_t>(fields[2]);
  return true;
}

std::string UnsavedDirectoryIn(const std::string& stateDirectory) {
  // An empty state folder gives an empty result, which FindUnsavedLeftovers takes as no folder at
  // all rather than as "/unsaved".
  if (stateDirectory.empty()) return {};
  return stateDirectory.back() == '/' ? stateDirectory + "unsaved" : stateDirectory + "/unsaved";
}

std::vector<UnsavedLeftover> FindUnsavedLeftovers(const std::string& directory, FileOps& ops,
                                                  std::string* problem) {
  std::vector<UnsavedLeftover> leftovers;
  if (directory.empty()) return leftovers;
  JournalFolder folder(ops);
  std::string refused;
  if (!OpenFolder(folder, directory, false, ops, refused)) {
    if (problem != nullptr) *problem = refused;
    return leftovers;
  }
  std::vector<std::string> names;
  if (!ops.ListDirectoryAt(folder.Descriptor(), names)) return leftovers;
  // Gives a repeatable order. It is the order of the text, so pid 10 comes before pid 9.
  std::sort(names.begin(), names.end());
  bool removed = false;
  for (const std::string& name : names) {
    UnsavedOwner owner;
    bool temporary = false;
    // Skips foreign files and those that SetAsideUnsavedFile renamed, since ".damaged" is neither
    // of the two suffixes.
    if (!ParseUnsavedFileName(name, owner, temporary)) continue;
    // A program that runs is still writing it: this one's own, or another's.
    if (ProcessStillRuns(owner.pid, owner.started, ops)) continue;
    if (temporary) {
      // A write that never got as far as its rename.
      removed = ops.UnlinkAt(folder.Descriptor(), name.c_str()) == 0 || removed;
      continue;
    }
    UnsavedLeftover leftover;
    leftover.name = name;
    std::string bytes;
    // A file that fails either step is still listed, with the reason in `why`, so that the caller
    // can report it or set it aside.
    if (!ReadLeftover(folder, name, bytes, leftover.why, ops) ||
        !DecodeUnsaved(bytes, leftover.record, leftover.why))
      leftover.damaged = true;
    leftovers.push_back(std::move(leftover));
  }
  if (removed) folder.Sync();
  return leftovers;
}

bool ClaimUnsavedFile(const std::string& directory, const std::string& leftover,
                      const std::string& name, FileOps& ops) {
  JournalFolder folder(ops);
  std::string refused;
  if (!OpenFolder(folder, directory, false, ops, refused)) return false;
  const int fd = folder.Descriptor();
  // The rename is what settles a claim: when two programs go for the same leftover, the second
  // finds the old name gone and gets false. A file already called `name` would be replaced.
  if (ops.RenameAt(fd, leftover.c_str(), fd, name.c_str()) != 0) return false;
  folder.Sync();
  return true;
}

bool SetAsideUnsavedFile(const std::string& directory, const std::string& name, FileOps& ops) {
  JournalFolder folder(ops);
  std::string refused;
  if (!OpenFolder(folder, directory, false, ops, refused)) return false;
  const int fd = folder.Descriptor();
  const std::string aside = name + std::string(DamagedSuffix);
  if (ops.RenameAt(fd, name.c_str(), fd, aside.c_str()) != 0) return false;
  folder.Sync();
  return true;
}

bool RemoveUnsavedFile(const std::string& directory, const std::string& name, FileOps& ops) {
  JournalFolder folder(ops);
  std::string refused;
  if (!OpenFolder(folder, directory, false, ops, refused)) return false;
  // A file that is already gone counts as removed, so a removal may be repeated.
  if (ops.UnlinkAt(folder.Descriptor(), name.c_str()) != 0 && errno != ENOENT) return false;
  folder.Sync();
  return true;
}

// Writes the whole record to a temporary file, syncs it and then renames it over `name`. A crash
// at any step leaves the previous file under `name` intact; at worst a ".tmp" stays behind, which
// FindUnsavedLeftovers removes once its owner no longer runs.
bool WriteUnsavedFile(const std::string& directory, const std::string& name,
                      const UnsavedRecord& record, FileOps& ops, std::string& problem) {
  JournalFolder folder(ops);
  if (!OpenFolder(folder, directory, true, ops, problem)) {
    if (problem.empty()) problem = std::string(FolderLabel) + " " + directory + " is missing";
    return false;
  }
  const std::string bytes = EncodeUnsaved(record);
  const int dir = folder.Descriptor();
  const std::string temporary = name + ".tmp";
  auto fail = [&](const char* what, bool unlink) {
    // Saved first, because the unlink and the building of the message may change errno. It is put
    // back for the caller at the end.
    const int error = errno;
    if (unlink) ops.UnlinkAt(dir, temporary.c_str());
    problem =
        std::string(what) + " " + folder.Path() + "/" + temporary + ": " + std::strerror(error);
    errno = error;
    return false;
  };
  // O_EXCL ensures that the file is a new one, made with mode 0600; ReadLeftover would refuse a
  // file with wider permissions.
  constexpr int Flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY;
  int fd = ops.OpenAt(dir, temporary.c_str(), Flags, 0600);
  if (fd < 0 && errno == EEXIST) {
    // This program's own, from a write that failed half way.
    ops.UnlinkAt(dir, temporary.c_str());
    fd = ops.OpenAt(dir, temporary.c_str(), Flags, 0600);
  }
  if (fd < 0) return fail("Cannot create", false);
  if (!save_io::WriteAll(fd, bytes, ops) || ops.Fsync(fd) != 0) {
    // Close may overwrite the errno of the failed write or sync, which `fail` is about to report.
    const int error = errno;
    ops.Close(fd);
    errno = error;
    return fail("Cannot write", true);
  }
  // The data was synced above, so an interrupted close is not taken as a failed write.
  if (ops.Close(fd) != 0 && errno != EINTR) return fail("Cannot write", true);
  if (ops.RenameAt(dir, temporary.c_str(), dir, name.c_str()) != 0)
    return fail("Cannot rename", true);
  folder.Sync();
  problem.clear();
  return true;
}

UnsavedWriter::UnsavedWriter(FileOps& ops, std::string directory)
    : ops_(ops), directory_(std::move(directory)) {
  // Started in the body, when all members are constructed, since Work uses the mutex and the queue
  // at once. Without a thread, Write and Remove do their work before they return.
  if (ops_.SafeFromAnyThread()) worker_ = std::thread([this] { Work(); });
}

UnsavedWriter::~UnsavedWriter() {
  if (!worker_.joinable()) return;
  {
    const std::lock_guard<std::mutex> lock(guard_);
    // Set under the lock, so that the worker cannot miss it between testing its condition and
    // going to sleep. Jobs still queued are carried out before the join returns.
    stopping_ = true;
  }
  wake_.notify_all();
  worker_.join();
}

void UnsavedWriter::Write(std::string name, UnsavedRecord record) {
  Job job{std::move(name), false, std::move(record)};
  if (!Threaded()) {
    Run(job);
    return;
  }
  {
    const std::lock_guard<std::mutex> lock(guard_);
    // Writes and removals share one queue and run in the order they were asked for, so a Remove
    // after a Write of the same name leaves no file behind.
    jobs_.push_back(std::move(job));
    ++writesQueued_;
  }
  wake_.notify_one();
}

void UnsavedWriter::Remove(std::string name) {
  Job job{std::move(name), true, {}};
  if (!Threaded()) {
    Run(job);
    return;
  }
  {
    const std::lock_guard<std::mutex> lock(guard_);
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
}

bool UnsavedWriter::Writing() const {
  const std::lock_guard<std::mutex> lock(guard_);
  // Counts the writes still queued and the one being run. Removals are not counted, so this can be
  // false while Wait would still block.
  return writesQueued_ > 0;
}

void UnsavedWriter::Wait() {
  std::unique_lock<std::mutex> lock(guard_);
  // An empty queue is not enough: Work takes a job off the queue before running it, and `running_`
  // covers that span. Without a thread both conditions hold at once.
  done_.wait(lock, [this] { return jobs_.empty() && !running_; });
}

std::string UnsavedWriter::Problem() const {
  const std::lock_guard<std::mutex> lock(guard_);
  return problem_;
}

// Must be called without `guard_` held, because it takes the lock itself to store the problem.
void UnsavedWriter::Run(Job& job) {
  std::string problem;
  if (job.remove) {
    RemoveUnsavedFile(directory_, job.name, ops_);
    return;
  }
  WriteUnsavedFile(directory_, job.name, job.record, ops_, problem);
  const std::lock_guard<std::mutex> lock(guard_);
  // Replaced after each write, so a successful one clears an earlier problem. A removal returns
  // before this and leaves it alone.
  problem_ = std::move(problem);
}

void UnsavedWriter::Work() {
  std::unique_lock<std::mutex> lock(guard_);
  while (true) {
    wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    // Jobs are tested rather than `stopping_`, so that a stop request lets the queue run empty
    // first.
    if (jobs_.empty()) return;  // stopping, and everything asked is done
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    running_ = true;
    // The disk work runs unlocked, so Write, Remove and Writing do not wait for a slow sync.
    lock.unlock();
    Run(job);
    lock.lock();
    running_ = false;
    // Lowered only after Run, so that Writing() stays true until the file is written or has
    // failed.
    if (!job.remove) --writesQueued_;
    if (jobs_.empty()) done_.notify_all();
  }
}

}  // namespace mirexa
