// A file system that lives in memory, and a system whose figures a test
// chooses: the program's file code runs over it without touching a disk.
// Regular files and directories only (no links), with their permission
// bits (kept and shown, not enforced); one owner; every sync succeeds.
// Paths are taken as written (no "." or ".." resolving); a directory
// renames with what it holds.
#pragma once

#include <cstdint>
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

  void AddDirectory(const std::string& path, unsigned mode = 0755) {
    directories_[path] = mode & 07777;
  }
  bool HasDirectory(const std::string& path) const { return directories_.contains(path); }
  // Removes a file, or a directory with everything in it; nothing when there
  // is neither.
  void RemoveAll(const std::string& path);
  void AddFile(const std::string& path, std::string bytes, unsigned mode = 0644);
  bool HasFile(const std::string& path) const { return files_.contains(path); }
  // The bytes of a file, or empty when there is none.
  std::string Bytes(const std::string& path) const;

  // What Memory() answers, and the other processes that ProcessRuns says run.
  MemoryFigures figures;
  std::set<int> runningProcesses;
  // This process's id, and when processes started (see ProcessStartTime).
  int thisProcess = 4242;
  std::map<int, std::uint64_t> processStartTimes;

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
  int RenameAt(int fromDirectory, const char* from, int toDirectory, const char* to) override;
  // This process runs, and so do the ones the test names.
  bool ProcessRuns(int pid) override {
    return pid == thisProcess || runningProcesses.contains(pid);
  }
  int ThisProcess() override { return thisProcess; }
  // A process that runs started at the time the test gave it (1 unless it
  // gave one); one that does not run has none.
  std::uint64_t ProcessStartTime(int pid) override {
    if (pid != thisProcess && !runningProcesses.contains(pid)) return 0;
    const auto given = processStartTimes.find(pid);
    return given == processStartTimes.end() ? 1 : given->second;
  }
  // The one owner: every file and directory is this user's (uid 0 in stat).
  unsigned ThisUser() override { return 0; }
  MemoryFigures Memory() override { return figures; }
  // A microsecond later at each reading.
  std::int64_t SteadyNanoseconds() override { return steadyNanoseconds += 1000; }
  std::int64_t WallNanoseconds() override { return wallNanoseconds; }
  std::string WorkingDirectory() override { return workingDirectory; }

  // What the clocks read (the steady one before its next reading) and the
  // working directory, as a test sets them.
  std::int64_t steadyNanoseconds = 0;
  std::int64_t wallNanoseconds = 1'700'000'000'000'000'000;
  std::string workingDirectory = "/";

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

  static bool Inside(const std::string& path, const std::string& directory);

  std::map<std::string, unsigned> directories_;  // and their permission bits
  std::map<std::string, File> files_;
  std::map<int, OpenFile> open_;
  int nextFd_ = 3;
  unsigned long nextInode_ = 1;
  long clock_ = 0;
};

}  // namespace mirexa::test
