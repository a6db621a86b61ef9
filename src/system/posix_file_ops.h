// The real files and figures, through the POSIX calls (and /proc on Linux).
#pragma once

#include "platform/file_ops.h"

namespace mirexa {

// Each call is the POSIX call of the same name. A test that makes chosen
// calls fail derives from this one and calls through for the others.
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
  bool ProcessRuns(int pid) override;
  int ThisProcess() override;
  unsigned ThisUser() override;
  // Available memory is the kernel's MemAvailable estimate (pages that are
  // free or can be reclaimed at once), else the free physical pages; the
  // limit is RLIMIT_AS; mapped is the process's VmSize.
  MemoryFigures Memory() override;
};

// The real calls, for the whole program.
FileOps& SystemFileOps();

}  // namespace mirexa
