// The versions folder: keeping, listing and reading earlier contents of files.
#include "system/file_versions.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <mutex>

#include "system/save_io.h"
#include "system/save_journal.h"

namespace mirexa {

namespace {

// Sixteen hexadecimal digits of four bits each hold the whole 64-bit checksum, and twenty decimal
// digits hold the largest 64-bit time. These fixed widths let ParseName find the dashes by
// position, so changing one makes the versions already in the folder unrecognizable.
constexpr std::size_t HashDigits = 16;
constexpr std::size_t TimeDigits = 20;
constexpr std::string_view Suffix = ".version";
// A name that exists already (two saves in one nanosecond) tries the next
// nanosecond, this many times.
constexpr int MaxNameAttempts = 16;

std::string HashOf(const std::string& target) {
  static constexpr char Digits[] = "0123456789abcdef";
  const std::uint64_t value = JournalChecksum(target);
  std::string text(HashDigits, '0');
  // The lowest four bits go to the last digit and the loop works towards the front, so a small
  // checksum keeps its leading zeros.
  for (std::size_t i = 0; i < HashDigits; ++i)
    text[HashDigits - 1 - i] = Digits[(value >> (4 * i)) & 0xF];
  return text;
}

std::string Padded(std::uint64_t value, std::size_t digits) {
  std::string text = std::to_string(value);
  if (text.size() < digits) text.insert(0, digits - text.size(), '0');
  return text;
}

// Hash "00000000000000ff", time 5 and size 12 give
// "00000000000000ff-00000000000000000005-12.version". Only the size has no fixed width, which is
// why it comes last.
std::string NameOf(const std::string& hash, std::int64_t wall, std::uint64_t size) {
  return hash + "-" + Padded(static_cast<std::uint64_t>(wall), TimeDigits) + "-" +
         std::to_string(size) + std::string(Suffix);
}

// One name of the folder taken apart; false for a name of no version.
struct ParsedName {
  std::string hash;
  VersionInfo info;
};

// The strictness protects other files in the folder: Prune counts and removes only what passes
// here. `parsed` is filled in only on success.
bool ParseName(const std::string& name, ParsedName& parsed) {
  if (!name.ends_with(Suffix)) return false;
  const std::string_view stem(name.data(), name.size() - Suffix.size());
  // The shortest stem has 39 characters: 16 of hash, a dash, 20 of time, a dash and one digit of
  // size. The length is tested first, so that the dashes at 16 and 37 can be looked at.
  if (stem.size() < HashDigits + 1 + TimeDigits + 2 || stem[HashDigits] != '-' ||
      stem[HashDigits + 1 + TimeDigits] != '-')
    return false;
  const auto hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); };
  if (!std::all_of(stem.begin(), stem.begin() + HashDigits, hex)) return false;
  std::uint64_t wall = 0;
  std::uint64_t size = 0;
  const char* timeStart = stem.data() + HashDigits + 1;
  const char* timeEnd = timeStart + TimeDigits;
  const auto [timeStop, timeError] = std::from_chars(timeStart, timeEnd, wall);
  // from_chars stops at the first character that is no digit and still reports success, so the
  // stop must be the end of the field as well. Twenty digits can also exceed 64 bits, which comes
  // back as an error.
  if (timeError != std::errc{} || timeStop != timeEnd) return false;
  const char* sizeStart = timeEnd + 1;
  const char* sizeEnd = stem.data() + stem.size();
  const auto [sizeStop, sizeError] = std::from_chars(sizeStart, sizeEnd, size);
  if (sizeError != std::errc{} || sizeStop != sizeEnd) return false;
  // A larger value would turn negative in the signed time and sort before all real versions.
  if (wall > static_cast<std::uint64_t>(INT64_MAX)) return false;
  parsed.hash = std::string(stem.substr(0, HashDigits));
  parsed.info = {name, static_cast<std::int64_t>(wall), size};
  return true;
}

std::vector<ParsedName> VersionsIn(const JournalFolder& folder, FileOps& ops) {
  std::vector<std::string> names;
  std::vector<ParsedName> versions;
  // A folder that cannot be listed looks like an empty one to the callers.
  if (!ops.ListDirectoryAt(folder.Descriptor(), names)) return versions;
  for (const std::string& name : names) {
    ParsedName parsed;
    if (ParseName(name, parsed)) versions.push_back(std::move(parsed));
  }
  // Oldest first; the name breaks a tie.
  std::sort(versions.begin(), versions.end(), [](const ParsedName& a, const ParsedName& b) {
    if (a.info.wallNanoseconds != b.info.wallNanoseconds)
      return a.info.wallNanoseconds < b.info.wallNanoseconds;
    return a.info.name < b.info.name;
  });
  return versions;
}

