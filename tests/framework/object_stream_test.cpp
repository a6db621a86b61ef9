// The object stream: encodings, the sticky status, registered types, files.
#include "framework/object_stream.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "support/memory_file_ops.h"
#include "support/stream_bytes.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"
#include "system/posix_file_ops.h"
#include "system/safe_save.h"

namespace mirexa::test {
namespace {

// These tests are of the disk itself.
PosixFileOps disk;

// A persistent object of any type number that writes a fixed record.
class Blob : public Streamable {
 public:
  // The record is written as it stands, with no length added, so the caller encodes it the way the
  // reader of that type expects, as with Bytes().Str("hi").s for type 77.
  Blob(std::uint16_t type, std::string record) : type_(type), record_(std::move(record)) {}
  std::uint16_t StreamType() const override { return type_; }
  void Persist(ObjectStream& stream) override { stream.WriteBytes(record_); }

 private:
  std::uint16_t type_;
  std::string record_;
};

// Registers type 77 whose record is a stream string.
TypeRegistry BlobRegistry() {
  TypeRegistry registry;
  // The reader gets the stream just after the type number and takes only the record. The Blob it
  // makes holds the decoded text, without the length that stood before it.
  registry.Register(77, [](ObjectStream& stream) -> std::unique_ptr<Streamable> {
    return std::make_unique<Blob>(77, stream.ReadString());
  });
  return registry;
}

// Checks the exact bytes first, then reads the same values back in the order they were written;
// the stream carries no marks between fields, so the order is all that tells them apart.
TEST(ObjectStream, NumbersAndStringsAreLittleEndian) {
  TypeRegistry registry;
  ObjectStream out(registry);
  out.WriteU8(0xAB);
  out.WriteU16(0x1234);
  out.WriteI16(-2);
  out.WriteU32(0x89ABCDEF);
  out.WriteString("abc");
  out.WriteString("");
  // The low byte comes first: 0x1234 gives 34 12, and -2, which is 0xFFFE, gives FE FF. A string
  // is a 16-bit length and its characters, so "abc" takes five bytes and "" takes two zeros. The
  // size 5 is passed because the literal holds a zero byte, and the literal is split because a, b
  // and c would otherwise be read as more hex digits of the escape.
  const std::string expected = Bytes()
                                   .Raw("\xAB")
                                   .Raw("\x34\x12")
                                   .Raw("\xFE\xFF")
                                   .Raw("\xEF\xCD\xAB\x89")
                                   .Raw(std::string("\x03\x00"
                                                    "abc",
                                                    5))
                                   .Raw(std::string(2, '\0'))
                                   .s;
  EXPECT_EQ(out.Bytes(), expected);

  ObjectStream in(out.Bytes(), registry);
  EXPECT_EQ(in.ReadU8(), 0xAB);
  EXPECT_EQ(in.ReadU16(), 0x1234);
  EXPECT_EQ(in.ReadI16(), -2);
  EXPECT_EQ(in.ReadU32(), 0x89ABCDEFu);
  EXPECT_EQ(in.ReadString(), "abc");
  EXPECT_EQ(in.ReadString(), "");
  EXPECT_EQ(in.Status(), StreamOk);
  EXPECT_EQ(in.Remaining(), 0u);
}

TEST(ObjectStream, FirstErrorSticks) {
  TypeRegistry registry;
  // One byte where two are wanted: the read gives zero, not the 5 that is there.
  ObjectStream in(std::string("\x05", 1), registry);
  EXPECT_EQ(in.ReadU16(), 0) << "a short read delivers zero";
  EXPECT_EQ(in.Status(), StreamReadError);
  EXPECT_EQ(in.ErrorInfo(), 0);
  in.SetError(StreamGetUnregistered, 9);
  EXPECT_EQ(in.Status(), StreamReadError) << "the first error fixes the status";

  // These seven bytes would read well as the number 7 and the string "xyz", so the zero and the
  // empty string below come from the status and not from a lack of data.
  ObjectStream late(std::string("\x07\x00\x03\x00xyz", 7), registry);
  late.SetError(StreamAccessError, 5);
  EXPECT_EQ(late.ReadU16(), 0) << "after an error the bytes that are there are not read";
  EXPECT_EQ(late.ReadString(), "");
  EXPECT_EQ(late.ReadObject(), nullptr);
  // Filled with letters beforehand, so the zeros afterwards show that a failed ReadBytes clears
  // the buffer instead of leaving it alone.
  char buffer[3] = {'a', 'b', 'c'};
  late.ReadBytes(buffer, 3);
  EXPECT_EQ(std::string(buffer, 3), std::string(3, '\0'));

  // The writing side keeps the same rule: what was written before the error stays, and everything
  // after it is dropped, even the two zero bytes a null object would have added.
  ObjectStream out(registry);
  out.WriteU16(1);
  out.SetError(StreamAccessError, 5);
  out.WriteU16(2);
  out.WriteString("dropped");
  out.WriteObject(nullptr);
  EXPECT_EQ(out.Bytes(), std::string("\x01\x00", 2));
}

TEST(ObjectStream, StringLongerThanTheStream) {
  TypeRegistry registry;
  // The length promises ten characters and three follow; the result is empty, not the "abc" that
  // could be had.
  ObjectStream in(Bytes().U16(10).Raw("abc").s, registry);
  EXPECT_EQ(in.ReadString(), "");
  EXPECT_EQ(in.Status(), StreamReadError);
}

// An object is its type number followed by its record; a null pointer is the type number 0 with no
// record, and reading it is not an error.
TEST(ObjectStream, ObjectsByTypeNumber) {
  const TypeRegistry registry = BlobRegistry();
  Blob blob(77, Bytes().Str("hi").s);
  ObjectStream out(registry);
  out.WriteObject(&blob);
  out.WriteObject(nullptr);
  EXPECT_EQ(out.Bytes(), Bytes().U16(77).Str("hi").U16(0).s);

  ObjectStream in(out.Bytes(), registry);
  std::unique_ptr<Streamable> object = in.ReadObject();
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->StreamType(), 77);
  EXPECT_EQ(in.ReadObject(), nullptr) << "type 0 is no object";
  EXPECT_EQ(in.Status(), StreamOk);
}

// Nothing tells how long an unknown record is, so reading cannot go on past it; the type number is
// kept as the error info.
TEST(ObjectStream, UnregisteredTypeRead) {
  const TypeRegistry registry = BlobRegistry();
  ObjectStream in(Bytes().U16(999).Str("whatever").s, registry);
  EXPECT_EQ(in.ReadObject(), nullptr);
  EXPECT_EQ(in.Status(), StreamGetUnregistered);
  EXPECT_EQ(in.ErrorInfo(), 999);
}

TEST(ObjectStream, UnregisteredTypeWritten) {
  const TypeRegistry registry = BlobRegistry();
  Blob stranger(4242, "record");
  ObjectStream out(registry);
  // A byte written ahead of the object, to show that the refusal keeps earlier output and adds
  // nothing of its own.
  out.WriteU8(1);
  out.WriteObject(&stranger);
  EXPECT_EQ(out.Status(), StreamPutUnregistered);
  EXPECT_EQ(out.ErrorInfo(), 4242);
  EXPECT_EQ(out.Bytes(), "\x01") << "neither the type number nor the record is written";
}

TEST(ObjectStream, RecordThatEndsEarlyGivesNoObject) {
  const TypeRegistry registry = BlobRegistry();
  // The record's string claims five characters and has two. The registered reader still returns a
  // Blob, made from an empty string, so ReadObject has to look at the status afterwards to give
  // null.
  ObjectStream in(Bytes().U16(77).U16(5).Raw("ab").s, registry);
  EXPECT_EQ(in.ReadObject(), nullptr);
  EXPECT_EQ(in.Status(), StreamReadError);
}

TEST(TypeRegistry, SecondRegistrationIsIgnored) {
  TypeRegistry registry = BlobRegistry();
  // This reader returns null, so an object coming out below can only be the work of the first one.
  registry.Register(77, [](ObjectStream&) -> std::unique_ptr<Streamable> { return nullptr; });
  ObjectStream in(Bytes().U16(77).Str("x").s, registry);
  EXPECT_NE(in.ReadObject(), nullptr) << "the first reader stays";
  EXPECT_FALSE(registry.IsRegistered(78));
  EXPECT_EQ(registry.Find(78), nullptr);
}

TEST(ObjectStream, StatusText) {
  // The text is the status, the info in brackets and a phrase. The last two cases lie on either
  // side of the known range of -6 to 0 and share one phrase.
  struct Case {
    int status;
    int info;
    const char* text;
  } cases[] = {
      {0, 0, "0(0) No error"},
      {-1, 13, "-1(13) Access error"},
      {-2, 2, "-2(2) Cannot initialize stream"},
      {-3, 0, "-3(0) Read beyond end of stream"},
      {-4, 0, "-4(0) Cannot expand stream"},
      {-5, 999, "-5(999) Get of unregistered object type"},
      {-6, 4242, "-6(4242) Put of unregistered object type"},
      {-7, 1, "-7(1) Unknown status code"},
      {3, -4, "3(-4) Unknown status code"},
  };
  TypeRegistry registry;
  for (const Case& c : cases) {
    // A new stream for each case, since the first error set on a stream stays.
    ObjectStream stream(registry);
    stream.SetError(c.status, c.info);
    EXPECT_EQ(StreamStatusText(stream), c.text);
  }
}

TEST(ObjectStreamFile, OpenForReading) {
  TempDir dir;
  TypeRegistry registry;
  ASSERT_TRUE(WriteFileBytes(dir.File("data"), Bytes().Str("header").U16(3).s));
  ObjectStream in = ObjectStream::OpenForReading(dir.File("data"), registry, disk);
  EXPECT_EQ(in.Status(), StreamOk);
  EXPECT_EQ(in.ReadString(), "header");
  EXPECT_EQ(in.ReadU16(), 3);
  EXPECT_EQ(in.Status(), StreamOk);

  // An empty file opens without error; it is the first read that runs past the end.
  ASSERT_TRUE(WriteFileBytes(dir.File("empty"), ""));
  ObjectStream empty = ObjectStream::OpenForReading(dir.File("empty"), registry, disk);
  EXPECT_EQ(empty.Status(), StreamOk);
  empty.ReadString();
  EXPECT_EQ(StreamStatusText(empty), "-3(0) Read beyond end of stream");
}

TEST(ObjectStreamFile, FilesThatCannotBeRead) {
  TempDir dir;
  TypeRegistry registry;
  ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0600), 0);
  {
    // A sparse file one byte over the cap; nothing is read from it.
    const std::string big = dir.File("big");
    ASSERT_TRUE(WriteFileBytes(big, ""));
    std::filesystem::resize_file(big, MaxStreamFileSize + 1);
  }
  // The info is the errno value that tells the cases apart, while the status is StreamInitError
  // for all of them.
  struct Case {
    const char* label;
    std::string path;
    int info;
  } cases[] = {
      {"missing", dir.File("missing"), ENOENT},
      {"a directory", dir.Path(), EISDIR},
      {"a FIFO does not block", dir.File("fifo"), EINVAL},
      {"larger than the cap", dir.File("big"), EFBIG},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ObjectStream in = ObjectStream::OpenForReading(c.path, registry, disk);
    EXPECT_EQ(in.Status(), StreamInitError);
    EXPECT_EQ(in.ErrorInfo(), c.info);
    // A stream that failed to open can still be read from, and delivers zeros like one that failed
    // later.
    EXPECT_EQ(in.ReadU16(), 0);
  }
}

