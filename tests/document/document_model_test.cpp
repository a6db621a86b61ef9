// The document as data: which changes its listeners hear of, and a second
// view over a window's document that follows the window's commands.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/document.h"
#include "document/document_fixture.h"
#include "document/entry_view.h"

namespace mirexa::test {
namespace {

// Checks what a Document tells its listeners, and that a second view over a window's document
// follows the window's commands. RecordingListener writes each notice as a word into one string,
// so a single comparison covers both order and number: "about " comes before an edit, "changed "
// after one that altered the list, "replaced " for a new list. A further test covers the history's
// clean point and its restart. The last one lets a reversed EntryView watch a window through Add,
// Delete and Undo. The four lines sort in the order A to D.
const std::string A = Line("A", "ONE");
const std::string B = Line("B", "TWO");
const std::string C = Line("C", "THREE");
const std::string D = Line("D", "FOUR");

// Registers itself when built and unregisters when destroyed, through a reference to the document.
// It therefore has to be declared after the document, so that it goes first.
class RecordingListener final : public DocumentListener {
 public:
  explicit RecordingListener(Document& document) : document_(document) {
    document_.AddListener(*this);
  }
  ~RecordingListener() { document_.RemoveListener(*this); }
  void EntriesAboutToChange() override { heard += "about "; }
  void EntriesChanged() override { heard += "changed "; }
  void ListReplaced() override { heard += "replaced "; }
  std::string heard;

 private:
  Document& document_;
};

TEST(DocumentNotices, ListenersHearOfEveryChangeAndOfNothingElse) {
  struct Case {
    const char* what;
    std::function<void(Document&)> act;
    std::string heard;
    int lines;
  };
  // Builds an action from two batches, copied into it because it outlives this call. The step
  // enters the history only if it was applied, and is moved there once Apply is done with it.
  const auto apply = [](LineBatch removed, LineBatch added) {
    return [removed, added](Document& document) {
      EntryEdit step("Edit", removed, added);
      if (document.Apply(step) == EditResult::Applied)
        document.History().Record(std::move(step), 0, 0);
    };
  };
  // Each case starts from A and B. Adding C gives three lines; adding A again gives "about "
  // without "changed " and stays at two. The undo case hears two pairs, one for the step and one
  // for taking it back.
  const std::vector<Case> cases = {
      {"an applied step", apply({}, LineBatch{C}), "about changed ", 3},
      {"a step that changes nothing", apply({}, LineBatch{A}), "about ", 2},
      {"a bulk change",
       [](Document& d) {
         d.Change([](EntryList& l) { return l.InsertUnique(C) == InsertResult::Inserted; });
       },
       "about changed ", 3},
      {"a bulk change that adds nothing",
       [](Document& d) {
         d.Change([](EntryList& l) { return l.InsertUnique(A) == InsertResult::Inserted; });
       },
       "about ", 2},
      {"an undo with nothing to undo", [](Document& d) { d.Undo(); }, "", 2},
      {"a redo with nothing to redo", [](Document& d) { d.Redo(); }, "", 2},
      {"an undo",
       [&apply](Document& d) {
         apply({}, LineBatch{C})(d);
         d.Undo();
       },
       "about changed about changed ", 2},
      {"a new list", [](Document& d) { d.SetList(std::make_unique<EntryList>()); }, "replaced ", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Document document;
    auto list = std::make_unique<EntryList>();
    list->InsertUnique(A);
    list->InsertUnique(B);
    document.SetList(std::move(list));
    // Added after the list is set, or each case would begin with "replaced ".
    RecordingListener listener(document);
    c.act(document);
    EXPECT_EQ(listener.heard, c.heard);
    EXPECT_EQ(document.List()->LineCount(), c.lines);
  }
}

TEST(DocumentNotices, ANewListStartsTheHistoryAnewAndClearingTheMarkCleansIt) {
  Document document;
  // No list was set before, yet a step can be applied.
  EntryEdit step("Add", {}, LineBatch{A});
  ASSERT_EQ(document.Apply(step), EditResult::Applied);
  document.History().Record(std::move(step), 0, 0);
  EXPECT_TRUE(document.SetModified(true));
  EXPECT_FALSE(document.SetModified(true)) << "no change of the mark";
  EXPECT_FALSE(document.History().IsClean());
  // Clearing the mark makes the present point the clean one but keeps the steps, so undo is still
  // possible. A new list below drops them.
  EXPECT_TRUE(document.SetModified(false));
  EXPECT_TRUE(document.History().IsClean());
  EXPECT_TRUE(document.History().CanUndo());
  document.SetList(std::make_unique<EntryList>());
  EXPECT_FALSE(document.History().CanUndo());
}

// A view of its own over a window's document, last entry first, follows
// the window's Add, Delete and Undo without the window knowing of it.
TEST_F(DocumentTest, ASecondViewFollowsTheWindowsCommands) {
  DocumentWindow& window = DocumentWith({A, B, C, D});
  int told = 0;
  EntryView second(window.GetDocument(), [&told] { ++told; });
  // The rows of this view run D, C, B, A. Source row 2, which is C, is therefore its row 1.
  second.SetOrder([](std::string_view a, std::string_view b) { return a > b; });
  second.SetCurrentRow(second.MapFromSource(2));  // C THREE
  // Forgets the notices of setting the view up, so that the count covers the three commands below.
  told = 0;
  const auto secondCurrent = [&] { return std::string(second.LineAt(second.CurrentRow())); };

  // The window now holds A, B, BB, C, D and the second view shows them in reverse. BB comes after
  // C there, so C stays at row 1.
  AnswerDialog({"BB", "NEW"});
  window.AddEntry();
  EXPECT_EQ(window.GetLine(window.CurrentRow()).View(), Line("BB", "NEW"));
  EXPECT_EQ(secondCurrent(), C);
  EXPECT_EQ(second.CurrentRow(), 1) << "D C BB B A";

  window.SetCurrentRow(3);  // C THREE in the window
  AnswerDialog({"C", "THREE"});
  window.DeleteEntry();
  EXPECT_EQ(secondCurrent(), Line("BB", "NEW")) << "its row stays current: D BB B A";

  // C returns above BB in the second view. BB stays current by its line and not by its row number,
  // while the window goes to the line that came back.
  window.Undo();
  EXPECT_EQ(window.GetLine(window.CurrentRow()).View(), C);
  EXPECT_EQ(secondCurrent(), Line("BB", "NEW"));
  EXPECT_EQ(second.RowCount(), 5);
  // Strictly descending, so a line shown twice would fail as well as one out of order.
  for (int row = 0; row + 1 < second.RowCount(); ++row)
    EXPECT_GT(second.LineAt(row), second.LineAt(row + 1));
  EXPECT_EQ(told, 3);
}

}  // namespace
}  // namespace mirexa::test
