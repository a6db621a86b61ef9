// The versions folder: the ring per file and in all, oldest first, what is
// read back, and the folder's rules.
#include "system/file_versions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_folder.h"

namespace mirexa::test {
namespace {

class FileVersionsTest : public ::testing::Test {
 protected:
  bool Keep(const std::string& target, const std::string& bytes, const VersionLimits& limits = {}) {
    dir.Memory().wallNanoseconds += 1'000'000'000;
    return KeepVersion(folder, target, bytes, dir.Files(), limits);
  }
  std::vector<std::string> Contents(const std::string& target) {
    std::vector<std::string> contents;
    for (const VersionInfo& version : ListVersions(folder, target, dir.Files())) {
      std::string bytes;
      EXPECT_TRUE(ReadVersion(folder, version, bytes, dir.Files()));
      contents.push_back(bytes);
    }
    return contents;
  }

  TestFolder dir;
  const std::string folder = VersionFolderOf(dir.File("state") + "/");
  const std::string g = "/data/g.mrx";
  const std::string h = "/data/h.mrx";
};

TEST_F(FileVersionsTest, KeepsTheLastOfEachFileNewestFirst) {
  EXPECT_EQ(folder, dir.File("state") + "/versions");
  for (int i = 1; i <= 23; ++i) ASSERT_TRUE(Keep(g, "g" + std::to_string(i)));
  ASSERT_TRUE(Keep(h, "h1"));
  const std::vector<std::string> kept = Contents(g);
  ASSERT_EQ(kept.size(), 20u);
  EXPECT_EQ(kept.front(), "g23");
  EXPECT_EQ(kept.back(), "g4");  // the three oldest went
  EXPECT_EQ(Contents(h), (std::vector<std::string>{"h1"}));
  // Made closed: the folder 0700, each version 0600.
  struct ::stat info {};
  ASSERT_EQ(dir.Files().Stat(folder.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  const std::string one = folder + "/" + ListVersions(folder, g, dir.Files())[0].name;
  ASSERT_EQ(dir.Files().Stat(one.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(FileVersionsTest, TheTotalSizeDropsTheOldestOfAllFiles) {
  const VersionLimits limits{20, 10};
  ASSERT_TRUE(Keep(g, "1234", limits));  // oldest
  ASSERT_TRUE(Keep(h, "abcd", limits));
  ASSERT_TRUE(Keep(g, "5678", limits));  // 12 bytes: the oldest goes
  EXPECT_EQ(Contents(g), (std::vector<std::string>{"5678"}));
  EXPECT_EQ(Contents(h), (std::vector<std::string>{"abcd"}));
  // A content larger than the whole ring is not kept, and nothing goes.
  EXPECT_FALSE(Keep(h, "far too long", limits));
  EXPECT_EQ(Contents(h), (std::vector<std::string>{"abcd"}));
  // Two versions in the same nanosecond both stay.
  ASSERT_TRUE(KeepVersion(folder, h, "x", dir.Files(), limits));
  ASSERT_TRUE(KeepVersion(folder, h, "y", dir.Files(), limits));
  EXPECT_EQ(Contents(h).size(), 3u);
}

// A save only notes its version; it is written later, through the same files.
TEST_F(FileVersionsTest, NotedVersionsAreWrittenWhenAsked) {
  ScheduleVersion(folder, g, "dropped", dir.Files());
  EXPECT_TRUE(ListVersions(folder, g, dir.Files()).empty());
  // Asked through other files, it is not written there, nor here later.
  MemoryFileOps other;
  KeepPendingVersions(other);
  EXPECT_FALSE(other.HasDirectory(folder));
  ScheduleVersion(folder, g, "noted", dir.Files());
  EXPECT_TRUE(KeepPendingVersions(dir.Files()));
  EXPECT_EQ(Contents(g), (std::vector<std::string>{"noted"}));
  EXPECT_FALSE(KeepPendingVersions(dir.Files()));
}

TEST_F(FileVersionsTest, RefusedFoldersAreNeitherWrittenNorRead) {
  ASSERT_TRUE(Keep(g, "kept"));
  // Versions folder, then the state folder above it, opened to others.
  for (const std::string& opened : {folder, dir.File("state")}) {
    SCOPED_TRACE(opened);
    dir.Memory().AddDirectory(opened, 0777);
    EXPECT_FALSE(Keep(g, "more"));
    EXPECT_TRUE(ListVersions(folder, g, dir.Files()).empty());
    dir.Memory().AddDirectory(opened, 0700);
    EXPECT_EQ(Contents(g), (std::vector<std::string>{"kept"}));
  }
  // A version that someone else could read is not read back.
  const std::string one = folder + "/" + ListVersions(folder, g, dir.Files())[0].name;
  ASSERT_TRUE(dir.SetMode(one, 0644));
  std::string bytes;
  EXPECT_FALSE(ReadVersion(folder, ListVersions(folder, g, dir.Files())[0], bytes, dir.Files()));
  // No state folder: nothing is kept.
  EXPECT_FALSE(KeepVersion(VersionFolderOf(""), g, "x", dir.Files()));
}

}  // namespace
}  // namespace mirexa::test
