// Reading and writing glossary files: the line-end rules, the limit, names
// that are no regular file, read errors and what writing leaves behind.
#include "entry/entry_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "support/entry_lines.h"
#include "support/fault_file_ops.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"
#include "system/program_names.h"

namespace mirexa {
namespace {

// These tests are of the disk itself.
PosixFileOps disk;

using test::Lines;

using test::Call;
using test::FaultFileOps;
using test::ReadFileBytes;
using test::RecordingClient;
using test::TempDir;
using test::WriteFileBytes;

// For tests that care about the lines and the boxes only: the read's report is dropped, but what
// the user was told stays in `client`. The loaded list is dereferenced unchecked, so this relies
// on LoadEntryFile returning one even when the read went badly.
std::vector<std::string> Load(const std::string& path, RecordingClient& client) {
  return Lines(*LoadEntryFile(path, client, disk));
}

std::string Fixture(const std::string& name) {
  return std::string(MIREXA_TEST_DATA) + "/entry/" + name;
}

// The notice that a read shortened lines of `path`.
std::string ShortenedNotice(const std::string& path) {
  // The parts of a box's text are joined with CR alone, not LF, and the path is always the second
  // line. The tests below that cut a text at its first CR lean on this.
  return std::string(LinesShortenedMessage) + "\r" + path + "\r" + std::string(LinesShortenedNote);
}

// What a read told the user besides the lines.
enum class Notice { None, Shortened, EndMark };

TEST(ReadEntryFile, FollowsTheLineEndRules) {
  const std::string first = " A       first";
  const std::string second = " B       second";
  struct Case {
    const char* fixture;
    // Given in the order of the list, which is sorted, not in the order of the file. A line holds
    // at most 255 bytes: " L       " is 9 bytes, so 246 more fill it exactly.
    std::vector<std::string> lines;
    // Decides both the one box expected and whether the report must call the read partial.
    Notice notice;
  } cases[] = {
      {"crlf.mrx", {first, second}, Notice::None},
      {"cr_only.mrx", {first, second}, Notice::None},
      {"lf_only.mrx", {first, second}, Notice::None},
      {"mixed_line_ends.mrx",
       {" A       crlf", " B       lf cr", " C       cr", " D       lf", " E       last"},
       Notice::None},
      {"ctrl_z.mrx", {first, " B       second"}, Notice::EndMark},
      {"no_final_line_end.mrx", {first, second}, Notice::None},
      {"empty_lines.mrx", {first, second}, Notice::None},
      {"long_line.mrx", {first, " L       " + std::string(246, 'x')}, Notice::Shortened},
      {"cut_lines.mrx",
       {" A       short", " L       " + std::string(246, 'x'), " X       " + std::string(246, 'y')},
       Notice::Shortened},
      {"unsorted_repeated.mrx", {first, " A       first ", second, " C       third"}, Notice::None},
  };
  for (const Case& c : cases) {
    RecordingClient client;
    const std::string path = Fixture(c.fixture);
    ReadReport report;
    EXPECT_EQ(Lines(*LoadEntryFile(path, client, disk, &report)), c.lines) << c.fixture;
    EXPECT_EQ(report.status, ReadStatus::Read) << c.fixture;
    EXPECT_EQ(report.partial, c.notice != Notice::None) << c.fixture;
    // All texts are gathered and compared as a whole, so a second box fails the case just as a
    // missing one does. cut_lines.mrx has two shortened lines and still expects a single notice.
    std::vector<std::string> texts;
    for (const auto& box : client.platform.messageBoxes) {
      texts.push_back(box.text);
      EXPECT_EQ(box.caption, Names().ExeName);
      EXPECT_EQ(box.style, MbStop);
    }
    std::vector<std::string> expected;
    if (c.notice == Notice::Shortened) expected.push_back(ShortenedNotice(path));
    if (c.notice == Notice::EndMark) expected.push_back(std::string(EndMarkMessage) + "\r" + path);
    EXPECT_EQ(texts, expected) << c.fixture;
  }
}

// Each case: the lines, the boxes shown, and whether the list holds less
// than the file (so that saving it back would lose something).
TEST(ReadEntryFile, SmallCasesOfLineEnds) {
  struct Case {
    const char* label;
    // Two spellings matter here. A hex escape swallows every hex digit after it, so "ab\x1a" and
    // "cd" have to be separate literals. A string with a NUL inside needs its length, as in the 5
    // bytes of a, NUL, b, CR, LF, or it would end at the NUL.
    std::string bytes;
    std::vector<std::string> lines;
    // First lines of the boxes, in the order shown. With 260 y's, Ctrl-Z and more data, 255 bytes
    // are kept, 5 are skipped and the mark ends the data, so the shortening is told before the end
    // mark. In the NUL case a line is cut and data follows a Ctrl-Z too, yet the one notice about
    // NULs stands for all of it.
    std::vector<std::string_view> notices = {};
  } cases[] = {
      {"empty file", "", {}},
      {"only Ctrl-Z", "\x1a", {}},
      {"Ctrl-Z as the last byte", "a\r\n\x1a", {"a"}},
      {"Ctrl-Z padding after the end mark", "a\r\n" + std::string(100, '\x1a'), {"a"}},
      {"Ctrl-Z in a line ends it and the data",
       "ab\x1a"
       "cd\r\nef",
       {"ab"},
       {EndMarkMessage}},
      {"a line end alone after the end mark", "a\x1a\r\n", {"a"}, {EndMarkMessage}},
      {"data after the padding",
       "a\x1a\x1a\x1a"
       "b",
       {"a"},
       {EndMarkMessage}},
      {"LF alone ends a line", "b\na", {"a", "b"}},
      {"LF after CR LF is an empty line, skipped", "a\r\n\nb\r\n", {"a", "b"}},
      {"LF CR is two line ends", "a\n\rb", {"a", "b"}},
      {"CR CR is an empty line, skipped", "a\r\rb", {"a", "b"}},
      {"line end at the very start", "\r\na", {"a"}},
      {"LF at the very start", "\na", {"a"}},
      {"only line ends", "\r\n\r\n\r\n\n", {}},
      {"exactly 255 bytes", std::string(255, 'y') + "\r\nz", {std::string(255, 'y'), "z"}},
      {"exactly 255 bytes before an LF",
       std::string(255, 'y') + "\nz",
       {std::string(255, 'y'), "z"}},
      {"overlong line: the rest up to the LF is skipped",
       std::string(300, 'y') + "\nz",
       {std::string(255, 'y'), "z"},
       {LinesShortenedMessage}},
      {"overlong line: the rest up to the CR is skipped",
       std::string(256, 'y') + "w\r\nz",
       {std::string(255, 'y'), "z"},
       {LinesShortenedMessage}},
      {"overlong last line without a line end",
       "z\n" + std::string(256, 'y'),
       {std::string(255, 'y'), "z"},
       {LinesShortenedMessage}},
      {"Ctrl-Z inside the skipped part ends the data",
       std::string(260, 'y') + "\x1a\r\nz",
       {std::string(255, 'y')},
       {LinesShortenedMessage, EndMarkMessage}},
      {"NUL bytes: the lines are kept as they are, one notice",
       std::string("a\0b\r\n", 5) + std::string(300, 'y') + "\x1a" + "z",
       {std::string("a\0b", 3), std::string(255, 'y')},
       {NotTextMessage}},
  };
  TempDir dir;
  for (const Case& c : cases) {
    const std::string path = dir.File("case.mrx");
    // The same name is written again for each case, so a failed write has to end the test:
    // otherwise the bytes of the case before would be read.
    ASSERT_TRUE(WriteFileBytes(path, c.bytes));
    RecordingClient client;
    ReadReport report;
    EXPECT_EQ(Lines(*LoadEntryFile(path, client, disk, &report)), c.lines) << c.label;
    // These views point into the box texts held by `client`, so the loop has to take each box by
    // reference; a copy would leave them dangling. A text without a CR would be taken whole, as
    // find then gives npos.
    std::vector<std::string_view> notices;
    for (const auto& box : client.platform.messageBoxes)
      notices.push_back(std::string_view(box.text).substr(0, box.text.find('\r')));
    EXPECT_EQ(notices, c.notices) << c.label;
    EXPECT_EQ(report.partial, !c.notices.empty()) << c.label;
  }
}

TEST(ReadEntryFile, LineEndsAcrossReadChunks) {
  // A line end, or the CR and LF of one, on the border of two 64 KiB chunks;
  // the same for a line that is shortened there.
  TempDir dir;
  // Long enough for the longest piece taken below. i % 250 is at most 249, and with the six digits
  // in front a line reaches 255 bytes at most, so nothing in this first part is shortened and no
  // box may appear.
  const std::string filler(253, 'f');
  for (const char* end : {"\r\n", "\n"}) {
    std::string bytes;
    std::vector<std::string> expected;
    // More than three chunks of data, with line lengths that keep changing, so that the borders
    // are met at different places in a line.
    for (int i = 0; bytes.size() < 3 * 65536; ++i) {
      std::string line =
          std::to_string(100000 + i) + filler.substr(0, static_cast<std::size_t>(i % 250));
      bytes += line + end;
      expected.push_back(line);
    }
    std::sort(expected.begin(), expected.end());
    // The line put in front moves everything after it by 2, 3 or 4 bytes, so different bytes fall
    // on the borders in each round. With shift 0 it is an empty line, which the reader skips.
    for (int shift = 0; shift < 3; ++shift) {
      const std::string path = dir.File("chunks.mrx");
      ASSERT_TRUE(
          WriteFileBytes(path, std::string(static_cast<std::size_t>(shift), 'x') + "\r\n" + bytes));
      RecordingClient client;
      std::vector<std::string> lines = Load(path, client);
      // The line in front is no part of `expected`, so it is taken out wherever sorting put it. If
      // the reader had lost it, find would give the end, which erase does not accept.
      if (shift > 0)
        lines.erase(std::find(lines.begin(), lines.end(),
                              std::string(static_cast<std::size_t>(shift), 'x')));
      EXPECT_EQ(lines, expected) << shift;
      EXPECT_TRUE(client.platform.messageBoxes.empty());
    }
  }
  // Short lines up to 100 bytes before the border, then a 400-byte line over it.
  std::string bytes;
  std::vector<std::string> expected;
  // Each line takes 7 bytes, so the loop stops after 9348 lines at 65436 bytes, exactly 100 before
  // the border.
  for (int i = 0; bytes.size() + 100 < 65536; ++i) {
    expected.push_back(std::to_string(100000 + i));
    bytes += expected.back() + "\n";
  }
  bytes += std::string(400, 'y') + "\nz";
  expected.push_back(std::string(255, 'y'));
  expected.push_back("z");
  const std::string path = dir.File("cut.mrx");
  ASSERT_TRUE(WriteFileBytes(path, bytes));
  RecordingClient client;
  EXPECT_EQ(Load(path, client), expected);
  EXPECT_EQ(client.platform.messageBoxes.size(), 1u);
}

TEST(EntryFile, EveryByteButLineEndsAndCtrlZRoundTrips) {
  TempDir dir;
  EntryList list;
  std::string all;
  for (int b = 0; b < 256; ++b) {
    // The reader takes these three as the end of a line or of the data, so a line that holds one
    // could not come back whole.
    if (b == '\r' || b == '\n' || b == 26) continue;
    const char c = static_cast<char>(b);
    // The byte stands second in the line, which makes every line different; the list keeps equal
    // lines only once.
    list.InsertUnique(std::string(" ") + c + "      " + c + " byte");
    all += c;
  }
  list.InsertUnique(all.substr(0, 200));
  // The 253 bytes left after the three exceptions are split into 200 and 53, both within the limit
  // of a line.
  list.InsertUnique(all.substr(200));
  const std::string path = dir.File("bytes.mrx");
  RecordingClient client;
  ASSERT_TRUE(WriteEntryFile(path, list, client, disk));

  RecordingClient reader;
  EXPECT_EQ(Load(path, reader), Lines(list));
  // The NUL byte makes it no text file, which the reader says once.
  ASSERT_EQ(reader.platform.messageBoxes.size(), 1u);
  EXPECT_EQ(reader.platform.messageBoxes[0].text, std::string(NotTextMessage) + "\r" + path);
}

TEST(EntryFile, WritingGivesSortedLinesEachWithCrLf) {
  TempDir dir;
  RecordingClient client;
  // The fixture is out of order and repeats a line, so the sorting and the dropping of repeats
  // happen on loading. " A       first" with and without a space at its end are two lines, and
  // both are written.
  auto list = LoadEntryFile(Fixture("unsorted_repeated.mrx"), client, disk);
  const std::string path = dir.File("out.mrx");
  ASSERT_TRUE(WriteEntryFile(path, *list, client, disk));
  EXPECT_EQ(ReadFileBytes(path),
            " A       first\r\n A       first \r\n B       second\r\n C       third\r\n");
  // A new client starts out as modified, as the failure test below relies on; only a write that
  // succeeded takes the mark away.
  EXPECT_FALSE(client.modified);
  EXPECT_TRUE(client.platform.messageBoxes.empty());
  // Nothing but the file itself may remain, so a temporary file left behind would show here.
  EXPECT_EQ(test::ListDirectory(dir.Path()), std::vector<std::string>{"out.mrx"});
}

TEST(ReadEntryFile, OnlyANameThatDoesNotExistIsSilent) {
  TempDir dir;
  const std::string fifo = dir.File("fifo");
  // Opening a FIFO to read normally waits until someone opens it to write. Nobody does here, so a
  // reader that waited would hang the test instead of failing it.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string notDirectory = dir.File("file.mrx");
  // A regular file used as a directory in a path gives "Not a directory", which is not the same as
  // a missing name and so has to be reported.
  ASSERT_TRUE(WriteFileBytes(notDirectory, " A x\r\n"));
  struct Case {
    std::string name;
    ReadStatus status;
    std::string reason;  // the last line of the box
  } cases[] = {
      {dir.File("missing.mrx"), ReadStatus::Missing, ""},
      {"", ReadStatus::Missing, ""},
      {dir.Path(), ReadStatus::Unreadable, "Is a directory"},
      {"/dev/null", ReadStatus::Unreadable, "Not a regular file"},
      {"/dev/zero", ReadStatus::Unreadable, "Not a regular file"},
      {fifo, ReadStatus::Unreadable, "Not a regular file"},  // and no wait for a writer
      {notDirectory + "/x.mrx", ReadStatus::Unreadable, "Not a directory"},
      {std::string("a\0b", 3), ReadStatus::Missing, ""},
  };
  for (const Case& c : cases) {
    RecordingClient client;
    EntryList list;
    // A line already in the list shows that a failed read neither empties the list nor adds to it.
    list.InsertUnique(" kept");
    EXPECT_EQ(ReadEntryFile(c.name, list, client, disk).status, c.status) << c.name;
    EXPECT_EQ(Lines(list), std::vector<std::string>{" kept"}) << c.name;
    if (c.status == ReadStatus::Missing) {
      EXPECT_TRUE(client.platform.messageBoxes.empty()) << c.name;
      continue;
    }
    ASSERT_EQ(client.platform.messageBoxes.size(), 1u) << c.name;
    const auto& box = client.platform.messageBoxes[0];
    EXPECT_EQ(box.text, "Unable to open file\r" + c.name + "\r" + c.reason);
    EXPECT_EQ(box.caption, Names().ExeName);
    EXPECT_EQ(box.style, MbStop);
  }
}

TEST(ReadEntryFile, AFileWithoutReadPermissionIsReported) {
  // Permission bits do not hold back root, who could read the file even with mode 0, so this case
  // means something only for an ordinary user.
  MIREXA_AS_UNPRIVILEGED_USER();
  TempDir dir;
  const std::string locked = dir.File("locked.mrx");
  ASSERT_TRUE(WriteFileBytes(locked, " A x\r\n"));
  ASSERT_EQ(chmod(locked.c_str(), 0), 0);
  RecordingClient client;
  EntryList list;
  EXPECT_EQ(ReadEntryFile(locked, list, client, disk).status, ReadStatus::Unreadable);
  EXPECT_EQ(list.LineCount(), 0);
  ASSERT_EQ(client.platform.messageBoxes.size(), 1u);
  EXPECT_EQ(client.platform.messageBoxes[0].text,
            "Unable to open file\r" + locked + "\rPermission denied");
}

TEST(ReadEntryFile, ReadErrorKeepsTheLinesBefore) {
  TempDir dir;
  std::string bytes;
  // A line is 21 bytes with its CR LF, so the file has 105000 bytes and needs a second read.
  for (int i = 0; i < 5000; ++i) bytes += " K" + std::to_string(10000 + i) + " description\r\n";
  const std::string path = dir.File("broken.mrx");
  ASSERT_TRUE(WriteFileBytes(path, bytes));

  FaultFileOps ops(disk);
  ops.failAt[Call::Read] = 2;  // the first 64 KiB arrive, then the disk fails
  RecordingClient client;
  EntryList list;
  EXPECT_TRUE(ReadEntryFile(path, list, client, ops).partial);

  const int complete = static_cast<int>(std::count(bytes.begin(), bytes.begin() + 65536, '\r'));
  EXPECT_EQ(list.LineCount(), complete) << "the line cut by the failure is not kept";
  EXPECT_EQ(list.LineAt(0), " K10000 description");
  ASSERT_EQ(client.platform.messageBoxes.size(), 1u);
  const auto& box = client.platform.messageBoxes[0];
  EXPECT_EQ(box.text, "Error reading file\r" + path);
  EXPECT_EQ(box.caption, Names().ExeName);
  EXPECT_EQ(box.style, MbStop);
  EXPECT_EQ(box.owner, &client.owner);
}

TEST(ReadEntryFile, MoreDistinctLinesThanFitKeepsTheFirstAndSaysSo) {
  TempDir dir;
  std::vector<std::string> lines;
  for (int i = 0; i < MaxEntryLines + 300; ++i) lines.push_back(" K" + std::to_string(100000 + i));
  // Shuffled so that the first lines of the file are not the first in sorting order; a reader that
  // kept the smallest lines would fail. The fixed seed gives the same file in each run of a build.
  std::shuffle(lines.begin(), lines.end(), std::mt19937(3));
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  bytes += lines.front() + "\r\n";  // a repeat after the limit is no new line
  const std::string path = dir.File("big.mrx");
  ASSERT_TRUE(WriteFileBytes(path, bytes));

  RecordingClient client;
  ReadReport report;
  auto list = LoadEntryFile(path, client, disk, &report);
  EXPECT_TRUE(report.partial);
  // What fits is decided by the order in the file and only then sorted. The last 300 distinct
  // lines are dropped, with a single box for all of them.
  std::vector<std::string> kept(lines.begin(), lines.begin() + MaxEntryLines);
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(Lines(*list), kept);
  ASSERT_EQ(client.platform.messageBoxes.size(), 1u);
  EXPECT_EQ(client.platform.messageBoxes[0].text, std::string(GlossaryFullMessage) + "\r" + path);
  EXPECT_EQ(client.platform.messageBoxes[0].style, MbStop);
}

TEST(WriteEntryFile, LongNamesAreUsedWhole) {
  TempDir dir;
  // 90 and 104 bytes for the two names: each is within what a file system commonly takes, while
  // the path as a whole comes to more than 190.
  const std::string sub = dir.File(std::string(90, 'd'));
  ASSERT_EQ(mkdir(sub.c_str(), 0700), 0);
  const std::string path = sub + "/" + std::string(100, 'n') + ".mrx";
  EntryList list;
  list.InsertUnique(" A       a");
  RecordingClient client;
  ASSERT_TRUE(WriteEntryFile(path, list, client, disk));
  EXPECT_EQ(Load(path, client), std::vector<std::string>{" A       a"});

  RecordingClient failing;
  // `path` is a regular file by now, so nothing can be created below it. The box has to show the
  // long name uncut as well.
  EXPECT_FALSE(WriteEntryFile(path + "/no/such", list, failing, disk));
  ASSERT_EQ(failing.platform.messageBoxes.size(), 1u);
  EXPECT_EQ(failing.platform.messageBoxes[0].text,
            "Unable to create file\r" + path + "/no/such\rNot a directory");
}

// Each failure: the right message, the old file unchanged, no temporary
// file left, the modified mark kept.
TEST(WriteEntryFile, FailuresLeaveTheOldFileAndTheModifiedMark) {
  struct Case {
    const char* label;
    Call call;  // fail the nth call of this kind ...
    int nth;
    // -1 means no limit. Where a limit is given `nth` is not used, nor is it for Call::Open, which
    // fails by the flags of the call instead of by counting.
    long writeLimit;      // ... or let only this many bytes through
    const char* message;  // and the system's reason as the last line
    const char* reason;
  } cases[] = {
      {"nothing can be opened for writing", Call::Open, 0, -1, "Unable to create file",
       "Permission denied"},
      {"write fails", Call::Write, 1, -1, "Write error", "Input/output error"},
      {"disk full half way", Call::Write, 0, 40, "Write error", "No space left on device"},
      {"sync fails", Call::Fdatasync, 1, -1, "Write error", "Input/output error"},
      // The first close is that of a probe.
      {"close fails", Call::Close, 2, -1, "Write error", "Input/output error"},
      {"rename fails", Call::Rename, 1, -1, "Write error", "Input/output error"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string path = dir.File("g.mrx");
    const std::string old = " OLD     content\r\n";
    ASSERT_TRUE(WriteFileBytes(path, old));
    EntryList list;
    // Twenty lines make 290 bytes when written, so a limit of 40 stops the writing in the third
    // line.
    for (int i = 0; i < 20; ++i) list.InsertUnique(" NEW" + std::to_string(i) + "   line");

    FaultFileOps ops(disk);
    // Asked first because the disk-full case names Call::Write too, and its 0 is no call to fail.
    if (c.writeLimit >= 0) {
      ops.writeLimit = c.writeLimit;
    } else if (c.call == Call::Open) {
      // The directory refuses the temporary file and the file itself.
      ops.failErrno = EACCES;
      // The access mode is a field of several bits, so it is masked out before comparing. Opening
      // for reading still works; whatever would write is refused.
      ops.failOpen = [](const std::string&, int flags) { return (flags & O_ACCMODE) != O_RDONLY; };
    } else {
      ops.failAt[c.call] = c.nth;
    }
    RecordingClient client;
    EXPECT_FALSE(WriteEntryFile(path, list, client, ops)) << c.label;
    EXPECT_EQ(ReadFileBytes(path), old) << c.label;
    EXPECT_EQ(test::ListDirectory(dir.Path()), std::vector<std::string>{"g.mrx"}) << c.label;
    EXPECT_TRUE(client.modified) << c.label;
    // The mark must not be touched at all: clearing it and setting it again after the failure
    // would pass the check above but not this one.
    EXPECT_EQ(client.setModifiedCalls, 0) << c.label;
    ASSERT_EQ(client.platform.messageBoxes.size(), 1u) << c.label;
    EXPECT_EQ(client.platform.messageBoxes[0].text,
              std::string(c.message) + "\r" + path + "\r" + c.reason)
        << c.label;
    EXPECT_EQ(client.platform.messageBoxes[0].caption, Names().ExeName);
    EXPECT_EQ(client.platform.messageBoxes[0].style, MbStop);
  }
}

}  // namespace
}  // namespace mirexa
