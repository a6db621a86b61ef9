// The live filter: matching, narrowing, the rows it shows and every command
// on a narrowed list.
#include <gtest/gtest.h>

#include "document/command_availability.h"
#include "document/document_fixture.h"
#include "document/entry_filter.h"
#include "resources/commands.h"

namespace mirexa::test {
namespace {

// Lines as files may hold them: mixed case, Windows-1252 letters (É 0xC9,
// Ï 0xCF), keys repeated. Sorted, their indices are:
//   0 APPLE, 1 CAFÉ, 2 DOG Barking, 3 DOG Loyal, 4 NAÏVE,
//   5 RED blood, 6 RED fire, 7 ZOO
const std::vector<std::string> Glossary = {
    Line("APPLE", "Red fruit"),     Line("CAF\xC9", "Coffee house"), Line("DOG", "Barking animal"),
    Line("DOG", "Loyal friend"),    Line("NA\xCFVE", "simple"),      Line("RED", "Colour of fire"),
    Line("RED", "Colour of blood"), Line("ZOO", "Animal park"),
};

// The tests narrow document windows holding the eight lines of Glossary and keep two numberings
// apart: a row counts the entries shown, while a list index counts the whole sorted list, and
// MapToSource leads from the first to the second. Filter opens the bar, sets the repeated-keys
// toggle and then the text, after which the rows are read back. The fake element keeps what the
// bar was told: whether it is open, how many entries are shown and how many there are. Edits,
// searches, undo, merge and file commands are then run on the narrowed rows.
class FilterTest : public DocumentTest {
 protected:
  // Each call opens another document, so a test can hold several side by side.
  DocumentWindow& Glossed() { return DocumentWith(Glossary); }

