// A document window and its file as other programs change it: the reload
// of an unmodified window, the bar of a modified one and its three
// answers, a file that went, this program's own saves, and the preview of
// the other version's groups.
#include <gtest/gtest.h>

#include "document/document_fixture.h"
#include "document/glossary_diff.h"
#include "resources/commands.h"

namespace mirexa::test {
namespace {

const std::string A = " A       alpha";
const std::string B = " B       bravo";
const std::string B2 = " B       bravo changed";
const std::string C = " C       charlie";
const std::string D = " D       delta";

class FollowFileTest : public DocumentTest {
 protected:
  // A window on g.mrx holding these lines, unmodified, entry `current` current.
  DocumentWindow& Opened(const std::vector<std::string>& lines, const std::string& current) {
    EXPECT_TRUE(WriteFileBytes(path, FileOf(lines)));
    DocumentWindow& document = NewDocument();
    EXPECT_TRUE(document.OpenNamedFile(path));
    const LocateResult where = document.OwnedList()->LocateLine(current);
    document.SetCurrentRow(document.View().MapFromSource(where.index));
    return document;
  }
  static std::string Current(DocumentWindow& document) {
    return std::string(document.GetLine(document.CurrentRow()).View());
  }
  // Another program replaces the file as editors save: a new file renamed over it.
  void ReplaceByRename(const std::vector<std::string>& lines) {
    ASSERT_TRUE(WriteFileBytes(dir.File("g.tmp"), FileOf(lines)));
    ASSERT_EQ(dir.Rename(dir.File("g.tmp"), path), 0);
  }
  void AddLine(DocumentWindow& document, const std::string& key, const std::string& text) {
    AnswerDialog({key, text});
    document.AddEntry();
  }

