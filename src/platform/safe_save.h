// Saving a whole file so that a failure never leaves a half-written file.
//
// The bytes go to a new temporary file in the target's directory (exclusive
// create, the target's permission bits), are written in full, flushed and
// synced, and the temporary file is renamed over the target; then the
// directory is synced. A symbolic link is followed to its target. Any failure
// removes the temporary file and leaves the old file byte for byte as it was.
// Where the directory refuses a temporary file but the file itself is
// writable, the file is rewritten in place only after the space has been
// reserved and a copy of the old bytes is kept, so that a full disk still
// cannot leave a half file.
//
// Every system call goes through FileOps, so that tests can make any one of
// them fail.
#pragma once

#include <string>
#include <string_view>

struct stat;

namespace mirexa {

enum class SaveStatus {
  Saved,         // the bytes are on the disk under the name
  CannotCreate,  // nothing could be created for writing; nothing changed
  WriteFailed,   // writing, syncing, closing or renaming failed; nothing changed
};

struct SaveResult {
  SaveStatus status = SaveStatus::Saved;
  int error = 0;  // errno of the failing call
  bool ok() const { return status == SaveStatus::Saved; }
};

// The system calls that a save makes; each returns what the POSIX call of
// the same name returns and leaves errno set on failure.
class FileOps {
 public:
  virtual ~FileOps() = default;
  virtual int Open(const char* path, int flags, unsigned mode);
  virtual long Write(int fd, const void* data, unsigned long count);
  virtual long Read(int fd, void* data, unsigned long count);
  virtual int Fsync(int fd);
  virtual int Fdatasync(int fd);
  virtual int Fchmod(int fd, unsigned mode);
  virtual int Fallocate(int fd, long offset, long length);
  virtual int Ftruncate(int fd, long length);
  virtual int Close(int fd);
  virtual int Rename(const char* from, const char* to);
  virtual int Unlink(const char* path);
  virtual int Fstat(int fd, struct ::stat* info);
  virtual int Stat(const char* path, struct ::stat* info);
  virtual long Readlink(const char* path, char* buffer, unsigned long size);
  virtual long Lseek(int fd, long offset, int whence);
};

// The real calls.
FileOps& SystemFileOps();

// Saves `bytes` as the whole content of `path` (a symbolic link is followed;
// a name that is a directory or a device is refused as CannotCreate).
SaveResult SaveFileAtomically(const std::string& path, std::string_view bytes,
                              FileOps& ops = SystemFileOps());

// Removes from `directory` the temporary files of saves whose process was
// killed before it could; what every successful save does afterwards. Best
// effort: failures are ignored.
void RemoveSaveLeftovers(const std::string& directory);

}  // namespace mirexa
