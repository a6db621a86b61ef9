// Replace: the plan over a glossary (what changes, what is left out and
// why, what merges) and the document's command through the scripted
// platform (one undo step, the modified mark, the current entry).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "document/document_fixture.h"
#include "document/entry_replace.h"
#include "resources/commands.h"

namespace mirexa::test {
namespace {

// A line in the column layout with any description, also one past 69.
std::string Raw(const std::string& key, const std::string& description) {
  // The key sits behind one blank and is padded to eight bytes, so with the blank added below the
  // description starts at offset 9, the offset at which NaiveResult cuts. A key of more than seven
  // letters would lose its end to the resize. "A" gives " A", six blanks of padding, one more
  // blank and then the description.
  std::string line = " " + key;
  line.resize(8, ' ');
  return line + " " + description;
}

std::unique_ptr<EntryList> ListOf(const std::vector<std::string>& lines) {
  auto list = std::make_unique<EntryList>();
  // Callers that compare counts read the lines back from the list, since the lines handed in may
  // repeat.
  for (const std::string& line : lines) list->InsertUnique(line);
  return list;
}

constexpr ReplaceWhere D = ReplaceWhere::Descriptions;
// Under W the columns aren't laid out again: FIRE to ICE in the key moves the rest of the line one
// byte to the left, which is why that case spells out " ICE    ICE AWAY" instead of calling Line.
constexpr ReplaceWhere W = ReplaceWhere::WholeLine;
using enum ReplaceOutcome;

// One row of the plan. Lines that match but are left out have a row too, with the text they would
// have become; lines without a match, or whose bytes would stay the same, have none.
struct Expected {
  std::string oldLine;
  std::string newLine;
  ReplaceOutcome outcome;
};

struct PlanCase {
  const char* name;
  std::vector<std::string> glossary;
  ReplaceQuery query;
  std::vector<Expected> rows;
  // Counts the lines the glossary loses, not the rows marked Merges. When "ONE" and "one" both
  // become "1", two rows say Merges but only one line is lost.
  int mergedAway = 0;
};

TEST(ReplacePlan, Cases) {
  // With " ab" behind it this makes 69 bytes, the most a description holds, so turning "ab" into
  // "abcd" gives 71 and is left out. The case that just fits starts from 65 letters: " ab" makes
  // 68 and " abc" makes 69.
  const std::string longDescription(66, 'x');
  // Nine bytes of key column and 246 of description make 255, the longest line allowed. LONGEST
  // for LONG adds three, giving 258, of which the plan keeps the first 256.
  const std::string longLine = Raw("LONG", std::string(246, 'y'));
  // The rows of a case stand in the order in which the plan lists them, as they are compared by
  // index. In the merge cases, what counts is whether the equal line is still there afterwards: a
  // line that changes itself frees its old text, while one that is left out keeps it.
  const std::vector<PlanCase> cases = {
      {"no match leaves nothing to do", {Line("A", "WOOD")}, {"FIRE", "ICE", D, false}, {}},
      {"an empty text finds nothing", {Line("A", "WOOD")}, {"", "ICE", D, false}, {}},
      {"case folded: every spelling is found, the new text goes in as typed",
       {Line("A", "FIRE"), Line("B", "fire"), Line("C", "Café")},
       {"fIrE", "Ice", D, false},
       {{Line("A", "FIRE"), Line("A", "Ice"), Changes},
        {Line("B", "fire"), Line("B", "Ice"), Changes}}},
      {"Windows-1252 letters fold too",
       {Line("C", "caf\xe9"), Line("D", "CAF\xc9")},
       {"CAF\xc9", "bar", D, false},
       {{Line("C", "caf\xe9"), Line("C", "bar"), Changes},
        {Line("D", "CAF\xc9"), Line("D", "bar"), Changes}}},
      {"match case: only the exact spelling",
       {Line("A", "FIRE"), Line("B", "fire")},
       {"fire", "ice", D, true},
       {{Line("B", "fire"), Line("B", "ice"), Changes}}},
      {"every occurrence, left to right, none overlapping",
       {Line("A", "aaa aa")},
       {"aa", "b", D, true},
       {{Line("A", "aaa aa"), Line("A", "ba b"), Changes}}},
      {"descriptions leave the key alone",
       {Line("FIRE", "FIRE AWAY")},
       {"FIRE", "ICE", D, true},
       {{Line("FIRE", "FIRE AWAY"), Line("FIRE", "ICE AWAY"), Changes}}},
      {"a whole line takes the key too",
       {Line("FIRE", "FIRE AWAY")},
       {"FIRE", "ICE", W, true},
       {{Line("FIRE", "FIRE AWAY"), " ICE    ICE AWAY", Changes}}},
      {"a new description loses its trailing blanks",
       {Line("A", "WOOD FIRE")},
       {" FIRE", "  ", D, true},
       {{Line("A", "WOOD FIRE"), Line("A", "WOOD"), Changes}}},
      {"a replace that gives the same bytes back changes nothing",
       {Line("A", "FIRE")},
       {"fire", "FIRE", D, false},
       {}},
      {"longer than the description's room: left out",
       {Line("A", longDescription + " ab"), Line("B", "ab")},
       {"ab", "abcd", D, true},
       {{Line("A", longDescription + " ab"), Raw("A", longDescription + " abcd"),
         DescriptionTooLong},
        {Line("B", "ab"), Line("B", "abcd"), Changes}}},
      {"exactly the room fits",
       {Line("A", std::string(65, 'x') + " ab")},
       {"ab", "abc", D, true},
       {{Line("A", std::string(65, 'x') + " ab"), Line("A", std::string(65, 'x') + " abc"),
         Changes}}},
      {"a whole line past 255 bytes: left out",
       {longLine},
       {"LONG", "LONGEST", W, true},
       {{longLine, (" LONGEST" + longLine.substr(5)).substr(0, 256), LineTooLong}}},
      {"nothing left of a description: left out",
       {Line("A", "FIRE")},
       {"FIRE", "", D, true},
       {{Line("A", "FIRE"), Raw("A", ""), EmptyDescription}}},
      {"nothing left of a line: left out", {"ABC"}, {"ABC", "", W, true}, {{"ABC", "", EmptyLine}}},
      {"identical to a line that stays: the two become one",
       {Line("A", "COLOUR"), Line("A", "COLOR")},
       {"COLOUR", "COLOR", D, true},
       {{Line("A", "COLOUR"), Line("A", "COLOR"), Merges}},
       1},
      {"two new lines identical to each other merge",
       {Line("A", "ONE"), Line("A", "one"), Line("B", "ONE")},
       {"one", "1", D, false},
       {{Line("A", "ONE"), Line("A", "1"), Merges},
        {Line("A", "one"), Line("A", "1"), Merges},
        {Line("B", "ONE"), Line("B", "1"), Changes}},
       1},
      {"identical to the old line of one that changes too: no merge",
       {Line("A", "X"), Line("A", "XX")},
       {"X", "XX", D, true},
       {{Line("A", "X"), Line("A", "XX"), Changes}, {Line("A", "XX"), Line("A", "XXXX"), Changes}}},
      {"a line that moves into the place of one that moves on does not merge",
       {Line("A", "AB"), Line("A", "B")},
       {"B", "BC", D, true},
       {{Line("A", "AB"), Line("A", "ABC"), Changes}, {Line("A", "B"), Line("A", "BC"), Changes}}},
      {"identical to a line that is left out, which stays: merges",
       {Line("A", longDescription + " b"), Line("A", longDescription + " bb")},
       {"b", "bb", D, true},
       {{Line("A", longDescription + " b"), Line("A", longDescription + " bb"), Merges},
        {Line("A", longDescription + " bb"), Raw("A", longDescription + " bbbb"),
         DescriptionTooLong}},
       1},
      {"a replacement holding a line end replaces nothing",
       {Line("A", "FIRE")},
       {"FIRE", "A\rB", D, true},
       {}},
  };
  // Each case gets its own list, because the second half of the loop applies the step and changes
  // it.
  for (const PlanCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto list = ListOf(c.glossary);
    EntryReplace replace(*list, {});
    replace.SetQuery(c.query);
    std::vector<Expected> rows;
    for (const ReplaceRow& row : replace.Rows())
      rows.push_back(
          {std::string(replace.OldLine(row)), std::string(replace.NewLine(row)), row.outcome});
    // This has to stop the test, since the loop below indexes the expected rows by the plan's
    // count and could run past their end.
    ASSERT_EQ(rows.size(), c.rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i].oldLine, c.rows[i].oldLine) << i;
      EXPECT_EQ(rows[i].newLine, c.rows[i].newLine) << i;
      EXPECT_EQ(rows[i].outcome, c.rows[i].outcome) << i;
    }
    EXPECT_EQ(replace.MergedAway(), c.mergedAway);

