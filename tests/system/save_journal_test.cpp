// The journal of in-place saves: its layout refuses torn and damaged
// journals, a save killed at any step is undone by the next recovery (which
// may itself be killed at any step), recovery puts back only what the save
// itself left and asks about a file changed since, and nothing is read or
// touched in a folder or a journal that is not the user's alone.
#include "system/save_journal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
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
  JournalRecord record;
  record.target = "/home/user/words.mrx";
  record.device = 2049;
  record.inode = 1234567;
  record.oldBytes = OldBytes;
  record.newBytes = NewBytes;
  return record;
}

TEST(SaveJournalFormat, RoundTripsAndRefusesEveryCutAndEveryFlippedByte) {
  const std::string bytes = EncodeJournal(SampleRecord());
  ASSERT_EQ(bytes.size(),
            48 + SampleRecord().target.size() + OldBytes.size() + NewBytes.size() + 8);
  JournalRecord read;
  ASSERT_TRUE(DecodeJournal(bytes, read));
  EXPECT_EQ(read.target, SampleRecord().target);
  EXPECT_EQ(read.device, 2049u);
  EXPECT_EQ(read.inode, 1234567u);
  EXPECT_EQ(read.oldBytes, OldBytes);
  EXPECT_EQ(read.newBytes, NewBytes);
  EXPECT_EQ(read.newLength, NewBytes.size());
  EXPECT_FALSE(read.sealed);
  EXPECT_FALSE(read.older);

  const std::string sealed = bytes + EncodeSeal(bytes, 1700000000, 123456789);
  ASSERT_EQ(sealed.size(), bytes.size() + 32);
  ASSERT_TRUE(DecodeJournal(sealed, read));
  EXPECT_TRUE(read.sealed);
  EXPECT_EQ(read.ctimeSeconds, 1700000000);
  EXPECT_EQ(read.ctimeNanoseconds, 123456789);
  EXPECT_EQ(read.newBytes, NewBytes);

  // A journal killed while it was written is cut somewhere; one killed
  // while its seal was written is a journal without a seal.
  for (std::size_t cut = 0; cut < sealed.size(); ++cut) {
    const bool whole = DecodeJournal(sealed.substr(0, cut), read);
    EXPECT_EQ(whole, cut >= bytes.size()) << "cut at " << cut;
    EXPECT_FALSE(whole && read.sealed) << "cut at " << cut;
  }
  for (std::size_t at = 0; at < sealed.size(); ++at) {
    std::string flipped = sealed;
    flipped[at] = static_cast<char>(flipped[at] ^ 0x10);
    const bool whole = DecodeJournal(flipped, read);
    EXPECT_EQ(whole, at >= bytes.size()) << "byte " << at << " flipped";
    EXPECT_FALSE(whole && read.sealed) << "byte " << at << " flipped";
  }
  EXPECT_FALSE(DecodeJournal(sealed + "x", read)) << "a byte too many";
  JournalRecord other = SampleRecord();
  other.inode = 7;
  const std::string foreignSeal = EncodeSeal(EncodeJournal(other), 1700000000, 123456789);
  ASSERT_TRUE(DecodeJournal(bytes + foreignSeal, read));
  EXPECT_FALSE(read.sealed) << "another journal's seal";
}