  const std::string path = dir.File("g.mrx");
};

// However the other program changed the file, an unmodified window takes
// it without a question, as one step "Reload" that takes it back.
TEST_F(FollowFileTest, UnmodifiedWindowReloadsAsOneUndoStep) {
  const struct {
    const char* how;
    std::function<void()> change;
    std::vector<std::string> expected;
  } cases[] = {
      {"rewritten in place",
       [this] {
         WriteFileBytes(path, FileOf({A, B2, D}));
       },
       {A, B2, D}},
      {"replaced by a rename",
       [this] {
         ReplaceByRename({A, C, D});
       },
       {A, C, D}},
      {"appended to",
       [this] {
         WriteFileBytes(path, FileOf({A, B, C}) + D + "\r\n");
       },
       {A, B, C, D}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    DocumentWindow& document = Opened({A, B, C}, B);
    c.change();
    document.FollowFile();
    EXPECT_EQ(Lines(document), c.expected);
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(document.History().UndoName(), "Reload");
    EXPECT_EQ(document.Notice(), FileNotice::None);
    EXPECT_TRUE(platform.messageBoxes.empty());

    document.Undo();
    EXPECT_EQ(Lines(document), (std::vector<std::string>{A, B, C}));
    EXPECT_TRUE(document.IsModified());
    EXPECT_EQ(Current(document), B);
    frame.DestroyAllDocuments();
  }
}

TEST_F(FollowFileTest, ReloadKeepsTheCurrentEntryOrTheNearestAndTheFilter) {
  DocumentWindow& kept = Opened({A, B, C}, B);
  ReplaceByRename({A, B, D});
  kept.FollowFile();
  EXPECT_EQ(Current(kept), B);

  // The current entry went: the next one in its place.
  ReplaceByRename({A, C, D});
  kept.FollowFile();
  EXPECT_EQ(Current(kept), C);

  // The filter stays open with its text and narrows the new content too.
  kept.OpenFilter();
  kept.SetFilterText("a");
  ReplaceByRename({A, C, D, " E       echo"});
  kept.FollowFile();
  EXPECT_TRUE(kept.FilterOpen());
  EXPECT_EQ(kept.FilterText(), "a");
  EXPECT_EQ(kept.RowCount(), 3);  // alpha, charlie, delta; not echo
  EXPECT_EQ(ElementOf(kept).filter.total, 4);
}

TEST_F(FollowFileTest, ModifiedWindowShowsTheBarOnceAndTakesNothing) {
  DocumentWindow& document = Opened({A, B}, A);
  AddLine(document, "MINE", "typed");
  const std::vector<std::string> mine = Lines(document);
  WriteFileBytes(path, FileOf({A, C}));
  document.FollowFile();
  EXPECT_EQ(document.Notice(), FileNotice::Changed);
  EXPECT_EQ(ElementOf(document).fileNotice, FileNotice::Changed);
  EXPECT_EQ(Lines(document), mine);
  EXPECT_TRUE(document.IsModified());

  // Keep mine: the bar goes and stays away for that version of the file.
  document.KeepMine();
  EXPECT_EQ(ElementOf(document).fileNotice, FileNotice::None);
  document.FollowFile();
  EXPECT_EQ(document.Notice(), FileNotice::None);

  // The save still asks before it writes over the other version; No keeps it.
  platform.messageBoxAnswers.push_back(IdNo);
  document.SaveFile();
  ASSERT_EQ(platform.messageBoxes.size(), 1u);
  EXPECT_NE(platform.messageBoxes[0].text.find("Changed by another program since it was opened."),
            std::string::npos);
  EXPECT_EQ(ReadFileBytes(path), FileOf({A, C}));

  // A later change shows the bar again.
  WriteFileBytes(path, FileOf({A, C, D}));
  document.FollowFile();
  EXPECT_EQ(document.Notice(), FileNotice::Changed);
}

TEST_F(FollowFileTest, ReloadFromTheBarTakesTheFileAndUndoGivesMineBack) {
  DocumentWindow& document = Opened({A, B}, A);
  AddLine(document, "MINE", "typed");
  const std::vector<std::string> mine = Lines(document);
  ReplaceByRename({C, D});
  document.FollowFile();
  document.ReloadFromFile();
  EXPECT_EQ(Lines(document), (std::vector<std::string>{C, D}));
  EXPECT_FALSE(document.IsModified());
  EXPECT_EQ(document.Notice(), FileNotice::None);
  // The window is the file now: a save asks nothing.
  document.SaveFile();
  EXPECT_TRUE(platform.messageBoxes.empty());

  document.Undo();
  EXPECT_EQ(Lines(document), mine);
  EXPECT_TRUE(document.IsModified());
}

TEST_F(FollowFileTest, AFileThatWentLeavesTheWindowAndComesBack) {
  DocumentWindow& document = Opened({A, B}, A);
  dir.RemoveAll(path);
  document.FollowFile();
  EXPECT_EQ(document.Notice(), FileNotice::Vanished);
  EXPECT_EQ(Lines(document), (std::vector<std::string>{A, B}));
  EXPECT_FALSE(document.IsModified());
  EXPECT_FALSE(document.History().CanUndo());

  // Back with another content: taken, and the bar goes.
  WriteFileBytes(path, FileOf({A, B, C}));
  document.FollowFile();
  EXPECT_EQ(Lines(document), (std::vector<std::string>{A, B, C}));
  EXPECT_EQ(document.Notice(), FileNotice::None);
}

TEST_F(FollowFileTest, OwnSavesAndUntouchedFilesAreNoChange) {
  DocumentWindow& document = Opened({A, B}, A);
  document.FollowFile();
  EXPECT_FALSE(document.History().CanUndo());
  AddLine(document, "C", "charlie");
  document.SaveFile();
  document.FollowFile();
  EXPECT_EQ(document.History().UndoName(), "Add");
  EXPECT_EQ(document.Notice(), FileNotice::None);
  EXPECT_EQ(ElementOf(document).fileNoticeShows, 0);
  // An untitled window has no file to follow.
  DocumentWindow& untitled = DocumentWith({A});
  untitled.FollowFile();
  EXPECT_EQ(untitled.Notice(), FileNotice::None);
}

TEST_F(FollowFileTest, ShowChangesTakesTheCheckedGroupsAsOneStep) {
  DocumentWindow& document = Opened({A, B, C}, A);
  AddLine(document, "MINE", "typed");
  const std::vector<std::string> mine = Lines(document);
  // The other program changed B, removed C and added D; MINE is the window's.
  WriteFileBytes(path, FileOf({A, B2, D}));
  document.FollowFile();

  platform.changesPreviewAnswers.push_back({IdOk, std::array<bool, 3>{true, false, true}});
  document.ShowOutsideChanges();
  ASSERT_EQ(platform.changesPreviews.size(), 1u);
  const GlossaryDiff& shown = platform.changesPreviews[0].diff;
  EXPECT_EQ(shown.added, (std::vector<std::string>{D}));
  EXPECT_EQ(shown.removed, (std::vector<std::string>{C, " MINE    typed"}));
  ASSERT_EQ(shown.changed.size(), 1u);
  EXPECT_EQ(shown.changed[0].before, B);
  EXPECT_EQ(shown.changed[0].after, B2);

  // Added and changed taken, removed left: C and MINE stay.
  EXPECT_EQ(Lines(document), (std::vector<std::string>{A, B2, C, D, " MINE    typed"}));
  EXPECT_EQ(document.History().UndoName(), "Take Changes");
  EXPECT_TRUE(document.IsModified());
  EXPECT_EQ(document.Notice(), FileNotice::None);
  document.Undo();
  EXPECT_EQ(Lines(document), mine);

  // Cancel takes nothing; every group taken is a reload.
  platform.changesPreviewAnswers.push_back({IdCancel, {}});
  document.ShowOutsideChanges();
  EXPECT_EQ(Lines(document), mine);
  platform.changesPreviewAnswers.push_back({IdOk, {}});
  document.ShowOutsideChanges();
  EXPECT_EQ(Lines(document), (std::vector<std::string>{A, B2, D}));
  EXPECT_FALSE(document.IsModified());
}

// The groups pair the differing lines of one key as changed lines; a key
// repeated more on one side leaves the rest added or removed.
TEST(GlossaryDiffTest, GroupsLinesByKey) {
  const auto list = [](const std::vector<std::string>& lines) {
    auto made = std::make_unique<EntryList>();
    for (const std::string& line : lines) made->InsertUnique(line);
    return made;
  };
  const std::string B3 = " B       bravo third";
  const auto window = list({A, B, C});
  const auto other = list({A, B2, B3, D});
  const GlossaryDiff diff = DiffGlossaries(*window, *other);
  EXPECT_EQ(diff.removed, (std::vector<std::string>{C}));
  ASSERT_EQ(diff.changed.size(), 1u);
  EXPECT_EQ(diff.changed[0].before, B);
  EXPECT_EQ(diff.changed[0].after, B2);
  EXPECT_EQ(diff.added, (std::vector<std::string>{B3, D}));

  // Taken whole, the edit gives the other version.
  EntryEdit edit = DiffEdit(diff, "Take");
  ASSERT_EQ(edit.Apply(*window), EditResult::Applied);
  EXPECT_TRUE(DiffGlossaries(*window, *other).Empty());
  EXPECT_TRUE(DiffGlossaries(*other, *other).Empty());
}

}  // namespace
}  // namespace mirexa::test
