// A FileOps that makes chosen system calls fail.
#include "support/fault_file_ops.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace mirexa::test {

// Counts the call under its kind and fails just the one whose count equals the number in failAt.
// With 2 set for Write, the call that brings the count to 2 fails and the third goes through
// again. Callers must ask this before the real call, so that a failed one has no effect on the
// disk.
bool FaultFileOps::Fails(Call call) {
  const int n = ++calls[call];
  const auto it = failAt.find(call);
  if (it == failAt.end() || it->second != n) return false;
  errno = failErrno;
  return true;
}

int FaultFileOps::Open(const char* path, int flags, unsigned mode) {
  if (Fails(Call::Open)) return -1;
  // The predicate comes after the count, so an open that it refuses has still been counted.
  if (failOpen && failOpen(path, flags)) {
    errno = failErrno;
    return -1;
  }
  const int fd = PosixFileOps::Open(path, flags, mode);
  // The path is kept by descriptor because failClose is asked by path, and OpenAt builds its full
  // names from it.
  if (fd >= 0) paths_[fd] = path;
  return fd;
}

long FaultFileOps::Write(int fd, const void* data, unsigned long count) {
  if (Fails(Call::Write)) return -1;
  // Short writes take at most 3 bytes, so the caller has to loop to write the rest.
  if (shortWrites && count > 3) count = 3;
  // A negative limit means none. Otherwise it is one budget for all files together: with a limit
  // of 10 and 8 bytes written, a write of 5 is cut to 2, and the next fails with ENOSPC, like a
  // disk that fills up.
  if (writeLimit >= 0) {
    const long room = writeLimit - bytesWritten;
    if (room <= 0) {
      errno = ENOSPC;
      return -1;
    }
    if (static_cast<long>(count) > room) count = static_cast<unsigned long>(room);
  }
  const long n = PosixFileOps::Write(fd, data, count);
  // Only bytes that really reached the file use up the budget, not those asked for.
  if (n > 0) bytesWritten += n;
  return n;
}

long FaultFileOps::Read(int fd, void* data, unsigned long count) {
  // On a failure the real read is skipped, so the buffer and the file position stay as they were.
  return Fails(Call::Read) ? -1 : PosixFileOps::Read(fd, data, count);
}
int FaultFileOps::Fsync(int fd) { return Fails(Call::Fsync) ? -1 : PosixFileOps::Fsync(fd); }
int FaultFileOps::Fdatasync(int fd) {
  return Fails(Call::Fdatasync) ? -1 : PosixFileOps::Fdatasync(fd);
}
int FaultFileOps::Fchmod(int fd, unsigned mode) {
  return Fails(Call::Fchmod) ? -1 : PosixFileOps::Fchmod(fd, mode);
}
int FaultFileOps::Fallocate(int fd, long offset, long length) {
  return Fails(Call::Fallocate) ? -1 : PosixFileOps::Fallocate(fd, offset, length);
}
int FaultFileOps::Ftruncate(int fd, long length) {
  return Fails(Call::Ftruncate) ? -1 : PosixFileOps::Ftruncate(fd, length);
}
int FaultFileOps::Close(int fd) {
  // A failing close still closes, as on Linux.
  const bool fails = Fails(Call::Close) || (failClose && failClose(paths_[fd]));
  // The entry goes even when the close is to fail, since the system may give the same number to
  // the next file opened.
  paths_.erase(fd);
  const int result = PosixFileOps::Close(fd);
  if (fails) {
    // errno is set after the real close, which could otherwise overwrite it.
    errno = failErrno;
    return -1;
  }
  return result;
}
int FaultFileOps::Rename(const char* from, const char* to) {
  // The predicate sees only the old name. It is asked before the count, so a rename refused here
  // does not use up a number for failAt.
  if (failRename && failRename(from)) {
    errno = failErrno;
    return -1;
  }
  return Fails(Call::Rename) ? -1 : PosixFileOps::Rename(from, to);
}
int FaultFileOps::Unlink(const char* path) {
  return Fails(Call::Unlink) ? -1 : PosixFileOps::Unlink(path);
}

int FaultFileOps::Fstat(int fd, struct ::stat* info) {
  return Fails(Call::Fstat) ? -1 : PosixFileOps::Fstat(fd, info);
}
int FaultFileOps::Stat(const char* path, struct ::stat* info) {
  return Fails(Call::Stat) ? -1 : PosixFileOps::Stat(path, info);
}
long FaultFileOps::Readlink(const char* path, char* buffer, unsigned long size) {
  return Fails(Call::Readlink) ? -1 : PosixFileOps::Readlink(path, buffer, size);
}
long FaultFileOps::Lseek(int fd, long offset, int whence) {
  return Fails(Call::Lseek) ? -1 : PosixFileOps::Lseek(fd, offset, whence);
}

int FaultFileOps::Fchown(int fd, unsigned owner, unsigned group) {
  return Fails(Call::Fchown) ? -1 : PosixFileOps::Fchown(fd, owner, group);
}
int FaultFileOps::Flock(int fd, int operation) {
  return Fails(Call::Flock) ? -1 : PosixFileOps::Flock(fd, operation);
}
int FaultFileOps::Mkdir(const char* path, unsigned mode) {
  return Fails(Call::Mkdir) ? -1 : PosixFileOps::Mkdir(path, mode);
}
int FaultFileOps::OpenAt(int directory, const char* name, int flags, unsigned mode) {
  if (Fails(Call::OpenAt)) return -1;
  // The name is joined to the directory's recorded path, so failOpen sees a full path as it does
  // in Open: "b" in a directory opened as "/a" is asked as "/a/b". The directory must have been
  // opened through this object for that.
  const std::string path = paths_[directory] + "/" + name;
  if (failOpen && failOpen(path, flags)) {
    errno = failErrno;
    return -1;
  }
  const int fd = PosixFileOps::OpenAt(directory, name, flags, mode);
  if (fd >= 0) paths_[fd] = path;
  return fd;
}
int FaultFileOps::UnlinkAt(int directory, const char* name) {
  return Fails(Call::UnlinkAt) ? -1 : PosixFileOps::UnlinkAt(directory, name);
}
// Listing has no fault point: it is not counted and goes straight to the real call.
bool FaultFileOps::ListDirectoryAt(int directory, std::vector<std::string>& names) {
  return PosixFileOps::ListDirectoryAt(directory, names);
}

