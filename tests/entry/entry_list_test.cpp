// The sorted entry list: search, insertion, removal, capacity and the limit,
// and the bulk path that reading a file uses.
#include "entry/entry_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "entry/entry_list_builder.h"
#include "support/entry_lines.h"

namespace mirexa {
namespace {

using test::Lines;

std::string Numbered(int i) {
  char text[16];
  std::snprintf(text, sizeof text, " K%05d", i);
  return text;
}

TEST(EntryList, KeepsLinesSortedAndUnique) {
  EntryList list;
  for (const char* line : {" b", " a", " B", " a ", " ab", " a"}) list.InsertUnique(line);
  EXPECT_EQ(Lines(list), (std::vector<std::string>{" B", " a", " a ", " ab", " b"}));
  EXPECT_EQ(list.InsertUnique(" ab"), InsertResult::AlreadyThere);
  EXPECT_EQ(list.LineCount(), 5);
  EXPECT_EQ(list.LineAt(1), " a");
}

TEST(EntryList, LocateLineFindsOrGivesInsertionPoint) {
  EntryList list;
  EXPECT_FALSE(list.LocateLine(" x").found);
  EXPECT_EQ(list.LocateLine(" x").index, 0);
  for (const char* line : {" B", " D", " F"}) list.InsertUnique(line);
  struct Case {
    const char* key;
    bool found;
    int index;
  } cases[] = {{" A", false, 0}, {" B", true, 0},  {" C", false, 1},  {" D", true, 1},
               {" F", true, 2},  {" G", false, 3}, {" F ", false, 3}, {"", false, 0}};
  for (const Case& c : cases) {
    const LocateResult r = list.LocateLine(c.key);
    EXPECT_EQ(r.found, c.found) << c.key;
    EXPECT_EQ(r.index, c.index) << c.key;
  }
}

TEST(EntryList, RemoveAtTakesOutOneLine) {
  EntryList list;
  for (const char* line : {" a", " b", " c"}) list.InsertUnique(line);
  list.RemoveAt(1);
  EXPECT_EQ(Lines(list), (std::vector<std::string>{" a", " c"}));
  list.RemoveAt(5);  // out of range: nothing happens
  list.RemoveAt(-1);
  EXPECT_EQ(list.LineCount(), 2);
  EXPECT_EQ(list.InsertUnique(" b"), InsertResult::Inserted);
}

TEST(EntryList, KeepsLinesOf255BytesAndCutsLonger) {
  EntryList list;
  std::string all;
  for (int b = 0; b < 255; ++b) all += static_cast<char>(b + 1);
  EXPECT_EQ(list.InsertUnique(all), InsertResult::Inserted);
  EXPECT_EQ(list.LineAt(0), all);
  EXPECT_EQ(list.InsertUnique(all + "more"), InsertResult::AlreadyThere);
}

TEST(EntryList, CapacityGrowsBy50UpToTheLimit) {
  EntryList list;
  EXPECT_EQ(list.Capacity(), 100);
  for (int i = 0; i < 100; ++i) list.InsertUnique(Numbered(i));
  EXPECT_EQ(list.Capacity(), 100);
  list.InsertUnique(Numbered(100));
  EXPECT_EQ(list.Capacity(), 150);
  for (int i = 101; i < MaxEntryLines; ++i)
    ASSERT_EQ(list.InsertUnique(Numbered(i)), InsertResult::Inserted);
  EXPECT_EQ(list.Capacity(), MaxEntryLines);
  EXPECT_EQ(list.LineCount(), MaxEntryLines);

  EXPECT_EQ(list.InsertUnique(" new"), InsertResult::Full);
  EXPECT_EQ(list.InsertUnique(Numbered(7)), InsertResult::AlreadyThere)
      << "a full list still knows its lines";
  EXPECT_EQ(list.LineCount(), MaxEntryLines);
  list.RemoveAt(0);
  EXPECT_EQ(list.InsertUnique(" new"), InsertResult::Inserted);
}

// The bulk path must give exactly the list that InsertUnique one line at a
// time gives: the same lines, the same capacity, the same ones at the limit.
TEST(EntryListBuilder, MatchesOneByOneInsertion) {
  struct Case {
    const char* label;
    int existing;  // lines in the list before
    int distinct;  // distinct new lines
    int repeats;   // copies of each
    bool shuffled;
  } cases[] = {
      {"sorted into empty", 0, 500, 1, false},
      {"shuffled with repeats", 0, 1000, 3, true},
      {"merge into existing, overlapping", 300, 400, 2, true},
      {"more than fit, shuffled", 0, MaxEntryLines + 500, 2, true},
      {"more than fit, sorted", 0, MaxEntryLines + 10, 1, false},
      {"existing list nearly full", MaxEntryLines - 5, 40, 1, true},
      {"nothing new", 0, 0, 1, false},
  };
  std::mt19937 random(7);
  for (const Case& c : cases) {
    std::vector<std::string> incoming;
    for (int r = 0; r < c.repeats; ++r) {
      for (int i = 0; i < c.distinct; ++i) incoming.push_back(Numbered(i * 2 + (i % 3 == 0)));
    }
    if (c.shuffled) std::shuffle(incoming.begin(), incoming.end(), random);

    EntryList expected;
    EntryList actual;
    for (int i = 0; i < c.existing; ++i) {
      expected.InsertUnique(Numbered(i * 3));
      actual.InsertUnique(Numbered(i * 3));
    }
    std::vector<InsertResult> expectedResults;
    for (const std::string& line : incoming) expectedResults.push_back(expected.InsertUnique(line));

    std::vector<InsertResult> actualResults;
    {
      EntryListBuilder builder(actual);
      for (const std::string& line : incoming) actualResults.push_back(builder.Add(line));
      builder.Finish();
    }
    EXPECT_EQ(actualResults, expectedResults) << c.label;
    EXPECT_EQ(Lines(actual), Lines(expected)) << c.label;
    EXPECT_EQ(actual.Capacity(), expected.Capacity()) << c.label;
  }
}

// Lines read in bulk and lines added one by one share the list's blocks:
// removing either kind, merging more, and dropping a builder that never
// finished must keep every other line intact.
TEST(EntryListBuilder, BulkAndSingleLinesLiveTogether) {
  std::set<std::string> model;
  EntryList list;
  auto bulk = [&](int first, int count) {
    EntryListBuilder builder(list);
    for (int i = first; i < first + count; ++i) {
      // Lengths up to 246 fill the shared blocks unevenly.
      const std::string line = Numbered(i) + std::string(static_cast<std::size_t>(i % 240), 'x');
      if (builder.Add(line) == InsertResult::Inserted) model.insert(line);
    }
    builder.Finish();
  };
  bulk(0, 3000);
  for (int i = 5000; i < 5100; ++i) {
    ASSERT_EQ(list.InsertUnique(Numbered(i)), InsertResult::Inserted);
    model.insert(Numbered(i));
  }
  for (int k = 0; k < 400; ++k) {
    const int index = (k * 37) % list.LineCount();
    model.erase(std::string(list.LineAt(index)));
    list.RemoveAt(index);
  }
  bulk(2500, 1500);
  {
    EntryListBuilder unfinished(list);
    unfinished.Add(Numbered(9999));
  }
  EXPECT_EQ(Lines(list), std::vector<std::string>(model.begin(), model.end()));
}

// The room a list keeps follows its lines: many one-line merges and single
// additions share blocks, and a long run of changes does not keep every
// line it ever held.
TEST(EntryList, KeepsRoomInProportionToItsLines) {
  EntryList merged;
  for (int i = 0; i < 1000; ++i) {
    EntryListBuilder builder(merged, 9);
    ASSERT_EQ(builder.Add(Numbered(i)), InsertResult::Inserted);
    builder.Finish();
  }
  EXPECT_EQ(merged.LineCount(), 1000);
  EXPECT_LT(merged.BytesHeld(), 1000u * 9 * 2) << "1000 one-line merges";

  EntryList edited;
  for (int i = 0; i < 100; ++i) edited.InsertUnique(Numbered(i));
  for (int round = 0; round < 5000; ++round) {
    const int index = (round * 31) % edited.LineCount();
    const std::string line(edited.LineAt(index));
    edited.RemoveAt(index);
    ASSERT_EQ(edited.InsertUnique(line + std::string(static_cast<std::size_t>(round % 60), 'x')),
              InsertResult::Inserted);
  }
  EXPECT_EQ(edited.LineCount(), 100);
  EXPECT_LT(edited.BytesHeld(), 512u * 1024) << "5000 changes of a 100-line list";
  std::vector<std::string> lines = Lines(edited);
  EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end()));
}

}  // namespace
}  // namespace mirexa
