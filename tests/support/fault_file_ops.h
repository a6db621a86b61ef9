// Test helpers for the file code: a FileOps that fails on demand and a
// document stand-in that records the modified mark.
#pragma once

#include <cerrno>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "entry/entry_file.h"
#include "support/fake_platform.h"
#include "system/file_ops_wrapper.h"
#include "system/posix_file_ops.h"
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
  UnlinkAt,
  ListDirectoryAt
};

// A wrapper that asks Intercept before each call of the kinds above goes
// to its target: true fails the call (-1, or false, with errno as Intercept
// left it). Listing a directory by its path and the system's figures go
// straight through.
class InterceptingFileOps : public FileOpsWrapper {
 public:
  using FileOpsWrapper::FileOpsWrapper;

  int Open(const char* path, int flags, unsigned mode) override {
    return Intercept(Call::Open) ? -1 : FileOpsWrapper::Open(path, flags, mode);
  }
  long Write(int fd, const void* data, unsigned long count) override {
    return Intercept(Call::Write) ? -1 : FileOpsWrapper::Write(fd, data, count);
  }
  long Read(int fd, void* data, unsigned long count) override {
    return Intercept(Call::Read) ? -1 : FileOpsWrapper::Read(fd, data, count);
  }
  int Fsync(int fd) override { return Intercept(Call::Fsync) ? -1 : FileOpsWrapper::Fsync(fd); }
  int Fdatasync(int fd) override {
    return Intercept(Call::Fdatasync) ? -1 : FileOpsWrapper::Fdatasync(fd);
  }
  int Fchmod(int fd, unsigned mode) override {
    return Intercept(Call::Fchmod) ? -1 : FileOpsWrapper::Fchmod(fd, mode);
  }
  int Fallocate(int fd, long offset, long length) override {
    return Intercept(Call::Fallocate) ? -1 : FileOpsWrapper::Fallocate(fd, offset, length);
  }
  int Ftruncate(int fd, long length) override {
    return Intercept(Call::Ftruncate) ? -1 : FileOpsWrapper::Ftruncate(fd, length);
  }
  int Close(int fd) override { return Intercept(Call::Close) ? -1 : FileOpsWrapper::Close(fd); }
  int Fstat(int fd, struct ::stat* info) override {
    return Intercept(Call::Fstat) ? -1 : FileOpsWrapper::Fstat(fd, info);
  }
  long Lseek(int fd, long offset, int whence) override {
    return Intercept(Call::Lseek) ? -1 : FileOpsWrapper::Lseek(fd, offset, whence);
  }
  int Fchown(int fd, unsigned owner, unsigned group) override {
    return Intercept(Call::Fchown) ? -1 : FileOpsWrapper::Fchown(fd, owner, group);
  }
  int Flock(int fd, int operation) override {
    return Intercept(Call::Flock) ? -1 : FileOpsWrapper::Flock(fd, operation);
  }
  int Rename(const char* from, const char* to) override {
    return Intercept(Call::Rename) ? -1 : FileOpsWrapper::Rename(from, to);
  }
  int Unlink(const char* path) override {
    return Intercept(Call::Unlink) ? -1 : FileOpsWrapper::Unlink(path);
  }
  int Stat(const char* path, struct ::stat* info) override {
    return Intercept(Call::Stat) ? -1 : FileOpsWrapper::Stat(path, info);
  }
  long Readlink(const char* path, char* buffer, unsigned long size) override {
    return Intercept(Call::Readlink) ? -1 : FileOpsWrapper::Readlink(path, buffer, size);
  }
  int Mkdir(const char* path, unsigned mode) override {
    return Intercept(Call::Mkdir) ? -1 : FileOpsWrapper::Mkdir(path, mode);
  }
  int OpenAt(int directory, const char* name, int flags, unsigned mode) override {
    return Intercept(Call::OpenAt) ? -1 : FileOpsWrapper::OpenAt(directory, name, flags, mode);
  }
  int UnlinkAt(int directory, const char* name) override {
    return Intercept(Call::UnlinkAt) ? -1 : FileOpsWrapper::UnlinkAt(directory, name);
  }
  bool ListDirectoryAt(int directory, std::vector<std::string>& names) override {
    return !Intercept(Call::ListDirectoryAt) && FileOpsWrapper::ListDirectoryAt(directory, names);
  }

 protected:
  virtual bool Intercept(Call call) = 0;
};

// The calls of `target` (the disk, or the one in memory), except that the
// `failAt[call]`-th call of a kind (from 1) fails with `failErrno`, opens
// for which `failOpen` says so fail (an open inside a directory descriptor
// is asked about as the directory's path, a slash and the name), so do
// renames for which `failRename` says so and closes of descriptors opened
// on a path for which `failClose` says so, writes stop with ENOSPC once
// `writeLimit` bytes went through, and `shortWrites` lets each write take
// at most 3 bytes.
class FaultFileOps : public InterceptingFileOps {
 public:
  explicit FaultFileOps(FileOps& target) : InterceptingFileOps(target) {}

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
  int Close(int fd) override;
  int Rename(const char* from, const char* to) override;
  int OpenAt(int directory, const char* name, int flags, unsigned mode) override;

 protected:
  bool Intercept(Call call) override;

 private:
  std::map<int, std::string> paths_;
};

// What a process killed in the middle of a call leaves: thrown by
// CrashingFileOps.
struct Crash {};

// The calls of `target` up to call number `crashAt` (from 1, of any kind
// but Close), which does not happen: the process "dies" there (Crash is
// thrown) and, as the kernel does for a killed process, CloseAll closes
// what it had open.
class CrashingFileOps : public InterceptingFileOps {
 public:
  CrashingFileOps(FileOps& target, int crashAt_) : InterceptingFileOps(target), crashAt(crashAt_) {}
  int crashAt;
  int calls = 0;
  bool shortWrites = false;  // at most 5 bytes per write, to cut files anywhere
  // Opens of temporary files fail with EACCES, as in a folder that refuses them.
  bool refuseTemporaries = false;

  void CloseAll();

  int Open(const char* path, int flags, unsigned mode) override;
  long Write(int fd, const void* data, unsigned long count) override;
  int Close(int fd) override;
  int OpenAt(int directory, const char* name, int flags, unsigned mode) override;

 protected:
  bool Intercept(Call call) override;

 private:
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
