// Undo and redo of the document's edits: the list's bytes, the current row
// and the modified mark after every action, the saved state, the limits,
// and the Undo and Redo items.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/command_availability.h"
#include "document/document_fixture.h"
#include "entry/entry_file.h"
#include "exchange/glossary_import.h"
#include "resources/commands.h"

namespace mirexa::test {
namespace {

// The keys sort as the names do, so an expected list written in alphabetical order is also the
// list's row order.
const std::string A = Line("A", "ONE");
const std::string B = Line("B", "TWO");
const std::string C = Line("C", "THREE");
const std::string D = Line("D", "FOUR");

enum class Act { Add, Change, Delete, Merge, Undo, Redo, Save };

// One user action for Run. An undo, redo or save needs only its act; row is read for Change and
// Delete alone, and the others work from whatever row is current.
struct Action {
  Act act;
  // Add and Change: the fields; Merge: the lines of the merged file.
  std::vector<std::string> texts = {};
  // Change and Delete: the row made current first.
  int row = 0;
};

// The complete state after one action, so a failure shows up at the step that caused it. A current
// of -1 stands for a list whose last entry has been deleted.
struct Expect {
  std::vector<std::string> lines;
  int current;
  bool modified;
};

// A starting file and row followed by actions, each paired with the state it must leave behind.
struct Sequence {
  const char* what;
  std::vector<std::string> file;  // the glossary opened first
  int startRow;
  std::vector<std::pair<Action, Expect>> steps;
};

// Opens a glossary from a real file and plays edits on it through the same commands the menu
// sends, with dialog answers queued just before each command. Starting from a file matters: it
// gives the document a name for Save and the caption, and a saved state against which the modified
// mark is judged.
class UndoTest : public DocumentTest {
 protected:
  // A document opened from a file holding these lines.
  DocumentWindow& Opened(const std::vector<std::string>& lines) {
    // EXPECT is used because ASSERT can return only from a void function, and this one returns a
    // reference. The same file name is written anew on each call.
    EXPECT_TRUE(WriteFileBytes(dir.File("g.mrx"), FileOf(lines)));
    DocumentWindow& document = NewDocument();
    document.OpenNamedFile(dir.File("g.mrx"));
    return document;
  }

