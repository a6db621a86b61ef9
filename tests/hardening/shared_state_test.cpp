// Another user of the same machine against the journal folder. With
// XDG_STATE_HOME in a shared folder (sticky and writable by all, as /tmp)
// that user makes `mirexa/` first and plants in it what the documented
// layout describes: a valid journal, checksum and all, with the device and
// inode of the victim's file, made so that a trusting recovery would take
// the victim's file for a cut and overwrite it; or an empty file under the
// journal's name of the victim's private glossary, hard-linked where that
// user can read it, waiting for the victim's next in-place save.
//
// The other user is uid 65533 (its files are made by root and given to
// it); the victim runs as user 65534 in a child of the test, through the
// same calls as the program's start-up, opening a glossary and saving one.
// Nothing of the build tree is run as the victim. Needs root; skipped
// otherwise.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/startup.h"
#include "entry/entry_file.h"
#include "hardening_support.h"
#include "support/fake_file_client.h"
#include "support/fake_platform.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"
#include "system/program_names.h"
#include "system/save_journal.h"

namespace mirexa::test {
namespace {

constexpr uid_t Victim = 65534;
constexpr uid_t Other = 65533;

const std::string VictimText = "the victim's own notes, not a glossary\n";

// A folder tree that both users can walk: the test's temporary folder,
// opened to all for search.
struct SharedMachine {
  TempDir top;
  std::string shared = top.File("shared");  // 1777, as /tmp
  std::string victimHome = top.File("victim");
  std::string otherHome = top.File("other");
  SharedMachine() {
    ::chmod(top.Path().c_str(), 0755);
    MakeFolder(shared, 0, 01777);
    MakeFolder(victimHome, Victim, 0755);
    MakeFolder(otherHome, Other, 0755);
  }
  static void MakeFolder(const std::string& path, uid_t owner, mode_t mode) {
    ASSERT_EQ(::mkdir(path.c_str(), 0700), 0) << path;
    ASSERT_EQ(::chown(path.c_str(), owner, owner), 0) << path;
    ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
  }
  static void MakeFile(const std::string& path, const std::string& bytes, uid_t owner,
                       mode_t mode) {
    ASSERT_TRUE(WriteFileBytes(path, bytes)) << path;
    ASSERT_EQ(::chown(path.c_str(), owner, owner), 0) << path;
    ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
  }
};

// The journal folder that the program's names give for this XDG_STATE_HOME.
void UseStateHome(const std::string& stateHome) {
  UseStateDirectory(StateDirectoryFrom({"XDG_STATE_HOME=" + stateHome}));
}

TEST(SharedStateFolder, APlantedJournalNeverOverwritesTheVictimsFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "a second user needs root; skipped";
  const struct {
    const char* label;
    const char* folder;  // how the other user set up XDG_STATE_HOME/mirexa
  } cases[] = {
      {"mirexa/ made 0777 by the other user, journal 0666", "open"},
      {"mirexa/ the other user's, 0755, journal 0644", "theirs"},
      {"mirexa a symbolic link to a 0777 folder of the other user's", "link"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    SharedMachine machine;
    const std::string notes = machine.victimHome + "/notes.txt";
    SharedMachine::MakeFile(notes, VictimText, Victim, 0644);
    struct stat info {};
    ASSERT_EQ(::stat(notes.c_str(), &info), 0);

    // Old bytes shorter than the victim's file, new ones that start with
    // it: to a recovery that trusted the journal, the victim's file is a cut.
    JournalRecord planted;
    planted.target = notes;
    planted.device = static_cast<std::uint64_t>(info.st_dev);
    planted.inode = static_cast<std::uint64_t>(info.st_ino);
    planted.oldBytes = "ATTACKER\n";
    planted.newBytes = VictimText + "and more the save never wrote\n";
    ASSERT_EQ(JudgeFile(planted, true, VictimText), FileVerdict::Cut);
    const std::string folder = machine.shared + "/mirexa";
    const std::string folderKind = c.folder;
    std::string journals = folder;
    if (folderKind == "link") {
      journals = machine.otherHome + "/journals";
      SharedMachine::MakeFolder(journals, Other, 0777);
      ASSERT_EQ(::symlink(journals.c_str(), folder.c_str()), 0);
      ASSERT_EQ(::lchown(folder.c_str(), Other, Other), 0);
    } else {
      SharedMachine::MakeFolder(folder, Other, folderKind == "open" ? 0777 : 0755);
    }
    const std::string journal = journals + "/" + JournalNameFor(notes);
    const std::string bytes = EncodeJournal(planted);
    SharedMachine::MakeFile(journal, bytes, Other, folderKind == "theirs" ? 0644 : 0666);
    struct stat folderBefore {};
    ASSERT_EQ(::stat(journals.c_str(), &folderBefore), 0);

    // The victim's run, in a child as user 65534.
    [&] {
      MIREXA_AS_UNPRIVILEGED_USER();
      UseStateHome(machine.shared);
      FakePlatform platform;
      platform.messageBoxAnswers = {IdYes, IdYes};  // whatever were asked
      RecoverInterruptedSaves(platform, nullptr);   // as at start-up
      FakeFileClient client;
      client.platform.messageBoxAnswers = {IdYes, IdYes};
      EntryList list;
      ReadEntryFile(notes, list, client);  // as when the file is opened
      EXPECT_EQ(ReadFileBytes(notes), VictimText);
      EXPECT_TRUE(platform.messageBoxes.empty());
      EXPECT_TRUE(client.platform.messageBoxes.empty());
      EXPECT_EQ(ReadFileBytes(journal), bytes);
      struct stat folderAfter {};
      ASSERT_EQ(::stat(journals.c_str(), &folderAfter), 0);
      EXPECT_EQ(folderAfter.st_mtim.tv_sec, folderBefore.st_mtim.tv_sec);
      EXPECT_EQ(folderAfter.st_mtim.tv_nsec, folderBefore.st_mtim.tv_nsec);
      EXPECT_EQ(ListDirectory(journals), std::vector<std::string>{JournalNameFor(notes)});
    }();
    EXPECT_EQ(ReadFileBytes(notes), VictimText);
  }
}

TEST(SharedStateFolder, APlantedFileNeverReceivesTheVictimsGlossary) {
  if (::geteuid() != 0) GTEST_SKIP() << "a second user needs root; skipped";
  const struct {
    const char* label;
    bool hardLinked;  // else in a folder the victim may not write
  } cases[] = {
      {"the glossary's folder refuses new files", false},
      {"the glossary has a second name", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    SharedMachine machine;
    const std::string folder = machine.victimHome + "/words";
    SharedMachine::MakeFolder(folder, Victim, 0755);
    const std::string glossary = folder + "/private.mrx";
    const std::string secret = EntryVariantBytes(0);
    SharedMachine::MakeFile(glossary, secret, Victim, 0600);
    if (c.hardLinked) {
      ASSERT_EQ(::link(glossary.c_str(), (folder + "/second.mrx").c_str()), 0);
    } else {
      ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    }
    const std::string journals = machine.shared + "/mirexa";
    SharedMachine::MakeFolder(journals, Other, 0777);
    const std::string bait = journals + "/" + JournalNameFor(glossary);
    SharedMachine::MakeFile(bait, "", Other, 0666);
    const std::string loot = machine.otherHome + "/loot";
    ASSERT_EQ(::link(bait.c_str(), loot.c_str()), 0);

    [&] {
      MIREXA_AS_UNPRIVILEGED_USER();
      UseStateHome(machine.shared);
      EntryList list;
      for (const std::string& line : EntryVariantLines(1)) list.InsertUnique(line);
      FakeFileClient client;
      EXPECT_FALSE(WriteEntryFile(glossary, list, client));
      ASSERT_EQ(client.platform.messageBoxes.size(), 1u);
      EXPECT_EQ(client.platform.messageBoxes[0].text, "Unable to create file\r" + glossary +
                                                          "\rJournal folder " + journals +
                                                          " refused: it belongs to another user");
      EXPECT_EQ(ReadFileBytes(glossary), secret);
    }();
    EXPECT_EQ(ReadFileBytes(loot), "");
    EXPECT_EQ(ReadFileBytes(glossary), secret);
  }
}

}  // namespace
}  // namespace mirexa::test
