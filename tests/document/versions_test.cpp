// The versions that saves keep, from a document window: each save keeps
// what it replaces, File > Versions... lists them against the window and
// takes the chosen one's groups as one undo step, and a version that
// cannot be kept never stops the save.
#include <gtest/gtest.h>

#include "document/document_fixture.h"
#include "resources/commands.h"
#include "system/file_versions.h"

namespace mirexa::test {
namespace {

const std::string A = " A       alpha";
const std::string B = " B       bravo";

class VersionsTest : public DocumentTest {
 protected:
  VersionsTest() {
    ProgramNames names = before_;
    names.StateDirectory = dir.File("state") + "/";
    SetNames(names);
  }
  ~VersionsTest() override { SetNames(before_); }

  DocumentWindow& Opened(const std::vector<std::string>& lines) {
    EXPECT_TRUE(WriteFileBytes(path, FileOf(lines)));
    DocumentWindow& document = NewDocument();
    EXPECT_TRUE(document.OpenNamedFile(path));
    return document;
  }
  void AddAndSave(DocumentWindow& document, const std::string& key) {
    AnswerDialog({key, "added"});
    document.AddEntry();
    document.SaveFile();
  }
  std::vector<VersionInfo> Versions() {
    // What the idle pass does after the saves.
    KeepPendingVersions(dir.Files());
    return ListVersions(VersionFolderOf(Names().StateDirectory), path, dir.Files());
  }

  const ProgramNames before_ = Names();
  const std::string path = dir.File("g.mrx");
};

TEST_F(VersionsTest, EachSaveKeepsWhatItReplacesAndVersionsTakesOneBack) {
  DocumentWindow& document = Opened({A, B});
  AddAndSave(document, "C");
  AddAndSave(document, "D");
  // A save that writes what the file holds keeps nothing more.
  document.SaveFile();
  ASSERT_EQ(Versions().size(), 2u);

  platform.versionsAnswers.push_back({IdOk, 1});
  platform.changesPreviewAnswers.push_back({IdOk, {}});
  document.HandleCommand(CmdVersions);
  ASSERT_EQ(platform.versionLists.size(), 1u);
  const std::vector<VersionRow>& rows = platform.versionLists[0].rows;
  ASSERT_EQ(rows.size(), 2u);
  // Newest first: the file before D was added, then the one before C.
  EXPECT_EQ(rows[0].entries, 3);
  EXPECT_EQ(rows[0].added, 0);
  EXPECT_EQ(rows[0].removed, 1);
  EXPECT_EQ(rows[1].entries, 2);
  EXPECT_EQ(rows[1].removed, 2);
  EXPECT_FALSE(rows[0].when.empty());

  ASSERT_EQ(platform.changesPreviews.size(), 1u);
  EXPECT_EQ(platform.changesPreviews[0].diff.removed.size(), 2u);
  EXPECT_EQ(Lines(document), (std::vector<std::string>{A, B}));
  EXPECT_EQ(document.History().UndoName(), "Take Version");
  EXPECT_TRUE(document.IsModified());
  document.Undo();
  EXPECT_EQ(Lines(document).size(), 4u);
}

TEST_F(VersionsTest, NoVersionsIsSaidAndAFolderThatFailsNeverStopsTheSave) {
  DocumentWindow& document = Opened({A});
  platform.messageBoxAnswers.push_back(IdOk);
  document.HandleCommand(CmdVersions);
  ASSERT_EQ(platform.messageBoxes.size(), 1u);
  EXPECT_EQ(platform.messageBoxes[0].text, "No earlier versions of this glossary were kept.");

  // The state folder is in the way as a file: the save goes on without.
  ASSERT_TRUE(WriteFileBytes(dir.File("state"), "not a folder"));
  AddAndSave(document, "B");
  EXPECT_EQ(ReadFileBytes(path), FileOf({A, " B       added"}));
  EXPECT_FALSE(document.IsModified());
  EXPECT_EQ(platform.messageBoxes.size(), 1u);
  EXPECT_TRUE(Versions().empty());
}

}  // namespace
}  // namespace mirexa::test
