// The real files and figures.
#include "system/posix_file_ops.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

namespace mirexa {

namespace {

// A value in kilobytes from a "Name:   12345 kB" line of a /proc file, in
// bytes, or 0.
std::uint64_t ProcKilobytes(const char* file, const std::string& name) {
  // Where the file is missing, the first getline fails and the result is 0, the same as for a line
  // that is not found.
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    // The colon must follow the name directly, so a longer name that merely begins with this one
    // does not match. The length is tested before the character behind the name is read.
    if (line.compare(0, name.size(), name) != 0 || line.size() <= name.size() ||
        line[name.size()] != ':')
      continue;
    std::istringstream fields(line.substr(name.size() + 1));
    std::uint64_t kilobytes = 0;
    if (fields >> kilobytes) return kilobytes * 1024;
    return 0;
  }
  return 0;
}

}  // namespace

// `mode` matters only when the flags create a file, and the process's umask takes bits away from
// it.
int PosixFileOps::Open(const char* path, int flags, unsigned mode) {
  return ::open(path, flags, static_cast<mode_t>(mode));
}
// The count written can be smaller than the one asked for without being an error, so a caller has
// to go on with the rest.
long PosixFileOps::Write(int fd, const void* data, unsigned long count) {
  return ::write(fd, data, count);
}
long PosixFileOps::Read(int fd, void* data, unsigned long count) { return ::read(fd, data, count); }
int PosixFileOps::Fsync(int fd) { return ::fsync(fd); }
int PosixFileOps::Fdatasync(int fd) {
#if defined(__APPLE__)
  // fsync does all that fdatasync promises and writes the file's other metadata as well.
  return ::fsync(fd);
#else
  return ::fdatasync(fd);
#endif
}
int PosixFileOps::Fchmod(int fd, unsigned mode) { return ::fchmod(fd, static_cast<mode_t>(mode)); }
int PosixFileOps::Fallocate(int fd, long offset, long length) {
#if defined(__linux__)
  return ::fallocate(fd, 0, offset, length);
#else
  // posix_fallocate returns its error and leaves errno alone; the lines below turn that into the
  // -1 and errno of the other calls.
  const int error = ::posix_fallocate(fd, offset, length);
  if (error == 0) return 0;
  errno = error;
  return -1;
#endif
}
int PosixFileOps::Ftruncate(int fd, long length) { return ::ftruncate(fd, length); }
int PosixFileOps::Close(int fd) { return ::close(fd); }
int PosixFileOps::Rename(const char* from, const char* to) { return ::rename(from, to); }
int PosixFileOps::Unlink(const char* path) { return ::unlink(path); }
int PosixFileOps::Fstat(int fd, struct ::stat* info) { return ::fstat(fd, info); }
int PosixFileOps::Stat(const char* path, struct ::stat* info) { return ::stat(path, info); }
// The text in `buffer` has no terminating zero, and a longer target is cut without an error: a
// result equal to `size` may be incomplete.
long PosixFileOps::Readlink(const char* path, char* buffer, unsigned long size) {
  return ::readlink(path, buffer, size);
}
long PosixFileOps::Lseek(int fd, long offset, int whence) { return ::lseek(fd, offset, whence); }
int PosixFileOps::Fchown(int fd, unsigned owner, unsigned group) {
  return ::fchown(fd, static_cast<uid_t>(owner), static_cast<gid_t>(group));
}
int PosixFileOps::Flock(int fd, int operation) { return ::flock(fd, operation); }
int PosixFileOps::Mkdir(const char* path, unsigned mode) {
  return ::mkdir(path, static_cast<mode_t>(mode));
}

namespace {

// Reads and closes `dir`.
bool ReadNames(DIR* dir, std::vector<std::string>& names) {
  // A failed opendir arrives here as null and is reported with its errno untouched.
  if (dir == nullptr) return false;
  while (const ::dirent* entry = ::readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    // The name is copied because the next readdir may overwrite the entry. Names are added to what
    // the vector already holds.
    names.emplace_back(entry->d_name);
  }
  ::closedir(dir);
  return true;
}

}  // namespace

bool PosixFileOps::ListDirectory(const char* path, std::vector<std::string>& names) {
  return ReadNames(::opendir(path), names);
}