// Throws before the real call is made. If calls starts at 0 and crashAt is 3, the first two calls
// have taken effect and the third has not. The count then moves past crashAt, so calls made
// afterwards do not throw again.
void CrashingFileOps::Step() {
  if (++calls == crashAt) throw Crash{};
}

// Does what the kernel does for a dead process. It uses ::close directly, since Close would remove
// entries from open_ while the loop walks it.
void CrashingFileOps::CloseAll() {
  for (const int fd : open_) ::close(fd);
  open_.clear();
}

int CrashingFileOps::Open(const char* path, int flags, unsigned mode) {
  Step();
  // The refused open has already counted as a step. The test matches a name part anywhere in the
  // path, and only here, not in OpenAt.
  if (refuseTemporaries && std::string(path).find("/.mirexa-save-") != std::string::npos) {
    errno = EACCES;
    return -1;
  }
  const int fd = PosixFileOps::Open(path, flags, mode);
  if (fd >= 0) open_.push_back(fd);
  return fd;
}
long CrashingFileOps::Write(int fd, const void* data, unsigned long count) {
  Step();
  // A caller that loops over 12 bytes makes writes of 5, 5 and 2. Each is a crash point, so a
  // crash can leave a file with part of the buffer.
  return PosixFileOps::Write(fd, data, shortWrites && count > 5 ? 5 : count);
}
long CrashingFileOps::Read(int fd, void* data, unsigned long count) {
  Step();
  return PosixFileOps::Read(fd, data, count);
}
// The comma runs Step first and returns the second value; if Step throws, the real call is never
// reached. The one-line methods below work the same way.
int CrashingFileOps::Fsync(int fd) { return Step(), PosixFileOps::Fsync(fd); }
int CrashingFileOps::Fdatasync(int fd) { return Step(), PosixFileOps::Fdatasync(fd); }
int CrashingFileOps::Fchmod(int fd, unsigned mode) {
  return Step(), PosixFileOps::Fchmod(fd, mode);
}
int CrashingFileOps::Fallocate(int fd, long offset, long length) {
  return Step(), PosixFileOps::Fallocate(fd, offset, length);
}
int CrashingFileOps::Ftruncate(int fd, long length) {
  return Step(), PosixFileOps::Ftruncate(fd, length);
}
// The descriptor leaves open_ so that CloseAll does not close the number a second time, when it
// may already belong to another file.
int CrashingFileOps::Close(int fd) {
  // No crash point: the kernel closes what a killed process had open, so a
  // death at a close leaves what a death after the call before it leaves;
  // and descriptors are closed by destructors too, which must not throw.
  open_.erase(std::remove(open_.begin(), open_.end(), fd), open_.end());
  return PosixFileOps::Close(fd);
}
int CrashingFileOps::Rename(const char* from, const char* to) {
  // A crash here leaves both names as they were. The state just after the rename is reached by
  // crashing at the next counted call.
  return Step(), PosixFileOps::Rename(from, to);
}
int CrashingFileOps::Unlink(const char* path) { return Step(), PosixFileOps::Unlink(path); }
int CrashingFileOps::Fstat(int fd, struct ::stat* info) {
  return Step(), PosixFileOps::Fstat(fd, info);
}
int CrashingFileOps::Stat(const char* path, struct ::stat* info) {
  return Step(), PosixFileOps::Stat(path, info);
}
long CrashingFileOps::Readlink(const char* path, char* buffer, unsigned long size) {
  return Step(), PosixFileOps::Readlink(path, buffer, size);
}
long CrashingFileOps::Lseek(int fd, long offset, int whence) {
  return Step(), PosixFileOps::Lseek(fd, offset, whence);
}
int CrashingFileOps::Fchown(int fd, unsigned owner, unsigned group) {
  return Step(), PosixFileOps::Fchown(fd, owner, group);
}
int CrashingFileOps::Flock(int fd, int operation) {
  // The lock belongs to the open file, so after a thrown crash it is held until the descriptor is
  // closed, by a destructor or by CloseAll.
  return Step(), PosixFileOps::Flock(fd, operation);
}
int CrashingFileOps::Mkdir(const char* path, unsigned mode) {
  return Step(), PosixFileOps::Mkdir(path, mode);
}
int CrashingFileOps::OpenAt(int directory, const char* name, int flags, unsigned mode) {
  Step();
  const int fd = PosixFileOps::OpenAt(directory, name, flags, mode);
  // Step threw before the open or not at all, so each descriptor obtained here is recorded and
  // CloseAll can find it.
  if (fd >= 0) open_.push_back(fd);
  return fd;
}
int CrashingFileOps::UnlinkAt(int directory, const char* name) {
  return Step(), PosixFileOps::UnlinkAt(directory, name);
}
bool CrashingFileOps::ListDirectoryAt(int directory, std::vector<std::string>& names) {
  // Unlike in FaultFileOps, a listing counts here, so one more or one less shifts the crashAt
  // numbers of the calls after it.
  return Step(), PosixFileOps::ListDirectoryAt(directory, names);
}

}  // namespace mirexa::test
