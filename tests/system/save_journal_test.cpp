// The journal of in-place saves: its layout refuses torn and damaged
// journals, a save killed at any step is undone by the next recovery (which
// may itself be killed at any step), and recovery leaves alone what is not
// its to touch.
#include "system/save_journal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "entry/entry_file.h"
#include "support/fault_file_ops.h"
#include "support/temp_dir.h"
#include "system/program_names.h"

namespace mirexa {
namespace {

using test::Call;
using test::Crash;
using test::CrashingFileOps;
using test::FaultFileOps;
using test::ListDirectory;
using test::ReadFileBytes;
using test::RecordingClient;
using test::TempDir;
using test::WriteFileBytes;

const std::string OldBytes = " OLD     the first version\r\n ZZZ     kept\r\n";
const std::string NewBytes = " NEW     the second, longer version of the glossary\r\n";

JournalRecord SampleRecord() {
  return {"/home/user/words.mrx",    2049,    1234567, NewBytes.size(),
          JournalChecksum(NewBytes), OldBytes};
}

TEST(SaveJournalFormat, RoundTripsAndRefusesEveryCutAndEveryFlippedByte) {
  const std::string bytes = EncodeJournal(SampleRecord());
  ASSERT_EQ(bytes.size(), 56 + SampleRecord().target.size() + OldBytes.size() + 8);
  JournalRecord read;
  ASSERT_TRUE(DecodeJournal(bytes, read));
  EXPECT_EQ(read.target, SampleRecord().target);
  EXPECT_EQ(read.device, 2049u);
  EXPECT_EQ(read.inode, 1234567u);
  EXPECT_EQ(read.newLength, NewBytes.size());
  EXPECT_EQ(read.newChecksum, JournalChecksum(NewBytes));
  EXPECT_EQ(read.oldBytes, OldBytes);

  // A journal killed while it was written is cut somewhere.
  for (std::size_t cut = 0; cut < bytes.size(); ++cut)
    EXPECT_FALSE(DecodeJournal(bytes.substr(0, cut), read)) << "cut at " << cut;
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    std::string flipped = bytes;
    flipped[at] = static_cast<char>(flipped[at] ^ 0x10);
    EXPECT_FALSE(DecodeJournal(flipped, read)) << "byte " << at << " flipped";
  }
  EXPECT_FALSE(DecodeJournal(bytes + "x", read)) << "a byte too many";
}

// The folder where saves refuse temporary files, the journal folder and a
// file holding the old bytes.
struct InPlaceFixture {
  TempDir dir;
  TempDir state;
  std::string path = dir.File("g.mrx");
  InPlaceFixture() { WriteFileBytes(path, OldBytes); }
  std::string Journals() const { return state.File("mirexa"); }
};

// Saves in place with a crash at call `crashAt`; true when the save ran to
// its end without reaching it.
bool SaveCrashingAt(InPlaceFixture& f, int crashAt, bool& saved) {
  CrashingFileOps ops(crashAt);
  ops.refuseTemporaries = true;
  ops.shortWrites = true;
  try {
    saved = SaveFileAtomically(f.path, NewBytes, ops, f.Journals()).ok();
    ops.CloseAll();
    return true;
  } catch (const Crash&) {
    ops.CloseAll();
    return false;
  }
}

// A fixture whose in-place save was killed half way through the overwrite,
// leaving a cut file; null when no kill did.
std::unique_ptr<InPlaceFixture> KilledHalfWay() {
  static int cutAt = 0;  // the kill that did it, found once
  for (int crashAt = cutAt > 0 ? cutAt : 1;; ++crashAt) {
    auto f = std::make_unique<InPlaceFixture>();
    bool saved = false;
    if (SaveCrashingAt(*f, crashAt, saved)) return nullptr;
    const std::string left = ReadFileBytes(f->path);
    if (left != OldBytes && left != NewBytes && left.size() > OldBytes.size() / 2) {
      cutAt = crashAt;
      return f;
    }
  }
}

TEST(SaveJournalRecovery, ASaveKilledAtEveryStepIsUndoneByTheNextStart) {
  int steps = 0;
  int torn = 0;
  int restored = 0;
  for (int crashAt = 1;; ++crashAt) {
    InPlaceFixture f;
    bool saved = false;
    if (SaveCrashingAt(f, crashAt, saved)) {
      ASSERT_TRUE(saved);
      EXPECT_EQ(ReadFileBytes(f.path), NewBytes);
      EXPECT_TRUE(ListDirectory(f.Journals()).empty());
      break;
    }
    ++steps;
    const std::string left = ReadFileBytes(f.path);
    if (left != OldBytes && left != NewBytes) ++torn;
    const std::vector<Recovery> recoveries = RecoverAllJournals(f.Journals());
    const std::string now = ReadFileBytes(f.path);
    EXPECT_TRUE(now == OldBytes || now == NewBytes) << "killed at call " << crashAt;
    // Told only when something had to be put back, and then naming the file.
    EXPECT_EQ(recoveries.size(), left != OldBytes && left != NewBytes ? 1u : 0u) << crashAt;
    for (const Recovery& r : recoveries) {
      EXPECT_EQ(r.result, RecoveryResult::Restored);
      EXPECT_EQ(r.target, f.path);
      ++restored;
    }
    if (test::FileExists(f.Journals())) {
      EXPECT_TRUE(ListDirectory(f.Journals()).empty()) << "killed at call " << crashAt;
    }
    EXPECT_EQ(ListDirectory(f.dir.Path()), std::vector<std::string>{"g.mrx"});
  }
  std::printf(
      "[figures] in-place save killed at each of %d calls: %d left a cut file, %d put back\n",
      steps, torn, restored);
  EXPECT_GT(torn, 10) << "the kills did not reach the overwrite";
  EXPECT_EQ(restored, torn);
}

TEST(SaveJournalRecovery, ARecoveryKilledAtEveryStepIsFinishedByTheNextOne) {
  int steps = 0;
  for (int crashAt = 1;; ++crashAt) {
    const std::unique_ptr<InPlaceFixture> killed = KilledHalfWay();
    ASSERT_NE(killed, nullptr) << "no kill left a cut file";
    InPlaceFixture& f = *killed;
    CrashingFileOps ops(crashAt);
    ops.shortWrites = true;
    bool finished = true;
    try {
      RecoverAllJournals(f.Journals(), ops);
    } catch (const Crash&) {
      finished = false;
    }
    ops.CloseAll();
    if (!finished) {
      ++steps;
      RecoverAllJournals(f.Journals());
    }
    EXPECT_EQ(ReadFileBytes(f.path), OldBytes) << "recovery killed at call " << crashAt;
    EXPECT_TRUE(ListDirectory(f.Journals()).empty()) << "recovery killed at call " << crashAt;
    if (finished) break;
  }
  EXPECT_GT(steps, 5);
}

// Holds the journal of `target` as a save in progress does.
int HoldJournal(const std::string& journals, const std::string& target) {
  const int fd = open(JournalPathFor(journals, target).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) flock(fd, LOCK_EX);
  return fd;
}

TEST(SaveJournalRecovery, LeavesAloneWhatIsNotItsToTouch) {
  // A save killed half way, then one of these before the next recovery.
  struct Case {
    const char* label;
    const char* change;
    bool journalStays;
  } cases[] = {
      {"a save in progress holds the journal", "hold", true},
      {"the journal is torn", "tear", false},
      {"the file was removed", "remove", false},
      {"the file was replaced by another", "replace", false},
  };
  for (const Case& c : cases) {
    const std::unique_ptr<InPlaceFixture> killed = KilledHalfWay();
    ASSERT_NE(killed, nullptr);
    InPlaceFixture& f = *killed;
    const std::string cut = ReadFileBytes(f.path);
    ASSERT_NE(cut, OldBytes) << c.label;
    ASSERT_EQ(ListDirectory(f.Journals()).size(), 1u) << c.label;
    const std::string journal = f.Journals() + "/" + ListDirectory(f.Journals())[0];
    int held = -1;
    const std::string change = c.change;
    if (change == "hold") held = HoldJournal(f.Journals(), f.path);
    if (change == "tear") {
      ASSERT_EQ(truncate(journal.c_str(), 70), 0);
    }
    if (change == "remove") unlink(f.path.c_str());
    if (change == "replace") {
      // Moved aside, so that the new file cannot get the same inode number.
      ASSERT_EQ(rename(f.path.c_str(), f.dir.File("aside").c_str()), 0);
      ASSERT_TRUE(WriteFileBytes(f.dir.File("other"), "another file\r\n"));
      ASSERT_EQ(rename(f.dir.File("other").c_str(), f.path.c_str()), 0);
    }
    const std::string before = ReadFileBytes(f.path);

    EXPECT_TRUE(RecoverAllJournals(f.Journals()).empty()) << c.label;
    EXPECT_EQ(ReadFileBytes(f.path), before) << c.label;
    EXPECT_EQ(test::FileExists(journal), c.journalStays) << c.label;
    if (held >= 0) {
      close(held);
      // Once the save that held it is gone, the journal is put back.
      const std::vector<Recovery> later = RecoverAllJournals(f.Journals());
      ASSERT_EQ(later.size(), 1u) << c.label;
      EXPECT_EQ(ReadFileBytes(f.path), OldBytes) << c.label;
    }
  }
}

TEST(SaveJournalRecovery, AFileThatCannotBeWrittenKeepsItsJournalForNextTime) {
  const std::unique_ptr<InPlaceFixture> killed = KilledHalfWay();
  ASSERT_NE(killed, nullptr);
  InPlaceFixture& f = *killed;
  FaultFileOps ops;
  ops.failErrno = EROFS;
  ops.failOpen = [](const std::string& name, int flags) {
    return name.ends_with("/g.mrx") && (flags & O_ACCMODE) == O_RDWR;
  };
  const std::vector<Recovery> failed = RecoverAllJournals(f.Journals(), ops);
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_EQ(failed[0].result, RecoveryResult::Failed);
  EXPECT_EQ(failed[0].error, EROFS);
  EXPECT_EQ(ListDirectory(f.Journals()).size(), 1u);

  // A save of the cut file that fails keeps the journal, which still puts
  // the last whole version back, not the cut bytes the save read.
  FaultFileOps failing;
  failing.failErrno = EIO;
  failing.failOpen = [](const std::string& name, int) {
    return name.find("/.mirexa-save-") != std::string::npos;
  };
  failing.failAt[Call::Fdatasync] = 1;
  EXPECT_EQ(SaveFileAtomically(f.path, NewBytes, failing, f.Journals()).status,
            SaveStatus::WriteFailed);
  ASSERT_EQ(ListDirectory(f.Journals()).size(), 1u);
  ASSERT_EQ(RecoverAllJournals(f.Journals()).size(), 1u);
  EXPECT_EQ(ReadFileBytes(f.path), OldBytes);
  const std::unique_ptr<InPlaceFixture> again = KilledHalfWay();
  ASSERT_NE(again, nullptr);
  InPlaceFixture& g = *again;
  ASSERT_EQ(RecoverAllJournals(g.Journals(), ops).size(), 1u);  // cannot write it either
  ASSERT_EQ(ListDirectory(g.Journals()).size(), 1u);

  // The next save of the file keeps the journal's old bytes, the last whole
  // version, and removes the journal once the new bytes are down.
  FaultFileOps refusing;
  refusing.failErrno = EACCES;
  refusing.failOpen = [](const std::string& name, int) {
    return name.find("/.mirexa-save-") != std::string::npos;
  };
  ASSERT_TRUE(SaveFileAtomically(g.path, NewBytes, refusing, g.Journals()).ok());
  EXPECT_EQ(ReadFileBytes(g.path), NewBytes);
  EXPECT_TRUE(ListDirectory(g.Journals()).empty());
}

// Reading a glossary first puts back what an interrupted save of it left,
// through a link as well, and says so once, naming the file.
TEST(ReadEntryFile, PutsBackAnInterruptedSaveAndSaysSo) {
  const std::unique_ptr<InPlaceFixture> killed = KilledHalfWay();
  ASSERT_NE(killed, nullptr);
  InPlaceFixture& f = *killed;
  ASSERT_EQ(symlink(f.path.c_str(), f.dir.File("link.mrx").c_str()), 0);
  const ProgramNames before = Names();
  ProgramNames names = before;
  names.StateDirectory = f.Journals() + "/";
  SetNames(names);

  RecordingClient client;
  EntryList list;
  ReadEntryFile(f.dir.File("link.mrx"), list, client);
  SetNames(before);

  EXPECT_EQ(ReadFileBytes(f.path), OldBytes);
  EXPECT_EQ(EntryFileBytes(list), OldBytes);
  ASSERT_EQ(client.platform.messageBoxes.size(), 1u);
  const auto& box = client.platform.messageBoxes[0];
  EXPECT_EQ(
      box.text,
      "A save of this file was interrupted. Its earlier content has been put back.\r\r" + f.path);
  EXPECT_EQ(box.caption, Names().ExeName);
  EXPECT_EQ(box.style, MbExclamation);
  EXPECT_TRUE(ListDirectory(f.Journals()).empty());
}

}  // namespace
}  // namespace mirexa
