// Atomic whole-file saving; every system call goes through FileOps.
#include "platform/safe_save.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>

namespace mirexa {

int FileOps::Open(const char* path, int flags, unsigned mode) {
  return ::open(path, flags, static_cast<mode_t>(mode));
}
long FileOps::Write(int fd, const void* data, unsigned long count) {
  return ::write(fd, data, count);
}
long FileOps::Read(int fd, void* data, unsigned long count) { return ::read(fd, data, count); }
int FileOps::Fsync(int fd) { return ::fsync(fd); }
int FileOps::Fdatasync(int fd) {
#if defined(__APPLE__)
  return ::fsync(fd);
#else
  return ::fdatasync(fd);
#endif
}
int FileOps::Fchmod(int fd, unsigned mode) { return ::fchmod(fd, static_cast<mode_t>(mode)); }
int FileOps::Fallocate(int fd, long offset, long length) {
#if defined(__linux__)
  return ::fallocate(fd, 0, offset, length);
#else
  const int error = ::posix_fallocate(fd, offset, length);
  if (error == 0) return 0;
  errno = error;
  return -1;
#endif
}
int FileOps::Ftruncate(int fd, long length) { return ::ftruncate(fd, length); }
int FileOps::Close(int fd) { return ::close(fd); }
int FileOps::Rename(const char* from, const char* to) { return ::rename(from, to); }
int FileOps::Unlink(const char* path) { return ::unlink(path); }
int FileOps::Fstat(int fd, struct ::stat* info) { return ::fstat(fd, info); }
int FileOps::Stat(const char* path, struct ::stat* info) { return ::stat(path, info); }
long FileOps::Readlink(const char* path, char* buffer, unsigned long size) {
  return ::readlink(path, buffer, size);
}
long FileOps::Lseek(int fd, long offset, int whence) { return ::lseek(fd, offset, whence); }

FileOps& SystemFileOps() {
  static FileOps ops;
  return ops;
}

namespace {

constexpr int MaxLinkHops = 40;
constexpr int MaxTempAttempts = 100;

SaveResult Failed(SaveStatus status, int error) { return {status, error}; }

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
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

// Writes every byte, through short writes and interruptions.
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

// Makes the rename durable. A file system that cannot sync a directory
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

std::string TempName(const std::string& directory, int attempt) {
  static std::atomic<unsigned> counter{0};
  const auto ticks =
      static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
  char name[96];
  std::snprintf(name, sizeof name, ".mirexa-save-%d-%u-%llx.tmp", static_cast<int>(::getpid()),
                counter.fetch_add(1) + static_cast<unsigned>(attempt),
                (ticks * 0x9E3779B97F4A7C15ull) >> 40);
  return directory + "/" + name;
}

// Removes the temporary files that saves of processes which no longer
// exist left in `directory` (a save killed between creating its temporary
// file and renaming it cannot clean up after itself). A live process's
// temporary file is never touched. Best effort: nothing here can fail a save.
void RemoveLeftTemporaries(const std::string& directory) {
  DIR* dir = ::opendir(directory.c_str());
  if (dir == nullptr) return;
  const int self = static_cast<int>(::getpid());
  while (const ::dirent* entry = ::readdir(dir)) {
    int pid = 0;
    int consumed = 0;
    const char* name = entry->d_name;
    const std::size_t length = std::strlen(name);
    if (std::sscanf(name, ".mirexa-save-%d-%*u-%*x.tmp%n", &pid, &consumed) < 1) continue;
    if (consumed == 0 || static_cast<std::size_t>(consumed) != length) continue;
    if (pid <= 0 || pid == self) continue;
    if (::kill(pid, 0) == 0 || errno != ESRCH) continue;
    ::unlinkat(::dirfd(dir), name, 0);
  }
  ::closedir(dir);
}

// Puts `old` back as the whole content of the open file.
void RestoreInPlace(int fd, const std::string& old, FileOps& ops) {
  if (ops.Lseek(fd, 0, SEEK_SET) < 0) return;
  if (!WriteAll(fd, old, ops)) return;
  ops.Ftruncate(fd, static_cast<long>(old.size()));
  ops.Fdatasync(fd);
}

// For a directory that refuses a temporary file: rewrites the existing file
// in place, with the space reserved first and the old bytes kept to put
// back on any failure.
SaveResult SaveInPlace(const std::string& target, std::string_view bytes, int createError,
                       FileOps& ops) {
  const int fd = ops.Open(target.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK, 0);
  if (fd < 0) return Failed(SaveStatus::CannotCreate, createError);
  struct ::stat info {};
  std::string old;
  if (ops.Fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || !ReadAll(fd, old, ops)) {
    const int error = errno;
    ops.Close(fd);
    return Failed(SaveStatus::WriteFailed, error);
  }
  if (bytes.size() > old.size() && ops.Fallocate(fd, 0, static_cast<long>(bytes.size())) != 0) {
    const int error = errno;
    if (error != EOPNOTSUPP && error != ENOSYS) {
      // A failed reservation may still have grown the file.
      ops.Ftruncate(fd, static_cast<long>(old.size()));
      ops.Close(fd);
      return Failed(SaveStatus::WriteFailed, error);
    }
  }
  const bool written = ops.Lseek(fd, 0, SEEK_SET) == 0 && WriteAll(fd, bytes, ops) &&
                       ops.Ftruncate(fd, static_cast<long>(bytes.size())) == 0 &&
                       ops.Fdatasync(fd) == 0;
  if (!written) {
    const int error = errno;
    RestoreInPlace(fd, old, ops);
    ops.Close(fd);
    return Failed(SaveStatus::WriteFailed, error);
  }
  if (ops.Close(fd) != 0 && errno != EINTR) {
    const int error = errno;
    const int again = ops.Open(target.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK, 0);
    if (again >= 0) {
      RestoreInPlace(again, old, ops);
      ops.Close(again);
    }
    return Failed(SaveStatus::WriteFailed, error);
  }
  return {};
}

}  // namespace

void RemoveSaveLeftovers(const std::string& directory) { RemoveLeftTemporaries(directory); }

SaveResult SaveFileAtomically(const std::string& path, std::string_view bytes, FileOps& ops) {
  if (path.empty() || path.find('\0') != std::string::npos || path.back() == '/') {
    return Failed(SaveStatus::CannotCreate, path.empty() ? ENOENT : EINVAL);
  }
  std::string target;
  if (!FollowLinks(path, ops, target)) return Failed(SaveStatus::CannotCreate, errno);

  struct ::stat info {};
  bool exists = false;
  if (ops.Stat(target.c_str(), &info) == 0) {
    // Renaming over a directory, a device or a FIFO would not save a file.
    if (!S_ISREG(info.st_mode)) return Failed(SaveStatus::CannotCreate, EISDIR);
    exists = true;
    // A file that may not be written stays as it is, even where the
    // directory would allow replacing it.
    const int probe = ops.Open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK, 0);
    if (probe < 0) return Failed(SaveStatus::CannotCreate, errno);
    ops.Close(probe);
  } else if (errno != ENOENT) {
    return Failed(SaveStatus::CannotCreate, errno);
  }

