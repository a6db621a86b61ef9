// Atomic saving: every failure leaves the old file and no temporary file;
// success leaves exactly the new bytes, through links and with the mode kept.
#include "system/safe_save.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "entry/entry_file.h"
#include "support/fault_file_ops.h"
#include "support/memory_file_ops.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"
#include "system/file_ops_wrapper.h"
#include "system/save_journal.h"

namespace mirexa {
namespace {

// These tests are of the disk itself.
PosixFileOps disk;

using test::Call;
using test::FaultFileOps;
using test::ListDirectory;
using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

const std::string OldBytes = "old bytes\r\n";
const std::string NewBytes = "the new, longer content of the file\r\n";

unsigned ModeOf(const std::string& path) {
  struct stat info {};
  stat(path.c_str(), &info);
  return info.st_mode & 07777;
}

TEST(SaveFileAtomically, ReplacesTheFileKeepingItsMode) {
  TempDir dir;
  const std::string path = dir.File("f");
  ASSERT_TRUE(WriteFileBytes(path, OldBytes));
  chmod(path.c_str(), 0640);
  FaultFileOps ops(disk);
  ops.shortWrites = true;
  ASSERT_TRUE(SaveFileAtomically(path, NewBytes, ops).ok());
  EXPECT_EQ(ReadFileBytes(path), NewBytes);
  EXPECT_EQ(ModeOf(path), 0640u);
  EXPECT_EQ(ListDirectory(dir.Path()), std::vector<std::string>{"f"});
  EXPECT_GE(ops.calls[Call::Fdatasync], 1);
  EXPECT_GE(ops.calls[Call::Fsync], 1) << "the directory is synced after the rename";
}

// A save killed before its rename leaves its temporary file; the scan that
// the next save in that directory asks for removes it once its process is
// gone, and only then.
TEST(SaveFileAtomically, RemovesTemporariesLeftByEndedProcesses) {
  TempDir dir;
  const pid_t child = fork();
  if (child == 0) _exit(0);
  ASSERT_GT(child, 0);
  int status = 0;
  waitpid(child, &status, 0);  // its pid now names no process
  const std::string dead = ".mirexa-save-" + std::to_string(child) + "-3-1f.tmp";
  const std::string live = ".mirexa-save-1-3-1f.tmp";  // init never ends
  const std::string other = ".mirexa-save-notes.txt";
  for (const std::string& name : {dead, live, other})
    ASSERT_TRUE(WriteFileBytes(dir.File(name), "x"));

  ASSERT_TRUE(SaveFileAtomically(dir.File("g.mrx"), NewBytes, disk).ok());
  EXPECT_EQ(ListDirectory(dir.Path()).size(), 4u) << "the save itself does not read the folder";
  EXPECT_TRUE(RunPendingLeftoverScans(disk));

  EXPECT_EQ(ListDirectory(dir.Path()), (std::vector<std::string>{live, other, "g.mrx"}));
}

// Counts the reads of directories and runs `duringWrite` at each write.
class WatchingFileOps : public FileOpsWrapper {
 public:
  using FileOpsWrapper::FileOpsWrapper;
  bool ListDirectory(const char* path, std::vector<std::string>& names) override {
    ++listings;
    return FileOpsWrapper::ListDirectory(path, names);
  }
  bool ListDirectoryAt(int directory, std::vector<std::string>& names) override {
    ++listings;
    return FileOpsWrapper::ListDirectoryAt(directory, names);
  }
  long Write(int fd, const void* data, unsigned long count) override {
    if (duringWrite) duringWrite();
    return FileOpsWrapper::Write(fd, data, count);
  }
  int listings = 0;
  std::function<void()> duringWrite;
};

std::vector<std::string> NamesIn(FileOps& files, const std::string& directory) {
  std::vector<std::string> names;
  files.ListDirectory(directory.c_str(), names);
  std::sort(names.begin(), names.end());
  return names;
}

// The same save over a file system in memory: the file services are all
// the save needs. The save never reads its directory: it notes it, and the
// scan that runs later (when the program is idle) clears it of dead saves'
// temporaries, once a run, so a directory of many files is read once.
TEST(SaveFileAtomically, WorksOverFilesInMemoryAndClearsADirectoryOnce) {
  ForgetLeftoverScans();
  test::MemoryFileOps memory;
  WatchingFileOps files(memory);
  memory.AddDirectory("/work");
  memory.AddFile("/work/g.mrx", OldBytes, 0640);
  memory.AddFile("/work/.mirexa-save-77-3-1f.tmp", "x");  // its process is gone
  memory.AddFile("/work/.mirexa-save-88-3-1f.tmp", "x");  // its process runs
  memory.runningProcesses = {88};

  ASSERT_TRUE(SaveFileAtomically("/work/g.mrx", NewBytes, files, "").ok());
  EXPECT_EQ(files.listings, 0) << "the save does not read its directory";
  EXPECT_EQ(memory.Bytes("/work/g.mrx"), NewBytes);
  struct stat info {};
  ASSERT_EQ(memory.Stat("/work/g.mrx", &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u) << "the permission bits are kept";
  EXPECT_TRUE(memory.HasFile("/work/.mirexa-save-77-3-1f.tmp"));
  EXPECT_TRUE(LeftoverScansPending());

  EXPECT_TRUE(RunPendingLeftoverScans(files));
  EXPECT_EQ(files.listings, 1);
  EXPECT_FALSE(LeftoverScansPending());
  EXPECT_EQ(NamesIn(memory, "/work"),
            (std::vector<std::string>{".mirexa-save-88-3-1f.tmp", "g.mrx"}));

  memory.AddFile("/work/.mirexa-save-99-3-1f.tmp", "x");  // left after the first scan
  ASSERT_TRUE(SaveFileAtomically("/work/g.mrx", OldBytes, files, "").ok());
  EXPECT_FALSE(RunPendingLeftoverScans(files));
  RemoveSaveLeftovers("/work", files);
  EXPECT_EQ(files.listings, 1);
  EXPECT_TRUE(memory.HasFile("/work/.mirexa-save-99-3-1f.tmp")) << "read once a run";
  EXPECT_EQ(memory.Bytes("/work/g.mrx"), OldBytes);

  // A directory waiting for its scan is scanned at once when asked, and
  // then no longer waits.
  memory.AddDirectory("/other");
  memory.AddFile("/other/.mirexa-save-77-3-1f.tmp", "x");
  ASSERT_TRUE(SaveFileAtomically("/other/g.mrx", NewBytes, files, "").ok());
  RemoveSaveLeftovers("/other", files);
  EXPECT_FALSE(memory.HasFile("/other/.mirexa-save-77-3-1f.tmp"));
  EXPECT_FALSE(RunPendingLeftoverScans(files));
  EXPECT_EQ(files.listings, 2);

  EXPECT_EQ(SaveFileAtomically("/elsewhere/g.mrx", NewBytes, files, "").status,
            SaveStatus::CannotCreate);

  // A relative name is taken against the working directory that the files tell.
  memory.workingDirectory = "/work";
  EXPECT_EQ(SaveTarget("g.mrx", files), "/work/g.mrx");
  memory.workingDirectory = "";
  EXPECT_EQ(SaveTarget("g.mrx", files), "");
}

// A scan that runs while saves are writing (this process's, in the middle
// of a write, or another process's that still runs) leaves their temporary
// files alone; the saves finish with the bytes in place.
TEST(SaveFileAtomically, ALaterScanNeverRemovesAFileThatASaveWrites) {
  ForgetLeftoverScans();
  test::MemoryFileOps memory;
  WatchingFileOps files(memory);
  memory.AddDirectory("/live");
  memory.AddFile("/live/.mirexa-save-88-0-1.tmp", "half");  // a running process writes it
  memory.runningProcesses = {88};
  ASSERT_TRUE(SaveFileAtomically("/live/a.mrx", OldBytes, files, "").ok());
  ASSERT_TRUE(LeftoverScansPending());

  std::vector<std::string> seenDuringWrite;
  bool scanned = false;
  files.duringWrite = [&] {
    if (std::exchange(scanned, true)) return;
    RunPendingLeftoverScans(files);
    seenDuringWrite = NamesIn(memory, "/live");
  };
  ASSERT_TRUE(SaveFileAtomically("/live/b.mrx", NewBytes, files, "").ok());
  EXPECT_EQ(files.listings, 1) << "the scan ran during the write";
  ASSERT_EQ(seenDuringWrite.size(), 3u);
  EXPECT_EQ(seenDuringWrite[0].rfind(".mirexa-save-4242-", 0), 0u)
      << "this process's temporary file stays while it is written";
  EXPECT_EQ(seenDuringWrite[1], ".mirexa-save-88-0-1.tmp");
  EXPECT_EQ(memory.Bytes("/live/b.mrx"), NewBytes);
  EXPECT_EQ(NamesIn(memory, "/live"),
            (std::vector<std::string>{".mirexa-save-88-0-1.tmp", "a.mrx", "b.mrx"}));
}

TEST(SaveFileAtomically, CreatesANewFile) {
  TempDir dir;
  const std::string path = dir.File("new");
  ASSERT_TRUE(SaveFileAtomically(path, NewBytes, disk).ok());
  EXPECT_EQ(ReadFileBytes(path), NewBytes);
  ASSERT_TRUE(SaveFileAtomically(path, "", disk).ok());
  EXPECT_EQ(ReadFileBytes(path), "");
}

TEST(SaveFileAtomically, FollowsSymbolicLinksToTheTarget) {
  TempDir dir;
  ASSERT_EQ(mkdir(dir.File("real").c_str(), 0700), 0);
  const std::string target = dir.File("real/target");
  ASSERT_TRUE(WriteFileBytes(target, OldBytes));
  ASSERT_EQ(symlink("real/target", dir.File("hop").c_str()), 0);
  ASSERT_EQ(symlink(dir.File("hop").c_str(), dir.File("link").c_str()), 0);
  ASSERT_TRUE(SaveFileAtomically(dir.File("link"), NewBytes, disk).ok());
  EXPECT_EQ(ReadFileBytes(target), NewBytes);
  struct stat info {};
  ASSERT_EQ(lstat(dir.File("link").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link stays a link";
  EXPECT_EQ(ListDirectory(dir.File("real")), std::vector<std::string>{"target"});

  ASSERT_EQ(symlink("loop", dir.File("loop").c_str()), 0);
  EXPECT_EQ(SaveFileAtomically(dir.File("loop"), NewBytes, disk).status, SaveStatus::CannotCreate);
}

TEST(SaveFileAtomically, RefusesNamesThatAreNoRegularFile) {
  TempDir dir;
  ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0600), 0);
  for (const std::string& name : {dir.Path(), dir.File("fifo"), std::string("/dev/null"),
                                  dir.File("missing/f"), std::string(""), dir.File("d/")}) {
    EXPECT_EQ(SaveFileAtomically(name, NewBytes, disk).status, SaveStatus::CannotCreate) << name;
  }
  struct stat info {};
  ASSERT_EQ(stat("/dev/null", &info), 0);
  EXPECT_TRUE(S_ISCHR(info.st_mode));
  EXPECT_EQ(ListDirectory(dir.Path()), std::vector<std::string>{"fifo"});
}

TEST(SaveFileAtomically, EveryFailureLeavesTheOldFile) {
  struct Case {
    const char* label;
    Call call;
    int nth;
    SaveStatus status;
  } cases[] = {
      {"fchmod", Call::Fchmod, 1, SaveStatus::WriteFailed},
      {"first write", Call::Write, 1, SaveStatus::WriteFailed},
      {"a later write", Call::Write, 4, SaveStatus::WriteFailed},
      {"fdatasync", Call::Fdatasync, 1, SaveStatus::WriteFailed},
      {"close", Call::Close, 2, SaveStatus::WriteFailed},  // the first closes the probe
      {"rename", Call::Rename, 1, SaveStatus::WriteFailed},
      {"stat", Call::Stat, 1, SaveStatus::CannotCreate},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string path = dir.File("f");
    ASSERT_TRUE(WriteFileBytes(path, OldBytes));
    FaultFileOps ops(disk);
    ops.shortWrites = true;
    ops.failAt[c.call] = c.nth;
    EXPECT_EQ(SaveFileAtomically(path, NewBytes, ops).status, c.status) << c.label;
    EXPECT_EQ(ReadFileBytes(path), OldBytes) << c.label;
    EXPECT_EQ(ListDirectory(dir.Path()), std::vector<std::string>{"f"}) << c.label;
  }
  // The same faults over the files in memory: the injector wraps any FileOps.
  for (const Case& c : cases) {
    test::MemoryFileOps memory;
    memory.AddDirectory("/work");
    memory.AddFile("/work/f", OldBytes);
    FaultFileOps ops(memory);
    ops.shortWrites = true;
    ops.failAt[c.call] = c.nth;
    EXPECT_EQ(SaveFileAtomically("/work/f", NewBytes, ops, "").status, c.status) << c.label;
    EXPECT_EQ(memory.Bytes("/work/f"), OldBytes) << c.label;
    std::vector<std::string> names;
    ASSERT_TRUE(memory.ListDirectory("/work", names));
    EXPECT_EQ(names, std::vector<std::string>{"f"}) << c.label;
    EXPECT_EQ(ops.calls[c.call], c.nth) << c.label << ": the call reached the injector";
  }
}

TEST(SaveFileAtomically, TemporaryFileRefusedWithoutFileIsCannotCreate) {
  TempDir dir;
  FaultFileOps ops(disk);
  ops.failErrno = EACCES;
  ops.failOpen = [](const std::string&, int flags) { return (flags & O_CREAT) != 0; };
  const SaveResult result = SaveFileAtomically(dir.File("f"), NewBytes, ops, dir.File("state"));
  EXPECT_EQ(result.status, SaveStatus::CannotCreate);
  EXPECT_EQ(result.error, EACCES);
  EXPECT_TRUE(ListDirectory(dir.Path()).empty());
}

bool IsTemp(const std::string& path) { return path.find("/.mirexa-save-") != std::string::npos; }

// Where the directory refuses a temporary file, a writable file is rewritten
// in place with its old bytes in a journal, and any failure puts them back.
TEST(SaveFileAtomically, InPlaceFallback) {
  struct Case {
    const char* label;
    std::string bytes;
    Call call;  // fail the nth call of this kind; Call::Unlink: none fails
    int nth;
    bool saved;
    bool closeFails = false;
  } cases[] = {
      {"longer content", NewBytes, Call::Unlink, 0, true},
      {"shorter content", "x\r\n", Call::Unlink, 0, true},
      {"no content (an emptied glossary)", "", Call::Unlink, 0, true},
      {"no room to reserve", NewBytes, Call::Fallocate, 1, false},
      {"write fails half way", NewBytes, Call::Write, 8, false},
      {"truncate fails", "x\r\n", Call::Ftruncate, 1, false},
      {"sync fails", NewBytes, Call::Fdatasync, 1, false},
      {"close fails", NewBytes, Call::Unlink, 0, false, true},
  };
  for (const Case& c : cases) {
    TempDir dir;
    TempDir state;
    const std::string path = dir.File("f");
    ASSERT_TRUE(WriteFileBytes(path, OldBytes));
    FaultFileOps ops(disk);
    ops.shortWrites = true;
    ops.failErrno = c.call == Call::Fallocate ? ENOSPC : EIO;
    ops.failOpen = [](const std::string& name, int) { return IsTemp(name); };
    if (c.closeFails) {
      // The first close of the file is the writability probe's.
      ops.failClose = [&path, closes = 0](const std::string& name) mutable {
        return name == path && ++closes == 2;
      };
    }
    if (c.call != Call::Unlink) ops.failAt[c.call] = c.nth;
    EXPECT_EQ(SaveFileAtomically(path, c.bytes, ops, state.Path()).ok(), c.saved) << c.label;
    EXPECT_EQ(ReadFileBytes(path), c.saved ? c.bytes : OldBytes) << c.label;
    EXPECT_EQ(ListDirectory(dir.Path()), std::vector<std::string>{"f"}) << c.label;
    EXPECT_TRUE(ListDirectory(state.Path()).empty()) << c.label << ": a journal was left";
  }
}

// No journal, no in-place write: the file stays as it was.
TEST(SaveFileAtomically, InPlaceWithoutAJournalIsRefused) {
  TempDir dir;
  TempDir state;
  ASSERT_TRUE(WriteFileBytes(state.File("blocked"), "a file where the folder should be"));
  struct Case {
    const char* label;
    std::string journalDirectory;
    Call call;  // Call::Unlink: none fails
  } cases[] = {
      {"no state folder known", "", Call::Unlink},
      {"the state folder cannot be made", state.File("blocked/mirexa"), Call::Unlink},
      {"the journal cannot be written", state.File("mirexa"), Call::Fsync},
      {"the journal cannot be locked", state.File("mirexa"), Call::Flock},
  };
  for (const Case& c : cases) {
    const std::string path = dir.File("f");
    ASSERT_TRUE(WriteFileBytes(path, OldBytes));
    FaultFileOps ops(disk);
    ops.failOpen = [](const std::string& name, int) { return IsTemp(name); };
    if (c.call != Call::Unlink) ops.failAt[c.call] = 1;
    EXPECT_EQ(SaveFileAtomically(path, NewBytes, ops, c.journalDirectory).status,
              SaveStatus::CannotCreate)
        << c.label;
    EXPECT_EQ(ReadFileBytes(path), OldBytes) << c.label;
    // At most an empty journal whose lock failed, which recovery discards.
    if (!c.journalDirectory.empty() && test::FileExists(c.journalDirectory)) {
      EXPECT_TRUE(RecoverAllJournals(c.journalDirectory, disk).empty()) << c.label;
      EXPECT_TRUE(ListDirectory(c.journalDirectory).empty()) << c.label;
    }
  }
}

// A rename that the folder refuses, or an owner that cannot be given to the
// temporary file, sends the save in place; other failures of the same calls
// leave the old file.
TEST(SaveFileAtomically, RefusedRenameOrOwnerSavesInPlace) {
  struct Case {
    const char* label;
    bool rename;  // else the fchown fails
    int error;
    bool saved;
  } cases[] = {
      {"rename EPERM (sticky folder)", true, EPERM, true},
      {"rename EACCES", true, EACCES, true},
      {"rename EXDEV", true, EXDEV, true},
      {"rename EBUSY", true, EBUSY, true},
      {"rename EIO", true, EIO, false},
      {"fchown EPERM", false, EPERM, true},
      {"fchown EINVAL", false, EINVAL, true},
      {"fchown EIO", false, EIO, false},
  };
  for (const Case& c : cases) {
    TempDir dir;
    TempDir state;
    const std::string path = dir.File("f");
    ASSERT_TRUE(WriteFileBytes(path, OldBytes));
    struct stat before {};
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    FaultFileOps ops(disk);
    ops.failErrno = c.error;
    if (c.rename)
      ops.failRename = [](const std::string& from) { return IsTemp(from); };
    else
      ops.failAt[Call::Fchown] = 1;
    EXPECT_EQ(SaveFileAtomically(path, NewBytes, ops, state.Path()).ok(), c.saved) << c.label;
    EXPECT_EQ(ReadFileBytes(path), c.saved ? NewBytes : OldBytes) << c.label;
    struct stat after {};
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << c.label << ": not the same file";
    EXPECT_EQ(ListDirectory(dir.Path()), std::vector<std::string>{"f"}) << c.label;
    EXPECT_TRUE(ListDirectory(state.Path()).empty()) << c.label;
  }
}

// A file with two names is written in place, journal and all, so that both
// names see the save; without a journal folder it is not split either.
TEST(SaveFileAtomically, AHardLinkedFileIsSavedInPlaceForEveryName) {
  for (const bool journal : {true, false}) {
    SCOPED_TRACE(journal ? "with a journal folder" : "without one");
    TempDir dir;
    TempDir state;
    const std::string first = dir.File("G.MRX");
    const std::string second = dir.File("H.MRX");
    ASSERT_TRUE(WriteFileBytes(first, OldBytes));
    ASSERT_EQ(link(first.c_str(), second.c_str()), 0);
    const SaveResult result =
        SaveFileAtomically(first, NewBytes, disk, journal ? state.File("mirexa") : "");
    EXPECT_EQ(result.ok(), journal);
    EXPECT_EQ(ReadFileBytes(first), journal ? NewBytes : OldBytes);
    EXPECT_EQ(ReadFileBytes(second), ReadFileBytes(first));
    struct stat info {};
    ASSERT_EQ(stat(first.c_str(), &info), 0);
    EXPECT_EQ(info.st_nlink, 2u);
    EXPECT_EQ(ListDirectory(dir.Path()), (std::vector<std::string>{"G.MRX", "H.MRX"}));
    if (journal) {
      EXPECT_TRUE(ListDirectory(state.File("mirexa")).empty());
    }
  }
}

// Another program's change of one byte, with the modification time put back
// as cp -p, touch -r and rsync do: the ctime still tells.
TEST(IdentityOf, SeesAChangeWhoseModificationTimeWasPutBack) {
  TempDir dir;
  const std::string path = dir.File("f");
  ASSERT_TRUE(WriteFileBytes(path, OldBytes));
  const FileIdentity before = IdentityOf(path, disk);
  ASSERT_TRUE(test::RewriteByteKeepingTimes(path, 0, 'O'));
  const FileIdentity after = IdentityOf(path, disk);
  EXPECT_EQ(after.size, before.size);
  EXPECT_EQ(after.mtimeSeconds, before.mtimeSeconds);
  EXPECT_EQ(after.mtimeNanoseconds, before.mtimeNanoseconds);
  EXPECT_NE(after, before);
}

// Root saving a user's file (or a member of the group saving a shared one)
// gives the replacement the file's owner and group, and the mode after them.
TEST(SaveFileAtomically, KeepsOwnerAndGroup) {
  if (geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  TempDir dir;
  const std::string path = dir.File("f");
  ASSERT_TRUE(WriteFileBytes(path, OldBytes));
  ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
  ASSERT_EQ(chmod(path.c_str(), 02660), 0);
  ASSERT_TRUE(SaveFileAtomically(path, NewBytes, disk).ok());
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 65534u);
  EXPECT_EQ(info.st_gid, 65534u);
  EXPECT_EQ(info.st_mode & 07777, 02660u);
  EXPECT_EQ(ReadFileBytes(path), NewBytes);
}

// Real permissions (root would be let through, so this runs unprivileged):
// a read-only file stays as it is; a file in a read-only directory is
// rewritten in place.
TEST(SaveFileAtomically, RealPermissions) {
  MIREXA_AS_UNPRIVILEGED_USER();
  TempDir dir;
  const std::string readOnly = dir.File("read-only");
  ASSERT_TRUE(WriteFileBytes(readOnly, OldBytes));
  chmod(readOnly.c_str(), 0444);
  EXPECT_EQ(SaveFileAtomically(readOnly, NewBytes, disk).status, SaveStatus::CannotCreate);
  EXPECT_EQ(ReadFileBytes(readOnly), OldBytes);

  ASSERT_EQ(mkdir(dir.File("locked").c_str(), 0700), 0);
  const std::string inLocked = dir.File("locked/f");
  ASSERT_TRUE(WriteFileBytes(inLocked, OldBytes));
  chmod(dir.File("locked").c_str(), 0555);
  EXPECT_TRUE(SaveFileAtomically(inLocked, NewBytes, disk, dir.File("state")).ok());
  EXPECT_EQ(ReadFileBytes(inLocked), NewBytes);
  EXPECT_EQ(SaveFileAtomically(dir.File("locked/new"), NewBytes, disk).status,
            SaveStatus::CannotCreate);
  EXPECT_EQ(ListDirectory(dir.File("locked")), std::vector<std::string>{"f"});
  chmod(dir.File("locked").c_str(), 0755);
}

// A real file system that runs out of space: a small tmpfs, filled up.
TEST(WriteEntryFile, FullDiskKeepsTheOldFile) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
  TempDir dir;
  const std::string mountPoint = dir.File("disk");
  ASSERT_EQ(mkdir(mountPoint.c_str(), 0700), 0);
  if (mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0) {
    GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
  }
  struct Unmount {
    std::string path;
    ~Unmount() { umount2(path.c_str(), MNT_DETACH); }
  } unmount{mountPoint};

  const std::string path = mountPoint + "/g.mrx";
  const std::string old = " OLD     glossary\r\n";
  ASSERT_TRUE(WriteFileBytes(path, old));
  // Fill what is left.
  const std::string filler = mountPoint + "/filler";
  {
    const int fd = open(filler.c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    const std::string block(4096, 'f');
    while (write(fd, block.data(), block.size()) > 0) {
    }
    close(fd);
  }

  EntryList list;
  for (int i = 0; i < 500; ++i)
    list.InsertUnique(" K" + std::to_string(1000 + i) + "   a description that takes room");
  test::RecordingClient client;
  EXPECT_FALSE(WriteEntryFile(path, list, client, disk));
  EXPECT_EQ(ReadFileBytes(path), old);
  EXPECT_EQ(ListDirectory(mountPoint), (std::vector<std::string>{"filler", "g.mrx"}));
  EXPECT_TRUE(client.modified);
  ASSERT_EQ(client.platform.messageBoxes.size(), 1u);
  EXPECT_EQ(client.platform.messageBoxes[0].text,
            "Write error\r" + path + "\rNo space left on device");
}

}  // namespace
}  // namespace mirexa
