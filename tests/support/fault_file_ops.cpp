// A FileOps that makes chosen system calls fail.
#include "support/fault_file_ops.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace mirexa::test {

bool FaultFileOps::Intercept(Call call) {
  const int n = ++calls[call];
  const auto it = failAt.find(call);
  if (it == failAt.end() || it->second != n) return false;
  errno = failErrno;
  return true;
}

int FaultFileOps::Open(const char* path, int flags, unsigned mode) {
  if (Intercept(Call::Open)) return -1;
  if (failOpen && failOpen(path, flags)) {
    errno = failErrno;
    return -1;
  }
  const int fd = Target().Open(path, flags, mode);
  if (fd >= 0) paths_[fd] = path;
  return fd;
}

long FaultFileOps::Write(int fd, const void* data, unsigned long count) {
  if (Intercept(Call::Write)) return -1;
  if (shortWrites && count > 3) count = 3;
  if (writeLimit >= 0) {
    const long room = writeLimit - bytesWritten;
    if (room <= 0) {
      errno = ENOSPC;
      return -1;
    }
    if (static_cast<long>(count) > room) count = static_cast<unsigned long>(room);
  }
  const long n = Target().Write(fd, data, count);
  if (n > 0) bytesWritten += n;
  return n;
}

int FaultFileOps::Close(int fd) {
  // A failing close still closes, as on Linux.
  const bool fails = Intercept(Call::Close) || (failClose && failClose(paths_[fd]));
  paths_.erase(fd);
  const int result = Target().Close(fd);
  if (fails) {
    errno = failErrno;
    return -1;
  }
  return result;
}

int FaultFileOps::Rename(const char* from, const char* to) {
  if (failRename && failRename(from)) {
    errno = failErrno;
    return -1;
  }
  return InterceptingFileOps::Rename(from, to);
}

int FaultFileOps::OpenAt(int directory, const char* name, int flags, unsigned mode) {
  if (Intercept(Call::OpenAt)) return -1;
  const std::string path = paths_[directory] + "/" + name;
  if (failOpen && failOpen(path, flags)) {
    errno = failErrno;
    return -1;
  }
  const int fd = Target().OpenAt(directory, name, flags, mode);
  if (fd >= 0) paths_[fd] = path;
  return fd;
}

bool CrashingFileOps::Intercept(Call) {
  if (++calls == crashAt) throw Crash{};
  return false;
}

void CrashingFileOps::CloseAll() {
  for (const int fd : open_) Target().Close(fd);
  open_.clear();
}

int CrashingFileOps::Open(const char* path, int flags, unsigned mode) {
  Intercept(Call::Open);
  if (refuseTemporaries && std::string(path).find("/.mirexa-save-") != std::string::npos) {
    errno = EACCES;
    return -1;
  }
  const int fd = Target().Open(path, flags, mode);
  if (fd >= 0) open_.push_back(fd);
  return fd;
}

long CrashingFileOps::Write(int fd, const void* data, unsigned long count) {
  return InterceptingFileOps::Write(fd, data, shortWrites && count > 5 ? 5 : count);
}

int CrashingFileOps::Close(int fd) {
  // No crash point: the kernel closes what a killed process had open, so a
  // death at a close leaves what a death after the call before it leaves;
  // and descriptors are closed by destructors too, which must not throw.
  open_.erase(std::remove(open_.begin(), open_.end(), fd), open_.end());
  return Target().Close(fd);
}

int CrashingFileOps::OpenAt(int directory, const char* name, int flags, unsigned mode) {
  const int fd = InterceptingFileOps::OpenAt(directory, name, flags, mode);
  if (fd >= 0) open_.push_back(fd);
  return fd;
}

}  // namespace mirexa::test
