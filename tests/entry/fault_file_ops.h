// Test helpers for the file code: a FileOps that fails on demand and a
// document stand-in that records the modified mark.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "entry/entry_file.h"
#include "platform/safe_save.h"
#include "support/fake_platform.h"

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
  Lseek
};

// The real calls, except that the `failAt[call]`-th call of a kind (from 1)
// fails with `failErrno`, opens for which `failOpen` says so fail, writes
// stop with ENOSPC once `writeLimit` bytes went through, and `shortWrites`
// lets each write take at most 3 bytes.
class FaultFileOps : public FileOps {
 public:
  std::map<Call, int> failAt;
  int failErrno = EIO;
  std::function<bool(const std::string& path, int flags)> failOpen;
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

 private:
  bool Fails(Call call);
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
