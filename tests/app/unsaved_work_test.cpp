// Unsaved work kept against a crash, through the frame: when a window's
// content is written to the unsaved-work folder and removed, and what the
// next start offers back.
#include "app/unsaved_work.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "support/memory_file_ops.h"
#include "system/unsaved_file.h"

namespace mirexa::test {
namespace {

constexpr std::int64_t Second = 1'000'000'000;

class UnsavedWorkTest : public AppTest {
 protected:
  UnsavedWorkTest() {
    ProgramNames names = Names();
    names.StateDirectory = dir.Path() + "/state/";
    SetNames(names);
    unsaved = dir.Path() + "/state/unsaved";
    // The names have to be set before NewFrame, so that the frame under test starts with a state
    // directory.
    NewFrame();
  }

  std::vector<std::string> Kept() {
    std::vector<std::string> kept;
    // Files set aside as .unsaved.damaged end differently and are not counted.
    for (const std::string& name : ListDirectory(unsaved))
      if (name.ends_with(".unsaved")) kept.push_back(name);
    return kept;
  }
  // The one kept file's record.
  UnsavedRecord KeptRecord() {
    const std::vector<std::string> kept = Kept();
    // EXPECT is used because ASSERT cannot leave a function that returns a value. The check on
    // empty below keeps kept[0] from being read when nothing was found; the test has failed by
    // then, and a default record is returned.
    EXPECT_EQ(kept.size(), 1u);
    UnsavedRecord record;
    std::string why;
    if (!kept.empty()) {
      EXPECT_TRUE(DecodeUnsaved(ReadFileBytes(unsaved + "/" + kept[0]), record, why)) << why;
    }
    return record;
  }
  void Idle() {
    frame->Idle();
    // The idle pass may hand writing over to the writer; waiting for it keeps the test from
    // reading the folder too early.
    frame->Unsaved().Wait();
  }
  void Later(std::int64_t nanoseconds) { dir.Memory().steadyNanoseconds += nanoseconds; }
  // The program killed: its process gone, a new one started.
  void Crash() {
    // The new process number makes the files written so far belong to another process. Neither
    // EndProgram nor RequestClose runs, so nothing is cleaned up as at a normal end. The first
    // process is 4242, the next 4243.
    dir.Memory().thisProcess += 1;
    NewFrame();
  }
  std::string OfferText(const std::string& name) {
    return std::string(BringBackQuestion) + "\r\r" + name;
  }

