// Saves on file systems that refuse them: a full disk, no inodes left, a
// read-only mount, a read-only directory holding a writable file (as an
// unprivileged user), and a save through a symbolic link and over a file of
// mode 0640. Each case runs the program's writers for a glossary and for the
// settings file, and the naive in-place writer beside them; every row of
// the table records whether the old bytes, the link and the mode survived.
//
// Mounting needs root: the mounts are made in a mount namespace of the test
// process's own, so they vanish with it. Without root the cases that need
// a mount are skipped with a message.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "entry/entry_file.h"
#include "hardening_support.h"
#include "support/fake_file_client.h"
#include "support/fake_platform.h"
#include "support/temp_dir.h"
#include "system/posix_file_ops.h"
#include "system/program_names.h"

extern char** environ;

namespace mirexa::test {
namespace {

// These tests are of the disk itself.
PosixFileOps disk;

using Client = FakeFileClient;

enum class Writer { Glossary, Settings, NaiveGlossary, NaiveSettings };
const char* WriterName(Writer w) {
  switch (w) {
    case Writer::Glossary:
      return "glossary";
    case Writer::Settings:
      return "settings";
    case Writer::NaiveGlossary:
      return "naive glossary";
    case Writer::NaiveSettings:
      return "naive settings";
  }
  return "";
}
bool IsSettings(Writer w) { return w == Writer::Settings || w == Writer::NaiveSettings; }
bool IsNaive(Writer w) { return w == Writer::NaiveGlossary || w == Writer::NaiveSettings; }

std::string OldBytes(Writer w) {
  return IsSettings(w) ? SettingsVariantBytes(0) : EntryVariantBytes(0);
}
std::string NewBytes(Writer w) {
  return IsSettings(w) ? SettingsVariantBytes(1) : EntryVariantBytes(1);
}
std::string FileName(Writer w) { return IsSettings(w) ? "MIREXA.SET" : "glossary.mrx"; }

// One save of the new content to `path` in this process; true when it
// reported success.
bool SaveNew(Writer w, const std::string& path, const std::string& fresh) {
  switch (w) {
    case Writer::Glossary: {
      EntryList list;
      for (const std::string& line : EntryVariantLines(1)) list.InsertUnique(line);
      Client client;
      const bool saved = WriteEntryFile(path, list, client, disk);
      EXPECT_EQ(client.platform.messageBoxes.size(), saved ? 0u : 1u);
      return saved;
    }
    case Writer::Settings: {
      const ProgramNames before = Names();
      ProgramNames names = before;
      names.SettingsFile = path;
      SetNames(names);
      const bool saved = SaveSettingsVariant(1);
      SetNames(before);
      return saved;
    }
    case Writer::NaiveGlossary:
    case Writer::NaiveSettings:
      return NaiveSave(path, fresh, disk);
  }
  return false;
}

struct Row {
  std::string result;  // "saved" or "refused"
  std::string bytes;   // "old", "new" or "LOST"
  bool modeKept = true;
  bool linkKept = true;
  bool leftovers = false;
};

std::string Bytes(const std::string& path, const std::string& old, const std::string& fresh) {
  const std::string now = ReadFileBytes(path);
  if (FileExists(path) && now == old) return "old";
  if (FileExists(path) && now == fresh) return "new";
  return "LOST";
}

void Print(const char* place, Writer w, const Row& row) {
  std::printf("[figures] %-32s %-15s %-8s bytes=%-4s mode %s  link %s%s\n", place, WriterName(w),
              row.result.c_str(), row.bytes.c_str(), row.modeKept ? "kept" : "CHANGED",
              row.linkKept ? "kept" : "CHANGED", row.leftovers ? "  LEFTOVERS" : "");
}

// The program's writers must end with the old or the new bytes, reported
// truthfully; the naive ones are only recorded.
void Expect(Writer w, const Row& row, bool mayFail) {
  if (IsNaive(w)) return;
  EXPECT_NE(row.bytes, "LOST") << WriterName(w);
  EXPECT_EQ(row.bytes, row.result == "saved" ? "new" : "old") << WriterName(w);
  if (!mayFail) {
    EXPECT_EQ(row.result, "saved") << WriterName(w);
  }
  EXPECT_TRUE(row.modeKept) << WriterName(w);
  EXPECT_TRUE(row.linkKept) << WriterName(w);
  EXPECT_FALSE(row.leftovers) << WriterName(w);
}

constexpr Writer AllWriters[] = {Writer::Glossary, Writer::Settings, Writer::NaiveGlossary,
                                 Writer::NaiveSettings};

// setpriv's exit codes when it cannot start the program.
constexpr int SetprivCannotExecute = 126;
constexpr int SetprivNotFound = 127;

// Runs `command` as user and group 65534, with the supplementary groups
// `groups` ("" for none) and the environment's XDG_STATE_HOME replaced by
// `stateHome`. The command's exit code, or -1 when it did not end by itself
// or could not be started.
int RunAsNobody(const std::vector<std::string>& command, const std::string& stateHome,
                const std::string& groups = "") {
  std::vector<std::string> args = {"setpriv", "--reuid=65534", "--regid=65534"};
  args.push_back(groups.empty() ? "--clear-groups" : "--groups=" + groups);
  args.insert(args.end(), command.begin(), command.end());
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::string asan = "ASAN_OPTIONS=detect_leaks=0";
  std::string state = "XDG_STATE_HOME=" + stateHome;
  std::vector<char*> envp;
  for (char** e = environ; *e != nullptr; ++e)
    if (std::strncmp(*e, "ASAN_OPTIONS=", 13) != 0 && std::strncmp(*e, "XDG_STATE_HOME=", 15) != 0)
      envp.push_back(*e);
  envp.push_back(asan.data());
  envp.push_back(state.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, "setpriv", nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status)) return -1;
  const int code = WEXITSTATUS(status);
  return code == SetprivCannotExecute || code == SetprivNotFound ? -1 : code;
}

// A private mount namespace with a tmpfs at a temporary directory.
class MountTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs needs root; case skipped";
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      GTEST_SKIP() << "no private mount namespace here (" << std::strerror(errno)
                   << "); case skipped";
    UseStateDirectory(state_.Path());
  }
  void TearDown() override {
    UseStateDirectory("");
    if (mounted_) ::umount2(point_.Path().c_str(), MNT_DETACH);
  }

  // Mounts a fresh tmpfs; false when the kernel refuses.
  bool Mount(const std::string& options) {
    if (mounted_) ::umount2(point_.Path().c_str(), MNT_DETACH);
    mounted_ = ::mount("tmpfs", point_.Path().c_str(), "tmpfs", 0, options.c_str()) == 0;
    return mounted_;
  }
  std::string Path(const std::string& name) const { return point_.File(name); }

  // The helper program for runs as user 65534: a copy in a 0755 folder of
  // the test's own, since the build tree may lie in a folder that user
  // cannot enter (a checkout under /root, a `mktemp -d`). Empty, with the
  // reason in `whyNot`, when the user cannot read it or enter the mounted
  // file system (TMPDIR in a closed folder, no setpriv).
  std::string HelperForNobody(std::string& whyNot) {
    const std::string copy = bin_.File("save_helper");
    if (!FileExists(copy)) {
      std::error_code error;
      std::filesystem::copy_file(MIREXA_SAVE_HELPER, copy, error);
      if (error || ::chmod(copy.c_str(), 0755) != 0 || ::chmod(bin_.Path().c_str(), 0755) != 0) {
        whyNot = "the helper program cannot be copied to " + copy + "; case skipped";
        return "";
      }
    }
    if (RunAsNobody({"test", "-r", copy, "-a", "-x", point_.Path()}, "") != 0) {
      whyNot = "user 65534 cannot read " + copy + " or enter " + point_.Path() +
               " (no setpriv, or TMPDIR in a folder closed to that user); case skipped";
      return "";
    }
    return copy;
  }

  TempDir point_;
  TempDir state_;  // the journals, off the file system under test
  TempDir bin_;    // the helper's copy
  bool mounted_ = false;
};

