// Reading a table file whole, and what each failure gives.
#include "exchange/table_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/fault_file_ops.h"
#include "support/temp_dir.h"

namespace mirexa::test {
namespace {

// These tests are of the disk itself.
PosixFileOps disk;

// Covers success, files that will not open, a read that fails midway and a file over the cap,
// reusing one result string throughout.
TEST(TableFile, ReadsWholeAndReportsEachFailure) {
  TempDir dir;
  const std::string path = dir.File("t.csv");
  const std::string bytes(200000, 'x');  // more than one read
  ASSERT_TRUE(WriteFileBytes(path, bytes));
  std::string read;
  EXPECT_EQ(ReadTableFile(path, read, disk), TableFileStatus::Read);
  EXPECT_EQ(read, bytes);

  EXPECT_EQ(ReadTableFile(dir.File("missing.csv"), read, disk), TableFileStatus::CannotOpen);
  EXPECT_EQ(ReadTableFile(dir.Path(), read, disk), TableFileStatus::CannotOpen);
  ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0600), 0);
  // With no writer on the FIFO, a plain blocking open for reading would hang the test here.
  EXPECT_EQ(ReadTableFile(dir.File("fifo"), read, disk), TableFileStatus::CannotOpen);

  FaultFileOps failing(disk);
  // The second read is the one to fail, when the first has already delivered bytes; the result
  // must still end up empty, not partly filled.
  failing.failAt[Call::Read] = 2;
  EXPECT_EQ(ReadTableFile(path, read, failing), TableFileStatus::ReadFailed);
  EXPECT_TRUE(read.empty());
  // As many closes as opens: the failure path gives its descriptor back.
  EXPECT_EQ(failing.calls[Call::Open], failing.calls[Call::Close]);

  ASSERT_TRUE(WriteFileBytes(path, std::string(MaxImportFileBytes + 1, 'x')));
  EXPECT_EQ(ReadTableFile(path, read, disk), TableFileStatus::TooLarge);
}

}  // namespace
}  // namespace mirexa::test