    // The step gives the plan's glossary: the replaced lines out, the new
    // ones in, the left-out lines as they were.
    EntryEdit step = replace.Edit();
    // Taken before the step is applied, as the list is changed in place.
    const int before = list->LineCount();
    EntryList& target = *list;
    if (!step.Empty()) {
      // Despite its name this holds the lines from before the step; those that the plan doesn't
      // replace are picked out of it into kept.
      std::vector<std::string> expected = Lines(target);
      std::vector<std::string> kept;
      for (const std::string& line : expected) {
        // A line goes only if a row names it and that row's outcome counts as replaced. A row for
        // a description that grew too long therefore leaves its line among the kept ones.
        const bool goes = std::any_of(c.rows.begin(), c.rows.end(), [&](const Expected& e) {
          return e.oldLine == line && Replaced(e.outcome);
        });
        if (!goes) kept.push_back(line);
      }
      ASSERT_EQ(step.Apply(target), EditResult::Applied);
      // The count is what shows a replaced line left behind. Looking for the old lines would not
      // do: when X becomes XX and XX becomes XXXX, the text XX is still in the glossary, now as
      // the new form of X.
      EXPECT_EQ(target.LineCount(), before - c.mergedAway);
      for (const std::string& line : kept) {
        EXPECT_TRUE(target.LocateLine(line).found) << line;
      }
      for (const Expected& e : c.rows) {
        // The new text of a left-out row never enters the list, so it must not be looked for.
        if (!Replaced(e.outcome)) continue;
        EXPECT_TRUE(target.LocateLine(e.newLine).found) << e.newLine;
      }
    }
  }
}

