// The undo history on its own: undo and redo, the clean state, the dropped
// redo branch and the limits.
#include "document/edit_history.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/entry_lines.h"

namespace mirexa {
namespace {

using test::Lines;

// Applies a step to the list and records it, as a document does.
void Do(EditHistory& history, EntryList& list, const char* name, LineBatch removed, LineBatch added,
        int rowBefore = 0, int rowAfter = 0) {
  EntryEdit step(name, std::move(removed), std::move(added));
  ASSERT_EQ(step.Apply(list), EditResult::Applied);
  history.Record(std::move(step), rowBefore, rowAfter);
}

TEST(EditHistory, UndoAndRedoWalkTheStepsAndNameThem) {
  EditHistory history;
  EntryList list;
  EXPECT_FALSE(history.Undo(list).has_value());
  EXPECT_EQ(history.UndoName(), "");
  Do(history, list, "Add", {}, {" A"}, 0, 0);
  Do(history, list, "Add", {}, {" B"}, 0, 1);
  Do(history, list, "Delete", {" A"}, {}, 0, 0);
  EXPECT_EQ(history.UndoName(), "Delete");
  EXPECT_FALSE(history.CanRedo());

  EXPECT_EQ(history.Undo(list), 0);
  EXPECT_EQ(Lines(list), (std::vector<std::string>{" A", " B"}));
  EXPECT_EQ(history.Undo(list), 0);
  EXPECT_EQ(Lines(list), std::vector<std::string>{" A"});
  EXPECT_EQ(history.RedoName(), "Add");
  EXPECT_EQ(history.UndoName(), "Add");
  EXPECT_EQ(history.Redo(list), 1);
  EXPECT_EQ(history.Redo(list), 0);
  EXPECT_EQ(Lines(list), std::vector<std::string>{" B"});
  EXPECT_FALSE(history.Redo(list).has_value());
}

TEST(EditHistory, TheCleanStateIsFoundAgainUntilItsBranchIsDropped) {
  EditHistory history;
  EntryList list;
  EXPECT_TRUE(history.IsClean());
  Do(history, list, "Add", {}, {" A"});
  history.SetClean();  // saved here
  Do(history, list, "Add", {}, {" B"});
  EXPECT_FALSE(history.IsClean());
  history.Undo(list);
  EXPECT_TRUE(history.IsClean());
  history.Undo(list);  // past the saved state
  EXPECT_FALSE(history.IsClean());
  history.Redo(list);
  EXPECT_TRUE(history.IsClean());

  // A new step from before the saved state drops the branch that held it.
  history.Undo(list);
  Do(history, list, "Add", {}, {" C"});
  EXPECT_FALSE(history.CanRedo());
  EXPECT_EQ(history.CleanIndex(), -1);
  history.Undo(list);
  EXPECT_FALSE(history.IsClean());
  EXPECT_EQ(Lines(list), std::vector<std::string>{});

  history.Clear();
  EXPECT_TRUE(history.IsClean());
  EXPECT_FALSE(history.CanUndo());
}

// A step of 20 lines, numbered from `first`.
LineBatch TwentyLines(int first) {
  LineBatch lines;
  for (int i = 0; i < 20; ++i) lines.Add(" S" + std::to_string(first + i));
  return lines;
}

TEST(EditHistory, TheOldestStepsGoBeyondTheLimits) {
  // A step's size once applied, as the history holds it.
  EntryList scratch;
  EntryEdit sample("Merge", {}, TwentyLines(1000));
  ASSERT_EQ(sample.Apply(scratch), EditResult::Applied);
  const std::size_t stepBytes = sample.ByteSize();
  struct Case {
    const char* what;
    int maxSteps;
    std::size_t maxBytes;
    int kept;
  };
  const std::vector<Case> cases = {
      {"by count", 5, MaxHistoryBytes, 5},
      {"by bytes", 1000, stepBytes * 5 / 2, 2},
      {"the newest step always stays", 1000, 10, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditHistory history(c.maxSteps, c.maxBytes);
    EntryList list;
    history.SetClean();
    for (int step = 0; step < 8; ++step)
      Do(history, list, "Merge", {}, TwentyLines(1000 + step * 100));
    EXPECT_EQ(history.Count(), c.kept);
    EXPECT_EQ(history.ByteSize(), stepBytes * static_cast<std::size_t>(c.kept));
    EXPECT_EQ(history.CleanIndex(), -1);  // the saved state went with the oldest
    while (history.Undo(list)) {
    }
    EXPECT_EQ(list.LineCount(), (8 - c.kept) * 20);
  }
}

TEST(EditHistory, DefaultLimitsKeepAThousandSmallSteps) {
  EditHistory history;
  EntryList list;
  for (int i = 0; i < 1200; ++i) Do(history, list, "Add", {}, {" K" + std::to_string(i + 10000)});
  EXPECT_EQ(history.Count(), MaxHistorySteps);
  EXPECT_LE(history.ByteSize(), MaxHistoryBytes);
}

TEST(EditHistory, AStepThatNoLongerFitsLeavesListAndHistoryAsTheyWere) {
  EditHistory history;
  EntryList list;
  EntryEdit nothing("Delete", LineBatch{" A"}, {});
  EXPECT_EQ(nothing.Apply(list), EditResult::Unchanged);
  history.Record(std::move(nothing), 0, 0);  // an empty step is not recorded
  EXPECT_FALSE(history.CanUndo());
  list.InsertUnique(" A");
  Do(history, list, "Delete", {" A"}, {});
  // Behind the history's back the list fills up to the limit.
  LineBatch fill;
  for (int i = 0; i < MaxEntryLines; ++i) fill.Add(" F" + std::to_string(i + 100000));
  ASSERT_EQ(list.InsertLines(fill), MaxEntryLines);
  EXPECT_FALSE(history.Undo(list).has_value());
  EXPECT_TRUE(history.CanUndo());
  EXPECT_EQ(list.LineCount(), MaxEntryLines);
}

}  // namespace
}  // namespace mirexa
