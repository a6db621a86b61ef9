// Unsaved work kept on the disk: what a modified window holds, written to
// the unsaved-work folder ($XDG_STATE_HOME/mirexa/unsaved) a few seconds
// after each change, so that a program that is killed, or a machine that
// stops, loses nothing that was typed. The layout and the rules are in
// doc/unsaved-work.md.
//
// The folder follows the rules of the journal folder (JournalFolder: a real
// folder of this user's that group and others may not write, made 0700;
// every file reached through its descriptor, made O_EXCL | O_NOFOLLOW,
// 0600). Each running program names its files after itself (its process
// id, when that process started, and a random number), so that two
// programs never write one file; a file whose process no longer runs is
// left over from a program that ended without tidying up, and is offered
// at the next start.
//
// The writing runs on a thread of its own where the file system allows it
// (FileOps::SafeFromAnyThread): the interface thread only copies the
// window's lines.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/file_ops.h"
#include "system/safe_save.h"

namespace mirexa {

// The most lines an unsaved file may hold: what one glossary holds.
inline constexpr std::uint32_t MaxUnsavedLines = 16380;
// The longest file name it may carry.
inline constexpr std::uint32_t MaxUnsavedNameLength = 4096;
// The largest unsaved file: the header, the longest name, the most lines of
// 255 bytes each with their length byte, the checksum.
inline constexpr std::uint64_t MaxUnsavedFileSize =
    128 + MaxUnsavedNameLength + std::uint64_t{MaxUnsavedLines} * 256 + 8;

// What an unsaved file holds: a window's content and where it came from.
struct UnsavedRecord {
  // The window's file (the bytes of its name); empty for an untitled window.
  std::string fileName;
  // That file as the window last read or wrote it (nothing for untitled).
  FileIdentity identity;
  // The file held more than the window could read.
  bool partial = false;
  // The process that wrote it, and when that process started.
  int pid = 0;
  std::uint64_t started = 0;
  // When it was written (wall clock, nanoseconds since 1970).
  std::int64_t writtenAt = 0;
  // The window's lines in their order, each its length byte and its bytes.
  std::string lines;
  std::uint32_t lineCount = 0;
};

// The file's bytes for `record`.
std::string EncodeUnsaved(const UnsavedRecord& record);
// False for anything but a whole, undamaged unsaved file, with `why` saying
// what is wrong with it.
bool DecodeUnsaved(std::string_view bytes, UnsavedRecord& record, std::string& why);

// Who writes a file: a running program, told apart from every other one.
struct UnsavedOwner {
  int pid = 0;
  std::uint64_t started = 0;
  std::uint32_t token = 0;
  friend bool operator==(const UnsavedOwner&, const UnsavedOwner&) = default;
};
// This program: its process id, its start and a random number.
UnsavedOwner ThisUnsavedOwner(FileOps& ops);
// "PID-START-TOKEN-N.unsaved": the name of this owner's file number `n`.
std::string UnsavedFileName(const UnsavedOwner& owner, std::uint32_t n);
// The owner of a file of that form (and of its temporary file, the same
// name and ".tmp"); false for any other name. `temporary` tells which.
bool ParseUnsavedFileName(std::string_view name, UnsavedOwner& owner, bool& temporary);

// The unsaved-work folder's name in the state folder `stateDirectory`
// (empty: none, as no state folder is known).
std::string UnsavedDirectoryIn(const std::string& stateDirectory);

// What a left-over unsaved file is.
struct UnsavedLeftover {
  std::string name;  // in the folder
  bool damaged = false;
  std::string why;  // damaged: what is wrong with it
  UnsavedRecord record;
};

// The files in `directory` left by programs that no longer run, in the
// order of their names, read and checked. The temporary files of such
// programs are removed. Nothing is read in a folder that is missing or
// refused (`problem` then says why, for a refused one).
std::vector<UnsavedLeftover> FindUnsavedLeftovers(const std::string& directory, FileOps& ops,
                                                  std::string* problem = nullptr);
// Takes a left-over file over as this owner's file `name`, so that no other
// program offers it as well; false when it is gone (another program took it).
bool ClaimUnsavedFile(const std::string& directory, const std::string& leftover,
                      const std::string& name, FileOps& ops);
// Puts a damaged file aside as NAME.damaged, never read again; false when
// it could not be.
bool SetAsideUnsavedFile(const std::string& directory, const std::string& name, FileOps& ops);
// Removes the file; false with errno set when it could not be.
bool RemoveUnsavedFile(const std::string& directory, const std::string& name, FileOps& ops);
// Writes `record` as the file `name` atomically (a temporary file, synced,
// renamed over it, the folder synced); the folder is made when missing.
// False with `problem` saying why.
bool WriteUnsavedFile(const std::string& directory, const std::string& name,
                      const UnsavedRecord& record, FileOps& ops, std::string& problem);

// Writes and removes unsaved files in the order asked, on a thread of its
// own where the file system allows it, else at once.
class UnsavedWriter {
 public:
  UnsavedWriter(FileOps& ops, std::string directory);
  // Does what was asked and not done yet, then ends the thread.
  ~UnsavedWriter();
  UnsavedWriter(const UnsavedWriter&) = delete;
  UnsavedWriter& operator=(const UnsavedWriter&) = delete;

  void Write(std::string name, UnsavedRecord record);
  void Remove(std::string name);
  // Whether a write was asked for and is not done yet.
  bool Writing() const;
  // Waits until everything asked is done.
  void Wait();
  // Why the last write failed; empty after one that succeeded.
  std::string Problem() const;
  // Whether the work runs on a thread of its own.
  bool Threaded() const { return worker_.joinable(); }

 private:
  struct Job {
    std::string name;
    bool remove = false;
    UnsavedRecord record;
  };
  void Run(Job& job);
  void Work();

  FileOps& ops_;
  const std::string directory_;
  mutable std::mutex guard_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::deque<Job> jobs_;
  int writesQueued_ = 0;  // writes queued or running
  bool running_ = false;  // a job is running
  bool stopping_ = false;
  std::string problem_;
  std::thread worker_;
};

}  // namespace mirexa
