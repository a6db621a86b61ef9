// Unsaved files: their layout and its checks, their names, which of them
// are left over, and the writer.
#include "system/unsaved_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "support/memory_file_ops.h"
#include "support/temp_dir.h"
#include "system/posix_file_ops.h"
#include "system/save_journal.h"

namespace mirexa {
namespace {

using test::MemoryFileOps;

// Gives the other tests one filled-in record. The identity numbers all differ, so two fields
// swapped by the encoder or decoder would show up in a comparison.
UnsavedRecord Sample() {
  UnsavedRecord record;
  record.fileName = "/home/u/g.mrx";
  record.identity = {true, 1, 2, 3, 4, 5, 6, 7};
  record.partial = true;
  record.pid = 77;
  record.started = 12345;
  record.writtenAt = 1'700'000'000'000'000'000;
  // Each line is a length byte followed by that many bytes: 3 with "ABC", 0 with nothing, 2 with
  // CR LF. That makes 8 bytes and three lines, matching lineCount. The explicit length keeps the
  // zero byte from ending the string, and the split literals keep "\x03" from swallowing "ABC" as
  // further hex digits.
  record.lines = std::string(
      "\x03"
      "ABC"
      "\x00"
      "\x02"
      "\r\n",
      8);
  record.lineCount = 3;
  return record;
}

TEST(UnsavedFileTest, ARecordComesBackAsItWent) {
  for (UnsavedRecord record : {Sample(), UnsavedRecord{}}) {
    // Declared inside the loop so that nothing decoded from the filled record can make the default
    // one look right.
    UnsavedRecord read;
    std::string why;
    ASSERT_TRUE(DecodeUnsaved(EncodeUnsaved(record), read, why)) << why;
    EXPECT_EQ(read.fileName, record.fileName);
    EXPECT_EQ(read.identity, record.identity);
    EXPECT_EQ(read.partial, record.partial);
    EXPECT_EQ(read.pid, record.pid);
    EXPECT_EQ(read.started, record.started);
    EXPECT_EQ(read.writtenAt, record.writtenAt);
    EXPECT_EQ(read.lines, record.lines);
    EXPECT_EQ(read.lineCount, record.lineCount);
  }
}

TEST(UnsavedFileTest, DamagedFilesAreRefusedWithTheirReason) {
  const std::string good = EncodeUnsaved(Sample());
  // Swaps the last eight bytes for a checksum over everything before them. An edited header then
  // carries a matching sum, so the refusal has to come from the edited field. The input must be at
  // least eight bytes long, or the subtraction wraps.
  auto withChecksum = [](std::string bytes) {
    bytes.resize(bytes.size() - 8);
    const std::uint64_t sum = JournalChecksum(bytes);
    // Stores the sum low byte first: 0x0102 would become 02 01 followed by six zero bytes.
    for (int i = 0; i < 8; ++i) bytes += static_cast<char>((sum >> (8 * i)) & 0xFF);
    return bytes;
  };
  struct Case {
    const char* what;
    // Built when the loop calls it. The lambdas capture good and withChecksum by reference, so
    // both must outlive the table.
    std::function<std::string()> bytes;
    const char* why;
  };
  const std::vector<Case> cases = {
      {"empty", [] { return std::string(); }, "it is not an unsaved-work file"},
      {"another file", [] { return std::string(" ABC     FIRST\r\n"); },
       "it is not an unsaved-work file"},
      {"cut in the header", [&] { return good.substr(0, 60); }, "it is cut short"},
      {"cut in the lines", [&] { return good.substr(0, good.size() - 10); }, "it is cut short"},
      {"longer", [&] { return good + "x"; }, "it holds more than its header says"},
      {"a byte changed",
       [&] {
         std::string b = good;
         // Lands four bytes before the stored checksum, so the content changes while the sum stays
         // as it was. Flipping a bit guarantees a difference whatever the byte held.
         b[b.size() - 12] ^= 4;
         return b;
       },
       "its checksum does not match its content"},
      {"an unknown flag",
       [&] {
         std::string b = good;
         // Sets a flag bit that the decoder does not know and leaves the other flags alone.
         b[8] |= 8;
         return withChecksum(b);
       },
       "its header is damaged"},
      {"too many lines",
       [&] {
         std::string b = good;
         // The line count has its low byte at 16, so a 1 two bytes higher adds 65536 and turns 3
         // into 65539. The header check refuses that before the lines are compared with it.
         b[18] = 1;
         return withChecksum(b);
       },
       "its header is damaged"},
      {"a huge name",
       [&] {
         std::string b = good;
         b[14] = 1;
         return withChecksum(b);
       },
       "its header is damaged"},
      {"a count that does not fit its lines",
       [&] {
         std::string b = good;
         // A count of 2 is acceptable to the header check, but the content still holds three
         // lines, so the mismatch comes out when the lines are checked.
         b[16] = 2;
         return withChecksum(b);
       },
       "its lines are damaged"},
      {"untitled with a name",
       [&] {
         std::string b = good;
         // Marks the record as untitled while its file name is still present, two statements that
         // cannot both hold.
         b[8] |= 1;
         return withChecksum(b);
       },
       "its header is damaged"},
  };
  for (const Case& c : cases) {
    UnsavedRecord record;
    std::string why;
    EXPECT_FALSE(DecodeUnsaved(c.bytes(), record, why)) << c.what;
    EXPECT_EQ(why, c.why) << c.what;
  }
}

TEST(UnsavedFileTest, NamesCarryTheirOwner) {
  const UnsavedOwner owner{1234, 567890, 0x00ab12cdu};
  const std::string name = UnsavedFileName(owner, 7);
  // Process id, start time, eight hex digits and the file's number, in that order. The hex part
  // keeps its leading zeros, and the parser insists on that width.
  EXPECT_EQ(name, "1234-567890-00ab12cd-7.unsaved");
  UnsavedOwner read;
  // Starts as true so that the later EXPECT_FALSE proves the parser sets it for a finished file
  // too.
  bool temporary = true;
  ASSERT_TRUE(ParseUnsavedFileName(name, read, temporary));
  EXPECT_EQ(read, owner);
  EXPECT_FALSE(temporary);
  ASSERT_TRUE(ParseUnsavedFileName(name + ".tmp", read, temporary));
  EXPECT_TRUE(temporary);
  // In turn: text after the suffix, seven hex digits instead of eight, process id 0, a letter for
  // the id, no file number, one number too many, an id too big for 32 bits, nothing before the
  // suffix, an empty start time, and a journal's name.
  for (const char* other :
       {"1234-567890-00ab12cd-7.unsaved.damaged", "1234-567890-00ab12c-7.unsaved",
        "0-1-00000000-1.unsaved", "x-1-00000000-1.unsaved", "1-1-00000000.unsaved",
        "1-1-00000000-1-2.unsaved", "99999999999-1-00000000-1.unsaved", ".unsaved",
        "1--00000000-1.unsaved", "0123456789abcdef.journal"})
    EXPECT_FALSE(ParseUnsavedFileName(other, read, temporary)) << other;
}

// Id and start time must agree: process 10 began at 500, so 10 with 499 names an earlier holder of
// that id. With a start of 0 there is nothing to compare, and a reused id then passes for the
// owner.
TEST(UnsavedFileTest, AProcessThatTookAnEndedOnesIdDoesNotCountAsIt) {
  MemoryFileOps ops;
  ops.runningProcesses = {10};
  ops.processStartTimes[10] = 500;
  EXPECT_TRUE(ProcessStillRuns(10, 500, ops));
  EXPECT_FALSE(ProcessStillRuns(10, 499, ops)) << "a later process with the same id";
  EXPECT_TRUE(ProcessStillRuns(10, 0, ops)) << "no start known: the id decides";
  EXPECT_FALSE(ProcessStillRuns(11, 500, ops));
}

// GoogleTest builds a new fixture for each test, so no test sees another's files. The state folder
// exists from the start, but the unsaved folder does not: the first write has to create it.
class UnsavedFolderTest : public ::testing::Test {
 protected:
  UnsavedFolderTest() {
    ops.AddDirectory("/state", 0700);
    ops.processStartTimes[ops.thisProcess] = 1;
  }
  std::string Write(const UnsavedOwner& owner, std::uint32_t n, UnsavedRecord record) {
    const std::string name = UnsavedFileName(owner, n);
    std::string problem;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and so cannot be used in a
    // function that returns a string.
    EXPECT_TRUE(WriteUnsavedFile(folder, name, record, ops, problem)) << problem;
    return name;
  }
  MemoryFileOps ops;
  const std::string folder = "/state/unsaved";
};

TEST_F(UnsavedFolderTest, OnlyTheFilesOfEndedProcessesAreLeftOver) {
  const UnsavedOwner self{ops.thisProcess, 1, 1};
  const UnsavedOwner running{20, 5, 2};
  const UnsavedOwner ended{30, 5, 3};
  const UnsavedOwner reused{40, 5, 4};
  ops.runningProcesses = {20, 40};
  ops.processStartTimes[20] = 5;
  // The file name says process 40 started at 5, but the one running now started at 6. The id was
  // reused, so that file counts as left over.
  ops.processStartTimes[40] = 6;
  Write(self, 1, Sample());
  Write(running, 1, Sample());
  const std::string endedName = Write(ended, 1, Sample());
  const std::string reusedName = Write(reused, 1, Sample());
  ops.AddFile(folder + "/" + UnsavedFileName(ended, 2) + ".tmp", "half", 0600);
  ops.AddFile(folder + "/" + UnsavedFileName(running, 2) + ".tmp", "half", 0600);
  ops.AddFile(folder + "/notes.txt", "not ours", 0600);
  // The struct keyword is needed because stat is also the name of a function.
  struct ::stat info {};
  ASSERT_EQ(ops.Stat((folder + "/" + endedName).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_TRUE(ops.HasDirectory(folder));

  // The search also cleans up: it deletes a half-written .tmp whose owner has ended, and keeps one
  // whose owner runs, since that write may still be under way. Files with foreign names are left
  // alone.
  const std::vector<UnsavedLeftover> leftovers = FindUnsavedLeftovers(folder, ops);
  ASSERT_EQ(leftovers.size(), 2u);
  EXPECT_EQ(leftovers[0].name, endedName);
  EXPECT_EQ(leftovers[1].name, reusedName);
  EXPECT_FALSE(leftovers[0].damaged);
  EXPECT_EQ(leftovers[0].record.fileName, "/home/u/g.mrx");
  EXPECT_FALSE(ops.HasFile(folder + "/" + UnsavedFileName(ended, 2) + ".tmp"));
  EXPECT_TRUE(ops.HasFile(folder + "/" + UnsavedFileName(running, 2) + ".tmp"));
  EXPECT_TRUE(ops.HasFile(folder + "/notes.txt"));

  // Claimed by one program, it is no longer there for another.
  const std::string mine = UnsavedFileName(self, 9);
  EXPECT_TRUE(ClaimUnsavedFile(folder, endedName, mine, ops));
  EXPECT_FALSE(ClaimUnsavedFile(folder, endedName, UnsavedFileName(self, 10), ops));
  // What remains is the file of the reused id. The claimed one now carries this process in its
  // name and so has a living owner.
  EXPECT_EQ(FindUnsavedLeftovers(folder, ops).size(), 1u);
}

TEST_F(UnsavedFolderTest, UntrustedAndOversizedFilesAreDamagedAndNotRead) {
  const UnsavedOwner ended{30, 5, 3};
  const std::string open = Write(ended, 1, Sample());
  // Replaces the file just written with the same valid content but mode 0644, so permissions are
  // the one possible reason for refusal.
  ops.AddFile(folder + "/" + open, EncodeUnsaved(Sample()), 0644);
  // One byte over the limit. The content is no valid record either, so the expected reason shows
  // that size is judged before decoding. Both files are still listed, marked as damaged, rather
  // than dropped.
  ops.AddFile(folder + "/" + UnsavedFileName(ended, 2), std::string(MaxUnsavedFileSize + 1, 'x'),
              0600);
  const std::vector<UnsavedLeftover> leftovers = FindUnsavedLeftovers(folder, ops);
  ASSERT_EQ(leftovers.size(), 2u);
  EXPECT_TRUE(leftovers[0].damaged);
  EXPECT_EQ(leftovers[0].why, "it is not a private file of this user's");
  EXPECT_TRUE(leftovers[1].damaged);
  EXPECT_EQ(leftovers[1].why, "it is larger than any unsaved work");
}

TEST_F(UnsavedFolderTest, ARefusedFolderIsNotReadAndNotWritten) {
  ops.AddDirectory(folder, 0770);
  // Valid and private in itself, so the empty result can come from the folder's mode alone.
  ops.AddFile(folder + "/" + UnsavedFileName({30, 5, 3}, 1), EncodeUnsaved(Sample()), 0600);
  std::string problem;
  EXPECT_TRUE(FindUnsavedLeftovers(folder, ops, &problem).empty());
  EXPECT_EQ(problem, "Unsaved-work folder /state/unsaved refused: group or others may write to it");
  EXPECT_FALSE(WriteUnsavedFile(folder, UnsavedFileName({1, 1, 1}, 1), Sample(), ops, problem));
  EXPECT_EQ(ops.Bytes(folder + "/" + UnsavedFileName({1, 1, 1}, 1)), "");
}

TEST_F(UnsavedFolderTest, NothingIsMadeInAStateFolderThatOthersMayWrite) {
  // Overrides the 0700 set by the fixture. The unsaved folder is not there yet, so the write must
  // check the parent before creating anything.
  ops.AddDirectory("/state", 0777);
  std::string problem;
  EXPECT_FALSE(WriteUnsavedFile(folder, UnsavedFileName({1, 1, 1}, 1), Sample(), ops, problem));
  EXPECT_EQ(problem, "Journal folder /state refused: group or others may write to it");
  EXPECT_FALSE(ops.HasDirectory(folder));
  // Nor is an unsaved-work folder inside it read.
  ops.AddDirectory(folder, 0700);
  ops.AddFile(folder + "/" + UnsavedFileName({30, 5, 3}, 1), EncodeUnsaved(Sample()), 0600);
  EXPECT_TRUE(FindUnsavedLeftovers(folder, ops).empty());
}

TEST(UnsavedWriterTest, TheRealFilesAreWrittenOnAThreadInTheOrderAsked) {
  test::TempDir temp;
  PosixFileOps ops;
  const std::string folder = temp.Path() + "/unsaved";
  // Declared after temp and ops, so it is destroyed before the folder and file operations it was
  // given.
  UnsavedWriter writer(ops, folder);
  EXPECT_TRUE(writer.Threaded());
  UnsavedRecord record = Sample();
  for (std::uint32_t n = 1; n <= 20; ++n) {
    record.lineCount = 1;
    // One line of two characters behind its length byte, matching lineCount 1: the first round
    // gives 2, 'B', 'x' and the twentieth 2, 'U', 'x'.
    record.lines = std::string(1, '\x02') + static_cast<char>('A' + n % 26) + "x";
    writer.Write("a.unsaved", record);
  }
  writer.Write("b.unsaved", record);
  // Must run after the write queued just before it; in the other order b.unsaved would still exist
  // at the end.
  writer.Remove("b.unsaved");
  // Writes are queued to the thread, so the folder can be inspected only after this returns.
  writer.Wait();
  EXPECT_FALSE(writer.Writing());
  EXPECT_EQ(writer.Problem(), "");
  EXPECT_EQ(::access((folder + "/b.unsaved").c_str(), F_OK), -1);
  PosixFileOps reader;
  std::vector<std::string> names;
  ASSERT_TRUE(reader.ListDirectory(folder.c_str(), names));
  // An exact match, so a leftover temporary file would fail it as well.
  EXPECT_EQ(names, std::vector<std::string>{"a.unsaved"});
  struct ::stat info {};
  ASSERT_EQ(::stat((folder + "/a.unsaved").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  ::unlink((folder + "/a.unsaved").c_str());
}

TEST(UnsavedWriterTest, TheSystemTellsWhenAProcessStarted) {
  PosixFileOps ops;
  const std::uint64_t started = ops.ProcessStartTime(ops.ThisProcess());
  // Zero stands for an unknown start. ProcessStillRuns would then go by the id alone, and the last
  // expectation below could not hold.
  EXPECT_NE(started, 0u);
  EXPECT_EQ(ops.ProcessStartTime(ops.ThisProcess()), started);
  EXPECT_TRUE(ProcessStillRuns(ops.ThisProcess(), started, ops));
  EXPECT_FALSE(ProcessStillRuns(ops.ThisProcess(), started + 1, ops));
}

}  // namespace
}  // namespace mirexa
