// The selection of a document window: Shift extends it from its anchor,
// Ctrl flips one row, a plain move makes it the current row alone, Select
// all shown takes what the filter shows, and the selected entries follow
// through edits, filtering and undo; Delete of several asks once and is
// one step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/document_fixture.h"
#include "entry/entry_edit.h"
#include "resources/commands.h"

namespace mirexa::test {
namespace {

// Keys A to F stand in rows 0 to 5, so a selection can be written as a string of letters. The
// colours give the filters known results: RED shows A, C and E, GREEN shows D and F.
const std::vector<std::string> Fruit = {
    Line("A", "RED APPLE"),  Line("B", "YELLOW BANANA"), Line("C", "RED CHERRY"),
    Line("D", "GREEN DATE"), Line("E", "RED ELDER"),     Line("F", "GREEN FIG"),
};

enum class Do {
  Move,       // a plain move to `row`
  Key,        // `key` with Shift (and Ctrl when `ctrl`)
  Extend,     // Shift+click on `row`
  Toggle,     // Ctrl+click on `row`
  SelectAll,  // Edit > Select all shown
  Filter,     // the filter's text `text` ("" closes the filter)
  Delete,     // Delete, answering the dialog or the question with OK / Yes
  Undo,
  Redo,
  AddBehind,  // an entry `text` put in by another hand (not this window)
};

// Steps are written positionally as what, row, key, text, ctrl, and trailing members may be left
// out. That is why a key step carries a 0 for the unused row, and why a bare Filter step closes
// the filter.
struct Step {
  Do what;
  int row = 0;
  int key = 0;
  std::string text = {};
  bool ctrl = false;
};

// The current row is stated apart from the selection because it need not belong to it: Ctrl+click
// on the only selected row leaves no selection, yet A stays current.
struct Case {
  const char* what;
  std::vector<Step> steps;
  std::string selected;  // the keys of the selected rows, in row order
  char current;          // the key of the current row
};

// Plays scripted user actions against a document window and reads the selection back as a string
// of keys. Run turns a step into the matching window call or command and queues any answer it will
// need; Selected then asks the window row by row, so each case checks what the window itself
// reports.
class SelectionTest : public DocumentTest {
 protected:
  void Run(DocumentWindow& document, const Step& step) {
    switch (step.what) {
      case Do::Move:
        document.SetCurrentRow(step.row);
        break;
      case Do::Key:
        // The last argument is Shift, which is held in every key step; Ctrl comes from the step.
        document.OnKeyDown(step.key, step.ctrl, true);
        break;
      case Do::Extend:
        document.SelectRow(step.row, RowSelecting::Extend);
        break;
      case Do::Toggle:
        document.SelectRow(step.row, RowSelecting::Toggle);
        break;
      case Do::SelectAll:
        document.HandleCommand(CmdSelectAllShown);
        break;
      case Do::Filter:
        if (step.text.empty()) {
          document.CloseFilter();
        } else {
          // The filter is opened before its text is set, just as the other tests do it.
          document.OpenFilter();
          document.SetFilterText(step.text);
        }
        break;
      case Do::Delete:
        // Several selected entries are confirmed by a message box, a single one by the Delete
        // dialog, so the count has to be read before the command runs. An answer put in the wrong
        // queue would stay there and fail the check at the end of the case.
        if (document.View().SelectedCount() > 1)
          platform.messageBoxAnswers.push_back(IdYes);
        else
          AnswerDialog({});
        document.HandleCommand(CmdDelete);
        break;
      case Do::Undo:
        document.HandleCommand(CmdUndo);
        break;
      case Do::Redo:
        document.HandleCommand(CmdRedo);
        break;
      case Do::AddBehind: {
        // The edit goes straight to the document and past the window's commands, so the window has
        // to carry its selection through a change it did not start.
        EntryEdit edit("Add", {}, LineBatch{step.text});
        document.GetDocument().Apply(edit);
        break;
      }
    }
  }

