// The file systems behind the seam: the real one and the one in memory
// that the document and application tests run on answer the same calls in
// the same way, and each gives its clocks and working directory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "support/memory_file_ops.h"
#include "support/temp_dir.h"
#include "system/posix_file_ops.h"

namespace mirexa {
namespace {

// A file system and a directory of its own in it.
struct Place {
  const char* label;
  FileOps& files;
  std::string root;
};

std::vector<std::string> Names(FileOps& files, const std::string& directory) {
  std::vector<std::string> names;
  EXPECT_TRUE(files.ListDirectory(directory.c_str(), names)) << directory;
  std::sort(names.begin(), names.end());
  return names;
}

bool Put(FileOps& files, const std::string& path, const std::string& bytes, unsigned mode) {
  const int fd = files.Open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, mode);
  if (fd < 0) return false;
  const bool written =
      files.Write(fd, bytes.data(), bytes.size()) == static_cast<long>(bytes.size());
  return files.Close(fd) == 0 && written;
}

std::string Get(FileOps& files, const std::string& path) {
  const int fd = files.Open(path.c_str(), O_RDONLY, 0);
  if (fd < 0) return "(none)";
  std::string bytes;
  char buffer[4];
  for (long n; (n = files.Read(fd, buffer, sizeof buffer)) > 0;)
    bytes.append(buffer, static_cast<std::size_t>(n));
  files.Close(fd);
  return bytes;
}

unsigned ModeOf(FileOps& files, const std::string& path) {
  struct stat info {};
  return files.Stat(path.c_str(), &info) == 0 ? info.st_mode : 0;
}

// Runs `check` on the disk, in a temporary directory, and in memory.
template <typename Check>
void OnBoth(Check check) {
  test::TempDir dir;
  PosixFileOps disk;
  check(Place{"disk", disk, dir.Path()});
  test::MemoryFileOps memory;
  memory.AddDirectory("/mem");
  check(Place{"memory", memory, "/mem"});
}

TEST(FileOps, FilesAndDirectoriesKeepTheirBitsAndMoveWithTheirContent) {
  OnBoth([](const Place& p) {
    SCOPED_TRACE(p.label);
    FileOps& files = p.files;
    const std::string docs = p.root + "/docs";
    ASSERT_EQ(files.Mkdir(docs.c_str(), 0700), 0);
    EXPECT_EQ(ModeOf(files, docs), static_cast<unsigned>(S_IFDIR | 0700));
    EXPECT_EQ(files.Mkdir(docs.c_str(), 0700), -1);
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(files.Mkdir((p.root + "/none/sub").c_str(), 0700), -1);
    EXPECT_EQ(errno, ENOENT);

    ASSERT_TRUE(Put(files, docs + "/a.mrx", "first", 0640));
    EXPECT_EQ(ModeOf(files, docs + "/a.mrx"), static_cast<unsigned>(S_IFREG | 0640));
    ASSERT_EQ(files.Mkdir((docs + "/sub").c_str(), 0755), 0);
    ASSERT_TRUE(Put(files, docs + "/sub/b.mrx", "second", 0600));

    // A file renamed over another replaces it; a directory renamed takes
    // what it holds along.
    ASSERT_TRUE(Put(files, p.root + "/other", "other", 0600));
    ASSERT_EQ(files.Rename((p.root + "/other").c_str(), (docs + "/a.mrx").c_str()), 0);
    EXPECT_EQ(Get(files, docs + "/a.mrx"), "other");
    const std::string gone = p.root + "/gone";
    ASSERT_EQ(files.Rename(docs.c_str(), gone.c_str()), 0);
    EXPECT_EQ(ModeOf(files, docs), 0u);
    EXPECT_EQ(Names(files, gone), (std::vector<std::string>{"a.mrx", "sub"}));
    EXPECT_EQ(Get(files, gone + "/sub/b.mrx"), "second");
    EXPECT_EQ(Get(files, docs + "/sub/b.mrx"), "(none)");

    // Nor into itself, nor over a directory that holds something.
    EXPECT_EQ(files.Rename(gone.c_str(), (gone + "/sub/in").c_str()), -1);
    EXPECT_EQ(errno, EINVAL);
    ASSERT_EQ(files.Mkdir(docs.c_str(), 0700), 0);
    ASSERT_TRUE(Put(files, docs + "/keep", "k", 0600));
    EXPECT_EQ(files.Rename((gone + "/sub").c_str(), docs.c_str()), -1);
    EXPECT_TRUE(errno == ENOTEMPTY || errno == EEXIST) << errno;
    EXPECT_EQ(files.Rename((gone + "/a.mrx").c_str(), docs.c_str()), -1);
    EXPECT_EQ(errno, EISDIR);
    EXPECT_EQ(files.Rename((p.root + "/missing").c_str(), docs.c_str()), -1);
    EXPECT_EQ(errno, ENOENT);
  });
}

TEST(FileOps, ClocksAndTheWorkingDirectory) {
  PosixFileOps disk;
  const std::int64_t first = disk.SteadyNanoseconds();
  EXPECT_GT(first, 0);
  EXPECT_GE(disk.SteadyNanoseconds(), first);
  // Nanoseconds of the wall clock, not seconds or ticks.
  const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr)) * 1'000'000'000;
  EXPECT_LE(std::abs(disk.WallNanoseconds() - now), 5'000'000'000);
  char cwd[PATH_MAX];
  ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
  EXPECT_EQ(disk.WorkingDirectory(), cwd);

  // The one in memory reads what the test sets, and its steady clock moves on.
  test::MemoryFileOps memory;
  memory.wallNanoseconds = 42;
  memory.workingDirectory = "/work";
  EXPECT_EQ(memory.WallNanoseconds(), 42);
  EXPECT_EQ(memory.WorkingDirectory(), "/work");
  const std::int64_t before = memory.SteadyNanoseconds();
  EXPECT_GT(memory.SteadyNanoseconds(), before);
}

}  // namespace
}  // namespace mirexa