  const std::string directory = DirectoryOf(target);
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < MaxTempAttempts && fd < 0; ++attempt) {
    temp = TempName(directory, attempt);
    fd = ops.Open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, exists ? 0600 : 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    const int error = errno;
    if (exists) return SaveInPlace(target, bytes, error, ops);
    return Failed(SaveStatus::CannotCreate, error);
  }

  auto abandon = [&](bool open) {
    const int error = errno;
    if (open) ops.Close(fd);
    ops.Unlink(temp.c_str());
    return Failed(SaveStatus::WriteFailed, error);
  };
  if (exists && ops.Fchmod(fd, static_cast<unsigned>(info.st_mode & 07777)) != 0) {
    return abandon(true);
  }
  if (!WriteAll(fd, bytes, ops) || ops.Fdatasync(fd) != 0) return abandon(true);
  if (ops.Close(fd) != 0 && errno != EINTR) return abandon(false);
  if (ops.Rename(temp.c_str(), target.c_str()) != 0) return abandon(false);
  // The new file is in place; a failing directory sync only means that it
  // is not known to survive a crash, which the caller is told.
  if (!SyncDirectory(directory, ops)) return Failed(SaveStatus::WriteFailed, errno);
  RemoveLeftTemporaries(directory);
  return {};
}

}  // namespace mirexa