  std::string unsaved;
};

TEST_F(UnsavedWorkTest, AChangeIsWrittenAtTheNextIdlePassAndFollowedAfterTheGap) {
  const std::string path = Glossary("g.mrx", " ABC     FIRST\r\n");
  frame->SetUp({path});
  Idle();
  EXPECT_TRUE(Kept().empty()) << "an unmodified window keeps nothing";

  AddEntry("NEW", "ADDED");
  Idle();
  UnsavedRecord record = KeptRecord();
  EXPECT_EQ(record.fileName, path);
  EXPECT_EQ(record.lineCount, 2u);
  EXPECT_EQ(record.identity, frame->Documents()[0]->GetDocument().DiskIdentity());
  EXPECT_EQ(record.pid, 4242);
  const struct stat info = [&] {
    struct ::stat s {};
    dir.Files().Stat((unsaved + "/" + Kept()[0]).c_str(), &s);
    return s;
  }();
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  // A second change within the gap waits, and the idle pass is woken for it.
  AddEntry("TWO", "SECOND");
  // Emptied first, so that a request found below comes from this idle pass.
  platform->idleWakeRequests.clear();
  Idle();
  EXPECT_EQ(KeptRecord().lineCount, 2u);
  ASSERT_FALSE(platform->idleWakeRequests.empty());
  // At most 2000, the milliseconds in the two seconds that the clock is then moved.
  EXPECT_LE(platform->idleWakeRequests.back(), 2000);
  Later(2 * Second);
  Idle();
  EXPECT_EQ(KeptRecord().lineCount, 3u);
}

TEST_F(UnsavedWorkTest, TheFileGoesAtSaveAtNoAndAtANormalEnd) {
  const std::string path = Glossary("g.mrx", " ABC     FIRST\r\n");
  frame->SetUp({path});
  AddEntry("NEW", "ADDED");
  Idle();
  ASSERT_EQ(Kept().size(), 1u);
  frame->Command(CmdFileSave);
  Idle();
  EXPECT_TRUE(Kept().empty()) << "saved";

  // Taken back to what the file holds: nothing unsaved either.
  AddEntry("TWO", "SECOND");
  // Carries the clock beyond the gap since the last write; otherwise this idle pass would put the
  // write off.
  Later(3 * Second);
  Idle();
  ASSERT_EQ(Kept().size(), 1u);
  // Undo brings the window back to the state that was saved, so it is no longer modified and its
  // kept file goes without another save.
  frame->Command(CmdUndo);
  Idle();
  EXPECT_TRUE(Kept().empty()) << "undone";

  // No to "Save changes?".
  AddEntry("TWO", "SECOND");
  Later(3 * Second);
  Idle();
  ASSERT_EQ(Kept().size(), 1u);
  // Answers are queued before the command, as the question is asked and answered while it runs.
  platform->messageBoxAnswers.push_back(IdNo);
  frame->Command(CmdCloseChild);
  Idle();
  EXPECT_TRUE(frame->Documents().empty());
  EXPECT_TRUE(Kept().empty()) << "closed with No";

  // Cancel keeps it; a normal end removes it.
  frame->Command(CmdFileNew);
  AddEntry("UNT", "TITLED");
  // The clock has not moved since the last write, yet this content is written at once: the gap
  // that holds back a second write does not hold back a new window's first.
  Idle();
  ASSERT_EQ(Kept().size(), 1u);
  platform->messageBoxAnswers.push_back(IdCancel);
  frame->Command(CmdCloseChild);
  Idle();
  EXPECT_EQ(Kept().size(), 1u) << "cancelled";
  platform->messageBoxAnswers.push_back(IdNo);
  EXPECT_TRUE(frame->RequestClose());
  // Checked without an idle pass, so the removal must be done when RequestClose returns.
  EXPECT_TRUE(Kept().empty()) << "a normal end";
}

TEST_F(UnsavedWorkTest, AfterACrashYesBringsTheContentBackIntoTheRestoredWindow) {
  const std::string path = Glossary("g.mrx", " ABC     FIRST\r\n");
  frame->SetUp({path});
  frame->EndProgram();  // the desktop holds the window
  NewFrame();
  frame->SetUp();
  AddEntry("NEW", "ADDED");
  Idle();
  Crash();

  platform->messageBoxAnswers.push_back(IdYes);
  frame->SetUp();
  ASSERT_EQ(platform->messageBoxes.size(), 1u);
  EXPECT_EQ(platform->messageBoxes[0].text, OfferText(path));
  EXPECT_EQ(platform->messageBoxes[0].caption, Names().ExeName);
  EXPECT_EQ(platform->messageBoxes[0].style, MbQuestionYesNo);
  ASSERT_EQ(frame->Documents().size(), 1u) << "the restored window took it";
  DocumentWindow& window = *frame->Documents()[0];
  EXPECT_TRUE(window.IsModified());
  EXPECT_EQ(window.OwnedList()->LineCount(), 2);
  EXPECT_EQ(ElementOf(&window)->Caption(), "<" + path + ">");
  // Still kept, now as this run's, until this run writes its own.
  EXPECT_EQ(Kept().size(), 1u);
  // The first idle pass writes this process's own record and replaces the old one; KeptRecord also
  // fails if both are left.
  Idle();
  EXPECT_EQ(KeptRecord().pid, 4243);

  // Undo does not reach a state that is the file's.
  AddEntry("TWO", "SECOND");
  frame->Command(CmdUndo);
  // Undo takes back TWO alone. What was brought back still differs from the file on disk, so the
  // window stays modified.
  EXPECT_TRUE(window.IsModified());

  frame->Command(CmdFileSave);
  EXPECT_EQ(ReadFileBytes(path), " ABC     FIRST\r\n NEW     ADDED\r\n");
  Idle();
  EXPECT_TRUE(Kept().empty());
}

TEST_F(UnsavedWorkTest, AnUntitledWindowComesBackUntitledAndANewWindowOpensForAFile) {
  const std::string path = Glossary("g.mrx", " ABC     FIRST\r\n");
  frame->SetUp();
  AddEntry("UNT", "TITLED");
  DocumentWindow* second = OpenDocument(path);
  ASSERT_NE(second, nullptr);
  AddEntry("NEW", "ADDED");
  Idle();
  ASSERT_EQ(Kept().size(), 2u);
  // Killed before the desktop was ever written: the next start has one
  // empty window of its own.
  Crash();
  // Both questions get the same answer, so the test does not depend on the order in which the
  // files are offered; the texts are sorted below for the same reason.
  platform->messageBoxAnswers = {IdYes, IdYes};
  frame->SetUp();
  ASSERT_EQ(platform->messageBoxes.size(), 2u);
  std::vector<std::string> texts{platform->messageBoxes[0].text, platform->messageBoxes[1].text};
  std::sort(texts.begin(), texts.end());
  std::vector<std::string> expected{OfferText(path), OfferText("Untitled")};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(texts, expected);
  ASSERT_EQ(frame->Documents().size(), 2u) << "the empty window gave way to the untitled content";
  int untitled = 0;
  for (const auto& document : frame->Documents()) {
    EXPECT_TRUE(document->IsModified());
    if (document->FileName().empty()) {
      ++untitled;
      EXPECT_EQ(std::string(document->OwnedList()->LineAt(0)), " UNT     TITLED");
    } else {
      EXPECT_EQ(document->FileName(), path);
      EXPECT_EQ(document->OwnedList()->LineCount(), 2);
    }
  }
  EXPECT_EQ(untitled, 1);
}

TEST_F(UnsavedWorkTest, TwoWindowsOfOneFileComeBackInTwoWindows) {
  const std::string path = Glossary("g.mrx", " ABC     FIRST\r\n");
  frame->SetUp({path});
  AddEntry("ONE", "FIRST WINDOW");
  frame->OpenFiles({path});
  AddEntry("TWO", "SECOND WINDOW");
  Idle();
  ASSERT_EQ(Kept().size(), 2u);
  Crash();
  platform->messageBoxAnswers = {IdYes, IdYes};
  // The start opens one window for path. One content goes into it and the other needs a second
  // window; putting both in the first would lose one.
  frame->SetUp({path});
  ASSERT_EQ(frame->Documents().size(), 2u);
  std::vector<std::string> second;
  for (const auto& document : frame->Documents()) {
    EXPECT_TRUE(document->IsModified());
    EXPECT_EQ(document->FileName(), path);
    second.emplace_back(document->OwnedList()->LineAt(1));
  }
  std::sort(second.begin(), second.end());
  EXPECT_EQ(second, (std::vector<std::string>{" ONE     FIRST WINDOW", " TWO     SECOND WINDOW"}));
  Idle();
  EXPECT_EQ(Kept().size(), 2u) << "neither content was dropped";
}

TEST_F(UnsavedWorkTest, NoRemovesItAndAFileOfARunningProcessIsLeftAlone) {
  const std::string path = Glossary("g.mrx", " ABC     FIRST\r\n");
  frame->SetUp({path});
  AddEntry("NEW", "ADDED");
  Idle();
  const std::string name = Kept().at(0);

  // Another program that still runs: its work is not offered.
  MemoryFileOps& memory = dir.Memory();
  memory.runningProcesses.insert(4242);
  // A process number can be used again, so the start time decides as well. With 1 the process
  // counts as the one that wrote the file; with 99 below, it is a later one with the same number,
  // and the work is offered.
  memory.processStartTimes[4242] = 1;
  Crash();
  frame->SetUp();
  EXPECT_TRUE(platform->messageBoxes.empty());
  EXPECT_EQ(Kept(), std::vector<std::string>{name});
  frame.reset();

  // The id taken over by a later process: the first one ended.
  memory.processStartTimes[4242] = 99;
  Crash();
  platform->messageBoxAnswers.push_back(IdNo);
  frame->SetUp();
  ASSERT_EQ(platform->messageBoxes.size(), 1u);
  EXPECT_TRUE(Kept().empty()) << "No removes it";
  EXPECT_EQ(frame->Documents().size(), 1u);
  EXPECT_FALSE(frame->Documents()[0]->IsModified());
  frame.reset();
  Crash();
  frame->SetUp();
  EXPECT_TRUE(platform->messageBoxes.empty()) << "asked once";
}

TEST_F(UnsavedWorkTest, ADamagedFileIsReportedOnceAndSetAside) {
  frame->SetUp();
  AddEntry("NEW", "ADDED");
  Idle();
  const std::string name = Kept().at(0);
  std::string bytes = ReadFileBytes(unsaved + "/" + name);
  // Flips one bit 20 bytes from the end. The length stays the same, so it takes the checksum to
  // find the change.
  bytes[bytes.size() - 20] ^= 1;
  ASSERT_TRUE(WriteFileBytes(unsaved + "/" + name, bytes));
  // The file gets back the mode of a kept file, so that the damage is the one thing wrong with it.
  dir.SetMode(unsaved + "/" + name, 0600);
  Crash();
  frame->SetUp();
  ASSERT_EQ(platform->messageBoxes.size(), 1u);
  EXPECT_EQ(platform->messageBoxes[0].text, std::string(DamagedUnsavedMessage) +
                                                ": its checksum does not match its content.\r\r" +
                                                unsaved + "/" + name + ".damaged");
  EXPECT_EQ(platform->messageBoxes[0].style, MbExclamation);
  EXPECT_TRUE(Kept().empty());
  EXPECT_EQ(ReadFileBytes(unsaved + "/" + name + ".damaged"), bytes) << "nothing lost";
  frame.reset();
  Crash();
  frame->SetUp();
  EXPECT_TRUE(platform->messageBoxes.empty()) << "told once";
}

TEST_F(UnsavedWorkTest, AFolderThatOthersMayWriteIsNeitherReadNorWritten) {
  frame->SetUp();
  AddEntry("NEW", "ADDED");
  Idle();
  const std::string name = Kept().at(0);
  dir.Memory().AddDirectory(unsaved, 0777);
  Crash();
  frame->SetUp();
  EXPECT_TRUE(platform->messageBoxes.empty()) << "nothing offered from a refused folder";
  AddEntry("TWO", "SECOND");
  Idle();
  // The old file is still the only one: the refused folder got no new file for TWO and lost none.
  EXPECT_EQ(Kept(), std::vector<std::string>{name});
  EXPECT_EQ(frame->Unsaved().Problem(),
            "Unsaved-work folder " + unsaved + " refused: group or others may write to it");
}

TEST_F(UnsavedWorkTest, ASessionEndThatCannotAskKeepsTheWork) {
  frame->SetUp();
  AddEntry("NEW", "ADDED");
  // False means that no question can be asked. The work is written inside this call, with no idle
  // pass before or after.
  EXPECT_TRUE(frame->EndSession(false));
  EXPECT_EQ(Kept().size(), 1u) << "written at once";
  // After such a session end, EndProgram must leave the file, unlike the normal end through
  // RequestClose answered with No.
  frame->EndProgram();
  EXPECT_EQ(KeptRecord().lineCount, 1u) << "kept for the next start";
}

// The real thread over the real disk.
class DiskUnsavedWorkTest : public DiskAppTest {
 protected:
  DiskUnsavedWorkTest() {
    ProgramNames names = Names();
    names.StateDirectory = dir.Path() + "/state/";
    SetNames(names);
    NewFrame();
  }
};

TEST_F(DiskUnsavedWorkTest, TheWriterThreadWritesAndRemoves) {
  frame->SetUp();
  EXPECT_TRUE(frame->Unsaved().Enabled());
  const std::string folder = dir.Path() + "/state/unsaved";
  for (int i = 0; i < 3; ++i) {
    AddEntry("K" + std::to_string(i), "D");
    // The idle pass is not waited for here, so later changes can come while the thread is still
    // writing.
    frame->Idle();
  }
  frame->Unsaved().Wait();
  // Lists everything in the folder, not just .unsaved files, so a leftover temporary file would
  // fail the count.
  const std::vector<std::string> names = ListDirectory(folder);
  ASSERT_EQ(names.size(), 1u);
  struct ::stat info {};
  ASSERT_EQ(::stat(folder.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  platform->messageBoxAnswers.push_back(IdNo);
  EXPECT_TRUE(frame->RequestClose());
  // The folder itself stays and is empty as soon as RequestClose returns.
  EXPECT_TRUE(ListDirectory(folder).empty());
}

}  // namespace
}  // namespace mirexa::test
