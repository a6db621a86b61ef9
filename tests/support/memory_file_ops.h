// A file system that lives in memory, and a system whose figures a test
// chooses: the program's file code runs over it without touching a disk.
// Regular files and directories only (no links); one owner; every sync
// succeeds. Paths are taken as written (no "." or ".." resolving).
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/file_ops.h"

namespace mirexa::test {

class MemoryFileOps : public FileOps {
 public:
  // The root "/" exists; so does every directory added.
  MemoryFileOps();

  void AddDirectory(const std::string& path) { directories_.insert(path); }
  void AddFile(const std::string& path, std::string bytes, unsigned mode = 0644);
  bool HasFile(const std::string& path) const { return files_.contains(path); }
  // The bytes of a file, or empty when there is none.
  std::string Bytes(const std::string& path) const;

  // What Memory() answers, and the processes that ProcessRuns says run.
  MemoryFigures figures;
  std::set<int> runningProcesses;

  int Open(const char* path, int flags, unsigned mode) override;
  long Write(int fd, const void* data, unsigned long count) override;
  long Read(int fd, void* data, unsigned long count) override;
  int Fsync(int fd) override { return Known(fd) ? 0 : -1; }
  int Fdatasync(int fd) override { return Known(fd) ? 0 : -1; }
  int Fchmod(int fd, unsigned mode) override;
  int Fallocate(int fd, long offset, long length) override;
  int Ftruncate(int fd, long length) override;
  int Close(int fd) override;
  int Fstat(int fd, struct ::stat* info) override;
  long Lseek(int fd, long offset, int whence) override;
  int Fchown(int fd, unsigned, unsigned) override { return Known(fd) ? 0 : -1; }
  int Flock(int fd, int) override { return Known(fd) ? 0 : -1; }
  int Rename(const char* from, const char* to) override;
  int Unlink(const char* path) override;
  int Stat(const char* path, struct ::stat* info) override;
  long Readlink(const char* path, char* buffer, unsigned long size) override;
  int Mkdir(const char* path, unsigned mode) override;
  bool ListDirectory(const char* path, std::vector<std::string>& names) override;
  int OpenAt(int directory, const char* name, int flags, unsigned mode) override;
  int UnlinkAt(int directory, const char* name) override;
  bool ListDirectoryAt(int directory, std::vector<std::string>& names) override;
  bool ProcessRuns(int pid) override { return runningProcesses.contains(pid); }
  int ThisProcess() override { return 4242; }
  // The one owner: every file and directory is this user's (uid 0 in stat).
  unsigned ThisUser() override { return 0; }
  MemoryFigures Memory() override { return figures; }

 private:
  struct File {
    std::string bytes;
    unsigned mode = 0644;
    unsigned long inode = 0;
    long modified = 0;  // a clock of its own, one tick a change
  };
  struct OpenFile {
    std::string path;
    bool directory = false;
    bool writable = false;
    std::size_t offset = 0;
  };

  bool Known(int fd);
  File* FileOf(int fd);
  static std::string Parent(const std::string& path);
  void Touch(File& file) { file.modified = ++clock_; }

  std::set<std::string> directories_;
  std::map<std::string, File> files_;
  std::map<int, OpenFile> open_;
  int nextFd_ = 3;
  unsigned long nextInode_ = 1;
  long clock_ = 0;
};

}  // namespace mirexa::test