  // The keys of the selected rows, as the window paints them.
  static std::string Selected(const DocumentWindow& document) {
    std::string keys;
    for (int row = 0; row < document.RowCount(); ++row)
      if (document.IsRowSelected(row)) keys += document.View().LineAt(row)[1];
    return keys;
  }
};

TEST_F(SelectionTest, MovesWithShiftCtrlFilterEditsAndUndo) {
  // Shift moves keep the anchor: from C, Down gives CD, one Up gives C, the next gives BC with B
  // current. Ctrl+click moves the anchor to the clicked row, so after A, C and E a Shift+click on
  // F selects just EF. Toggling C twice leaves A selected with C current; Delete then takes C, and
  // D becomes current while A stays selected. Hiding part of a selection drops that part for good:
  // after GREEN only DF is left, even once the filter closes.
  const std::vector<Case> cases = {
      {"Shift+Down twice from B",
       {{Do::Move, 1}, {Do::Key, 0, VkDown}, {Do::Key, 0, VkDown}},
       "BCD",
       'D'},
      {"Shift+Up goes back over the anchor",
       {{Do::Move, 2}, {Do::Key, 0, VkDown}, {Do::Key, 0, VkUp}, {Do::Key, 0, VkUp}},
       "BC",
       'B'},
      {"a plain move after it leaves the current row alone",
       {{Do::Move, 1}, {Do::Key, 0, VkDown}, {Do::Key, 0, VkDown}, {Do::Move, 4}},
       "E",
       'E'},
      {"Shift+End to the last row, Shift+Home to the first from the same anchor",
       {{Do::Move, 2}, {Do::Key, 0, VkEnd}},
       "CDEF",
       'F'},
      {"Shift+Home", {{Do::Move, 2}, {Do::Key, 0, VkEnd}, {Do::Key, 0, VkHome}}, "ABC", 'A'},
      {"Shift+Up on the first row", {{Do::Move, 0}, {Do::Key, 0, VkUp}}, "A", 'A'},
      {"Ctrl with Shift changes no selection (Ctrl+Page Down goes to the last row)",
       {{Do::Move, 1}, {Do::Key, 0, VkNext, {}, true}},
       "F",
       'F'},
      {"Ctrl+click adds rows and moves the anchor; Shift+click extends from there",
       {{Do::Move, 0}, {Do::Toggle, 2}, {Do::Toggle, 4}},
       "ACE",
       'E'},
      {"Shift+click after Ctrl+click",
       {{Do::Move, 0}, {Do::Toggle, 2}, {Do::Toggle, 4}, {Do::Extend, 5}},
       "EF",
       'F'},
      {"Ctrl+click on the only selected row leaves none",
       {{Do::Move, 0}, {Do::Toggle, 0}},
       "",
       'A'},
      {"Select all shown under a filter takes the shown rows",
       {{Do::Filter, 0, 0, "RED"}, {Do::SelectAll}},
       "ACE",
       'A'},
      {"... and they stay selected once it closes",
       {{Do::Filter, 0, 0, "RED"}, {Do::SelectAll}, {Do::Filter}},
       "ACE",
       'A'},
      {"a filter drops the selected entries it hides",
       {{Do::SelectAll}, {Do::Filter, 0, 0, "GREEN"}, {Do::Filter}},
       "DF",
       'D'},
      {"a filter that hides every selected entry leaves the current row alone",
       {{Do::Move, 0}, {Do::Key, 0, VkDown}, {Do::Filter, 0, 0, "GREEN"}},
       "D",
       'D'},
      {"an entry deleted beside the selection leaves it as it was",
       {{Do::Move, 0}, {Do::Toggle, 2}, {Do::Toggle, 2}, {Do::Delete}},
       "A",
       'D'},
      {"an edit by another hand keeps the selection",
       {{Do::SelectAll}, {Do::AddBehind, 0, 0, Line("BB", "NEW")}},
       "ABCDEF",
       'A'},
      {"Delete of several makes the entry after the first of them current, alone",
       {{Do::Move, 1}, {Do::Key, 0, VkDown}, {Do::Key, 0, VkDown}, {Do::Delete}},
       "E",
       'E'},
      {"its undo selects the entries again",
       {{Do::Move, 1}, {Do::Key, 0, VkDown}, {Do::Key, 0, VkDown}, {Do::Delete}, {Do::Undo}},
       "BCD",
       'D'},
      {"and its redo takes them out again",
       {{Do::Move, 1},
        {Do::Key, 0, VkDown},
        {Do::Key, 0, VkDown},
        {Do::Delete},
        {Do::Undo},
        {Do::Redo}},
       "E",
       'E'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own document, so selection and history start fresh, but the platform and
    // its answer queues are shared by all of them.
    DocumentWindow& document = DocumentWith(Fruit);
    for (const Step& step : c.steps) Run(document, step);
    EXPECT_EQ(Selected(document), c.selected);
    // The next check reads the line of the current row, which needs at least one row to be shown.
    ASSERT_GT(document.RowCount(), 0);
    EXPECT_EQ(document.View().LineAt(document.CurrentRow())[1], c.current);
    EXPECT_EQ(document.View().CurrentRow(), document.CurrentRow());
    // Both queues must be empty again. A leftover answer means that a question the step prepared
    // for was never asked, and it would otherwise be used up by the next case.
    EXPECT_TRUE(platform.messageBoxAnswers.empty());
    EXPECT_TRUE(platform.dialogAnswers.empty());
  }
}

TEST_F(SelectionTest, SelectedEntriesAreTheLinesInKeyOrder) {
  DocumentWindow& document = DocumentWith(Fruit);
  // Rows in another order than the list's: the lines still come in key order.
  document.View().SetOrder([](std::string_view a, std::string_view b) { return a > b; });
  document.SetCurrentRow(0);  // F
  document.SelectRow(2, RowSelecting::Extend);
  // Rows 0 to 2 are F, E and D, yet the batch comes back as D, E, F. Taking the rows in view order
  // would give the reverse.
  EXPECT_EQ(document.View().SelectedEntries(), (LineBatch{Fruit[3], Fruit[4], Fruit[5]}));
  EXPECT_EQ(document.View().SelectedCount(), 3);
  // The current row alone is what a plain window selects.
  document.SetCurrentRow(1);
  EXPECT_TRUE(document.View().SelectionIsCurrentRow());
  EXPECT_EQ(document.View().SelectedEntries(), LineBatch{Fruit[4]});
}

TEST_F(SelectionTest, DeleteOfSeveralAsksOnceAndIsOneStep) {
  DocumentWindow& document = DocumentWith(Fruit);
  // Rows 1 to 3, that is B, C and D, are selected.
  document.SetCurrentRow(1);
  document.SelectRow(3, RowSelecting::Extend);

  platform.messageBoxAnswers.push_back(IdNo);
  document.HandleCommand(CmdDelete);
  // This has to be an ASSERT, because the checks below index the first box.
  ASSERT_EQ(platform.messageBoxes.size(), 1u);
  EXPECT_EQ(platform.messageBoxes[0].text, "Delete 3 entries?");
  EXPECT_EQ(platform.messageBoxes[0].caption, Names().ExeName);
  EXPECT_EQ(platform.messageBoxes[0].style, MbQuestionYesNo);
  EXPECT_EQ(Lines(document), Fruit);
  EXPECT_FALSE(document.IsModified());
  EXPECT_TRUE(platform.dialogs.empty()) << "no Delete dialog for several";

  platform.messageBoxAnswers.push_back(IdYes);
  // Answering No left the selection in place, so the same three entries go now without being
  // selected again.
  document.HandleCommand(CmdDelete);
  EXPECT_EQ(Lines(document), (std::vector<std::string>{Fruit[0], Fruit[4], Fruit[5]}));
  EXPECT_TRUE(document.IsModified());
  // Three entries were deleted but a single step is recorded, so one undo brings them all back and
  // clears the modified mark.
  EXPECT_EQ(document.History().Count(), 1);
  EXPECT_EQ(document.History().UndoName(), "Delete");

  document.HandleCommand(CmdUndo);
  EXPECT_EQ(Lines(document), Fruit);
  EXPECT_FALSE(document.IsModified());
  EXPECT_TRUE(platform.dialogs.empty());
}

TEST_F(SelectionTest, OneSelectedRowKeepsTheDeleteDialog) {
  DocumentWindow& document = DocumentWith(Fruit);
  document.SetCurrentRow(2);
  // One selected row takes the other path: its answer goes to the dialog queue, and no message box
  // may appear.
  AnswerDialog({});
  document.HandleCommand(CmdDelete);
  ASSERT_EQ(platform.dialogs.size(), 1u);
  EXPECT_EQ(platform.dialogs[0].dialogId, DlgDelete);
  EXPECT_TRUE(platform.messageBoxes.empty());
  EXPECT_EQ(Lines(document).size(), Fruit.size() - 1);
}

TEST_F(SelectionTest, PaintLightsTheSelectedRowsAndFramesTheCurrentOne) {
  DocumentWindow& document = DocumentWith(Fruit);
  // Painted before anything is selected by hand, this is the case where the selection is just the
  // current row and a frame would be superfluous.
  RecordingPaintContext plain(ClientRect{79, 89}, 8, 15);
  document.Paint(plain);
  EXPECT_TRUE(plain.frames.empty()) << "the current row alone has no frame";

  document.SetCurrentRow(1);
  document.SelectRow(3, RowSelecting::Extend);
  // Ctrl+click takes C out of the selection but makes it the current row, which is the state that
  // needs a frame to stay visible.
  document.SelectRow(2, RowSelecting::Toggle);  // B and D lit; C current, not lit
  RecordingPaintContext dc(ClientRect{79, 89}, 8, 15);
  document.Paint(dc);
  ASSERT_GE(dc.drawn.size(), 4u);
  // A selected row is recognised by having the text colour as its background. Drawn entries are
  // indexed as rows from the top, and the size check above keeps rows 0 to 3 within range.
  const auto lit = [&dc](std::size_t row) {
    return dc.drawn[row].backColour == RecordingPaintContext::kText;
  };
  EXPECT_FALSE(lit(0));
  EXPECT_TRUE(lit(1));
  EXPECT_FALSE(lit(2));
  EXPECT_TRUE(lit(3));
  ASSERT_EQ(dc.frames.size(), 1u);
  // The frame lies on row 2, the current one: with rows 15 high it starts at 30.
  EXPECT_EQ(dc.frames[0].y, 2 * 15);
  EXPECT_EQ(dc.frames[0].height, 15);
}

}  // namespace
}  // namespace mirexa::test