// Drops the oldest versions of `hash` beyond the count, then the oldest of
// all beyond the total size; `kept` (the one just written) stays.
void Prune(const JournalFolder& folder, const std::string& hash, const std::string& kept,
           const VersionLimits& limits, FileOps& ops) {
  std::vector<ParsedName> versions = VersionsIn(folder, ops);
  int ofFile = 0;
  std::uint64_t total = 0;
  for (const ParsedName& version : versions) {
    if (version.hash == hash) ++ofFile;
    total += version.info.size;
  }
  // One pass from the oldest on applies both limits, with the counts as they stand at each
  // version. With 21 versions of the file and a limit of 20, its first goes, the count falls to 20
  // and the later ones stay unless the total is still too large.
  for (const ParsedName& version : versions) {
    // The name is compared, not the position: after the clock was set back, the version just
    // written can sort as the oldest.
    if (version.info.name == kept) continue;
    const bool overCount = version.hash == hash && ofFile > limits.perFile;
    if (!overCount && total <= limits.totalBytes) continue;
    // A version that could not be removed stays in both counts, so the next oldest is tried in its
    // place.
    if (ops.UnlinkAt(folder.Descriptor(), version.info.name.c_str()) != 0) continue;
    if (version.hash == hash) --ofFile;
    total -= version.info.size;
  }
}

// Opens the versions folder, making it (and the state folder above it) with
// `create`. The state folder must pass the same rules first: nothing is made
// inside a folder that fails them.
bool OpenVersionFolder(JournalFolder& folder, const std::string& path, bool create, FileOps& ops) {
  // For "/s/versions" the folder "/s" is opened and checked first. A path directly below the root,
  // or without a slash, has no such folder to check.
  const std::size_t slash = path.find_last_of('/');
  if (slash != std::string::npos && slash > 0) {
    JournalFolder state(ops);
    if (!state.Open(path.substr(0, slash), create)) return false;
  }
  return folder.Open(path, create);
}

// A version waiting to be written. It owns its bytes, since the file they came from is about to
// change; `ops` is only compared with the caller's, never called through.
struct PendingVersion {
  std::string folder;
  std::string target;
  std::string bytes;
  std::int64_t wallNanoseconds;
  const FileOps* ops;
};

struct PendingVersions {
  std::mutex guard;
  std::vector<PendingVersion> due;
};

// The one list of the program, made at the first call; `guard` must be held for any use of `due`.
PendingVersions& Pending() {
  static PendingVersions pending;
  return pending;
}

}  // namespace

std::string VersionFolderOf(const std::string& stateDirectory) {
  if (stateDirectory.empty()) return {};
  return stateDirectory.ends_with('/') ? stateDirectory + "versions" : stateDirectory + "/versions";
}

bool KeepVersion(const std::string& folderPath, const std::string& target, std::string_view bytes,
                 FileOps& ops, const VersionLimits& limits) {
  return KeepVersionAt(folderPath, target, bytes, ops.WallNanoseconds(), ops, limits);
}

void ScheduleVersion(const std::string& folder, const std::string& target, std::string bytes,
                     FileOps& ops) {
  PendingVersions& pending = Pending();
  const std::lock_guard<std::mutex> lock(pending.guard);
  // The time is taken here, so the version carries the moment of the save and not that of the
  // later write.
  pending.due.push_back({folder, target, std::move(bytes), ops.WallNanoseconds(), &ops});
}

bool KeepPendingVersions(FileOps& ops, const VersionLimits& limits) {
  std::vector<PendingVersion> due;
  {
    PendingVersions& pending = Pending();
    const std::lock_guard<std::mutex> lock(pending.guard);
    // The swap empties the shared list under the lock, and the writing happens after it is
    // released, so ScheduleVersion on another thread does not wait for the disk. A second caller
    // finds nothing left to write twice.
    due.swap(pending.due);
  }
  // Each is written through the files it was noted with; there is one in
  // the program.
  for (const PendingVersion& version : due)
    if (version.ops == &ops)
      KeepVersionAt(version.folder, version.target, version.bytes, version.wallNanoseconds, ops,
                    limits);
  // This tells that something had been noted, not that it was written: the results of
  // KeepVersionAt are not looked at, and a version that failed is not noted again.
  return !due.empty();
}

