// A FileOps that makes chosen system calls fail.
#include "fault_file_ops.h"

#include <cerrno>

namespace mirexa::test {

// The count goes up on each call, whether it fails or not, and must equal the chosen number
// exactly. With failAt set to 2 the second call fails, and the first and third go through. errno
// is touched only on failure.
bool FaultFileOps::Fails(Call call) {
  const int n = ++calls[call];
  const auto it = failAt.find(call);
  if (it == failAt.end() || it->second != n) return false;
  errno = failErrno;
  return true;
}

int FaultFileOps::Open(const char* path, int flags, unsigned mode) {
  if (Fails(Call::Open)) return -1;
  // This is asked only when the counted failure did not strike, but the call has been counted by
  // then.
  if (failOpen && failOpen(path, flags)) {
    errno = failErrno;
    return -1;
  }
  return FileOps::Open(path, flags, mode);
}

long FaultFileOps::Write(int fd, const void* data, unsigned long count) {
  if (Fails(Call::Write)) return -1;
  // The short-write cap comes before the limit. With a limit of 5 and a 10-byte request repeated
  // for the rest, the writes take 3 and 2 bytes, and the third fails with ENOSPC.
  if (shortWrites && count > 3) count = 3;
  // A negative limit means no limit, while 0 makes the first write fail.
  if (writeLimit >= 0) {
    const long room = writeLimit - bytesWritten;
    if (room <= 0) {
      errno = ENOSPC;
      return -1;
    }
    if (static_cast<long>(count) > room) count = static_cast<unsigned long>(room);
  }
  const long n = FileOps::Write(fd, data, count);
  // Only bytes that were really written use up the limit; a failed write leaves it as it was.
  if (n > 0) bytesWritten += n;
  return n;
}

long FaultFileOps::Read(int fd, void* data, unsigned long count) {
  // An injected failure skips the real call, so neither the buffer nor the file position changes.
  return Fails(Call::Read) ? -1 : FileOps::Read(fd, data, count);
}
int FaultFileOps::Fsync(int fd) { return Fails(Call::Fsync) ? -1 : FileOps::Fsync(fd); }
int FaultFileOps::Fdatasync(int fd) { return Fails(Call::Fdatasync) ? -1 : FileOps::Fdatasync(fd); }
int FaultFileOps::Fchmod(int fd, unsigned mode) {
  return Fails(Call::Fchmod) ? -1 : FileOps::Fchmod(fd, mode);
}
int FaultFileOps::Fallocate(int fd, long offset, long length) {
  return Fails(Call::Fallocate) ? -1 : FileOps::Fallocate(fd, offset, length);
}
int FaultFileOps::Ftruncate(int fd, long length) {
  return Fails(Call::Ftruncate) ? -1 : FileOps::Ftruncate(fd, length);
}
int FaultFileOps::Close(int fd) {
  // A failing close still closes, as on Linux.
  const bool fails = Fails(Call::Close);
  const int result = FileOps::Close(fd);
  // The real close may have overwritten errno since Fails set it, so it is set again here.
  if (fails) {
    errno = failErrno;
    return -1;
  }
  return result;
}
int FaultFileOps::Rename(const char* from, const char* to) {
  // When this fails by injection, both paths stay as they were.
  return Fails(Call::Rename) ? -1 : FileOps::Rename(from, to);
}
int FaultFileOps::Unlink(const char* path) {
  return Fails(Call::Unlink) ? -1 : FileOps::Unlink(path);
}

int FaultFileOps::Fstat(int fd, struct ::stat* info) {
  return Fails(Call::Fstat) ? -1 : FileOps::Fstat(fd, info);
}
int FaultFileOps::Stat(const char* path, struct ::stat* info) {
  return Fails(Call::Stat) ? -1 : FileOps::Stat(path, info);
}
long FaultFileOps::Readlink(const char* path, char* buffer, unsigned long size) {
  return Fails(Call::Readlink) ? -1 : FileOps::Readlink(path, buffer, size);
}
long FaultFileOps::Lseek(int fd, long offset, int whence) {
  return Fails(Call::Lseek) ? -1 : FileOps::Lseek(fd, offset, whence);
}

}  // namespace mirexa::test