// A relative name is looked up in the open directory, so it still means the same folder after that
// folder's path was renamed or replaced.
int PosixFileOps::OpenAt(int directory, const char* name, int flags, unsigned mode) {
  return ::openat(directory, name, flags, static_cast<mode_t>(mode));
}
int PosixFileOps::UnlinkAt(int directory, const char* name) {
  // With the flags at 0 only files are removed; a directory gives an error.
  return ::unlinkat(directory, name, 0);
}

bool PosixFileOps::ListDirectoryAt(int directory, std::vector<std::string>& names) {
  // A descriptor of its own: the directory stream takes it over and closes it.
  const int fd = ::openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    // close may change errno, and the caller should see why fdopendir failed. Only a successful
    // fdopendir takes the descriptor over, so here it is still ours to close.
    const int error = errno;
    ::close(fd);
    errno = error;
    return false;
  }
  return ReadNames(dir, names);
}

int PosixFileOps::RenameAt(int fromDirectory, const char* from, int toDirectory, const char* to) {
  return ::renameat(fromDirectory, from, toDirectory, to);
}

std::uint64_t PosixFileOps::ProcessStartTime(int pid) {
  // 0 stands for a start time that is not known, here and at each failure below.
  if (pid <= 0) return 0;
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(in, line)) return 0;
  // The command name in parentheses may hold anything, blanks and ')' too:
  // the fields start after the last ')'.
  const std::size_t close = line.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(line.substr(close + 1));
  std::string field;
  // Field 3 (the state) is the first after the name; the start is field 22.
  for (int number = 3; number < 22; ++number)
    if (!(fields >> field)) return 0;
  // The loop has passed the 19 fields from 3 to 21, so the next number read is field 22.
  std::uint64_t started = 0;
  return fields >> started ? started : 0;
}

// Signal 0 delivers nothing and only checks that the process can be reached. A process that has
// ended but was not yet waited for still counts as running. `pid` should be positive, since kill
// takes 0 and negative numbers as groups.
bool PosixFileOps::ProcessRuns(int pid) {
  // EPERM: it runs, as someone else.
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

int PosixFileOps::ThisProcess() { return static_cast<int>(::getpid()); }
// The effective user, which is the one that owns the files this process creates; ReadVersion
// compares a version's owner with it.
unsigned PosixFileOps::ThisUser() { return static_cast<unsigned>(::geteuid()); }

MemoryFigures PosixFileOps::Memory() {
  MemoryFigures figures;
  figures.available = ProcKilobytes("/proc/meminfo", "MemAvailable");
#if defined(_SC_AVPHYS_PAGES)
  // Reached when /proc or its MemAvailable line is missing.
  if (figures.available == 0) {
    const long pages = ::sysconf(_SC_AVPHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    // sysconf gives -1 for a figure it does not know, which would become a huge number in the
    // unsigned product.
    if (pages > 0 && pageSize > 0)
      figures.available = static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
  }
#endif
  rlimit limit{};
  // The soft limit is the one the kernel enforces. Without a limit the field keeps its default.
  if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
    figures.addressLimit = static_cast<std::uint64_t>(limit.rlim_cur);
  // VmSize counts address space, the same measure that RLIMIT_AS limits, so the two can be
  // compared.
  figures.mapped = ProcKilobytes("/proc/self/status", "VmSize");
  return figures;
}

namespace {

std::int64_t ClockNanoseconds(clockid_t clock) {
  timespec now{};
  if (::clock_gettime(clock, &now) != 0) return 0;
  // The cast comes before the multiplication so that it is done in 64 bits even where time_t is
  // narrower. 2 seconds and 5 nanoseconds give 2000000005.
  return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

}  // namespace

// Only differences between two readings mean anything; setting the system's clock does not make it
// jump.
std::int64_t PosixFileOps::SteadyNanoseconds() { return ClockNanoseconds(CLOCK_MONOTONIC); }

// This clock can go back when it is set, so later readings are not always larger.
std::int64_t PosixFileOps::WallNanoseconds() { return ClockNanoseconds(CLOCK_REALTIME); }

std::string PosixFileOps::WorkingDirectory() {
  char cwd[PATH_MAX];
  // getcwd fails when the folder was removed or its path does not fit the buffer; the result is
  // then empty.
  return ::getcwd(cwd, sizeof cwd) == nullptr ? std::string() : std::string(cwd);
}

}  // namespace mirexa
