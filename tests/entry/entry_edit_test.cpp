// Edit steps and what they stand on: the packed line batch, the list's bulk
// changes, and the free slots kept where the list last changed.
#include "entry/entry_edit.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "entry/entry_list_builder.h"
#include "support/entry_lines.h"

namespace mirexa {
namespace {

using test::Lines;

std::vector<std::string> Strings(const LineBatch& batch) {
  std::vector<std::string> lines;
  for (std::string_view line : batch.Lines()) lines.emplace_back(line);
  return lines;
}

std::string Numbered(int i) {
  char text[16];
  std::snprintf(text, sizeof text, " K%05d", i);
  return text;
}

void Fill(EntryList& list, int from, int to, int step = 1) {
  LineBatch batch;
  for (int i = from; i < to; i += step) batch.Add(Numbered(i));
  ASSERT_GE(list.InsertLines(batch), 0);
}

TEST(LineBatch, ReadsBackSortedWithEachLineOnce) {
  LineBatch batch{" b", " a", " B", " a", " a "};
  batch.Add(std::string(300, 'x'));
  batch.Add(std::string(255, 'x'));  // the same line once cut to 255 bytes
  EXPECT_EQ(Strings(batch),
            (std::vector<std::string>{" B", " a", " a ", " b", std::string(255, 'x')}));
  EXPECT_TRUE(batch.Contains(" a "));
  EXPECT_FALSE(batch.Contains(" A"));
  EXPECT_EQ(batch.At(5), "");
  EXPECT_TRUE(LineBatch{}.Empty());
}

// The free slots wander to wherever the list last changed: every mix of
// insertions and removals must still read back as a sorted set, row by row.
TEST(EntryList, InsertionsAndRemovalsAnywhereMatchASortedSet) {
  EntryList list;
  std::set<std::string> model;
  std::mt19937 random(7);
  for (int round = 0; round < 4000; ++round) {
    const std::string line = Numbered(static_cast<int>(random() % 400));
    if (random() % 3 == 0 && !model.empty()) {
      const int row = static_cast<int>(random() % model.size());
      list.RemoveAt(row);
      model.erase(std::next(model.begin(), row));
    } else {
      EXPECT_EQ(list.InsertUnique(line) == InsertResult::Inserted, model.insert(line).second);
    }
    ASSERT_EQ(list.LineCount(), static_cast<int>(model.size()));
    if (round % 97 == 0) {
      ASSERT_EQ(Lines(list), std::vector<std::string>(model.begin(), model.end()));
      int row = 0;
      for (const std::string& l : model) {
        ASSERT_EQ(list.LineAt(row), l);
        ASSERT_EQ(list.LocateLine(l).index, row++);
      }
    }
  }
}

TEST(EntryList, BulkChangesTakeOutAndPutInOnlyWhatTheySay) {
  // Small batches go line by line, large ones walk the list: both ways.
  for (int size : {3, 2000}) {
    SCOPED_TRACE(size);
    EntryList list;
    Fill(list, 0, 3000, 2);  // the even numbers
    const std::vector<std::string> before = Lines(list);

    LineBatch mixed;  // half of it there, half not
    for (int i = 0; i < size; ++i) mixed.Add(Numbered(i));
    EXPECT_EQ(list.CountPresent(mixed), (size + 1) / 2);
    EXPECT_EQ(list.InsertLines(mixed), size / 2);
    EXPECT_EQ(list.LineCount(), 1500 + size / 2);
    EXPECT_EQ(list.RemoveLines(mixed), size);
    EXPECT_EQ(list.LineCount(), 1500 - (size + 1) / 2);
    for (int i = 0; i < size; ++i) EXPECT_FALSE(list.LocateLine(Numbered(i)).found) << i;

    LineBatch evens;
    for (int i = 0; i < size; i += 2) evens.Add(Numbered(i));
    EXPECT_EQ(list.InsertLines(evens), (size + 1) / 2);
    EXPECT_EQ(Lines(list), before);
  }
}

TEST(EntryList, ABatchAllNewToTheListOutlivesItAndItsLaterEdits) {
  // Lines all new to the list go in as one block, copied from the batch:
  // out of order with repeats (the batch sorts itself), or ascending as
  // AddAscending takes them; removing most of them packs the list again.
  for (bool ascending : {false, true}) {
    SCOPED_TRACE(ascending);
    EntryList list;
    Fill(list, 1, 4000, 2);  // the odd numbers, in a block of their own
    {
      LineBatch evens;
      std::vector<std::string> lines;
      for (int i = 0; i < 4000; i += 2) lines.push_back(Numbered(i));
      if (ascending) {
        evens.AddAscending(std::vector<std::string_view>(lines.begin(), lines.end()));
      } else {
        for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
          evens.Add(*line);
          evens.Add(*line);
        }
      }
      EXPECT_EQ(list.InsertLines(evens), 2000);
    }
    for (int i = 0; i < 4000; ++i) ASSERT_EQ(list.LineAt(i), Numbered(i));
    LineBatch most;
    for (int i = 0; i < 3900; ++i) most.Add(Numbered(i));
    EXPECT_EQ(list.RemoveLines(most), 3900);
    list.InsertUnique(Numbered(5000));
    ASSERT_EQ(list.LineCount(), 101);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(list.LineAt(i), Numbered(3900 + i));
    EXPECT_EQ(list.LineAt(100), Numbered(5000));
  }
}

TEST(EntryList, BulkInsertionNeverPassesTheLimit) {
  EntryList list;
  Fill(list, 0, MaxEntryLines - 10);
  for (int size : {11, 500}) {
    LineBatch tooMany;
    for (int i = 0; i < size; ++i) tooMany.Add(Numbered(MaxEntryLines + i));
    EXPECT_EQ(list.InsertLines(tooMany), -1) << size;
    EXPECT_EQ(list.LineCount(), MaxEntryLines - 10);
  }
  LineBatch fits;
  for (int i = 0; i < 10; ++i) fits.Add(Numbered(MaxEntryLines + i));
  EXPECT_EQ(list.InsertLines(fits), 10);
  EXPECT_EQ(list.LineCount(), MaxEntryLines);
  EXPECT_EQ(list.Capacity(), MaxEntryLines);
}

TEST(EntryList, BulkInsertionGrowsTheCapacityAsSingleInsertionsWould) {
  EntryList list;
  Fill(list, 0, 130);
  EXPECT_EQ(list.Capacity(), 150);
  Fill(list, 130, 1001);
  EXPECT_EQ(list.Capacity(), 1050);
}

// A step applied and applied again gives back the list byte for byte.
TEST(EntryEdit, ApplyTurnsTheStepIntoItsInverse) {
  struct Case {
    const char* what;
    std::vector<std::string> list;
    LineBatch removed;
    LineBatch added;
    std::vector<std::string> after;
  };
  const std::vector<Case> cases = {
      {"add", {" A", " C"}, {}, {" B"}, {" A", " B", " C"}},
      {"delete", {" A", " B", " C"}, {" B"}, {}, {" A", " C"}},
      {"change that moves", {" A", " B", " C"}, {" A"}, {" D"}, {" B", " C", " D"}},
      {"change into a neighbour", {" A", " B"}, {" A"}, {" B"}, {" B"}},
      {"delete the only line", {" A"}, {" A"}, {}, {}},
      {"batch into an empty list", {}, {}, {" B", " A", " C"}, {" A", " B", " C"}},
      {"lines that are not there are left alone", {" A"}, {" X"}, {" A", " B"}, {" A", " B"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EntryList list;
    for (const std::string& line : c.list) list.InsertUnique(line);
    EntryEdit step("Step", c.removed, c.added);
    ASSERT_EQ(step.Apply(list), EditResult::Applied);
    EXPECT_EQ(Lines(list), c.after);
    EXPECT_EQ(step.Name(), "Step");
    ASSERT_EQ(step.Apply(list), EditResult::Applied);
    EXPECT_EQ(Lines(list), c.list);
    ASSERT_EQ(step.Apply(list), EditResult::Applied);
    EXPECT_EQ(Lines(list), c.after);
  }
}

// Random steps, small (applied line by line at remembered places) and
// large (applied by walking the list), also on a list that changed in
// between so that the remembered places are stale: each gives the sorted
// set it should, and its inverse gives the list back.
TEST(EntryEdit, RandomStepsAndTheirInversesMatchASortedSet) {
  std::mt19937 random(11);
  for (int size : {4, 200}) {
    SCOPED_TRACE(size);
    EntryList list;
    std::set<std::string> model;
    for (int i = 0; i < 3000; i += 3) {
      list.InsertUnique(Numbered(i));
      model.insert(Numbered(i));
    }
    for (int round = 0; round < 60; ++round) {
      LineBatch removed;
      LineBatch added;
      for (int k = 0; k < size; ++k) {
        removed.Add(Numbered(static_cast<int>(random() % 3000)));
        added.Add(Numbered(static_cast<int>(random() % 3000)));
      }
      std::set<std::string> expected = model;
      for (std::string_view l : removed.Lines())
        if (!added.Contains(l)) expected.erase(std::string(l));
      for (std::string_view l : added.Lines())
        if (!removed.Contains(l)) expected.insert(std::string(l));
      const std::vector<std::string> before = Lines(list);

      EntryEdit step("Step", std::move(removed), std::move(added));
      ASSERT_NE(step.Apply(list), EditResult::Full);
      ASSERT_EQ(Lines(list), std::vector<std::string>(expected.begin(), expected.end()));
      ASSERT_NE(step.Apply(list), EditResult::Full);  // undo
      ASSERT_EQ(Lines(list), before);
      ASSERT_NE(step.Apply(list), EditResult::Full);  // redo
      ASSERT_EQ(Lines(list), std::vector<std::string>(expected.begin(), expected.end()));
      model = expected;
      if (round % 3 == 0) {
        // A change behind the step's back: its places no longer hold.
        list.InsertUnique(" A FIRST");
        model.insert(" A FIRST");
        ASSERT_NE(step.Apply(list), EditResult::Full);
        ASSERT_NE(step.Apply(list), EditResult::Full);
        ASSERT_EQ(Lines(list), std::vector<std::string>(model.begin(), model.end()));
        list.RemoveAt(0);
        model.erase(" A FIRST");
      }
    }
  }
}

TEST(EntryEdit, AStepThatChangesNothingIsReportedAndEmptied) {
  EntryList list;
  list.InsertUnique(" A");
  EntryEdit same("Change", LineBatch{" A"}, LineBatch{" A"});
  EXPECT_TRUE(same.Empty());
  EntryEdit nothing("Add", LineBatch{" Z"}, LineBatch{" A"});
  EXPECT_EQ(nothing.Apply(list), EditResult::Unchanged);
  EXPECT_TRUE(nothing.Empty());
  EXPECT_EQ(Lines(list), std::vector<std::string>{" A"});
}

TEST(EntryEdit, AStepThatWouldPassTheLimitChangesNothing) {
  EntryList list;
  Fill(list, 0, MaxEntryLines);
  EntryEdit change("Change", LineBatch{Numbered(0)}, LineBatch{" NEW"});
  EXPECT_EQ(change.Apply(list), EditResult::Applied);  // one out, one in: fits
  EntryEdit add("Add", {}, LineBatch{" MORE"});
  EXPECT_EQ(add.Apply(list), EditResult::Full);
  EXPECT_EQ(add.Added().Count(), 1);
  EXPECT_EQ(list.LineCount(), MaxEntryLines);
  EXPECT_FALSE(list.LocateLine(" MORE").found);
}

// A merge's added lines are what the file brought, as the list got them.
TEST(EntryEdit, ReadingAFileReportsTheLinesItAdded) {
  EntryList list;
  list.InsertUnique(" B");
  EntryListBuilder builder(list);
  for (const char* line : {" C", " A", " B", " A"}) builder.Add(line);
  LineBatch added;
  builder.Finish(&added);
  EXPECT_EQ(Strings(added), (std::vector<std::string>{" A", " C"}));
  EntryEdit undo("Merge", std::move(added), {});
  ASSERT_EQ(undo.Apply(list), EditResult::Applied);
  EXPECT_EQ(Lines(list), std::vector<std::string>{" B"});
}

}  // namespace
}  // namespace mirexa
