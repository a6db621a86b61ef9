// A failure injected at every file-system call of a save in turn, for
// glossary files and the settings file: in-process through FileOps, and in
// a helper process through a preloaded library that fails the real calls.
//
// What must hold after each run: a save that reports success left exactly
// the new bytes; a save that failed told the user and left exactly the old
// bytes (no file where there was none), except that a failure of the
// directory sync, which comes after the rename, leaves the whole new file;
// no temporary file is left behind. A failed call may go unreported only
// where the save still succeeded without it (a failed temporary file
// replaced by the in-place fallback, a failed close of a descriptor that
// was only read). The naive in-place writer runs through the same sweeps to
// show that they catch a lost file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "entry/entry_file.h"
#include "hardening_support.h"
#include "support/fake_file_client.h"
#include "support/fake_platform.h"
#include "support/temp_dir.h"
#include "system/save_journal.h"

extern char** environ;

namespace mirexa::test {
namespace {

// Fails the Nth FileOps call of any kind (from 1).
class NthCallOps : public PosixFileOps {
 public:
  int failAt = 0;
  int error = EIO;
  int calls = 0;
  std::string failed;              // "open", "write", ... of the failed call
  std::string failedPath;          // its path, or the path its descriptor was opened on
  int failedFlags = 0;             // of a failed open
  bool renamed = false;            // a rename succeeded before the failure
  bool refuseTemporaries = false;  // as a folder that refuses new files: saves go in place
  std::string target;              // the file saved
  bool failedAfterWrite = false;   // the failed call came after a write to `target`

  int Open(const char* path, int flags, unsigned mode) override {
    if (refuseTemporaries && std::string(path).find("/.mirexa-save-") != std::string::npos) {
      errno = EACCES;
      return -1;
    }
    if (Fails("open", path)) {
      failedFlags = flags;
      return -1;
    }
    const int fd = PosixFileOps::Open(path, flags, mode);
    if (fd >= 0) paths_[fd] = path;
    return fd;
  }
  long Write(int fd, const void* data, unsigned long count) override {
    if (Fails("write", paths_[fd])) return -1;
    if (paths_[fd] == target) targetWritten_ = true;
    return PosixFileOps::Write(fd, data, count);
  }
  long Read(int fd, void* data, unsigned long count) override {
    return Fails("read", paths_[fd]) ? -1 : PosixFileOps::Read(fd, data, count);
  }
  int Fsync(int fd) override { return Fails("fsync", paths_[fd]) ? -1 : PosixFileOps::Fsync(fd); }
  int Fdatasync(int fd) override {
    return Fails("fdatasync", paths_[fd]) ? -1 : PosixFileOps::Fdatasync(fd);
  }
  int Fchmod(int fd, unsigned mode) override {
    return Fails("fchmod", paths_[fd]) ? -1 : PosixFileOps::Fchmod(fd, mode);
  }
  int Fallocate(int fd, long offset, long length) override {
    return Fails("fallocate", paths_[fd]) ? -1 : PosixFileOps::Fallocate(fd, offset, length);
  }
  int Ftruncate(int fd, long length) override {
    return Fails("ftruncate", paths_[fd]) ? -1 : PosixFileOps::Ftruncate(fd, length);
  }
  int Close(int fd) override {
    const bool fails = Fails("close", paths_[fd]);
    paths_.erase(fd);
    const int result = PosixFileOps::Close(fd);  // closed either way, as on Linux
    if (!fails) return result;
    errno = error;
    return -1;
  }
  int Rename(const char* from, const char* to) override {
    if (Fails("rename", to)) return -1;
    const int result = PosixFileOps::Rename(from, to);
    if (result == 0) renamed = true;
    return result;
  }
  int Unlink(const char* path) override {
    return Fails("unlink", path) ? -1 : PosixFileOps::Unlink(path);
  }
  int Fstat(int fd, struct ::stat* info) override {
    return Fails("fstat", paths_[fd]) ? -1 : PosixFileOps::Fstat(fd, info);
  }
  int Stat(const char* path, struct ::stat* info) override {
    return Fails("stat", path) ? -1 : PosixFileOps::Stat(path, info);
  }
  long Readlink(const char* path, char* buffer, unsigned long size) override {
    return Fails("readlink", path) ? -1 : PosixFileOps::Readlink(path, buffer, size);
  }
  long Lseek(int fd, long offset, int whence) override {
    return Fails("lseek", paths_[fd]) ? -1 : PosixFileOps::Lseek(fd, offset, whence);
  }
  int Fchown(int fd, unsigned owner, unsigned group) override {
    return Fails("fchown", paths_[fd]) ? -1 : PosixFileOps::Fchown(fd, owner, group);
  }
  int Flock(int fd, int operation) override {
    return Fails("flock", paths_[fd]) ? -1 : PosixFileOps::Flock(fd, operation);
  }
  int Mkdir(const char* path, unsigned mode) override {
    return Fails("mkdir", path) ? -1 : PosixFileOps::Mkdir(path, mode);
  }
  int OpenAt(int directory, const char* name, int flags, unsigned mode) override {
    const std::string path = paths_[directory] + "/" + name;
    if (Fails("open", path)) {
      failedFlags = flags;
      return -1;
    }
    const int fd = PosixFileOps::OpenAt(directory, name, flags, mode);
    if (fd >= 0) paths_[fd] = path;
    return fd;
  }
  int UnlinkAt(int directory, const char* name) override {
    return Fails("unlink", paths_[directory] + "/" + name)
               ? -1
               : PosixFileOps::UnlinkAt(directory, name);
  }