// The journals of the program's first in-place saves (MXJOURN1) knew the new
// bytes only by their length and checksum.
std::string OlderJournal(const JournalRecord& record) {
  std::string out = "MXJOURN1";
  auto put = [&out](std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  put(record.target.size(), 4);
  put(0, 4);
  put(record.device, 8);
  put(record.inode, 8);
  put(record.newBytes.size(), 8);
  put(JournalChecksum(record.newBytes), 8);
  put(record.oldBytes.size(), 8);
  out += record.target + record.oldBytes;
  put(JournalChecksum(out), 8);
  return out;
}

TEST(SaveJournalFormat, ReadsAnOlderJournal) {
  JournalRecord read;
  ASSERT_TRUE(DecodeJournal(OlderJournal(SampleRecord()), read));
  EXPECT_TRUE(read.older);
  EXPECT_EQ(read.target, SampleRecord().target);
  EXPECT_EQ(read.oldBytes, OldBytes);
  EXPECT_EQ(read.newLength, NewBytes.size());
  EXPECT_EQ(read.newChecksum, JournalChecksum(NewBytes));
  EXPECT_TRUE(read.newBytes.empty());
  EXPECT_FALSE(DecodeJournal(OlderJournal(SampleRecord()) + EncodeSeal("x", 1, 2), read));
}

// What the save leaves when stopped, and what only another program leaves.
TEST(JudgeFile, TellsTheSavesOwnStatesFromLaterChanges) {
  const std::string shortOld = "old\r\n";
  const std::string longNew = " NEW     longer than the old one\r\n";
  const std::string reserved = shortOld + std::string(longNew.size() - shortOld.size(), '\0');
  std::string edited = longNew;
  edited[10] = 'x';
  const struct {
    const char* label;
    std::string old;
    std::string fresh;
    std::string now;
    bool sameFile;
    bool sealed;
    bool older;
    FileVerdict verdict;
  } cases[] = {
      {"untouched", shortOld, longNew, shortOld, true, false, false, FileVerdict::Whole},
      {"finished", shortOld, longNew, longNew, true, false, false, FileVerdict::Whole},
      {"finished, sealed", shortOld, longNew, longNew, true, true, false, FileVerdict::Whole},
      {"space reserved", shortOld, longNew, reserved, true, false, false, FileVerdict::Cut},
      {"half written over the reserved space", shortOld, longNew,
       longNew.substr(0, 12) + reserved.substr(12), true, false, false, FileVerdict::Cut},
      {"half written, grown by the writing", shortOld, longNew, longNew.substr(0, 12), true, false,
       false, FileVerdict::Cut},
      {"a few bytes written over the old ones", shortOld, longNew,
       longNew.substr(0, 2) + shortOld.substr(2), true, false, false, FileVerdict::Cut},
      {"shorter bytes written, not yet cut", longNew, shortOld,
       shortOld + longNew.substr(shortOld.size()), true, false, false, FileVerdict::Cut},
      {"finished, then a byte changed in place", shortOld, longNew, edited, true, false, false,
       FileVerdict::Changed},
      {"finished, then a line added", shortOld, longNew, longNew + "more\r\n", true, false, false,
       FileVerdict::Changed},
      {"emptied since", longNew, shortOld, "", true, false, false, FileVerdict::Changed},
      {"a cut with other bytes in it", shortOld, longNew,
       longNew.substr(0, 5) + "??" + reserved.substr(7), true, false, false, FileVerdict::Changed},
      {"a cut, but the save had finished (sealed)", shortOld, longNew, reserved, true, true, false,
       FileVerdict::Changed},
      {"a cut, but another inode", shortOld, longNew, reserved, false, false, false,
       FileVerdict::Changed},
      {"another inode holding the old bytes", shortOld, longNew, shortOld, false, false, false,
       FileVerdict::Whole},
      {"older journal, a cut", shortOld, longNew, reserved, true, false, true,
       FileVerdict::Changed},
      {"older journal, finished", shortOld, longNew, longNew, true, false, true,
       FileVerdict::Whole},
  };
  for (const auto& c : cases) {
    JournalRecord record;
    record.target = "/g.mrx";
    record.oldBytes = c.old;
    record.newLength = c.fresh.size();
    record.newChecksum = JournalChecksum(c.fresh);
    if (!c.older) record.newBytes = c.fresh;
    record.older = c.older;
    record.sealed = c.sealed;
    EXPECT_EQ(JudgeFile(record, c.sameFile, c.now), c.verdict) << c.label;
  }
}

// The folder where saves refuse temporary files, the journal folder and a
// file holding the old bytes.
struct InPlaceFixture {
  TempDir dir;
  TempDir state;
  std::string path = dir.File("g.mrx");
  InPlaceFixture() { WriteFileBytes(path, OldBytes); }
  std::string Journals() const { return state.File("mirexa"); }
  std::string Journal() const { return JournalPathFor(Journals(), path); }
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

// What a kill left: the file's bytes and the journal, if any.
struct Left {
  std::string bytes;
  bool journal = false;
  bool sealed = false;
};

Left LeftBy(const InPlaceFixture& f) {
  Left left{ReadFileBytes(f.path)};
  JournalRecord record;
  left.journal = test::FileExists(f.Journal());
  left.sealed = left.journal && DecodeJournal(ReadFileBytes(f.Journal()), record) && record.sealed;
  return left;
}

// A fixture whose in-place save was killed where `wanted` says, found by
// killing it at each call in turn; null when no kill did.
std::unique_ptr<InPlaceFixture> KilledWhere(const std::function<bool(const Left&)>& wanted) {
  for (int crashAt = 1;; ++crashAt) {
    auto f = std::make_unique<InPlaceFixture>();
    bool saved = false;
    if (SaveCrashingAt(*f, crashAt, saved)) return nullptr;
    if (wanted(LeftBy(*f))) return f;
  }
}

// Killed half way through the overwrite, leaving a cut file.
std::unique_ptr<InPlaceFixture> KilledHalfWay() {
  return KilledWhere([](const Left& left) {
    return left.bytes != OldBytes && left.bytes != NewBytes &&
           left.bytes.size() > OldBytes.size() / 2;
  });
}

// Killed after the new bytes were down, before the journal was removed.
std::unique_ptr<InPlaceFixture> KilledAfterTheWrite(bool sealed) {
  return KilledWhere([sealed](const Left& left) {
    return left.bytes == NewBytes && left.journal && left.sealed == sealed;
  });
}

TEST(SaveJournalRecovery, ASaveKilledAtEveryStepIsUndoneByTheNextStart) {
  int steps = 0;
  int torn = 0;
  int restored = 0;
  int sealed = 0;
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
    const Left left = LeftBy(f);
    if (left.bytes != OldBytes && left.bytes != NewBytes) ++torn;
    if (left.sealed) ++sealed;
    const std::vector<Recovery> recoveries = RecoverAllJournals(f.Journals());
    const std::string now = ReadFileBytes(f.path);
    EXPECT_TRUE(now == OldBytes || now == NewBytes) << "killed at call " << crashAt;
    // Told only when something had to be put back, and then naming the file.
    EXPECT_EQ(recoveries.size(), left.bytes != OldBytes && left.bytes != NewBytes ? 1u : 0u)
        << crashAt;
    for (const Recovery& r : recoveries) {
      EXPECT_EQ(r.result, RecoveryResult::Restored);
      EXPECT_FALSE(r.asked);
      EXPECT_EQ(r.target, f.path);
      ++restored;
    }
    if (test::FileExists(f.Journals())) {
      EXPECT_TRUE(ListDirectory(f.Journals()).empty()) << "killed at call " << crashAt;
    }
    EXPECT_EQ(ListDirectory(f.dir.Path()), std::vector<std::string>{"g.mrx"});
  }
  std::printf(
      "[figures] in-place save killed at each of %d calls: %d left a cut file, %d put back, %d "
      "left a sealed journal\n",
      steps, torn, restored, sealed);
  EXPECT_GT(torn, 10) << "the kills did not reach the overwrite";
  EXPECT_EQ(restored, torn);
  EXPECT_GT(sealed, 0) << "no kill came between the seal and the journal's removal";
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
  };
  for (const Case& c : cases) {
    const std::unique_ptr<InPlaceFixture> killed = KilledHalfWay();
    ASSERT_NE(killed, nullptr);
    InPlaceFixture& f = *killed;
    ASSERT_EQ(ListDirectory(f.Journals()).size(), 1u) << c.label;
    int held = -1;
    const std::string change = c.change;
    if (change == "hold") held = HoldJournal(f.Journals(), f.path);
    if (change == "tear") {
      ASSERT_EQ(truncate(f.Journal().c_str(), 70), 0);
    }
    if (change == "remove") unlink(f.path.c_str());
    const std::string before = ReadFileBytes(f.path);

    EXPECT_TRUE(RecoverAllJournals(f.Journals()).empty()) << c.label;
    EXPECT_EQ(ReadFileBytes(f.path), before) << c.label;
    EXPECT_EQ(test::FileExists(f.Journal()), c.journalStays) << c.label;
    if (held >= 0) {
      close(held);
      // Once the save that held it is gone, the journal is put back.
      const std::vector<Recovery> later = RecoverAllJournals(f.Journals());
      ASSERT_EQ(later.size(), 1u) << c.label;
      EXPECT_EQ(ReadFileBytes(f.path), OldBytes) << c.label;
    }
  }
}

