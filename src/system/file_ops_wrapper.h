// A FileOps that hands every call to another one: the base of a FileOps
// that changes a few calls of any implementation (the real one, the one in
// memory) and leaves the others as they are.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_ops.h"

namespace mirexa {

// A derived class overrides the calls it wants to change and inherits plain forwarding for the
// others. Arguments and results pass through unaltered. Calls that the target makes on itself do
// not come back through the wrapper, so an override sees only what is called on the wrapper.
class FileOpsWrapper : public FileOps {
 public:
  // Every call goes to `target`, which must outlive the wrapper.
  explicit FileOpsWrapper(FileOps& target) : target_(&target) {}

  // Lets a derived class reach the target from its overrides; a call made through it skips those
  // overrides. The method is const, yet the target it returns can be modified.
  FileOps& Target() const { return *target_; }

  // Open and OpenAt are forwarded separately, so a class that changes how files are opened has to
  // override both.
  int Open(const char* path, int flags, unsigned mode) override {
    return target_->Open(path, flags, mode);
  }
  long Write(int fd, const void* data, unsigned long count) override {
    return target_->Write(fd, data, count);
  }
  long Read(int fd, void* data, unsigned long count) override {
    return target_->Read(fd, data, count);
  }
  // Fsync and Fdatasync do not meet here either: a class that counts or fails syncs must cover the
  // two.
  int Fsync(int fd) override { return target_->Fsync(fd); }
  int Fdatasync(int fd) override { return target_->Fdatasync(fd); }
  int Fchmod(int fd, unsigned mode) override { return target_->Fchmod(fd, mode); }
  int Fallocate(int fd, long offset, long length) override {
    return target_->Fallocate(fd, offset, length);
  }
  int Ftruncate(int fd, long length) override { return target_->Ftruncate(fd, length); }
  int Close(int fd) override { return target_->Close(fd); }
  // The leading :: picks the global struct of the system's stat call.
  int Fstat(int fd, struct ::stat* info) override { return target_->Fstat(fd, info); }
  long Lseek(int fd, long offset, int whence) override {
    return target_->Lseek(fd, offset, whence);
  }
  int Fchown(int fd, unsigned owner, unsigned group) override {
    return target_->Fchown(fd, owner, group);
  }
  int Flock(int fd, int operation) override { return target_->Flock(fd, operation); }
  int Rename(const char* from, const char* to) override { return target_->Rename(from, to); }
  int Unlink(const char* path) override { return target_->Unlink(path); }
  int Stat(const char* path, struct ::stat* info) override { return target_->Stat(path, info); }
  long Readlink(const char* path, char* buffer, unsigned long size) override {
    return target_->Readlink(path, buffer, size);
  }
  int Mkdir(const char* path, unsigned mode) override { return target_->Mkdir(path, mode); }
  // The target fills `names` directly. The result must be passed on, because ShownPathBytes tells
  // an unreadable folder from an empty one by it.
  bool ListDirectory(const char* path, std::vector<std::string>& names) override {
    return target_->ListDirectory(path, names);
  }
  int OpenAt(int directory, const char* name, int flags, unsigned mode) override {
    return target_->OpenAt(directory, name, flags, mode);
  }
  int UnlinkAt(int directory, const char* name) override {
    return target_->UnlinkAt(directory, name);
  }
  bool ListDirectoryAt(int directory, std::vector<std::string>& names) override {
    return target_->ListDirectoryAt(directory, names);
  }
  // Both directories are plain ints, so the compiler would not notice them swapped; source comes
  // first, then destination.
  int RenameAt(int fromDirectory, const char* from, int toDirectory, const char* to) override {
    return target_->RenameAt(fromDirectory, from, toDirectory, to);
  }
  bool ProcessRuns(int pid) override { return target_->ProcessRuns(pid); }
  int ThisProcess() override { return target_->ThisProcess(); }
  std::uint64_t ProcessStartTime(int pid) override { return target_->ProcessStartTime(pid); }
  unsigned ThisUser() override { return target_->ThisUser(); }
  MemoryFigures Memory() override { return target_->Memory(); }
  // The two clocks are forwarded one by one, so replacing one leaves the other on the target's
  // time.
  std::int64_t SteadyNanoseconds() override { return target_->SteadyNanoseconds(); }
  std::int64_t WallNanoseconds() override { return target_->WallNanoseconds(); }
  std::string WorkingDirectory() override { return target_->WorkingDirectory(); }

 private:
  // Not owned and not deleted here. It is set from a reference, so it starts out non-null, and no
  // method of this class changes it.
  FileOps* target_;
};

}  // namespace mirexa