// Fills the file system at `dir` with a filler file until no block is left.
void FillBlocks(const std::string& dir) {
  const int fd = ::open((dir + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  const std::string block(4096, 'f');
  while (::write(fd, block.data(), block.size()) > 0) {
  }
  const std::string byte(1, 'f');
  while (::write(fd, byte.data(), 1) > 0) {
  }
  ::close(fd);
}

// Uses up every inode of the file system at `dir`.
void FillInodes(const std::string& dir) {
  for (int i = 0; i < 100000; ++i) {
    const int fd = ::open((dir + "/inode" + std::to_string(i)).c_str(), O_WRONLY | O_CREAT, 0600);
    if (fd < 0) {
      ASSERT_EQ(errno, ENOSPC);
      return;
    }
    ::close(fd);
  }
  FAIL() << "the inodes did not run out";
}

mode_t ModeOf(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

Row RunIn(Writer w, const std::string& path, const std::string& old, const std::string& fresh) {
  const mode_t mode = ModeOf(path);
  Row row;
  row.result = SaveNew(w, path, fresh) ? "saved" : "refused";
  row.bytes = Bytes(path, old, fresh);
  row.modeKept = ModeOf(path) == mode;
  row.leftovers = !SaveLeftovers(path.substr(0, path.rfind('/'))).empty();
  return row;
}

TEST_F(MountTest, FullDisk) {
  for (Writer w : AllWriters) {
    ASSERT_TRUE(Mount("size=256k,mode=0755"));
    const std::string path = Path(FileName(w));
    const std::string old = OldBytes(w);
    const std::string fresh = NewBytes(w);
    ASSERT_TRUE(WriteFileBytes(path, old));
    FillBlocks(point_.Path());
    const Row row = RunIn(w, path, old, fresh);
    Print("full disk (tmpfs size=256k)", w, row);
    Expect(w, row, true);
  }
}

TEST_F(MountTest, NoInodesLeft) {
  for (Writer w : AllWriters) {
    ASSERT_TRUE(Mount("size=4m,nr_inodes=16,mode=0755"));
    const std::string path = Path(FileName(w));
    const std::string old = OldBytes(w);
    const std::string fresh = NewBytes(w);
    ASSERT_TRUE(WriteFileBytes(path, old));
    FillInodes(point_.Path());
    const Row row = RunIn(w, path, old, fresh);
    Print("no inodes (tmpfs nr_inodes=16)", w, row);
    // The file itself can still be rewritten: the program saves in place,
    // with the old bytes kept until the new ones are down.
    Expect(w, row, false);
  }
}

TEST_F(MountTest, ReadOnlyFileSystem) {
  for (Writer w : AllWriters) {
    ASSERT_TRUE(Mount("size=1m,mode=0755"));
    const std::string path = Path(FileName(w));
    const std::string old = OldBytes(w);
    ASSERT_TRUE(WriteFileBytes(path, old));
    ASSERT_EQ(::mount(nullptr, point_.Path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
    const Row row = RunIn(w, path, old, NewBytes(w));
    Print("read-only file system", w, row);
    Expect(w, row, true);
    EXPECT_TRUE(IsNaive(w) || row.result == "refused");
  }
}

// Runs the helper program `helper` as user 65534 on `target` (see
// RunAsNobody above).
int RunHelperAsNobody(const std::string& helper, const std::string& mode, const std::string& target,
                      const std::string& stateHome, const std::string& groups = "") {
  return RunAsNobody({helper, mode, target, "1"}, stateHome, groups);
}

// A state folder that user 65534 may write, on the mounted tmpfs.
std::string NobodysStateHome(const std::string& path) {
  EXPECT_EQ(::mkdir(path.c_str(), 0700), 0);
  EXPECT_EQ(::chown(path.c_str(), 65534, 65534), 0);
  return path;
}

TEST_F(MountTest, ReadOnlyDirectoryHoldingAWritableFileAsAnUnprivilegedUser) {
  const struct {
    Writer writer;
    const char* mode;
  } runs[] = {{Writer::Glossary, "entry"},
              {Writer::Settings, "settings"},
              {Writer::NaiveGlossary, "naive-entry"},
              {Writer::NaiveSettings, "naive-settings"}};
  for (const auto& run : runs) {
    ASSERT_TRUE(Mount("size=4m,mode=0755"));
    const std::string dir = Path("locked");
    ASSERT_EQ(::mkdir(dir.c_str(), 0755), 0);
    const std::string path = dir + "/" + FileName(run.writer);
    const std::string old = OldBytes(run.writer);
    const std::string fresh = NewBytes(run.writer);
    ASSERT_TRUE(WriteFileBytes(path, old));
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_EQ(::chmod(dir.c_str(), 0555), 0);
    const std::string stateHome = NobodysStateHome(Path("state"));
    std::string whyNot;
    const std::string helper = HelperForNobody(whyNot);
    if (helper.empty()) GTEST_SKIP() << whyNot;
    const int code =
        RunHelperAsNobody(helper, run.mode, IsSettings(run.writer) ? dir : path, stateHome);
    ASSERT_TRUE(code == 0 || code == 1) << WriterName(run.writer) << ": exit " << code;
    Row row;
    row.result = code == 0 ? "saved" : "refused";
    row.bytes = Bytes(path, old, fresh);
    row.modeKept = ModeOf(path) == 0640;
    row.leftovers = !SaveLeftovers(dir).empty() || !ListDirectory(stateHome + "/mirexa").empty();
    Print("read-only dir, writable file", run.writer, row);
    // No temporary file can be made, but the file may be written: it is
    // rewritten in place, and must end up whole.
    Expect(run.writer, row, false);
  }
}

TEST_F(MountTest, ReadOnlyDirectoryAndFileAsAnUnprivilegedUser) {
  ASSERT_TRUE(Mount("size=4m,mode=0755"));
  const std::string dir = Path("locked");
  ASSERT_EQ(::mkdir(dir.c_str(), 0755), 0);
  const std::string path = dir + "/glossary.mrx";
  const std::string old = OldBytes(Writer::Glossary);
  ASSERT_TRUE(WriteFileBytes(path, old));
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
  std::string whyNot;
  const std::string helper = HelperForNobody(whyNot);
  if (helper.empty()) GTEST_SKIP() << whyNot;
  const int code = RunHelperAsNobody(helper, "entry", path, NobodysStateHome(Path("state")));
  EXPECT_EQ(code, 1);
  EXPECT_EQ(ReadFileBytes(path), old);
  EXPECT_TRUE(SaveLeftovers(dir).empty());
}

// A folder that lets user 65534 write a file it may not replace: the save
// goes in place, so the file keeps its owner, group, mode and inode. Rows:
// a sticky shared folder (mode 1777, as /tmp) holding root's 0666 file; a
// group folder (0775, group 50) holding a 0664 group file; and the sticky
// case again with no state folder that may be written, which is refused.
TEST_F(MountTest, FoldersThatRefuseAReplacementAsAnUnprivilegedUser) {
  const struct {
    const char* label;
    mode_t folderMode;
    gid_t group;
    mode_t fileMode;
    const char* groups;
    bool journal;
  } cases[] = {
      {"sticky folder 1777, root's 0666 file", 01777, 0, 0666, "", true},
      {"group folder 0775, 0664 file of group 50", 0775, 50, 0664, "50", true},
      {"sticky folder, no state folder", 01777, 0, 0666, "", false},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(Mount("size=4m,mode=0755"));
    const std::string dir = Path("shared");
    ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
    ASSERT_EQ(::chown(dir.c_str(), 0, c.group), 0);
    ASSERT_EQ(::chmod(dir.c_str(), c.folderMode), 0);
    const std::string path = dir + "/glossary.mrx";
    const std::string old = OldBytes(Writer::Glossary);
    const std::string fresh = NewBytes(Writer::Glossary);
    ASSERT_TRUE(WriteFileBytes(path, old));
    ASSERT_EQ(::chown(path.c_str(), 0, c.group), 0);
    ASSERT_EQ(::chmod(path.c_str(), c.fileMode), 0);
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    // Without a state folder of its own the journal cannot be written.
    const std::string stateHome = c.journal ? NobodysStateHome(Path("state")) : Path("none/state");
    std::string whyNot;
    const std::string helper = HelperForNobody(whyNot);
    if (helper.empty()) GTEST_SKIP() << whyNot;
    const int code = RunHelperAsNobody(helper, "entry", path, stateHome, c.groups);
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    std::printf("[figures] %-44s %-8s bytes=%-4s owner %u:%u mode %o inode %s\n", c.label,
                code == 0 ? "saved" : "refused", Bytes(path, old, fresh).c_str(), after.st_uid,
                after.st_gid, after.st_mode & 07777,
                after.st_ino == before.st_ino ? "kept" : "NEW");
    EXPECT_EQ(code, c.journal ? 0 : 1) << c.label;
    EXPECT_EQ(ReadFileBytes(path), c.journal ? fresh : old) << c.label;
    EXPECT_EQ(after.st_uid, 0u) << c.label;
    EXPECT_EQ(after.st_gid, c.group) << c.label;
    EXPECT_EQ(after.st_mode & 07777, c.fileMode) << c.label;
    EXPECT_EQ(after.st_ino, before.st_ino) << c.label;
    EXPECT_EQ(ListDirectory(dir), std::vector<std::string>{"glossary.mrx"}) << c.label;
    if (c.journal) {
      EXPECT_TRUE(ListDirectory(stateHome + "/mirexa").empty()) << c.label;
    }
  }
}

// No mount needed.
TEST(FileKinds, SymbolicLinkAndMode0640) {
  for (Writer w : AllWriters) {
    TempDir dir;
    const std::string real = dir.File("real-" + FileName(w));
    const std::string link = dir.File(FileName(w));
    const std::string old = OldBytes(w);
    const std::string fresh = NewBytes(w);
    ASSERT_TRUE(WriteFileBytes(real, old));
    ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
    ASSERT_EQ(::symlink(("real-" + FileName(w)).c_str(), link.c_str()), 0);
    Row row;
    row.result = SaveNew(w, link, fresh) ? "saved" : "refused";
    struct stat info {};
    row.linkKept = ::lstat(link.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
    row.bytes = Bytes(real, old, fresh);
    row.modeKept = ModeOf(real) == 0640;
    row.leftovers = !SaveLeftovers(dir.Path()).empty();
    Print("symbolic link to a 0640 file", w, row);
    Expect(w, row, false);
  }
}

}  // namespace
}  // namespace mirexa::test