 private:
  bool Fails(const char* call, const std::string& path) {
    if (++calls != failAt) return false;
    failed = call;
    failedPath = path;
    failedAfterWrite = targetWritten_;
    errno = error;
    return true;
  }
  std::map<int, std::string> paths_;
  bool targetWritten_ = false;
};

using Client = FakeFileClient;

struct Tally {
  int runs = 0;
  int reported = 0;
  int lost = 0;        // a file that is neither the old nor the new one, or a missing old one
  int unreported = 0;  // a failure that the save called a success
  int leftovers = 0;   // temporary files left behind
};

bool IsTemp(const std::string& path) { return path.find("/.mirexa-save-") != std::string::npos; }

// Judges one run. `exists`: there was an old file; `afterRename`: the failed
// call came after the new file was in place; `mayBeSilent`: the failed call
// is one that a successful save may leave unreported.
void Judge(Tally& tally, const std::string& label, bool saved, bool exists, const std::string& old,
           const std::string& fresh, const std::string& path, bool afterRename, bool mayBeSilent) {
  ++tally.runs;
  const bool present = FileExists(path);
  const std::string now = ReadFileBytes(path);
  const bool isOld = exists ? present && now == old : !present;
  const bool isNew = present && now == fresh;
  if (saved) {
    if (!isNew)
      ++tally.lost, ADD_FAILURE() << label << ": success, but the file is not the new one";
    if (!mayBeSilent)
      ++tally.unreported, ADD_FAILURE() << label << ": the failure was not reported";
  } else {
    ++tally.reported;
    if (!isOld && !(afterRename && isNew))
      ++tally.lost, ADD_FAILURE() << label << ": failed, and the old file is gone";
  }
  const std::string dir = path.substr(0, path.rfind('/'));
  if (!SaveLeftovers(dir).empty())
    ++tally.leftovers, ADD_FAILURE() << label << ": a temporary file was left behind";
}

void Report(const char* what, const Tally& t) {
  std::printf("[figures] %s: %d runs, %d failures reported, %d lost, %d unreported, %d leftovers\n",
              what, t.runs, t.reported, t.lost, t.unreported, t.leftovers);
}

// The calls that a clean save makes through `ops`.
template <typename Save>
int CallsOfCleanSave(Save save) {
  NthCallOps ops;
  save(ops);
  return ops.calls;
}

// Over a file by rename, over a file in place (the folder refuses the
// temporary file; the journal's calls fail in turn too) and as a new file.
// A journal that a failure leaves is put back, as the next start does,
// before the file is judged.
TEST(SaveFaults, EveryFileOpsCallOfAGlossarySaveFailsInTurn) {
  const std::string old = EntryVariantBytes(0);
  const std::string fresh = EntryVariantBytes(1);
  EntryList list;
  for (const std::string& line : EntryVariantLines(1)) list.InsertUnique(line);
  TempDir state;
  UseStateDirectory(state.Path());
  Tally tally;
  int journalsLeft = 0;
  enum class Mode { Rename, InPlace, NewFile };
  for (Mode mode : {Mode::Rename, Mode::InPlace, Mode::NewFile}) {
    const bool exists = mode != Mode::NewFile;
    for (int error : {EIO, ENOSPC}) {
      TempDir dir;
      const std::string path = dir.File("glossary.mrx");
      // Twice: the first save also makes the journal folder.
      NthCallOps clean;
      for (int pass = 0; pass < 2; ++pass) {
        clean = NthCallOps();
        clean.refuseTemporaries = mode == Mode::InPlace;
        if (exists)
          WriteFileBytes(path, old);
        else
          ::unlink(path.c_str());
        Client client;
        ASSERT_TRUE(WriteEntryFile(path, list, client, clean));
      }
      const int calls = clean.calls;
      ASSERT_GE(calls, 8);
      for (int n = 1; n <= calls; ++n) {
        if (exists)
          ASSERT_TRUE(WriteFileBytes(path, old));
        else
          ::unlink(path.c_str());
        NthCallOps ops;
        ops.failAt = n;
        ops.error = error;
        ops.refuseTemporaries = mode == Mode::InPlace;
        ops.target = path;
        Client client;
        const bool saved = WriteEntryFile(path, list, client, ops);
        if (ops.failed.empty()) {
          EXPECT_TRUE(saved) << "call " << n << " was not reached, yet the save failed";
          continue;
        }
        const std::string label = std::string(mode == Mode::Rename    ? "over a file"
                                              : mode == Mode::InPlace ? "in place"
                                                                      : "new file") +
                                  ", call " + std::to_string(n) + " (" + ops.failed + " " +
                                  ops.failedPath + ") fails with " + std::to_string(error);
        if (!ListDirectory(state.Path()).empty()) {
          ++journalsLeft;
          RecoverAllJournals(state.Path());
          EXPECT_TRUE(ListDirectory(state.Path()).empty()) << label;
        }
        const bool inState = ops.failedPath.rfind(state.Path(), 0) == 0;
        const bool silentOk =
            ops.failed == "readlink" || (ops.failed == "close" && !IsTemp(ops.failedPath)) ||
            (ops.failed == "open" && (ops.failedFlags & O_CREAT) && IsTemp(ops.failedPath)) ||
            // sealing and removing the journal once the new bytes are down
            (inState && (ops.failed == "unlink" || ops.failed == "fsync" || ops.failed == "open" ||
                         ops.failed == "write")) ||
            // the ctime for the seal
            (ops.failed == "fstat" && ops.failedAfterWrite);
        Judge(tally, label, saved, exists, old, fresh, path, ops.renamed, silentOk);
        if (saved) {
          EXPECT_TRUE(client.platform.messageBoxes.empty()) << label;
          EXPECT_FALSE(client.modified) << label;
        } else {
          ASSERT_EQ(client.platform.messageBoxes.size(), 1u) << label;
          const std::string& text = client.platform.messageBoxes[0].text;
          // The message, the name and the reason: the system's, or the
          // journal folder's that was refused.
          EXPECT_TRUE(text.starts_with("Write error\r" + path + "\r") ||
                      text.starts_with("Unable to create file\r" + path + "\r"))
              << label << ": " << text;
          EXPECT_TRUE(client.modified) << label;
        }
      }
    }
  }
  UseStateDirectory("");
  Report("glossary save, FileOps call N fails", tally);
  std::printf("[figures] of those, %d left a journal that recovery then cleared\n", journalsLeft);
  EXPECT_EQ(tally.lost + tally.unreported + tally.leftovers, 0);
}

TEST(SaveFaults, TheNaiveWriterLosesTheFileUnderTheSameSweep) {
  const std::string old = EntryVariantBytes(2);
  const std::string fresh = EntryVariantBytes(1);
  TempDir dir;
  const std::string path = dir.File("glossary.mrx");
  const int calls = CallsOfCleanSave([&](FileOps& ops) { NaiveSave(path, fresh, ops); });
  int lost = 0;
  for (int n = 1; n <= calls; ++n) {
    ASSERT_TRUE(WriteFileBytes(path, old));
    NthCallOps ops;
    ops.failAt = n;
    const bool saved = NaiveSave(path, fresh, ops);
    const std::string now = ReadFileBytes(path);
    if (!(saved ? now == fresh : now == old)) ++lost;
  }
  std::printf("[figures] naive writer, FileOps call N fails: %d runs, %d lost\n", calls, lost);
  EXPECT_GT(lost, 0);
}

// ---- The real calls, failed by the preloaded library in a helper process.

struct ShimRun {
  int exitCode = -1;
  std::map<std::string, int> counts;  // calls seen by kind
  std::string failedKind;
  std::string failedPath;
};

ShimRun RunHelper(const std::string& mode, const std::string& target, int variant,
                  const std::string& watchDir, const std::string& kind, int nth, int error) {
  TempDir scratch;
  const std::string reportFile = scratch.File("report");
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    if (entry.rfind("LD_PRELOAD=", 0) != 0 && entry.rfind("ASAN_OPTIONS=", 0) != 0)
      env.push_back(entry);
  }
  env.push_back(std::string("LD_PRELOAD=") + MIREXA_FAIL_SHIM);
  // The library comes in front of the sanitizer runtime; leaks are not
  // what this run looks for.
  env.push_back("ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0");
  env.push_back("MIREXA_FAIL_DIR=" + watchDir);
  env.push_back("MIREXA_FAIL_KIND=" + kind);
  env.push_back("MIREXA_FAIL_NTH=" + std::to_string(nth));
  env.push_back("MIREXA_FAIL_ERRNO=" + std::to_string(error));
  env.push_back("MIREXA_FAIL_REPORT=" + reportFile);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string program = MIREXA_SAVE_HELPER;
  std::string variantText = std::to_string(variant);
  std::string modeText = mode;
  std::string targetText = target;
  char* argv[] = {program.data(), modeText.data(), targetText.data(), variantText.data(), nullptr};
  ShimRun run;
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return run;
  int status = 0;
  ::waitpid(pid, &status, 0);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(reportFile);
  std::string word;
  while (in >> word) {
    if (word == "failed") {
      in >> run.failedKind;
      std::getline(in, run.failedPath);
      if (!run.failedPath.empty() && run.failedPath[0] == ' ') run.failedPath.erase(0, 1);
    } else {
      in >> run.counts[word];
    }
  }
  return run;
}

struct Target {
  const char* name;
  const char* mode;
  const char* naiveMode;
  bool settings;
};

class ShimSweep : public ::testing::TestWithParam<Target> {};

TEST_P(ShimSweep, EveryRealCallOfASaveFailsInTurn) {
  const Target& t = GetParam();
  TempDir dir;
  const std::string file = t.settings ? dir.File("MIREXA.SET") : dir.File("glossary.mrx");
  const std::string target = t.settings ? dir.Path() : file;
  const std::string old = t.settings ? SettingsVariantBytes(0) : EntryVariantBytes(0);
  const std::string fresh = t.settings ? SettingsVariantBytes(1) : EntryVariantBytes(1);
  ASSERT_NE(old, fresh);

  ASSERT_TRUE(WriteFileBytes(file, old));
  const ShimRun clean = RunHelper(t.mode, target, 1, dir.Path(), "none", 0, EIO);
  ASSERT_EQ(clean.exitCode, 0);
  ASSERT_EQ(ReadFileBytes(file), fresh);
  // Every step of a save was seen, so the library did stand in for them.
  for (const char* kind : {"create", "write", "fdatasync", "close", "rename", "opendir", "fsync"})
    ASSERT_GT(clean.counts.at(kind), 0) << "no " << kind << " call was seen";

  Tally tally;
  for (int error : {EIO, ENOSPC}) {
    for (const auto& [kind, count] : clean.counts) {
      for (int n = 1; n <= count; ++n) {
        ASSERT_TRUE(WriteFileBytes(file, old));
        const ShimRun run = RunHelper(t.mode, target, 1, dir.Path(), kind, n, error);
        const std::string label = std::string(t.name) + ": " + kind + " #" + std::to_string(n) +
                                  " fails with " + std::to_string(error) + " (" + run.failedPath +
                                  ")";
        ASSERT_TRUE(run.exitCode == 0 || run.exitCode == 1) << label << ": exit " << run.exitCode;
        ASSERT_EQ(run.failedKind, kind) << label;
        const bool afterRename = run.failedPath == dir.Path();
        const bool silentOk = kind == "create" || (kind == "close" && !IsTemp(run.failedPath));
        Judge(tally, label, run.exitCode == 0, true, old, fresh, file, afterRename, silentOk);
      }
    }
  }
  Report((std::string(t.name) + " save, real call N fails").c_str(), tally);
  EXPECT_EQ(tally.lost + tally.unreported + tally.leftovers, 0);

  // The naive writer under the same failures loses the file.
  int naiveRuns = 0;
  int naiveLost = 0;
  for (const char* kind : {"create", "write", "close"}) {
    const ShimRun dry = RunHelper(t.naiveMode, target, 1, dir.Path(), "none", 0, EIO);
    for (int n = 1; n <= dry.counts.at(kind); ++n) {
      ASSERT_TRUE(WriteFileBytes(file, old));
      const ShimRun run = RunHelper(t.naiveMode, target, 1, dir.Path(), kind, n, ENOSPC);
      const std::string now = ReadFileBytes(file);
      ++naiveRuns;
      if (!(run.exitCode == 0 ? now == fresh : now == old)) ++naiveLost;
    }
  }
  std::printf("[figures] %s naive writer, real call N fails: %d runs, %d lost\n", t.name, naiveRuns,
              naiveLost);
  EXPECT_GT(naiveLost, 0);
}

INSTANTIATE_TEST_SUITE_P(Files, ShimSweep,
                         ::testing::Values(Target{"glossary", "entry", "naive-entry", false},
                                           Target{"settings", "settings", "naive-settings", true}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace mirexa::test
