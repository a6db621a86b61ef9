// The files and system services that the program's own code uses: every
// call into the operating system's files, directories and figures goes
// through one FileOps, and so do the clocks and the working directory, so that a test can give the
// code an in-memory file system, a system whose figures it chooses, or one whose calls fail when it
// says so.
//
// The program's main makes the real one (PosixFileOps in
// system/posix_file_ops.h) and hands it down;
// tests/support has an in-memory one and a fault-injecting one. Each call
// returns what the POSIX call of the same name returns and leaves errno set
// on failure; paths are the bytes of the names. SafeFromAnyThread says
// whether the calls may come from several threads at once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct stat;

namespace mirexa {

// What the system says about memory, in bytes; 0 where it says nothing.
struct MemoryFigures {
  std::uint64_t available = 0;     // what new allocations can get without pushing others out
  std::uint64_t addressLimit = 0;  // the process's address-space limit (0: none)
  std::uint64_t mapped = 0;        // address space the process maps already
};

class FileOps {
 public:
  virtual ~FileOps() = default;

  // Files.
  virtual int Open(const char* path, int flags, unsigned mode) = 0;
  virtual long Write(int fd, const void* data, unsigned long count) = 0;
  virtual long Read(int fd, void* data, unsigned long count) = 0;
  virtual int Fsync(int fd) = 0;
  virtual int Fdatasync(int fd) = 0;
  virtual int Fchmod(int fd, unsigned mode) = 0;
  virtual int Fallocate(int fd, long offset, long length) = 0;
  virtual int Ftruncate(int fd, long length) = 0;
  virtual int Close(int fd) = 0;
  virtual int Fstat(int fd, struct ::stat* info) = 0;
  virtual long Lseek(int fd, long offset, int whence) = 0;
  virtual int Fchown(int fd, unsigned owner, unsigned group) = 0;
  virtual int Flock(int fd, int operation) = 0;

  // Names and directories.
  virtual int Rename(const char* from, const char* to) = 0;
  virtual int Unlink(const char* path) = 0;
  virtual int Stat(const char* path, struct ::stat* info) = 0;
  virtual long Readlink(const char* path, char* buffer, unsigned long size) = 0;
  virtual int Mkdir(const char* path, unsigned mode) = 0;
  // The names in a directory, without "." and ".."; false when it cannot be read.
  virtual bool ListDirectory(const char* path, std::vector<std::string>& names) = 0;

  // Names inside a directory open as `directory` (O_DIRECTORY): what openat,
  // unlinkat and reading the directory do, so that a name changed above that
  // directory once it was opened and checked cannot redirect the call.
  virtual int OpenAt(int directory, const char* name, int flags, unsigned mode) = 0;
  virtual int UnlinkAt(int directory, const char* name) = 0;
  virtual bool ListDirectoryAt(int directory, std::vector<std::string>& names) = 0;
  // Renames `from` in the directory open as `fromDirectory` to `to` in the
  // one open as `toDirectory` (renameat).
  virtual int RenameAt(int fromDirectory, const char* from, int toDirectory, const char* to) = 0;

  // The system.
  // Whether a process with this id still runs (a save's temporary file is
  // left alone while its process lives).
  virtual bool ProcessRuns(int pid) = 0;
  // The id of this process (a save's temporary file carries it).
  virtual int ThisProcess() = 0;
  // When the process with this id started, in the system's own units (clock
  // ticks since the machine started): with the id it tells one process from
  // a later one that got the same id. 0 when it does not run or cannot be told.
  virtual std::uint64_t ProcessStartTime(int pid) = 0;
  // The effective user id of this process (what owns the files it makes).
  virtual unsigned ThisUser() = 0;
  virtual MemoryFigures Memory() = 0;

  // Time and place.
  // A clock that only goes forward, in nanoseconds from a point of its own:
  // only differences between two readings mean anything.
  virtual std::int64_t SteadyNanoseconds() = 0;
  // The wall clock, in nanoseconds since 1970-01-01 00:00 UTC.
  virtual std::int64_t WallNanoseconds() = 0;
  // The working directory of the process; empty when it cannot be told.
  virtual std::string WorkingDirectory() = 0;

  // Whether the calls may come from another thread while this one calls too
  // (the real system calls may; a file system in memory or an injector that
  // counts calls may not).
  virtual bool SafeFromAnyThread() const { return false; }
};

}  // namespace mirexa
