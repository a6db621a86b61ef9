// The real files and figures, through the POSIX calls (and /proc on Linux).
#pragma once

#include "platform/file_ops.h"

namespace mirexa {

// Each call is the POSIX call of the same name. The program's main makes
// one and hands it down to everything that reads or writes files. It holds
// nothing of its own, so any thread may call it.
class PosixFileOps : public FileOps {
 public:
  int Open(const char* path, int flags, unsigned mode) override;
  long Write(int fd, const void* data, unsigned long count) override;
  long Read(int fd, void* data, unsigned long count) override;
  int Fsync(int fd) override;
  int Fdatasync(int fd) override;
  int Fchmod(int fd, unsigned mode) override;
  int Fallocate(int fd, long offset, long length) override;
  int Ftruncate(int fd, long length) override;
  int Close(int fd) override;
  int Fstat(int fd, struct ::stat* info) override;
  long Lseek(int fd, long offset, int whence) override;
  int Fchown(int fd, unsigned owner, unsigned group) override;
  int Flock(int fd, int operation) override;
  int Rename(const char* from, const char* to) override;
  int Unlink(const char* path) override;
  int Stat(const char* path, struct ::stat* info) override;
  long Readlink(const char* path, char* buffer, unsigned long size) override;
  int Mkdir(const char* path, unsigned mode) override;
  bool ListDirectory(const char* path, std::vector<std::string>& names) override;
  int OpenAt(int directory, const char* name, int flags, unsigned mode) override;
  int UnlinkAt(int directory, const char* name) override;
  bool ListDirectoryAt(int directory, std::vector<std::string>& names) override;
  int RenameAt(int fromDirectory, const char* from, int toDirectory, const char* to) override;
  bool ProcessRuns(int pid) override;
  int ThisProcess() override;
  // Field 22 of /proc/PID/stat (its start in clock ticks since boot).
  std::uint64_t ProcessStartTime(int pid) override;
  unsigned ThisUser() override;
  // Available memory is the kernel's MemAvailable estimate (pages that are
  // free or can be reclaimed at once), else the free physical pages; the
  // limit is RLIMIT_AS; mapped is the process's VmSize.
  MemoryFigures Memory() override;
  // CLOCK_MONOTONIC, CLOCK_REALTIME and getcwd.
  std::int64_t SteadyNanoseconds() override;
  std::int64_t WallNanoseconds() override;
  std::string WorkingDirectory() override;
  bool SafeFromAnyThread() const override { return true; }
};

}  // namespace mirexa