TEST(ObjectStreamFile, CloseSavesTheBytes) {
  TempDir dir;
  TypeRegistry registry;
  const std::string path = dir.File("out.set");
  ASSERT_TRUE(WriteFileBytes(path, "old contents"));
  ObjectStream out = ObjectStream::Create(path, registry, disk);
  EXPECT_EQ(ReadFileBytes(path), "old contents") << "nothing is touched before Close";
  out.WriteString("new");
  EXPECT_EQ(out.Close(), StreamOk);
  EXPECT_EQ(ReadFileBytes(path), Bytes().Str("new").s);
  // Only the target is left in the directory, so the save leaves no temporary file behind.
  EXPECT_EQ(ListDirectory(dir.Path()), std::vector<std::string>{"out.set"});
}

// The stream reads and saves through the file services it is given.
TEST(ObjectStreamFile, GoesThroughTheGivenFiles) {
  // The directory /setup is made only in these in-memory files, so the bytes found there have come
  // through the services passed in.
  MemoryFileOps files;
  files.AddDirectory("/setup");
  TypeRegistry registry;
  ObjectStream out = ObjectStream::Create("/setup/out.set", registry, files);
  out.WriteString("new");
  EXPECT_EQ(out.Close(), StreamOk);
  EXPECT_EQ(files.Bytes("/setup/out.set"), Bytes().Str("new").s);

  ObjectStream in = ObjectStream::OpenForReading("/setup/out.set", registry, files);
  EXPECT_EQ(in.ReadString(), "new");
  EXPECT_EQ(in.Status(), StreamOk);
  // A directory and a missing file are refused here with the same status as on the disk.
  EXPECT_EQ(ObjectStream::OpenForReading("/setup", registry, files).Status(), StreamInitError);
  EXPECT_EQ(ObjectStream::OpenForReading("/none", registry, files).Status(), StreamInitError);
}

