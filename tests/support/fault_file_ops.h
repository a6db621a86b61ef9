// Test helpers for the file code: a FileOps that fails on demand and a
// document stand-in that records the modified mark.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "entry/entry_file.h"
#include "support/fake_platform.h"
#include "system/safe_save.h"

namespace mirexa::test {

enum class Call {
  Open,
  Write,
  Read,
  Fsync,
  Fdatasync,
  Fchmod,
  Fallocate,
  Ftruncate,
  Close,
  Rename,
  Unlink,
  Fstat,
  Stat,
  Readlink,
  Lseek,
  Fchown,
  Flock,
  Mkdir,
  OpenAt,
  UnlinkAt
};

// The real calls, except that the `failAt[call]`-th call of a kind (from 1)
// fails with `failErrno`, opens for which `failOpen` says so fail (an open
// inside a directory descriptor is asked about as the directory's path, a
// slash and the name), so do
// renames for which `failRename` says so and closes of descriptors opened
// on a path for which `failClose` says so, writes
// stop with ENOSPC once `writeLimit` bytes went through, and `shortWrites`
// lets each write take at most 3 bytes.
class FaultFileOps : public PosixFileOps {
 public:
  std::map<Call, int> failAt;
  int failErrno = EIO;
  std::function<bool(const std::string& path, int flags)> failOpen;
  std::function<bool(const std::string& from)> failRename;
  std::function<bool(const std::string& path)> failClose;
  long writeLimit = -1;
  bool shortWrites = false;

  std::map<Call, int> calls;
  long bytesWritten = 0;

  int Open(const char* path, int flags, unsigned mode) override;
  long Write(int fd, const void* data, unsigned long count) override;
  long Read(int fd, void* data, unsigned long count) override;
  int Fsync(int fd) override;
  int Fdatasync(int fd) override;
  int Fchmod(int fd, unsigned mode) override;
  int Fallocate(int fd, long offset, long length) override;
  int Ftruncate(int fd, long length) override;
  int Close(int fd) override;
  int Rename(const char* from, const char* to) override;
  int Unlink(const char* path) override;
  int Fstat(int fd, struct ::stat* info) override;
  int Stat(const char* path, struct ::stat* info) override;
  long Readlink(const char* path, char* buffer, unsigned long size) override;
  long Lseek(int fd, long offset, int whence) override;
  int Fchown(int fd, unsigned owner, unsigned group) override;
  int Flock(int fd, int operation) override;
  int Mkdir(const char* path, unsigned mode) override;
  int OpenAt(int directory, const char* name, int flags, unsigned mode) override;
  int UnlinkAt(int directory, const char* name) override;
  bool ListDirectoryAt(int directory, std::vector<std::string>& names) override;

 private:
  bool Fails(Call call);
  std::map<int, std::string> paths_;
};

// What a process killed in the middle of a call leaves: thrown by
// CrashingFileOps.
struct Crash {};

// The real calls up to call number `crashAt` (from 1, of any kind but
// Close), which does not happen: the process "dies" there (Crash is thrown)
// and, as the kernel does for a killed process, CloseAll closes what it had
// open.
class CrashingFileOps : public PosixFileOps {
 public:
  explicit CrashingFileOps(int crashAt_) : crashAt(crashAt_) {}
  int crashAt;
  int calls = 0;
  bool shortWrites = false;  // at most 5 bytes per write, to cut files anywhere

  void CloseAll();

  int Open(const char* path, int flags, unsigned mode) override;
  long Write(int fd, const void* data, unsigned long count) override;
  long Read(int fd, void* data, unsigned long count) override;
  int Fsync(int fd) override;
  int Fdatasync(int fd) override;
  int Fchmod(int fd, unsigned mode) override;
  int Fallocate(int fd, long offset, long length) override;
  int Ftruncate(int fd, long length) override;
  int Close(int fd) override;
  int Rename(const char* from, const char* to) override;
  int Unlink(const char* path) override;
  int Fstat(int fd, struct ::stat* info) override;
  int Stat(const char* path, struct ::stat* info) override;
  long Readlink(const char* path, char* buffer, unsigned long size) override;
  long Lseek(int fd, long offset, int whence) override;
  int Fchown(int fd, unsigned owner, unsigned group) override;
  int Flock(int fd, int operation) override;
  int Mkdir(const char* path, unsigned mode) override;
  int OpenAt(int directory, const char* name, int flags, unsigned mode) override;
  int UnlinkAt(int directory, const char* name) override;
  bool ListDirectoryAt(int directory, std::vector<std::string>& names) override;

  // Opens of temporary files fail with EACCES, as in a folder that refuses them.
  bool refuseTemporaries = false;

 private:
  void Step();
  std::vector<int> open_;
};

// The document side of the file code: a fake platform for the boxes and
// the modified mark.
class RecordingClient final : public EntryFileClient {
 public:
  Platform& GetPlatform() override { return platform; }
  WindowElement* MessageOwner() override { return &owner; }
  void SetModified(bool value) override {
    modified = value;
    ++setModifiedCalls;
  }

  FakePlatform platform;
  FakeWindowElement owner;
  bool modified = true;
  int setModifiedCalls = 0;
};

}  // namespace mirexa::test