  void Run(DocumentWindow& document, const Action& a) {
    switch (a.act) {
      case Act::Add:
        AnswerDialog(a.texts);
        document.HandleCommand(CmdAdd);
        break;
      case Act::Change:
        // Setting the row comes first because the command works on the current entry.
        document.SetCurrentRow(a.row);
        AnswerDialog(a.texts);
        document.HandleCommand(CmdChange);
        break;
      case Act::Delete:
        document.SetCurrentRow(a.row);
        AnswerDialog({});
        document.HandleCommand(CmdDelete);
        break;
      case Act::Merge:
        // On failure ASSERT leaves Run only; the test that called it goes on.
        ASSERT_TRUE(WriteFileBytes(dir.File("m.mrx"), FileOf(a.texts)));
        AnswerFile(dir.File("m.mrx"));
        document.HandleCommand(CmdMerge);
        break;
      case Act::Undo:
        document.HandleCommand(CmdUndo);
        break;
      case Act::Redo:
        document.HandleCommand(CmdRedo);
        break;
      case Act::Save:
        // No file name is queued, since the document already has one from being opened.
        document.HandleCommand(CmdFileSave);
        break;
    }
  }
};

TEST_F(UndoTest, StepSequencesGiveBackTheListByteForByte) {
  const Action undo{Act::Undo};
  const Action redo{Act::Redo};
  // Undo also restores the current row: changing A into D moves it from row 0 to row 2, and undo
  // returns to row 0. Changing A into the existing B leaves a single line, and undo must bring
  // back two. The merge adds only B and D, as A is already there, and C shifts from row 1 to row
  // 2. In the last sequence the saved state A, B was undone and then dropped by adding C, so no
  // later undo or redo can clear the modified mark.
  const std::vector<Sequence> sequences = {
      {"add",
       {A, C},
       0,
       {{{Act::Add, {"D", "FOUR"}}, {{A, C, D}, 2, true}},
        {undo, {{A, C}, 0, false}},
        {redo, {{A, C, D}, 2, true}}}},
      {"change that moves the entry",
       {A, B, C},
       0,
       {{{Act::Change, {"D", "FOUR"}, 0}, {{B, C, D}, 2, true}},
        {undo, {{A, B, C}, 0, false}},
        {redo, {{B, C, D}, 2, true}}}},
      {"change into the neighbour",
       {A, B},
       0,
       {{{Act::Change, {"B", "TWO"}, 0}, {{B}, 0, true}},
        {undo, {{A, B}, 0, false}},
        {redo, {{B}, 0, true}}}},
      {"delete of the last row",
       {A, B, C},
       0,
       {{{Act::Delete, {}, 2}, {{A, B}, 1, true}},
        {undo, {{A, B, C}, 2, false}},
        {redo, {{A, B}, 1, true}}}},
      {"delete of the only entry",
       {A},
       0,
       {{{Act::Delete, {}, 0}, {{}, -1, true}}, {undo, {{A}, 0, false}}, {redo, {{}, -1, true}}}},
      {"merge",
       {A, C},
       1,
       {{{Act::Merge, {D, B, A}}, {{A, B, C, D}, 2, true}},
        {undo, {{A, C}, 1, false}},
        {redo, {{A, B, C, D}, 2, true}}}},
      {"undo past the saved state and back",
       {A},
       0,
       {{{Act::Add, {"B", "TWO"}}, {{A, B}, 1, true}},
        {{Act::Save}, {{A, B}, 1, false}},
        {{Act::Add, {"C", "THREE"}}, {{A, B, C}, 2, true}},
        {undo, {{A, B}, 1, false}},
        {undo, {{A}, 0, true}},
        {undo, {{A}, 0, true}},  // nothing left to undo
        {redo, {{A, B}, 1, false}},
        {redo, {{A, B, C}, 2, true}},
        {redo, {{A, B, C}, 2, true}}}},  // nothing left to redo
      {"a new step drops the steps that could have been redone",
       {A},
       0,
       {{{Act::Add, {"B", "TWO"}}, {{A, B}, 1, true}},
        {undo, {{A}, 0, false}},
        {{Act::Add, {"C", "THREE"}}, {{A, C}, 1, true}},
        {redo, {{A, C}, 1, true}},
        {undo, {{A}, 0, false}}}},
      {"the saved state goes with the dropped steps",
       {A},
       0,
       {{{Act::Add, {"B", "TWO"}}, {{A, B}, 1, true}},
        {{Act::Save}, {{A, B}, 1, false}},
        {undo, {{A}, 0, true}},
        {{Act::Add, {"C", "THREE"}}, {{A, C}, 1, true}},
        {undo, {{A}, 0, true}},
        {redo, {{A, C}, 1, true}}}},
  };
  for (const Sequence& s : sequences) {
    SCOPED_TRACE(s.what);
    DocumentWindow& document = Opened(s.file);
    // The start row is what undo has to return to; the merge sequence starts on C to show it
    // moving.
    document.SetCurrentRow(s.startRow);
    int n = 0;
    for (const auto& [action, expect] : s.steps) {
      // Steps are numbered from 1 in the failure trace.
      SCOPED_TRACE(++n);
      Run(document, action);
      // Comparing the bytes the list would be saved as checks the order and the form of the lines
      // as well as their content.
      EXPECT_EQ(EntryFileBytes(*document.OwnedList()), FileOf(expect.lines));
      EXPECT_EQ(document.CurrentRow(), expect.current);
      EXPECT_EQ(document.IsModified(), expect.modified);
      // The caption puts the file name in angle brackets while the document is modified, so it
      // must change together with the mark.
      EXPECT_EQ(ElementOf(document).Caption(),
                expect.modified ? "<" + document.FileName() + ">" : document.FileName());
    }
    // Answers left over would mean that a command did not open the dialog prepared for it.
    EXPECT_TRUE(platform.dialogAnswers.empty());
    EXPECT_TRUE(platform.fileDialogAnswers.empty());
  }
}

TEST_F(UndoTest, EditsThatChangeNothingAreNotRecorded) {
  DocumentWindow& document = Opened({A, B});
  AnswerDialog({"A", "ONE"});  // an identical line: marked, as always, but nothing to undo
  document.AddEntry();
  document.SetCurrentRow(1);
  AnswerDialog({"B", "TWO"});  // a change to the same line
  document.ChangeEntry();
  ASSERT_TRUE(WriteFileBytes(dir.File("m.mrx"), FileOf({B})));
  AnswerFile(dir.File("m.mrx"));  // a merge that adds nothing
  document.MergeFile();
  // None of the three edits alters a line, so there is no step to undo, yet the modified mark is
  // set. The mark therefore cannot be derived from the history alone.
  EXPECT_FALSE(document.History().CanUndo());
  EXPECT_TRUE(document.IsModified());
}

TEST_F(UndoTest, TheCloseQuestionAsksOnlyWhenTheShownStateDiffersFromTheFile) {
  DocumentWindow& document = Opened({A, B});
  AnswerDialog({});
  document.DeleteEntry();
  document.Undo();
  // The delete was undone, so the list equals the file again and closing needs no answer.
  EXPECT_TRUE(document.QueryClose());  // no question: nothing to save
  EXPECT_TRUE(platform.messageBoxes.empty());
  document.Redo();
  platform.messageBoxAnswers.push_back(IdCancel);
  // Redo makes the list differ from the file once more. Now the question is asked, and Cancel has
  // to keep the document open.
  EXPECT_FALSE(document.QueryClose());
  EXPECT_EQ(platform.messageBoxes.size(), 1u);
}

TEST_F(UndoTest, AFailedSaveChangesNothingInTheHistory) {
  DocumentWindow& document = Opened({A});
  AnswerDialog({"B", "TWO"});
  document.AddEntry();
  // The directory missing is never created, so the file cannot be written there.
  AnswerFile(dir.File("missing/g.mrx"));
  platform.messageBoxAnswers.push_back(IdOk);  // "Unable to create file"
  document.SaveFileAs();
  ASSERT_EQ(platform.messageBoxes.size(), 1u);
  EXPECT_TRUE(document.IsModified());
  // The list still differs from what the document last read; back at it,
  // the mark goes.
  document.Undo();
  // A failed save must not move the saved state to the list with B in it. Were it moved, this undo
  // would leave the document marked as modified.
  EXPECT_FALSE(document.IsModified());
}

TEST_F(UndoTest, UndoAndRedoStayWithinTheCapacity) {
  std::vector<std::string> lines;
  for (int i = 0; i < MaxEntryLines; ++i) {
    char key[8];
    // Zero padding makes key order the same as number order, so line i is row i. The letter, five
    // digits and the terminator take 7 of the 8 bytes.
    std::snprintf(key, sizeof key, "K%05d", i);
    lines.push_back(Line(key, "D"));
  }
  DocumentWindow& document = Opened(lines);
  ASSERT_EQ(document.OwnedList()->LineCount(), MaxEntryLines);
  // The list is full, so one entry has to go before NEW can be added; after both steps it is full
  // again.
  Run(document, {Act::Delete, {}, 5});
  Run(document, {Act::Add, {"NEW", "ONE"}});
  ASSERT_EQ(document.OwnedList()->LineCount(), MaxEntryLines);

  platform.messageBoxAnswers.push_back(IdOk);  // "Glossary full..."
  Run(document, {Act::Add, {"MORE", "TWO"}});
  ASSERT_EQ(platform.messageBoxes.size(), 1u);
  EXPECT_EQ(document.History().UndoName(), "Add");
  // The refused entry would also have been named Add, so it is the count of 2 that shows it was
  // not recorded.
  EXPECT_EQ(document.History().Count(), 2);

  // The order matters at the limit: the first undo takes NEW out, which makes room for the second
  // to put the deleted line back. The other way round the list would need one line more than it
  // can hold.
  document.Undo();
  document.Undo();
  EXPECT_EQ(EntryFileBytes(*document.OwnedList()), FileOf(lines));
  // Undoing the delete makes the restored entry current again, in row 5.
  EXPECT_EQ(document.CurrentRow(), 5);
  EXPECT_FALSE(document.IsModified());
  document.Redo();
  document.Redo();
  EXPECT_EQ(document.OwnedList()->LineCount(), MaxEntryLines);
  EXPECT_TRUE(document.OwnedList()->LocateLine(Line("NEW", "ONE")).found);
}

TEST_F(UndoTest, ANewListStartsANewHistory) {
  DocumentWindow& document = Opened({A});
  Run(document, {Act::Add, {"B", "TWO"}});
  // Without a recorded step the checks that the history is gone would pass for nothing.
  ASSERT_TRUE(document.History().CanUndo());
  document.OpenNamedFile(dir.File("g.mrx"));
  EXPECT_FALSE(document.History().CanUndo());
  // A fresh step is needed here, because reopening the file has just emptied the history and
  // clearing the document is to be tested on its own.
  Run(document, {Act::Add, {"B", "TWO"}});
  document.ClearDocument();  // File New in this window
  EXPECT_FALSE(document.History().CanUndo());
  EXPECT_TRUE(NewDocument().History().IsClean());
}

// An import is one step: undone, the replaced entries come back and the
// imported ones go.
TEST_F(UndoTest, AnImportIsOneStep) {
  DocumentWindow& document = Opened({A, B, C});
  document.SetCurrentRow(2);
  // B repeats an existing key, while D and Z are new, so the import has to both replace and add
  // within its single step.
  ASSERT_TRUE(WriteFileBytes(dir.File("in.csv"), "B,NEW\r\nD,FOUR\r\nZ,LAST\r\n"));
  AnswerFile(dir.File("in.csv"));
  // Choosing Replace makes the imported B take the place of the old one instead of standing beside
  // it.
  platform.importPreviewAnswers.push_back({IdOk, RepeatedKeyChoice::Replace, {}});
  document.HandleCommand(CmdImport);
  const std::vector<std::string> imported = {A, Line("B", "NEW"), C, D, Line("Z", "LAST")};
  ASSERT_EQ(Lines(document), imported);
  EXPECT_EQ(document.History().UndoName(), "Import");

  document.HandleCommand(CmdUndo);
  EXPECT_EQ(EntryFileBytes(*document.OwnedList()), FileOf({A, B, C}));
  // C is in row 2 before and after: B is replaced in its place, and D and Z sort behind C.
  EXPECT_EQ(document.CurrentRow(), 2);
  EXPECT_FALSE(document.IsModified());
  document.HandleCommand(CmdRedo);
  EXPECT_EQ(Lines(document), imported);
  EXPECT_EQ(document.CurrentRow(), 2);
  EXPECT_TRUE(document.IsModified());
}

// Undo works on the whole glossary while the filter narrows the rows; an
// entry it makes current that the filter hides clears the filter.
TEST_F(UndoTest, UndoWhileFilteredKeepsOrClearsTheFilter) {
  DocumentWindow& document = Opened({A, B, C});
  document.OpenFilter();
  // The filter ignores case, so two shows only B, whose description is TWO.
  document.SetFilterText("two");
  ASSERT_EQ(document.RowCount(), 1);
  // Row 0 counts the shown rows, so this deletes B, which is row 1 of the whole glossary.
  Run(document, {Act::Delete, {}, 0});
  EXPECT_EQ(document.RowCount(), 0);

  document.Undo();  // the restored entry matches: the filter stays
  EXPECT_TRUE(document.FilterOpen());
  EXPECT_EQ(document.RowCount(), 1);
  // The shown row has to be mapped back to the glossary to tell that it is B, since the filtered
  // row number would be 0 for whichever entry is shown alone.
  EXPECT_EQ(document.MapToSource(document.CurrentRow()), 1);
  EXPECT_EQ(Lines(document), (std::vector<std::string>{A, B, C}));

  Run(document, {Act::Add, {"D", "FOUR"}});  // hidden by the filter: it goes
  EXPECT_FALSE(document.FilterOpen());
  document.OpenFilter();
  document.SetFilterText("two");
  // Undoing the add removes D and returns to B, the row that was current before it, so the filter
  // may stay open.
  document.Undo();  // back to B, which matches
  EXPECT_TRUE(document.FilterOpen());
  EXPECT_EQ(document.MapToSource(document.CurrentRow()), 1);
  document.Redo();  // D again, which does not
  EXPECT_FALSE(document.FilterOpen());
  // With the filter closed the row counts in the whole glossary again: D is the last of four.
  EXPECT_EQ(document.CurrentRow(), 3);
  EXPECT_EQ(document.LastRow(), 3);
}

TEST_F(UndoTest, TheItemsNameTheirStepsAndGreyWithoutOne) {
  DocumentWindow& document = Opened({A});
  const auto items = [&] {
    // The platform holds the texts and states from the latest update, so they are refreshed before
    // each reading.
    document.UpdateEntryCommands();
    return std::vector<std::string>{
        platform.commandTexts[CmdUndo], platform.commandEnabled[CmdUndo] ? "on" : "off",
        platform.commandTexts[CmdRedo], platform.commandEnabled[CmdRedo] ? "on" : "off"};
  };
  using Items = std::vector<std::string>;
  // With no step to take, an item shows its bare name without a shortcut and is grey.
  EXPECT_EQ(items(), (Items{"&Undo", "off", "&Redo", "off"}));
  Run(document, {Act::Delete, {}, 0});
  // The list is empty, but the delete can be undone.
  EXPECT_EQ(items(), (Items{"&Undo Delete\tCtrl+Z", "on", "&Redo", "off"}));
  Run(document, {Act::Undo});
  EXPECT_EQ(items(), (Items{"&Undo", "off", "&Redo Delete\tCtrl+Y", "on"}));
  Run(document, {Act::Add, {"B", "TWO"}});
  // Adding B after the undo discards the delete that could have been redone, so Redo falls back to
  // its bare, grey form.
  EXPECT_EQ(items(), (Items{"&Undo Add\tCtrl+Z", "on", "&Redo", "off"}));

  // Undo was on and named a step until now, so the checks below show that this call resets the
  // items.
  SetFrameStepCommands(platform, 0);  // the frame's step without documents
  EXPECT_EQ(platform.commandTexts[CmdUndo], "&Undo");
  EXPECT_FALSE(platform.commandEnabled[CmdUndo]);
  EXPECT_FALSE(platform.commandEnabled[CmdRedo]);
}

}  // namespace
}  // namespace mirexa::test