bool KeepVersionAt(const std::string& folderPath, const std::string& target, std::string_view bytes,
                   std::int64_t wallNanoseconds, FileOps& ops, const VersionLimits& limits) {
  // Prune spares the version just written, so a content above the total would push out all the
  // others and still exceed the limit. One of exactly the total is accepted.
  if (folderPath.empty() || target.empty() || bytes.size() > limits.totalBytes) return false;
  JournalFolder folder(ops);
  if (!OpenVersionFolder(folder, folderPath, true, ops)) return false;
  const std::string hash = HashOf(target);
  std::int64_t wall = wallNanoseconds;
  for (int attempt = 0; attempt < MaxNameAttempts; ++attempt, ++wall) {
    const std::string name = NameOf(hash, wall, bytes.size());
    // O_EXCL makes the call fail when the name exists, even as a link, so an earlier version is
    // never overwritten. EEXIST is the one error worth another name; the others would come back
    // for each.
    const int fd =
        ops.OpenAt(folder.Descriptor(), name.c_str(),
                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    const bool written = save_io::WriteAll(fd, bytes, ops);
    // Close stands first so that the descriptor is released after a failed write too, and its own
    // error counts as a failed write. The unfinished file is removed because its name already
    // states the full size.
    if (ops.Close(fd) != 0 || !written) {
      ops.UnlinkAt(folder.Descriptor(), name.c_str());
      return false;
    }
    // Old versions are dropped only once the new one is complete, so a failed write costs none of
    // them.
    Prune(folder, hash, name, limits, ops);
    return true;
  }
  return false;
}

std::vector<VersionInfo> ListVersions(const std::string& folderPath, const std::string& target,
                                      FileOps& ops) {
  std::vector<VersionInfo> list;
  if (folderPath.empty() || target.empty()) return list;
  JournalFolder folder(ops);
  if (!OpenVersionFolder(folder, folderPath, false, ops)) return list;
  const std::string hash = HashOf(target);
  std::vector<ParsedName> versions = VersionsIn(folder, ops);
  // VersionsIn sorts the oldest first, so walking backwards gives the newest first.
  for (auto it = versions.rbegin(); it != versions.rend(); ++it)
    if (it->hash == hash) list.push_back(it->info);
  return list;
}

bool ReadVersion(const std::string& folderPath, const VersionInfo& version, std::string& bytes,
                 FileOps& ops) {
  JournalFolder folder(ops);
  if (!OpenVersionFolder(folder, folderPath, false, ops)) return false;
  ParsedName parsed;
  // A name that parses holds no '/', so the open below stays inside the folder. The size to expect
  // comes from the name, not from `version.size`.
  if (!ParseName(version.name, parsed)) return false;
  // O_NONBLOCK keeps the open from waiting for a writer when the name is a FIFO. The checks that
  // follow ask the open descriptor, so they hold for the very file that is read, even if the name
  // is replaced meanwhile.
  const int fd = ops.OpenAt(folder.Descriptor(), version.name.c_str(),
                            O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0);
  if (fd < 0) return false;
  struct ::stat info {};
  // The mask 077 covers all bits of group and others: 0600 passes, 0640 leaves 040 and is refused.
  const bool trusted = ops.Fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                       info.st_uid == ops.ThisUser() && (info.st_mode & 077) == 0 &&
                       info.st_nlink == 1 &&
                       static_cast<std::uint64_t>(info.st_size) == parsed.info.size;
  bytes.clear();
  const bool read = trusted && save_io::ReadAll(fd, bytes, ops);
  ops.Close(fd);
  // The length is compared again because the file can change between Fstat and the read.
  return read && bytes.size() == parsed.info.size;
}

bool ReadSmallFile(const std::string& path, std::uint64_t limit, std::string& bytes, FileOps& ops) {
  bytes.clear();
  const int fd = ops.Open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0);
  if (fd < 0) return false;
  struct ::stat info {};
  const bool fits = ops.Fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                    static_cast<std::uint64_t>(info.st_size) <= limit;
  // Memory is set aside only after the size has passed the limit.
  if (fits) bytes.reserve(static_cast<std::size_t>(info.st_size));
  // The limit is tested once more on what was read, since the file may have grown after Fstat.
  const bool read = fits && save_io::ReadAll(fd, bytes, ops) && bytes.size() <= limit;
  ops.Close(fd);
  // After a failure the caller gets no partial content.
  if (!read) bytes.clear();
  return read;
}

}  // namespace mirexa