// A file that already holds the very bytes is left in place (the same
// inode, and no temporary file of a dead save left beside it); one of the
// same length with other bytes is replaced, and a FIFO in the way neither
// blocks the comparison nor becomes a save.
TEST(ObjectStreamFile, CloseOverTheSameBytesLeavesTheFile) {
  TempDir dir;
  TypeRegistry registry;
  const std::string path = dir.File("out.set");
  const std::string bytes = Bytes().Str("desktop").U16(2).s;
  // Replacing a file by renaming another over it changes the inode, writing nothing does not; 0
  // stands for a failed stat. The word struct is needed because the function stat hides the type's
  // name.
  auto inode = [&] {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
  };
  // Saves the same eleven bytes as `bytes` to the target: a length of two, seven letters and a
  // two-byte number.
  auto close = [&](const std::string& target) {
    ObjectStream out = ObjectStream::Create(target, registry, disk);
    out.WriteString("desktop");
    out.WriteU16(2);
    return out.Close();
  };

  ASSERT_TRUE(WriteFileBytes(path, bytes));
  // What a save killed on the way leaves; cleared up all the same.
  const pid_t child = fork();
  // The child is wanted only for its process number. _exit ends it without running the exit
  // handlers it inherited from the test program.
  if (child == 0) _exit(0);
  ASSERT_GT(child, 0);
  // Until it is waited for, an ended child still holds its process number; afterwards the number
  // in the file name below belongs to no running process.
  waitpid(child, nullptr, 0);
  ASSERT_TRUE(WriteFileBytes(dir.File(".mirexa-save-" + std::to_string(child) + "-0-1.tmp"), "x"));
  const auto before = inode();
  EXPECT_EQ(close(path), StreamOk);
  EXPECT_EQ(inode(), before);
  EXPECT_EQ(ReadFileBytes(path), bytes);
  // The leftover is looked for by a pending scan, which has to run before the directory is listed.
  RunPendingLeftoverScans(disk);
  EXPECT_EQ(ListDirectory(dir.Path()), std::vector<std::string>{"out.set"});

  std::string other = bytes;
  // The last byte is the high half of the number 2, so 0 becomes 0x7f. The length stays the same,
  // and only comparing contents can tell the two files apart.
  other.back() = '\x7f';
  ASSERT_TRUE(WriteFileBytes(path, other));
  EXPECT_EQ(close(path), StreamOk);
  EXPECT_EQ(ReadFileBytes(path), bytes);
  EXPECT_EQ(ListDirectory(dir.Path()), std::vector<std::string>{"out.set"});

  ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0600), 0);
  EXPECT_EQ(close(dir.File("fifo")), StreamInitError);
}