TEST(ReplacePlan, ALineThatWouldGrowPastALineKeepsOnlyWhatALineHolds) {
  // Every byte of every line replaced by 255: the plan stays small.
  std::vector<std::string> lines;
  // The numbered keys keep the hundred lines distinct, as their descriptions are all the same.
  for (int i = 0; i < 100; ++i)
    lines.push_back(Raw("K" + std::to_string(i), std::string(200, 'x')));
  const auto list = ListOf(lines);
  EntryReplace replace(*list, {});
  // Uncut, each line would grow to 9 + 200 * 255 = 51009 bytes.
  replace.SetQuery({"x", std::string(255, 'y'), W, true});
  ASSERT_EQ(replace.Rows().size(), 100u);
  for (const ReplaceRow& row : replace.Rows()) {
    EXPECT_EQ(row.outcome, ReplaceOutcome::LineTooLong);
    // One byte more than a line may have, which is enough to tell that the line is too long.
    EXPECT_EQ(replace.NewLine(row).size(), 256u);
  }
  EXPECT_TRUE(replace.Edit().Empty());
}

// The plain way, for glossaries of a few letters: each line's new form by
// std::string, then the set of lines that the glossary ends up with.
std::set<std::string> NaiveResult(const std::vector<std::string>& glossary, const std::string& find,
                                  const std::string& with) {
  // A set lets lines that became equal fall together, as a merge does. It drops the count, so the
  // caller checks the number of lines separately.
  std::set<std::string> result;
  for (const std::string& line : glossary) {
    std::string description = line.substr(9);
    std::string out;
    // The index moves only in the body, past the whole match or by one byte, so text just put in
    // is not searched again. The text to find must not be empty, or the index would stand still.
    for (std::size_t i = 0; i < description.size();) {
      if (description.compare(i, find.size(), find) == 0) {
        out += with;
        i += find.size();
      } else {
        out += description[i++];
      }
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    // Measured after the trailing blanks are gone, so a description of "a" replaced by two blanks
    // counts as empty and the old line stays. A line without a match passes through here and comes
    // out as it was, provided it didn't end in a blank.
    const bool fits = !out.empty() && out.size() <= 69;
    result.insert(fits ? line.substr(0, 9) + out : line);
  }
  return result;
}

TEST(ReplacePlan, AgreesWithThePlainWayAndUndoesExactly) {
  // Short descriptions of a, b and blanks under two keys, so that lines
  // often become equal to one another or to lines that stay.
  std::uint32_t seed = 7;
  // A fixed seed and a generator of its own give the same 300 rounds on every run, so the round
  // number in a failure message leads back to the same glossary. The upper half of the state is
  // used because the low bits of such a generator repeat after a few steps. The argument must not
  // be zero.
  const auto next = [&seed](std::uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  const char* const finds[] = {"a", "ab", "b", "ba", "aa"};
  const char* const withs[] = {"", "b", "a", "ab", "  ", "bb"};
  for (int round = 0; round < 300; ++round) {
    std::vector<std::string> glossary;
    const std::uint32_t lines = 1 + next(12);
    for (std::uint32_t i = 0; i < lines; ++i) {
      std::string description;
      const std::uint32_t length = 1 + next(4);
      for (std::uint32_t k = 0; k < length; ++k) description += "ab "[next(3)];
      // NaiveResult strips trailing blanks even where nothing matched, so a description ending in
      // one would seem changed. This also keeps a description from being all blanks.
      if (description.back() == ' ') description.back() = 'a';
      glossary.push_back(Raw(next(2) == 0 ? "A" : "B", description));
    }
    const auto list = ListOf(glossary);
    // Read back from the list, because the random lines can repeat and the counts below must start
    // from what the list really holds.
    const std::vector<std::string> before = Lines(*list);
    const std::string find = finds[next(5)];
    const std::string with = withs[next(6)];
    SCOPED_TRACE(std::to_string(round) + ": " + find + " -> '" + with + "'");

    EntryReplace replace(*list, {});
    // Descriptions only and exact case, the one kind of query that NaiveResult can answer.
    replace.SetQuery({find, with, D, true});
    const std::set<std::string> expected = NaiveResult(before, find, with);
    const int merged = replace.MergedAway();
    EntryEdit step = replace.Edit();
    // An empty step is right only if the plain way changes nothing either, as when the text isn't
    // found or every match is left out.
    if (step.Empty()) {
      EXPECT_EQ(std::set<std::string>(before.begin(), before.end()), expected);
      continue;
    }
    ASSERT_EQ(step.Apply(*list), EditResult::Applied);
    const std::vector<std::string> after = Lines(*list);
    EXPECT_EQ(std::set<std::string>(after.begin(), after.end()), expected);
    // The sets above would hide a line present twice; the count shows it, and checks the reported
    // merges as well.
    EXPECT_EQ(static_cast<int>(after.size()), static_cast<int>(before.size()) - merged);
    // Applying the same step a second time takes it back, and the lines that had merged become
    // separate again.
    ASSERT_EQ(step.Apply(*list), EditResult::Applied);
    EXPECT_EQ(Lines(*list), before);
  }
}

TEST(ReplacePlan, SelectedEntriesOnlyLooksAtThemAlone) {
  const auto list = ListOf({Line("A", "FIRE"), Line("B", "FIRE"), Line("C", "FIRE")});
  EntryReplace replace(*list, {1});
  replace.SetQuery({"FIRE", "ICE", D, true});
  // The scope is known from the start but does not narrow anything until it is switched on below;
  // that works without setting the query again.
  EXPECT_EQ(replace.ReplacedCount(), 3);
  replace.SetScopeOnly(true);
  ASSERT_EQ(replace.Rows().size(), 1u);
  EXPECT_EQ(replace.OldLine(replace.Rows()[0]), Line("B", "FIRE"));
  EXPECT_EQ(replace.LineAfter(Line("B", "FIRE")), Line("B", "ICE"));
  // The line for A matches the query but lies outside the scope, so it is given back unchanged.
  EXPECT_EQ(replace.LineAfter(Line("A", "FIRE")), Line("A", "FIRE"));
}

class ReplaceCommandTest : public DocumentTest {
 protected:
  // Queues the answer for the next Replace dialog, so it has to be called before the command is
  // handled.
  void Answer(ReplaceQuery query, bool selectedOnly = false, DialogResult result = IdOk) {
    platform.replaceAnswers.push_back({result, std::move(query), selectedOnly});
  }
};

TEST_F(ReplaceCommandTest, OkAppliesOneUndoStepAndTheMarkFollows) {
  const std::vector<std::string> original = {Line("A", "RED FIRE"), Line("B", "FIRE"),
                                             Line("C", "ICE"), Line("D", "fire")};
  DocumentWindow& document = DocumentWith(original);
  document.SetCurrentRow(1);
  Answer({"fire", "FLAME", D, false});
  document.HandleCommand(CmdReplace);

  ASSERT_EQ(platform.replaceCalls.size(), 1u);
  EXPECT_EQ(platform.replaceCalls[0].owner, &ElementOf(document));
  // With no wider selection the current row alone is the scope, and the dialog opens with the
  // choice for selected entries off.
  EXPECT_EQ(platform.replaceCalls[0].scopeSize, 1);
  EXPECT_FALSE(platform.replaceCalls[0].selectedOnlyIn);
  EXPECT_EQ(platform.replaceCalls[0].rows.size(), 3u);
  EXPECT_EQ(Lines(document), (std::vector<std::string>{Line("A", "RED FLAME"), Line("B", "FLAME"),
                                                       Line("C", "ICE"), Line("D", "FLAME")}));
  EXPECT_TRUE(document.IsModified());
  EXPECT_EQ(ElementOf(document).Caption(), "<>");
  // The current entry stays current under its new line.
  EXPECT_EQ(document.GetLine(document.CurrentRow()).View(), Line("B", "FLAME"));
  EXPECT_EQ(document.History().UndoName(), "Replace");

  document.HandleCommand(CmdUndo);
  EXPECT_EQ(Lines(document), original);
  // Undo brings back the unmodified state along with the lines, and redo takes both away again.
  EXPECT_FALSE(document.IsModified());
  document.HandleCommand(CmdRedo);
  EXPECT_EQ(Lines(document)[0], Line("A", "RED FLAME"));
  EXPECT_TRUE(document.IsModified());
}

TEST_F(ReplaceCommandTest, MergesMakeTheGlossaryShorterAndUndoBringsThemBack) {
  const std::vector<std::string> original = {Line("A", "COLOR"), Line("A", "COLOUR"),
                                             Line("B", "COLOUR")};
  DocumentWindow& document = DocumentWith(original);
  // The current entry is the COLOUR line under A, the one that falls together with the COLOR line
  // already there.
  document.SetCurrentRow(1);
  Answer({"COLOUR", "COLOR", D, true});
  document.HandleCommand(CmdReplace);
  EXPECT_EQ(platform.replaceCalls[0].mergedAway, 1);
  EXPECT_EQ(Lines(document), (std::vector<std::string>{Line("A", "COLOR"), Line("B", "COLOR")}));
  // The current entry merged: the line it became is current.
  EXPECT_EQ(document.GetLine(document.CurrentRow()).View(), Line("A", "COLOR"));
  document.HandleCommand(CmdUndo);
  EXPECT_EQ(Lines(document), original);
}

TEST_F(ReplaceCommandTest, CancelNothingToReplaceAndTheTextsComeBack) {
  const std::vector<std::string> original = {Line("A", "FIRE"), Line("B", "WOOD")};
  DocumentWindow& document = DocumentWith(original);
  Answer({"FIRE", "ICE", W, true}, false, IdCancel);
  document.HandleCommand(CmdReplace);
  // Confirmed this time, but the text occurs nowhere, so the plan is empty.
  Answer({"STONE", "ICE", D, false});
  document.HandleCommand(CmdReplace);
  EXPECT_EQ(Lines(document), original);
  EXPECT_FALSE(document.IsModified());
  // Neither a cancelled dialog nor an empty plan may leave a step in the history.
  EXPECT_FALSE(document.History().CanUndo());
  // Each dialog opens with the texts and choices last confirmed.
  ASSERT_EQ(platform.replaceCalls.size(), 2u);
  EXPECT_TRUE(platform.replaceCalls[0].queryIn.find.empty());
  // These are the texts and choices of the first dialog, which was answered with Cancel.
  EXPECT_EQ(platform.replaceCalls[1].queryIn.find, "FIRE");
  EXPECT_EQ(platform.replaceCalls[1].queryIn.where, W);
  EXPECT_TRUE(platform.replaceCalls[1].queryIn.matchCase);
}

TEST_F(ReplaceCommandTest, SelectedEntriesOnlyAndTheFilterStays) {
  DocumentWindow& document =
      DocumentWith({Line("A", "FIRE"), Line("B", "FIRE"), Line("C", "FIRE")});
  document.OpenFilter();
  document.SetFilterText("fire");
  // All three entries pass the filter, so row 2 of the view is the entry C.
  document.SetCurrentRow(2);
  Answer({"FIRE", "ICE", D, true}, true);
  document.HandleCommand(CmdReplace);
  EXPECT_EQ(Lines(document),
            (std::vector<std::string>{Line("A", "FIRE"), Line("B", "FIRE"), Line("C", "ICE")}));
  // The filter goes on narrowing: the replaced entry left it, the first
  // row is current.
  EXPECT_TRUE(document.FilterOpen());
  // C now reads ICE and no longer matches "fire", while A and B still do.
  EXPECT_EQ(document.RowCount(), 2);
  EXPECT_EQ(document.CurrentRow(), 0);
}

TEST_F(ReplaceCommandTest, SelectedEntriesOnlyReplacesInTheSelectionAndKeepsIt) {
  DocumentWindow& document =
      DocumentWith({Line("A", "FIRE"), Line("B", "FIRE"), Line("C", "FIRE"), Line("D", "FIRE")});
  document.SetCurrentRow(1);
  document.SelectRow(2, RowSelecting::Extend);
  // The toggle adds row 0 to rows 1 and 2 and makes it current, so the scope is the whole
  // selection and not just the current row.
  document.SelectRow(0, RowSelecting::Toggle);  // rows 0, 1 and 2; the current row is 0
  Answer({"FIRE", "ICE", D, true}, true);
  document.HandleCommand(CmdReplace);
  EXPECT_EQ(platform.replaceCalls[0].scopeSize, 3);
  // With several rows selected the dialog opens with the choice for selected entries already on,
  // unlike with a single current row.
  EXPECT_TRUE(platform.replaceCalls[0].selectedOnlyIn);
  EXPECT_EQ(Lines(document), (std::vector<std::string>{Line("A", "ICE"), Line("B", "ICE"),
                                                       Line("C", "ICE"), Line("D", "FIRE")}));
  // The first three rows stay selected although their lines were replaced by new ones.
  for (int row = 0; row < 4; ++row) EXPECT_EQ(document.View().IsRowSelected(row), row < 3) << row;
  document.HandleCommand(CmdUndo);
  EXPECT_EQ(Lines(document)[1], Line("B", "FIRE"));
}

TEST_F(ReplaceCommandTest, NeedsAnEntry) {
  DocumentWindow& document = DocumentWith({});
  document.HandleCommand(CmdReplace);
  // In an empty glossary the command ends before any dialog opens, so no answer is queued here.
  EXPECT_TRUE(platform.replaceCalls.empty());
}

}  // namespace
}  // namespace mirexa::test
