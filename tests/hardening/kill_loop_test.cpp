// A process killed with SIGKILL at a random moment while it saves over and
// over, a few hundred times, for glossary files and the settings file.
//
// What must hold after every kill: the file is whole, one of the contents
// that the saves alternate between (or the one it started with), never a
// mixture or a cut. A kill between creating the temporary file and renaming
// it leaves that temporary file: nothing can remove it then. So the
// requirement for those is that they are ignored: they carry the program's
// own hidden name (never the file's), at most one more is left per kill,
// later saves in the same directory go on working beside them, and they are
// never read as the file. The naive in-place writer, killed the same way,
// is caught leaving a cut file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <thread>

#include "entry/entry_file.h"
#include "hardening_support.h"
#include "support/fake_file_client.h"
#include "support/fake_platform.h"
#include "support/temp_dir.h"
#include "system/file_ops_wrapper.h"
#include "system/posix_file_ops.h"
#include "system/safe_save.h"
#include "system/save_journal.h"

namespace mirexa::test {
namespace {

// These tests are of the disk itself.
PosixFileOps disk;

// MIREXA_SOAK_KILLS replaces the count (the soak script's long runs).
int Kills() {
  const char* value = std::getenv("MIREXA_SOAK_KILLS");
  const int kills = value != nullptr ? std::atoi(value) : 0;
  return kills > 0 ? kills : 300;
}

struct KillTally {
  int kills = 0;
  int corrupted = 0;      // neither the old nor one of the new contents
  int leftoverKills = 0;  // kills that left a temporary file
  int cut = 0;            // files cut by the kill, before `recover` ran
};

using Client = FakeFileClient;

// Runs `saveLoop` (which never returns) in a child, kills it after a random
// pause, and checks the file each time. Stops early at the first corruption
// when `stopAtFirst`.
KillTally KillLoop(const std::string& file, const std::string& dir,
                   const std::vector<std::string>& allowed,
                   const std::function<void(int)>& saveLoop, bool stopAtFirst,
                   const std::function<void()>& recover = {}, int maxPauseMicros = 4000) {
  KillTally tally;
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> pauseMicros(0, maxPauseMicros);
  std::size_t leftovers = SaveLeftovers(dir).size();
  const int kills = Kills();
  for (int i = 0; i < kills; ++i) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      saveLoop(i);
      ::_exit(0);
    }
    if (pid < 0) {
      ADD_FAILURE() << "fork failed";
      break;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(pauseMicros(random)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ++tally.kills;
    if (recover) {
      const std::string cut = ReadFileBytes(file);
      if (std::find(allowed.begin(), allowed.end(), cut) == allowed.end()) ++tally.cut;
      recover();
    }
    const std::string now = ReadFileBytes(file);
    if (std::find(allowed.begin(), allowed.end(), now) == allowed.end()) {
      ++tally.corrupted;
      if (stopAtFirst) break;
    }
    const std::size_t nowLeft = SaveLeftovers(dir).size();
    if (nowLeft > leftovers) ++tally.leftoverKills;
    EXPECT_LE(nowLeft, leftovers + 1) << "one kill left more than one temporary file";
    leftovers = nowLeft;
  }
  return tally;
}

void Report(const char* what, const KillTally& t) {
  std::printf(
      "[figures] %s: %d kills, %d corrupted, %d left a temporary file, %d cut and put back\n", what,
      t.kills, t.corrupted, t.leftoverKills, t.cut);
}

TEST(KillLoop, GlossarySavesKilledAtRandomLeaveAWholeFile) {
  TempDir dir;
  const std::string file = dir.File("glossary.mrx");
  const std::vector<std::string> contents = {EntryVariantBytes(0), EntryVariantBytes(1),
                                             EntryVariantBytes(2)};
  ASSERT_TRUE(WriteFileBytes(file, contents[0]));
  EntryList lists[2];
  for (int v = 0; v < 2; ++v)
    for (const std::string& line : EntryVariantLines(v + 1)) lists[v].InsertUnique(line);

  const KillTally tally = KillLoop(
      file, dir.Path(), contents,
      [&](int) {
        Client client;
        for (int k = 0;; ++k)
          if (!WriteEntryFile(file, lists[k % 2], client, disk)) ::_exit(1);
      },
      false);
  Report("glossary saves killed", tally);
  EXPECT_EQ(tally.corrupted, 0);

  // A save after the loop works beside the leftovers, never takes one for the
  // file, and the scan it asks for removes them all: their processes are gone.
  Client client;
  ASSERT_TRUE(WriteEntryFile(file, lists[1], client, disk));
  RunPendingLeftoverScans(disk);
  EXPECT_EQ(ReadFileBytes(file), contents[2]);
  EntryList read;
  ReadEntryFile(file, read, client, disk);
  EXPECT_EQ(read.LineCount(), lists[1].LineCount());
  EXPECT_TRUE(SaveLeftovers(dir.Path()).empty());
}

// A folder that refuses temporary files: every save rewrites the file in
// place. After each kill the journal is put back as the next start does;
// then the file must be whole and no journal left.
TEST(KillLoop, InPlaceSavesKilledAtRandomArePutBackWhole) {
  TempDir dir;
  TempDir state;
  const std::string file = dir.File("glossary.mrx");
  const std::vector<std::string> contents = {EntryVariantBytes(0), EntryVariantBytes(1),
                                             EntryVariantBytes(2)};
  ASSERT_TRUE(WriteFileBytes(file, contents[0]));
  EntryList lists[2];
  for (int v = 0; v < 2; ++v)
    for (const std::string& line : EntryVariantLines(v + 1)) lists[v].InsertUnique(line);

  struct RefusingOps : FileOpsWrapper {
    RefusingOps() : FileOpsWrapper(disk) {}
    int Open(const char* path, int flags, unsigned mode) override {
      if (std::strstr(path, "/.mirexa-save-") != nullptr) {
        errno = EACCES;
        return -1;
      }
      return FileOpsWrapper::Open(path, flags, mode);
    }
    // Short writes, as a slow or remote disk gives them: the overwrite
    // takes long enough for many kills to cut it.
    long Write(int fd, const void* data, unsigned long count) override {
      return FileOpsWrapper::Write(fd, data, count > 16 ? 16 : count);
    }
  };
  int journalsLeft = 0;
  // Most kills land in the syncs, which take the longest; a few rounds
  // make sure that some land inside the overwrite itself.
  KillTally tally;
  for (int round = 0; round < 4 && (round == 0 || tally.cut == 0); ++round) {
    const KillTally more = KillLoop(
        file, dir.Path(), contents,
        [&](int) {
          RefusingOps ops;
          Client client;
          UseStateDirectory(state.Path());
          for (int k = 0;; ++k)
            if (!WriteEntryFile(file, lists[k % 2], client, ops)) ::_exit(1);
        },
        false,
        [&] {
          RecoverAllJournals(state.Path(), disk);
          if (!ListDirectory(state.Path()).empty()) ++journalsLeft;
        },
        40000);
    tally.kills += more.kills;
    tally.corrupted += more.corrupted;
    tally.leftoverKills += more.leftoverKills;
    tally.cut += more.cut;
  }
  Report("in-place glossary saves killed", tally);
  EXPECT_EQ(tally.corrupted, 0);
  EXPECT_EQ(tally.leftoverKills, 0);
  EXPECT_EQ(journalsLeft, 0);
  EXPECT_GT(tally.cut, 0) << "no kill came during an overwrite";
}

TEST(KillLoop, SettingsSavesKilledAtRandomLeaveAWholeFile) {
  TempDir dir;
  UseSettingsDirectory(dir.Path());
  const std::string file = dir.File("MIREXA.SET");
  const std::vector<std::string> contents = {SettingsVariantBytes(0), SettingsVariantBytes(1),
                                             SettingsVariantBytes(2)};
  ASSERT_TRUE(WriteFileBytes(file, contents[0]));

  const KillTally tally = KillLoop(
      file, dir.Path(), contents,
      [&](int) {
        for (int k = 0;; ++k)
          if (!SaveSettingsVariant(1 + k % 2)) ::_exit(1);
      },
      false);
  Report("settings saves killed", tally);
  EXPECT_EQ(tally.corrupted, 0);
  ASSERT_TRUE(SaveSettingsVariant(2));
  EXPECT_EQ(ReadFileBytes(file), contents[2]);
  RunPendingLeftoverScans(disk);
  EXPECT_TRUE(SaveLeftovers(dir.Path()).empty());
}

TEST(KillLoop, TheNaiveWriterKilledAtRandomIsCaughtLeavingACutFile) {
  for (bool settings : {false, true}) {
    TempDir dir;
    const std::string file = dir.File(settings ? "MIREXA.SET" : "glossary.mrx");
    const std::vector<std::string> contents =
        settings ? std::vector<std::string>{SettingsVariantBytes(0), SettingsVariantBytes(1),
                                            SettingsVariantBytes(2)}
                 : std::vector<std::string>{EntryVariantBytes(0), EntryVariantBytes(1),
                                            EntryVariantBytes(2)};
    ASSERT_TRUE(WriteFileBytes(file, contents[0]));
    const KillTally tally = KillLoop(
        file, dir.Path(), contents,
        [&](int) {
          for (int k = 0;; ++k)
            NaiveSave(file, contents[static_cast<std::size_t>(1 + k % 2)], disk);
        },
        true);
    Report(settings ? "naive settings saves killed" : "naive glossary saves killed", tally);
    EXPECT_GT(tally.corrupted, 0);
  }
}

}  // namespace
}  // namespace mirexa::test