TEST(ObjectStreamFile, CloseAfterAnErrorLeavesTheFile) {
  TempDir dir;
  TypeRegistry registry;
  const std::string path = dir.File("out.set");
  ASSERT_TRUE(WriteFileBytes(path, "old contents"));
  ObjectStream out = ObjectStream::Create(path, registry, disk);
  out.WriteString("partial");
  Blob stranger(4242, "");
  // The unregistered type puts the stream in error after "partial" was written; Close then returns
  // that error and saves none of it.
  out.WriteObject(&stranger);
  EXPECT_EQ(out.Close(), StreamPutUnregistered);
  EXPECT_EQ(ReadFileBytes(path), "old contents");
}

TEST(ObjectStreamFile, CloseIntoAMissingDirectory) {
  TempDir dir;
  TypeRegistry registry;
  ObjectStream out = ObjectStream::Create(dir.File("no/such/dir/out.set"), registry, disk);
  out.WriteU16(1);
  EXPECT_EQ(out.Close(), StreamInitError);
  // The errno value of the failed save is kept as the info, so the status text can show it.
  EXPECT_EQ(out.ErrorInfo(), ENOENT);
  EXPECT_EQ(StreamStatusText(out), "-2(" + std::to_string(ENOENT) + ") Cannot initialize stream");
}

TEST(ObjectStreamFile, CloseOverAFileThatCannotBeWritten) {
  // Root is not held back by permission bits, so the refusal below needs an ordinary user.
  MIREXA_AS_UNPRIVILEGED_USER();
  TempDir dir;
  TypeRegistry registry;
  const std::string path = dir.File("out.set");
  ASSERT_TRUE(WriteFileBytes(path, "old contents"));
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  // The file's own mode is not enough: replacing a file by a rename needs write permission on the
  // directory, not on the file.
  ASSERT_EQ(chmod(dir.Path().c_str(), 0555), 0);
  ObjectStream out = ObjectStream::Create(path, registry, disk);
  out.WriteU16(1);
  EXPECT_NE(out.Close(), StreamOk);
  // Write permission is given back so that the directory's contents can be removed when the test
  // ends.
  chmod(dir.Path().c_str(), 0755);
  EXPECT_EQ(ReadFileBytes(path), "old contents");
}

}  // namespace
}  // namespace mirexa::test