// A file that the interrupted save did not leave as it is now (changed in
// place since, re-created, replaced by another) is never overwritten
// unasked. The user is asked once: No keeps it and keeps the old bytes
// beside the journals; Yes puts them back.
TEST(SaveJournalRecovery, AFileChangedSinceIsLeftAndTheUserAskedOnce) {
  const std::string theirs = " THEIRS  written by another program\r\n";
  auto editInPlace = [](const std::string& path) {
    const int fd = open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(pwrite(fd, "#", 1, 3), 1);
    close(fd);
  };
  const struct {
    const char* label;
    std::function<std::unique_ptr<InPlaceFixture>()> killed;
    std::function<void(const std::string&)> change;
    bool yes;
  } cases[] = {
      {"cut, then re-created with other bytes", KilledHalfWay,
       [&](const std::string& path) {
         unlink(path.c_str());
         ASSERT_TRUE(WriteFileBytes(path, theirs));
       },
       false},
      {"cut, then replaced by another file", KilledHalfWay,
       [&](const std::string& path) {
         ASSERT_EQ(rename(path.c_str(), (path + ".aside").c_str()), 0);
         ASSERT_TRUE(WriteFileBytes(path + ".other", theirs));
         ASSERT_EQ(rename((path + ".other").c_str(), path.c_str()), 0);
       },
       false},
      {"finished but not removed, then edited in place", [] { return KilledAfterTheWrite(false); },
       editInPlace, false},
      {"finished and sealed, then edited in place", [] { return KilledAfterTheWrite(true); },
       editInPlace, false},
      {"finished and sealed, then edited in place; Yes", [] { return KilledAfterTheWrite(true); },
       editInPlace, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::unique_ptr<InPlaceFixture> killed = c.killed();
    ASSERT_NE(killed, nullptr);
    InPlaceFixture& f = *killed;
    c.change(f.path);
    const std::string changed = ReadFileBytes(f.path);
    const std::string journalBytes = ReadFileBytes(f.Journal());

    // Nobody to ask: nothing changes.
    std::vector<Recovery> recoveries = RecoverAllJournals(f.Journals());
    ASSERT_EQ(recoveries.size(), 1u);
    EXPECT_EQ(recoveries[0].result, RecoveryResult::Waiting);
    EXPECT_EQ(ReadFileBytes(f.path), changed);
    EXPECT_EQ(ReadFileBytes(f.Journal()), journalBytes);

    std::vector<std::string> asked;
    const PutBackQuestion ask = [&](const std::string& target) {
      asked.push_back(target);
      return c.yes;
    };
    recoveries = RecoverAllJournals(f.Journals(), SystemFileOps(), ask);
    ASSERT_EQ(recoveries.size(), 1u);
    EXPECT_EQ(asked, std::vector<std::string>{f.path});
    EXPECT_TRUE(recoveries[0].asked);
    EXPECT_FALSE(test::FileExists(f.Journal()));
    if (c.yes) {
      EXPECT_EQ(recoveries[0].result, RecoveryResult::Restored);
      EXPECT_EQ(ReadFileBytes(f.path), OldBytes);
      EXPECT_TRUE(ListDirectory(f.Journals()).empty());
    } else {
      EXPECT_EQ(recoveries[0].result, RecoveryResult::Kept);
      EXPECT_EQ(ReadFileBytes(f.path), changed);
      const std::string kept = f.Journal().substr(0, f.Journal().size() - 8) + "-1-g.mrx";
      EXPECT_EQ(recoveries[0].keptAs, kept);
      EXPECT_EQ(ReadFileBytes(kept), OldBytes);
      struct stat info {};
      ASSERT_EQ(stat(kept.c_str(), &info), 0);
      EXPECT_EQ(info.st_mode & 0777, 0600u);
    }
    // Asked once: the next start finds nothing to ask about.
    EXPECT_TRUE(RecoverAllJournals(f.Journals(), SystemFileOps(), ask).empty());
    EXPECT_EQ(asked.size(), 1u);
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

// Every file in a folder, with its bytes and mode, and the folder's own
// modification time: what must stay as it was.
struct FolderPicture {
  std::vector<std::string> entries;
  std::vector<std::string> bytes;
  std::vector<unsigned> modes;
  timespec modified{};
  friend bool operator==(const FolderPicture& a, const FolderPicture& b) {
    return a.entries == b.entries && a.bytes == b.bytes && a.modes == b.modes &&
           a.modified.tv_sec == b.modified.tv_sec && a.modified.tv_nsec == b.modified.tv_nsec;
  }
};

FolderPicture Picture(const std::string& folder) {
  FolderPicture picture;
  struct stat info {};
  if (stat(folder.c_str(), &info) == 0) picture.modified = info.st_mtim;
  picture.entries = ListDirectory(folder);
  for (const std::string& name : picture.entries) {
    picture.bytes.push_back(ReadFileBytes(folder + "/" + name));
    lstat((folder + "/" + name).c_str(), &info);
    picture.modes.push_back(info.st_mode);
  }
  return picture;
}

// Saves over `f.path` in place (the folder refuses temporary files).
SaveResult SaveInPlace(const InPlaceFixture& f, const std::string& journals) {
  FaultFileOps refusing;
  refusing.failErrno = EACCES;
  refusing.failOpen = [](const std::string& name, int) {
    return name.find("/.mirexa-save-") != std::string::npos;
  };
  return SaveFileAtomically(f.path, NewBytes, refusing, journals);
}

// A journal folder that is not the user's alone is never used: its journal
// is not read or removed, the cut file is not touched, and an in-place save
// is refused naming the folder and the reason.
TEST(JournalFolder, AFolderThatIsNotTheUsersAloneIsRefusedAndLeftUntouched) {
  const bool root = geteuid() == 0;
  const struct {
    const char* label;
    const char* kind;
    const char* reason;
  } cases[] = {
      {"a symbolic link to a folder of the user's", "link", "it is a symbolic link"},
      {"writable by the group (0770)", "0770", "group or others may write to it"},
      {"writable by others (0703)", "0703", "group or others may write to it"},
      {"sticky and writable by all (1777)", "1777", "group or others may write to it"},
      {"owned by another user", "owner", "it belongs to another user"},
      {"a file", "file", "it is not a folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string kind = c.kind;
    if (kind == "owner" && !root) {
      std::printf("[skipped] %s: giving a folder to another user needs root\n", c.label);
      continue;
    }
    const std::unique_ptr<InPlaceFixture> killed = KilledHalfWay();
    ASSERT_NE(killed, nullptr);
    InPlaceFixture& f = *killed;
    const std::string cut = ReadFileBytes(f.path);
    const std::string folder = f.state.File("shared");
    if (kind == "link") {
      ASSERT_EQ(symlink(f.Journals().c_str(), folder.c_str()), 0);
    } else if (kind == "file") {
      ASSERT_TRUE(WriteFileBytes(folder, ReadFileBytes(f.Journal())));
    } else {
      ASSERT_EQ(rename(f.Journals().c_str(), folder.c_str()), 0);
      if (kind == "owner") {
        ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
      } else {
        ASSERT_EQ(chmod(folder.c_str(), static_cast<mode_t>(std::stoi(kind, nullptr, 8))), 0);
      }
    }
    const FolderPicture before = Picture(kind == "link" ? f.Journals() : folder);
    int questions = 0;
    const PutBackQuestion ask = [&](const std::string&) { return ++questions, true; };

    EXPECT_TRUE(RecoverAllJournals(folder, SystemFileOps(), ask).empty());
    Recovery recovery;
    EXPECT_FALSE(RecoverJournalOf(folder, f.path, recovery, SystemFileOps(), ask));
    const SaveResult saved = SaveInPlace(f, folder);
    EXPECT_EQ(saved.status, SaveStatus::CannotCreate);
    EXPECT_EQ(saved.detail, "Journal folder " + folder + " refused: " + c.reason);

    EXPECT_EQ(questions, 0);
    EXPECT_EQ(ReadFileBytes(f.path), cut);
    EXPECT_TRUE(Picture(kind == "link" ? f.Journals() : folder) == before)
        << "the folder or its files changed";
  }
}

// In the user's own folder, a journal that fails its checks is ignored and
// left as it is, and an in-place save of its file is refused; a file far
// larger than its header says is not even read.
TEST(JournalFolder, AJournalThatFailsItsChecksIsIgnoredAndLeft) {
  const bool root = geteuid() == 0;
  const struct {
    const char* label;
    const char* change;
  } cases[] = {
      {"named after another path", "rename"},
      {"readable by the group", "mode"},
      {"another user's", "owner"},
      {"with a second name", "link"},
      {"larger than its header and a seal allow", "grow"},
      {"3 GB larger than its header says", "huge"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string change = c.change;
    if (change == "owner" && !root) {
      std::printf("[skipped] %s: giving a file to another user needs root\n", c.label);
      continue;
    }
    const std::unique_ptr<InPlaceFixture> killed = KilledHalfWay();
    ASSERT_NE(killed, nullptr);
    InPlaceFixture& f = *killed;
    const std::string cut = ReadFileBytes(f.path);
    std::string journal = f.Journal();
    if (change == "rename") {
      const std::string renamed = JournalPathFor(f.Journals(), f.dir.File("other.mrx"));
      ASSERT_EQ(rename(journal.c_str(), renamed.c_str()), 0);
      journal = renamed;
    }
    int changed = 0;
    if (change == "mode") changed = chmod(journal.c_str(), 0640);
    if (change == "owner") changed = chown(journal.c_str(), 65534, 65534);
    if (change == "link") changed = link(journal.c_str(), f.state.File("second-name").c_str());
    if (change == "grow")
      changed = WriteFileBytes(journal, ReadFileBytes(journal) + std::string(33, 'x')) ? 0 : -1;
    if (change == "huge") changed = truncate(journal.c_str(), 3L << 30);  // sparse
    ASSERT_EQ(changed, 0);
    struct stat before {};
    ASSERT_EQ(stat(journal.c_str(), &before), 0);
    const std::string bytes = change == "huge" ? std::string() : ReadFileBytes(journal);

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const long peakBefore = usage.ru_maxrss;
    int questions = 0;
    const PutBackQuestion ask = [&](const std::string&) { return ++questions, true; };
    EXPECT_TRUE(RecoverAllJournals(f.Journals(), SystemFileOps(), ask).empty());
    Recovery recovery;
    EXPECT_FALSE(RecoverJournalOf(f.Journals(), f.path, recovery, SystemFileOps(), ask));
    getrusage(RUSAGE_SELF, &usage);
    EXPECT_LT(usage.ru_maxrss - peakBefore, 64 * 1024) << "kilobytes more at the peak";
    if (change != "rename") {
      EXPECT_EQ(SaveInPlace(f, f.Journals()).status, SaveStatus::CannotCreate);
    }

    EXPECT_EQ(questions, 0);
    EXPECT_EQ(ReadFileBytes(f.path), cut);
    struct stat after {};
    ASSERT_EQ(stat(journal.c_str(), &after), 0);
    EXPECT_EQ(after.st_size, before.st_size);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_uid, before.st_uid);
    if (change != "huge") {
      EXPECT_EQ(ReadFileBytes(journal), bytes);
    }
  }
}

// A journal is always a new file of mode 0600: a name that is already taken
// by something that is not a journal of the user's is never written into.
TEST(SaveJournal, IsCreatedNewAndPrivate) {
  InPlaceFixture f;
  ASSERT_EQ(SaveInPlace(f, f.Journals()).status, SaveStatus::Saved);
  ASSERT_TRUE(WriteFileBytes(f.path, OldBytes));
  // Something else's empty file under the journal's name, as a hard link.
  ASSERT_TRUE(WriteFileBytes(f.state.File("elsewhere"), ""));
  ASSERT_EQ(link(f.state.File("elsewhere").c_str(), f.Journal().c_str()), 0);
  EXPECT_EQ(SaveInPlace(f, f.Journals()).status, SaveStatus::CannotCreate);
  EXPECT_EQ(ReadFileBytes(f.state.File("elsewhere")), "");
  EXPECT_EQ(ReadFileBytes(f.path), OldBytes);
  unlink(f.Journal().c_str());

  // A symbolic link under the journal's name is not followed.
  ASSERT_EQ(symlink(f.state.File("elsewhere").c_str(), f.Journal().c_str()), 0);
  EXPECT_EQ(SaveInPlace(f, f.Journals()).status, SaveStatus::CannotCreate);
  EXPECT_EQ(ReadFileBytes(f.state.File("elsewhere")), "");
  unlink(f.Journal().c_str());

  // The journal a save writes is the user's, 0600, and the folder 0700.
  const std::unique_ptr<InPlaceFixture> killed = KilledHalfWay();
  ASSERT_NE(killed, nullptr);
  struct stat info {};
  ASSERT_EQ(stat(killed->Journal().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  EXPECT_EQ(info.st_uid, geteuid());
  ASSERT_EQ(stat(killed->Journals().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0700u);

  // The folders made above it as well (XDG_STATE_HOME, when it was missing).
  const std::string stateHome = f.state.File("made/state");
  ASSERT_EQ(SaveInPlace(f, stateHome + "/mirexa").status, SaveStatus::Saved);
  for (const std::string& folder : {f.state.File("made"), stateHome, stateHome + "/mirexa"}) {
    ASSERT_EQ(stat(folder.c_str(), &info), 0) << folder;
    EXPECT_EQ(info.st_mode & 07777, 0700u) << folder;
  }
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
  EXPECT_EQ(box.style, MbInformation);
  EXPECT_TRUE(ListDirectory(f.Journals()).empty());
}

// A glossary that changed since its interrupted save: the question, and
// what each answer leaves.
TEST(ReadEntryFile, AsksBeforePuttingBackOverAFileChangedSince) {
  for (const DialogResult answer : {IdNo, IdYes}) {
    const std::unique_ptr<InPlaceFixture> killed = KilledAfterTheWrite(true);
    ASSERT_NE(killed, nullptr);
    InPlaceFixture& f = *killed;
    const std::string theirs = " THEIRS  edited after the save\r\n";
    ASSERT_TRUE(WriteFileBytes(f.path, theirs));
    const ProgramNames before = Names();
    ProgramNames names = before;
    names.StateDirectory = f.Journals() + "/";
    SetNames(names);
    RecordingClient client;
    client.platform.messageBoxAnswers.push_back(answer);
    EntryList list;
    ReadEntryFile(f.path, list, client);
    SetNames(before);

    ASSERT_EQ(client.platform.messageBoxes.size(), 1u) << "only the question";
    const auto& box = client.platform.messageBoxes[0];
    EXPECT_EQ(box.text,
              "A save of this file was interrupted, and the file changed since. Put back the "
              "content from before the save?\r\r" +
                  f.path);
    EXPECT_EQ(box.caption, Names().ExeName);
    EXPECT_EQ(box.style, MbQuestionYesNoNoDefault);
    EXPECT_EQ(box.owner, &client.owner);
    EXPECT_EQ(ReadFileBytes(f.path), answer == IdYes ? OldBytes : theirs);
    EXPECT_EQ(EntryFileBytes(list), answer == IdYes ? OldBytes : theirs);
    EXPECT_EQ(ListDirectory(f.Journals()).size(), answer == IdYes ? 0u : 1u) << "the kept bytes";
  }
}

}  // namespace
}  // namespace mirexa
