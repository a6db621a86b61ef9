// Add, Change and Delete on a document's entry list.
#include <gtest/gtest.h>

#include "document/document_fixture.h"
#include "resources/commands.h"

namespace mirexa::test {
namespace {

// Each test fills a document window through the fixture, queues the answer the next dialog is to
// give, runs a command, then reads back the lines, the current row and the modified flag. The
// answer has to be queued first, since the dialog comes up while the command runs. These three
// lines are in key order, so a list of them has A at row 0, B at 1 and C at 2, and the expected
// rows count from there.
const std::string A = Line("A", "ONE");
const std::string B = Line("B", "TWO");
const std::string C = Line("C", "THREE");

TEST_F(DocumentTest, AddOnAnEmptyDocumentMakesRowZeroCurrent) {
  DocumentWindow& document = NewDocument();
  AnswerDialog({"k", "some text"});  // the dialog upper-cases as typed; the line takes it as given
  document.AddEntry();
  // An ASSERT, because the next line takes a reference to element 0, which must exist.
  ASSERT_EQ(platform.dialogs.size(), 1u);
  const DialogCall& call = platform.dialogs[0];
  EXPECT_EQ(call.dialogId, DlgAdd);
  EXPECT_EQ(call.parent, document.Element());
  EXPECT_EQ(call.fieldsIn, (std::vector<std::string>{"", ""}));
  EXPECT_EQ(call.sizes, (std::vector<int>{8, 70}));
  EXPECT_EQ(Lines(document), std::vector<std::string>{Line("k", "some text")});
  // The last row is an index, not a count: one entry gives 0 and an empty list gives -1.
  EXPECT_EQ(document.LastRow(), 0);
  EXPECT_EQ(document.CurrentRow(), 0);
  EXPECT_TRUE(document.IsModified());
  EXPECT_EQ(ElementOf(document).Caption(), "<>");
}

// The order goes by the whole line, so equal keys are ordered by description: "B AAA" comes before
// "B TWO", takes row 1 and pushes the old entry to row 2. An identical line is not stored twice;
// the list stays at three and the line already there, row 2, becomes current.
TEST_F(DocumentTest, AddPutsTheEntryInKeyOrderAndMakesItCurrent) {
  struct Case {
    const char* what;
    std::vector<std::string> fields;
    std::vector<std::string> lines;
    int current;
  };
  const std::vector<Case> cases = {
      {"new key in the middle", {"AB", "X"}, {A, Line("AB", "X"), B, C}, 1},
      {"same key, other description", {"B", "AAA"}, {A, Line("B", "AAA"), B, C}, 1},
      {"identical line", {"C", "THREE"}, {A, B, C}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DocumentWindow& document = DocumentWith({A, B, C});
    AnswerDialog(c.fields);
    document.AddEntry();
    EXPECT_EQ(Lines(document), c.lines);
    EXPECT_EQ(document.LastRow(), static_cast<int>(c.lines.size()) - 1);
    EXPECT_EQ(document.CurrentRow(), c.current);
    EXPECT_TRUE(document.IsModified());  // also for the identical line
  }
}

TEST_F(DocumentTest, CancelledDialogsChangeNothing) {
  DocumentWindow& document = DocumentWith({A, B});
  // Row 1 rather than the starting row, so a cancelled command that reset the row would show.
  document.SetCurrentRow(1);
  for (CommandId command : {CmdAdd, CmdChange, CmdDelete}) {
    CancelDialog();
    // True means the command was taken, not that it changed something; a cancelled dialog still
    // counts as handled.
    EXPECT_TRUE(document.HandleCommand(command));
  }
  EXPECT_EQ(Lines(document), (std::vector<std::string>{A, B}));
  EXPECT_EQ(document.CurrentRow(), 1);
  EXPECT_FALSE(document.IsModified());
}

TEST_F(DocumentTest, AddToAFullGlossaryTellsTheUserAndChangesNothing) {
  auto list = std::make_unique<EntryList>();
  for (int i = 0; i < MaxEntryLines; ++i) {
    char key[8];
    // Padded to five digits so that text order equals number order and row i holds key i. Without
    // the zeros, "10" would sort before "2" and the row checks below would not hold.
    std::snprintf(key, sizeof key, "%05d", i);
    list->InsertUnique(Line(key, "D"));
  }
  DocumentWindow& document = NewDocument();
  document.SetList(std::move(list));
  document.SetCurrentRow(5);

  AnswerDialog({"ZZZ", "ONE TOO MANY"});
  // The refusal puts up a message box, so its answer is queued along with the dialog's.
  platform.messageBoxAnswers.push_back(IdOk);
  document.AddEntry();
  EXPECT_EQ(document.OwnedList()->LineCount(), MaxEntryLines);
  EXPECT_EQ(document.CurrentRow(), 5);
  EXPECT_FALSE(document.IsModified());
  ASSERT_EQ(platform.messageBoxes.size(), 1u);
  EXPECT_EQ(platform.messageBoxes[0].text, "Glossary full: at most 16380 entries");
  EXPECT_EQ(platform.messageBoxes[0].caption, Names().ExeName);
  EXPECT_EQ(platform.messageBoxes[0].style, MbStop);
  EXPECT_EQ(platform.messageBoxes[0].owner, document.Element());

  // An identical line is no new line: it is found, not refused.
  AnswerDialog({"00007", "D"});
  document.AddEntry();
  EXPECT_EQ(document.CurrentRow(), 7);
  EXPECT_TRUE(document.IsModified());

  // Change in a full list still has room for its own line.
  AnswerDialog({"ZZZ", "CHANGED"});
  // Row 7 is current here, so its line "00007" is the one replaced. The count stays at the limit,
  // and the new line lands on the last row because letters sort after the digits of the other
  // keys.
  document.ChangeEntry();
  EXPECT_EQ(document.OwnedList()->LineCount(), MaxEntryLines);
  EXPECT_EQ(document.CurrentRow(), MaxEntryLines - 1);
  // Still the one box from the refused Add; a second would mean that this Change had been refused
  // too.
  EXPECT_EQ(platform.messageBoxes.size(), 1u);
}

TEST_F(DocumentTest, ChangeShowsTheCurrentEntryAndFollowsItToItsPlace) {
  DocumentWindow& document = DocumentWith({A, B, C});
  document.SetModified(true);
  FakeWindowElement& element = ElementOf(document);
  // Read before SetCurrentRow, so a redraw for the row move would be counted as well. That is why
  // the check at the end asks for more, not for an exact number.
  const int before = element.invalidations;

  AnswerDialog({"Z", "TWO"});
  document.SetCurrentRow(1);
  // B at row 1 becomes Z, which sorts after C. C moves up to row 1 and the changed entry is
  // current at row 2.
  document.ChangeEntry();
  ASSERT_EQ(platform.dialogs.size(), 1u);
  EXPECT_EQ(platform.dialogs[0].dialogId, DlgChange);
  EXPECT_EQ(platform.dialogs[0].fieldsIn, (std::vector<std::string>{"B", "TWO"}));
  EXPECT_EQ(Lines(document), (std::vector<std::string>{A, C, Line("Z", "TWO")}));
  EXPECT_EQ(document.CurrentRow(), 2);
  // Already modified, so only the explicit redraw shows the new text.
  EXPECT_GT(element.invalidations, before);
}

TEST_F(DocumentTest, ChangeOfTheDescriptionInPlaceIsRedrawn) {
  DocumentWindow& document = DocumentWith({A, B, C});
  document.SetModified(true);
  document.SetCurrentRow(1);
  FakeWindowElement& element = ElementOf(document);
  // Read after SetCurrentRow, so that just ChangeEntry lies between the two readings and exactly
  // one redraw can be asked for.
  const int before = element.invalidations;
  AnswerDialog({"B", "NEW"});
  document.ChangeEntry();
  EXPECT_EQ(Lines(document), (std::vector<std::string>{A, Line("B", "NEW"), C}));
  EXPECT_EQ(document.CurrentRow(), 1);
  EXPECT_EQ(element.invalidations, before + 1);
}

// Changing C into "B TWO" gives a line the list already has. The old line goes, no second copy
// comes in, and the entry that was there before, row 1, becomes current.
TEST_F(DocumentTest, ChangeIntoANeighbourMergesTheTwo) {
  DocumentWindow& document = DocumentWith({A, B, C});
  document.SetCurrentRow(2);
  AnswerDialog({"B", "TWO"});
  document.ChangeEntry();
  EXPECT_EQ(Lines(document), (std::vector<std::string>{A, B}));
  EXPECT_EQ(document.LastRow(), 1);
  EXPECT_EQ(document.CurrentRow(), 1);
  EXPECT_TRUE(document.IsModified());
}

TEST_F(DocumentTest, ChangeThatGivesBackTheSameLineDoesNothing) {
  DocumentWindow& document = DocumentWith({A, B});
  FakeWindowElement& element = ElementOf(document);
  const int before = element.invalidations;
  AnswerDialog({"A", "ONE"});
  document.ChangeEntry();
  EXPECT_FALSE(document.IsModified());
  EXPECT_EQ(element.invalidations, before);
}

// What counts as a change is the stored line, not the dialog's fields. The fields come back as
// they were shown, but the line built from them differs from the one read, so it is replaced and
// the document is modified. In the test above the rebuilt line equals the stored one and nothing
// happens.
TEST_F(DocumentTest, ChangeRebuildsALineOutsideTheColumnLayout) {
  // As read from a file: a tab after the key and blanks at the end.
  const std::string odd = " KEY\t    DESCRIPTION   ";
  DocumentWindow& document = DocumentWith({odd});
  AnswerDialog({"KEY", "DESCRIPTION"});  // what the dialog showed, confirmed as it was
  document.ChangeEntry();
  EXPECT_EQ(platform.dialogs[0].fieldsIn, (std::vector<std::string>{"KEY", "DESCRIPTION"}));
  EXPECT_EQ(Lines(document), std::vector<std::string>{Line("KEY", "DESCRIPTION")});
  EXPECT_TRUE(document.IsModified());
}

TEST_F(DocumentTest, DeleteKeepsTheRowIndexOrMovesUpFromTheEnd) {
  struct Case {
    const char* what;
    int row;
    std::vector<std::string> lines;
    int current;
  };
  const std::vector<Case> cases = {
      {"middle row: the next entry takes its place", 1, {A, C}, 1},
      {"last row: the row above becomes current", 2, {A, B}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DocumentWindow& document = DocumentWith({A, B, C});
    document.SetCurrentRow(c.row);
    // Delete takes no field values back, so an empty answer is enough to confirm it.
    AnswerDialog({});
    document.DeleteEntry();
    // The platform keeps the dialogs of both cases, so the latest is at the back, not at index 0.
    EXPECT_EQ(platform.dialogs.back().dialogId, DlgDelete);
    EXPECT_EQ(platform.dialogs.back().fieldsIn,
              (std::vector<std::string>{c.row == 1 ? "B" : "C", c.row == 1 ? "TWO" : "THREE"}));
    EXPECT_EQ(Lines(document), c.lines);
    EXPECT_EQ(document.CurrentRow(), c.current);
    EXPECT_EQ(document.LastRow(), 1);
    EXPECT_TRUE(document.IsModified());
  }
}

TEST_F(DocumentTest, DeleteOfTheOnlyEntryLeavesAnEmptyList) {
  DocumentWindow& document = DocumentWith({A});
  AnswerDialog({});
  document.DeleteEntry();
  EXPECT_TRUE(Lines(document).empty());
  EXPECT_EQ(document.CurrentRow(), -1);
  EXPECT_EQ(document.LastRow(), -1);
  // Change and Delete on the empty list show no dialog.
  document.ChangeEntry();
  document.DeleteEntry();
  // The one dialog is that of the first Delete, which had an entry to show.
  EXPECT_EQ(platform.dialogs.size(), 1u);
}

TEST_F(DocumentTest, DefaultActionChangesTheCurrentRow) {
  DocumentWindow& document = DocumentWith({A, B});
  document.SetCurrentRow(1);
  AnswerDialog({"B", "CHANGED"});
  // The argument does not choose the row: 0 is passed while row 1 is current, and row 1 is
  // changed.
  document.DefaultAction(0);
  EXPECT_EQ(Lines(document), (std::vector<std::string>{A, Line("B", "CHANGED")}));
}

TEST_F(DocumentTest, CommandsOnADocumentWithoutAListDoNothing) {
  DocumentWindow& document = DocumentWith({A, B});
  // No list at all is a different state from an empty list. Each command below must still report
  // itself handled, without a dialog, a file dialog or a message box.
  document.SetList(nullptr);
  for (CommandId command :
       {CmdAdd, CmdChange, CmdDelete, CmdFindKey, CmdFindDescription, CmdFindAgain,
        CmdDuplicateKeys, CmdMerge, CmdFileSave, CmdFileSaveAs, CmdHome, CmdEnd})
    EXPECT_TRUE(document.HandleCommand(command)) << command;
  EXPECT_TRUE(platform.dialogs.empty());
  EXPECT_TRUE(platform.fileDialogs.empty());
  EXPECT_TRUE(platform.messageBoxes.empty());
  EXPECT_FALSE(document.IsModified());
}

}  // namespace
}  // namespace mirexa::test