  // The list indices of the rows shown.
  static std::vector<int> Rows(const DocumentWindow& document) {
    std::vector<int> rows;
    for (int row = 0; row < document.RowCount(); ++row) rows.push_back(document.MapToSource(row));
    return rows;
  }
  // The entry the current row shows, as a line.
  static std::string Current(DocumentWindow& document) {
    return std::string(document.GetLine(document.CurrentRow()).View());
  }
  void Filter(DocumentWindow& document, const std::string& text, bool repeated = false) {
    // Only a closed bar is opened, because OpenFilter on an open one gives it the focus again and
    // would raise the element's focus count.
    if (!document.FilterOpen()) document.OpenFilter();
    document.SetFilterRepeatedKeys(repeated);
    document.SetFilterText(text);
  }
};

// Small letters from 0xE0 to 0xFE fold down by 0x20, as 0xE9 to 0xC9, except 0xF7, which is the
// division sign. Those at 0x9A, 0x9C and 0x9E go down by 0x10, and 0xFF goes to 0x9F. The sharp s
// at 0xDF and the micro sign at 0xB5 stay as they are.
TEST(FoldCase, FoldsAsciiAndWindows1252Letters) {
  const std::vector<std::pair<int, int>> cases = {
      {'a', 'A'},   {'z', 'Z'},   {'A', 'A'},   {'1', '1'},   {'{', '{'},   {0xE0, 0xC0},
      {0xE9, 0xC9}, {0xFE, 0xDE}, {0xF7, 0xF7}, {0xDF, 0xDF}, {0xD7, 0xD7}, {0x9A, 0x8A},
      {0x9C, 0x8C}, {0x9E, 0x8E}, {0xFF, 0x9F}, {0x9F, 0x9F}, {0xB5, 0xB5}, {0x80, 0x80},
  };
  for (const auto& [byte, folded] : cases)
    EXPECT_EQ(FoldCase(static_cast<unsigned char>(byte)), folded) << std::hex << byte;
}

// Each word is looked for by itself, anywhere in the line: "ed" is found in the description of
// APPLE and in the key RED. Whether a key is repeated is judged over the whole list and not over
// the matches. So "fire" with repeated keys shows index 6 although its partner 5 is hidden, and
// "animal" shows DOG but not ZOO, whose key occurs once.
TEST_F(FilterTest, ShowsEntriesHoldingEveryWord) {
  struct Case {
    const char* what;
    std::string text;
    bool repeated;
    std::vector<int> rows;
  };
  const std::vector<Case> cases = {
      {"one word, any case", "ANIMAL", false, {2, 7}},
      {"two words in the order of the line", "animal park", false, {7}},
      {"two words in the other order", "Park animal", false, {7}},
      {"blanks around and between words", "  colour   of ", false, {5, 6}},
      {"a word inside a word and in a key", "ed", false, {0, 5, 6}},
      {"key and description together", "dog loyal", false, {3}},
      {"every word must be there", "of fire blood", false, {}},
      {"Windows-1252 letter typed small", "caf\xE9", false, {1}},
      {"Windows-1252 letter inside a word", "na\xEFve", false, {4}},
      {"no match", "xyz", false, {}},
      {"repeated keys alone: whole groups", "", true, {2, 3, 5, 6}},
      {"repeated keys with a word", "fire", true, {6}},
      {"repeated keys with a word of another group", "animal", true, {2}},
      {"repeated keys, single key", "zoo", true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DocumentWindow& document = Glossed();
    Filter(document, c.text, c.repeated);
    EXPECT_TRUE(document.Narrowed());
    EXPECT_EQ(Rows(document), c.rows);
    // With no match this is -1, as for an empty list.
    EXPECT_EQ(document.LastRow(), static_cast<int>(c.rows.size()) - 1);
    const FakeWindowElement& element = ElementOf(document);
    EXPECT_TRUE(element.filter.open);
    EXPECT_EQ(element.filter.shown, static_cast<int>(c.rows.size()));
    // The total is the size of the list, whatever the filter shows.
    EXPECT_EQ(element.filter.total, 8);
  }
  // Nothing to narrow by: every entry, unmapped.
  DocumentWindow& document = Glossed();
  Filter(document, "   ");
  // Blanks alone parse to no words, so the bar is open while nothing is narrowed.
  EXPECT_FALSE(document.Narrowed());
  EXPECT_EQ(document.RowCount(), 8);
  EXPECT_EQ(ElementOf(document).filter.shown, 8);
}

// True promises that whatever the narrower query shows, the wider one shows too. "ab" narrows "a
// b", since a line with "ab" has both letters; the reverse fails, since a line may have them
// apart. Turning repeated keys on narrows and turning it off does not.
TEST(FilterQuery, NarrowsOnlyWhereEveryWiderWordLiesInsideANewOne) {
  struct Case {
    const char* narrower;
    bool narrowerRepeated;
    const char* wider;
    bool widerRepeated;
    bool narrows;
  };
  const std::vector<Case> cases = {
      {"ani", false, "an", false, true},  {"an", false, "ani", false, false},
      {"ANI", false, "an", false, true},  {"ab", false, "a b", false, true},
      {"a b", false, "ab", false, false}, {"an x", false, "an", false, true},
      {"x", false, "an", false, false},   {"an", true, "an", false, true},
      {"an", false, "an", true, false},   {"an", false, "", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.narrower) + " / " + c.wider);
    EXPECT_EQ(FilterQuery::Parse(c.narrower, c.narrowerRepeated)
                  .Narrows(FilterQuery::Parse(c.wider, c.widerRepeated)),
              c.narrows);
  }
}

// Whatever the document carries over from one step to the next must not show in its rows. The
// steps therefore narrow, as from "col f" to "col fi", widen again, and switch the toggle in
// between. A step back that reused the narrower rows would lack entries that the fresh document
// has.
TEST_F(FilterTest, TypingOnAndBackGivesWhatAFreshFilterGives) {
  DocumentWindow& document = Glossed();
  document.OpenFilter();
  const std::vector<std::pair<std::string, bool>> steps = {
      {"o", false},     {"co", false},  {"col", false}, {"col f", false}, {"col fi", false},
      {"col f", false}, {"col", false}, {"col", true},  {"co", true},     {"", true},
      {"o l", true},    {"o", false},   {"", false},    {"\xC9", false},  {"\xE9 h", false},
  };
  for (const auto& [text, repeated] : steps) {
    SCOPED_TRACE(text);
    // The toggle is set before the text, as in Filter, so for a moment the new toggle stands with
    // the old text, and that state must not leave a trace either.
    document.SetFilterRepeatedKeys(repeated);
    document.SetFilterText(text);
    DocumentWindow& fresh = Glossed();
    Filter(fresh, text, repeated);
    EXPECT_EQ(Rows(document), Rows(fresh));
  }
}

TEST_F(FilterTest, CurrentEntryStaysWhileShownAndComesBackOnClose) {
  DocumentWindow& document = Glossed();
  // Unfiltered, so row and list index are the same number here.
  document.SetCurrentRow(3);  // DOG Loyal
  FakeWindowElement& element = ElementOf(document);

  // The command opens the bar and gives it the focus.
  document.OpenFilter();
  EXPECT_TRUE(document.FilterOpen());
  EXPECT_EQ(element.filterFocuses, 1);
  document.SetFilterText("o");
  EXPECT_EQ(Rows(document), (std::vector<int>{1, 2, 3, 5, 6, 7}));
  // The entry stays current but its row changes: list index 3 is the third of the shown indices 1,
  // 2, 3, 5, 6, 7, hence row 2.
  EXPECT_EQ(document.CurrentRow(), 2);
  EXPECT_EQ(Current(document), Line("DOG", "Loyal friend"));
  document.SetFilterText("oy");
  EXPECT_EQ(Current(document), Line("DOG", "Loyal friend"));

  // A current entry that no longer matches gives way to the first shown row.
  document.SetFilterText("animal");
  EXPECT_EQ(document.CurrentRow(), 0);
  EXPECT_EQ(Current(document), Line("DOG", "Barking animal"));
  document.SetCurrentRow(1);  // ZOO

  document.SetFilterText("nothing like it");
  EXPECT_EQ(document.LastRow(), -1);
  // The current row reads 0 although there is no row 0. Code that needs an entry has to look at
  // the row count or the last row too; GetLine gives an empty line here.
  EXPECT_EQ(document.CurrentRow(), 0);
  EXPECT_EQ(document.GetLine(0).Length(), 0);
  EXPECT_EQ(element.filter.shown, 0);

  document.SetFilterText("park");
  // "park" leaves just ZOO, which thereby becomes current. Closing keeps that entry, so the row
  // goes from 0 to its list index, 7.
  document.CloseFilter();
  EXPECT_FALSE(document.FilterOpen());
  EXPECT_FALSE(document.Narrowed());
  EXPECT_EQ(document.LastRow(), 7);
  EXPECT_EQ(document.CurrentRow(), 7);
  EXPECT_FALSE(element.filter.open);
  EXPECT_EQ(document.FilterText(), "");
  // Filtering never marks the document modified.
  EXPECT_FALSE(document.IsModified());

  // Esc in the list closes an open filter and is left alone otherwise.
  EXPECT_FALSE(document.OnCharacters("\x1b"));
  document.OpenFilter();
  document.SetFilterText("dog");
  EXPECT_TRUE(document.OnCharacters("\x1b"));
  EXPECT_FALSE(document.FilterOpen());
  // ZOO was current before "dog" hid it, so the first DOG row took over, and closing the bar does
  // not bring ZOO back.
  EXPECT_EQ(Current(document), Line("DOG", "Barking animal"));
}

TEST_F(FilterTest, CharactersTypedInTheListChangeNothing) {
  DocumentWindow& document = Glossed();
  document.SetCurrentRow(3);
  const char* typed[] = {"o", "Z", " ", "\xE9", "\t", "\x7f", "\x01", ""};
  for (const char* text : typed) {
    // The number of the first byte, since several of these do not print. For the empty text it is
    // the closing NUL, 0.
    SCOPED_TRACE(static_cast<int>(text[0]));
    EXPECT_FALSE(document.OnCharacters(text));
    EXPECT_FALSE(document.FilterOpen());
    EXPECT_EQ(document.CurrentRow(), 3);
    EXPECT_EQ(document.RowCount(), 8);
  }
  EXPECT_EQ(ElementOf(document).filterShows, 0);
  // Nor are they added to an open filter's text.
  Filter(document, "dog");
  for (const char* text : typed) EXPECT_FALSE(document.OnCharacters(text));
  EXPECT_EQ(document.FilterText(), "dog");
  EXPECT_EQ(document.RowCount(), 2);
}

TEST_F(FilterTest, RowKeysAndSearchesWorkOverTheShownRows) {
  DocumentWindow& document = Glossed();
  Filter(document, "animal");  // rows: 2 DOG Barking, 7 ZOO
  document.GoToLastRow();
  EXPECT_EQ(document.CurrentRow(), 1);
  document.OnKeyDown(VkPrior, true);
  EXPECT_EQ(document.CurrentRow(), 0);
  document.OnKeyDown(VkDown, false);
  // Two Downs from row 0 with two rows shown: the second has nowhere to go and stays on row 1
  // instead of stepping to a hidden entry.
  document.OnKeyDown(VkDown, false);
  EXPECT_EQ(document.CurrentRow(), 1);

  // Find Key positions among the shown keys: RED is hidden, ZOO follows it.
  AnswerDialog({"RED"});
  document.FindKey();
  EXPECT_EQ(Current(document), Line("ZOO", "Animal park"));
  // APPLE would be the place for this key, but it is hidden, so the search ends on the first shown
  // key after it, DOG at row 0.
  AnswerDialog({"A"});
  document.FindKey();
  EXPECT_EQ(document.CurrentRow(), 0);

  // Find Description and Find Again see only the shown descriptions.
  AnswerDialog({"park"});
  document.FindDescription();
  EXPECT_EQ(document.CurrentRow(), 1);
  document.SetCurrentRow(0);
  platform.messageBoxAnswers.push_back(IdOk);
  // Only the hidden DOG entry holds this word, so the search must fail, leave the row alone and
  // say so in a box, whose answer is queued above.
  AnswerDialog({"Loyal"});
  document.FindDescription();
  EXPECT_EQ(document.CurrentRow(), 0);
  ASSERT_EQ(platform.messageBoxes.size(), 1u);
  EXPECT_EQ(platform.messageBoxes[0].text,
            "No descriptions containing \"Loyal\" found starting at current row.");

  // Duplicate Keys compares neighbouring shown rows.
  Filter(document, "", true);  // rows: 2, 3, 5, 6
  document.SetCurrentRow(0);
  // The search goes to the second entry of a pair. From row 0 it finds the DOG pair and stops on
  // row 1; from there it passes on to the RED pair and stops on row 3. A third call has no row
  // left to compare, hence the box.
  document.FindDuplicateKey();
  EXPECT_EQ(Current(document), Line("DOG", "Loyal friend"));
  document.FindDuplicateKey();
  EXPECT_EQ(Current(document), Line("RED", "Colour of fire"));
  platform.messageBoxAnswers.push_back(IdOk);
  document.FindDuplicateKey();
  EXPECT_EQ(platform.messageBoxes.back().text,
            "\rNo duplicate keys found starting at current row.");
  // "Colour" keeps both RED entries, but not the DOG pair: one pair is left.
  Filter(document, "colour");
  document.SetCurrentRow(0);
  document.FindDuplicateKey();
  EXPECT_EQ(document.CurrentRow(), 1);
}

TEST_F(FilterTest, AvailabilityCountsTheShownEntries) {
  DocumentWindow& document = Glossed();
  platform.MdiActivate(document.Element());
  Filter(document, "nothing like it");
  document.UpdateEntryCommands();
  for (const CommandEntry* command : CommandsOf(CommandGroup::Entry))
    EXPECT_FALSE(platform.commandEnabled.at(command->id)) << command->id;
  Filter(document, "zoo");
  document.UpdateEntryCommands();
  EXPECT_TRUE(platform.commandEnabled.at(CmdChange));
  EXPECT_TRUE(platform.commandEnabled.at(CmdFindKey));
  // One shown entry is enough for Change and Find Key, but a duplicate takes two rows to compare.
  // With "dog" below there are two, and the command comes on.
  EXPECT_FALSE(platform.commandEnabled.at(CmdDuplicateKeys));
  Filter(document, "dog");
  document.UpdateEntryCommands();
  EXPECT_TRUE(platform.commandEnabled.at(CmdDuplicateKeys));
  // Change and Delete on no shown entry do nothing, whatever the list holds.
  Filter(document, "nothing like it");
  // The current row is 0 even with nothing shown and the list still holds its eight entries, so
  // neither is enough to let a dialog open.
  document.ChangeEntry();
  document.DeleteEntry();
  EXPECT_TRUE(platform.dialogs.empty());
}

TEST_F(FilterTest, DeleteRemovesTheShownCurrentEntry) {
  DocumentWindow& document = Glossed();
  Filter(document, "colour");  // rows: 5 RED blood, 6 RED fire
  AnswerDialog({});
  document.DeleteEntry();
  ASSERT_EQ(platform.dialogs.size(), 1u);
  // Row 0 of the filtered rows is list index 5. The dialog must show that entry and not APPLE,
  // which has index 0 in the list.
  EXPECT_EQ(platform.dialogs[0].fieldsIn, (std::vector<std::string>{"RED", "Colour of blood"}));
  EXPECT_EQ(Lines(document).size(), 7u);
  // With index 5 gone, "RED Colour of fire" moves from 6 to 5, so the rows are mapped afresh after
  // the delete.
  EXPECT_EQ(Rows(document), (std::vector<int>{5}));
  EXPECT_EQ(Current(document), Line("RED", "Colour of fire"));
  EXPECT_TRUE(document.IsModified());
  EXPECT_EQ(ElementOf(document).filter.shown, 1);
  EXPECT_EQ(ElementOf(document).filter.total, 7);

  // With repeated keys shown, deleting one of a pair takes its partner out of view.
  Filter(document, "", true);  // rows: 2 DOG Barking, 3 DOG Loyal
  AnswerDialog({});
  document.DeleteEntry();
  // RED occurs once by now, so only the DOG pair was shown. Deleting one of it leaves the other's
  // key single, and no row remains, though six of the eight lines are still in the list.
  EXPECT_EQ(document.RowCount(), 0);
  EXPECT_EQ(document.LastRow(), -1);
  EXPECT_EQ(Lines(document).size(), 6u);
}

// The entry an edit makes current has to be visible. If the filter shows it, the filter stays; if
// not, the filter is closed and the whole list appears. "EMU Bird" has no "dog" in it, so adding
// it closes the bar. Adding the ZOO line stores nothing new, but it makes a hidden entry current
// and so closes the bar as well.
TEST_F(FilterTest, EditsMadeCurrentStayInViewOrClearTheFilter) {
  struct Case {
    const char* what;
    bool add;  // else Change of the current entry
    std::string key;
    std::string description;
    bool stillFiltered;
  };
  const std::vector<Case> cases = {
      {"Add of a matching entry", true, "DOG", "Good boy", true},
      {"Add of an entry the filter hides", true, "EMU", "Bird", false},
      {"Add of an identical line that the filter hides", true, "ZOO", "Animal park", false},
      {"Change that still matches", false, "DOG", "Faithful friend", true},
      {"Change that no longer matches", false, "CAT", "Pet", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DocumentWindow& document = Glossed();
    Filter(document, "dog");  // rows: 2 DOG Barking, 3 DOG Loyal
    document.SetCurrentRow(1);
    AnswerDialog({c.key, c.description});
    if (c.add)
      document.AddEntry();
    else
      document.ChangeEntry();
    EXPECT_EQ(Current(document), Line(c.key, c.description));
    EXPECT_EQ(document.FilterOpen(), c.stillFiltered);
    EXPECT_EQ(document.Narrowed(), c.stillFiltered);
    EXPECT_EQ(ElementOf(document).filter.open, c.stillFiltered);
    // Nine for an Add that brings in a new line, eight for the identical line and for a Change.
    EXPECT_EQ(ElementOf(document).filter.total, static_cast<int>(Lines(document).size()));
    if (c.stillFiltered) {
      // The matching entries of these cases have the key DOG, so looking for the capitals in each
      // shown line is enough.
      for (int row = 0; row < document.RowCount(); ++row)
        EXPECT_NE(document.GetLine(row).View().find("DOG"), std::string_view::npos);
    } else {
      EXPECT_EQ(document.RowCount(), static_cast<int>(Lines(document).size()));
    }
  }
}

TEST_F(FilterTest, UndoAndRedoShowTheirEntryInTheFilterOrClearIt) {
  // Delete of a shown entry, undone: it comes back into the narrowed rows.
  DocumentWindow& document = Glossed();
  Filter(document, "dog");
  document.SetCurrentRow(1);  // DOG Loyal
  AnswerDialog({});
  document.DeleteEntry();
  EXPECT_EQ(document.RowCount(), 1);
  document.Undo();
  EXPECT_TRUE(document.FilterOpen());
  // The line goes back to its old list index, 3, and matches "dog", so it is a row again without
  // the filter being set anew.
  EXPECT_EQ(Rows(document), (std::vector<int>{2, 3}));
  EXPECT_EQ(Current(document), Line("DOG", "Loyal friend"));
  EXPECT_EQ(ElementOf(document).filter.total, 8);
  document.Redo();
  EXPECT_EQ(Rows(document), (std::vector<int>{2}));
  EXPECT_EQ(ElementOf(document).filter.shown, 1);
  EXPECT_EQ(ElementOf(document).filter.total, 7);

  // An undo that makes current an entry the filter hides clears the filter.
  DocumentWindow& other = Glossed();
  other.SetCurrentRow(3);  // DOG Loyal, current before the Add
  AnswerDialog({"EMU", "Bird"});
  other.AddEntry();
  Filter(other, "bird");
  EXPECT_EQ(Current(other), Line("EMU", "Bird"));
  // This takes EMU out and goes back to the entry current before the Add. "bird" does not show DOG
  // Loyal, so the bar closes and the eight entries are shown.
  other.Undo();
  EXPECT_FALSE(other.FilterOpen());
  EXPECT_FALSE(other.Narrowed());
  EXPECT_FALSE(ElementOf(other).filter.open);
  EXPECT_EQ(Current(other), Line("DOG", "Loyal friend"));
  EXPECT_EQ(other.RowCount(), 8);

  // Undo of a merge while filtered: the merged lines leave the rows.
  DocumentWindow& merged = Glossed();
  Filter(merged, "dog");
  merged.SetCurrentRow(1);
  const std::string file = dir.File("more.mrx");
  ASSERT_TRUE(WriteFileBytes(file, FileOf({Line("DOG", "Hound")})));
  AnswerFile(file);
  merged.MergeFile();
  // The merged "DOG Hound" matches the filter that is already set, so it joins the two rows at
  // once.
  EXPECT_EQ(merged.RowCount(), 3);
  merged.Undo();
  EXPECT_TRUE(merged.FilterOpen());
  EXPECT_EQ(Rows(merged), (std::vector<int>{2, 3}));
  // The merge put Hound above this entry and the undo took it out again; the entry stays current
  // through both moves.
  EXPECT_EQ(Current(merged), Line("DOG", "Loyal friend"));
}

TEST_F(FilterTest, MergeAddsToTheWholeGlossaryAndKeepsTheCurrentEntry) {
  DocumentWindow& document = Glossed();
  Filter(document, "dog");
  document.SetCurrentRow(1);  // DOG Loyal
  const std::string other = dir.File("other.mrx");
  ASSERT_TRUE(WriteFileBytes(other, FileOf({Line("DOG", "Hound"), Line("YAK", "Ox")})));
  AnswerFile(other);
  document.MergeFile();
  EXPECT_EQ(Lines(document).size(), 10u);
  EXPECT_TRUE(document.FilterOpen());
  // Both lines enter the list, giving ten, but YAK does not match "dog", so just one row is added.
  EXPECT_EQ(document.RowCount(), 3);
  EXPECT_EQ(Current(document), Line("DOG", "Loyal friend"));
  // Hound sorts between Barking and Loyal and takes row 1. The current entry, DOG Loyal, was at
  // row 1 and is now at row 2, so the view must follow the entry and not the row number.
  EXPECT_EQ(document.GetLine(1).View(), Line("DOG", "Hound"));
  EXPECT_EQ(ElementOf(document).filter.total, 10);
  EXPECT_TRUE(document.IsModified());
}

TEST_F(FilterTest, SaveWritesTheWholeGlossaryAndANewListClosesTheFilter) {
  DocumentWindow& document = Glossed();
  Filter(document, "zoo");
  const std::string path = dir.File("all.mrx");
  AnswerFile(path);
  document.SaveFile();
  // The file is compared with the lines of the list, not with the rows: one entry is shown and
  // eight are written.
  EXPECT_EQ(ReadFileBytes(path), FileOf(Lines(document)));
  EXPECT_EQ(Lines(document).size(), 8u);
  EXPECT_TRUE(document.FilterOpen());

  // Open puts another list in the window: it is shown whole.
  AnswerFile(path);
  document.OpenFile();
  EXPECT_FALSE(document.FilterOpen());
  EXPECT_FALSE(document.Narrowed());
  // The same eight lines come back from the file, so a count of one here would mean that "zoo" had
  // outlived the old list.
  EXPECT_EQ(document.RowCount(), 8);
  EXPECT_FALSE(ElementOf(document).filter.open);
}

TEST_F(FilterTest, CommandOpensTheBarOfTheDocumentItReaches) {
  DocumentWindow& first = Glossed();
  DocumentWindow& second = Glossed();
  // The command is given to the second window directly, and the first must notice nothing of it:
  // its bar stays closed and, once "zoo" is set below, it still shows its eight rows.
  EXPECT_TRUE(second.HandleCommand(CmdFilter));
  EXPECT_TRUE(second.FilterOpen());
  EXPECT_EQ(ElementOf(second).filterFocuses, 1);
  EXPECT_FALSE(first.FilterOpen());
  second.SetFilterText("zoo");
  EXPECT_EQ(first.RowCount(), 8);
  // The filter goes with its window.
  EXPECT_EQ(second.RowCount(), 1);
  // Opening an open bar keeps its text and gives it the focus again.
  second.OpenFilter();
  EXPECT_EQ(second.FilterText(), "zoo");
  // One focus from the command and one from the second OpenFilter.
  EXPECT_EQ(ElementOf(second).filterFocuses, 2);
}

}  // namespace
}  // namespace mirexa::test
