// Find Key, Find Description, Find Again, Duplicate Keys, Home and End.
#include <gtest/gtest.h>

#include "document/document_fixture.h"
#include "resources/commands.h"

namespace mirexa::test {
namespace {

// Closes the quote that a test opens before the searched key, so an expected notice reads as head,
// key, tail. The description and duplicate notices are worded differently and are spelled out in
// full where they are checked.
const std::string KeyMessageTail = "\" found starting at current row.";

// Runs each search through a real document window while the fixture's platform supplies dialog and
// message box answers queued beforehand. Results are read back from the current row, the
// remembered search and the recorded boxes, so an answer has to be queued before the call that
// consumes it.
class SearchTest : public DocumentTest {
 protected:
  // Answers the dialog's single field first and then runs the command; the search is over when
  // this returns, so callers check the row at once.
  void FindKey(DocumentWindow& document, const std::string& key) {
    AnswerDialog({key});
    document.FindKey();
  }
  void FindDescription(DocumentWindow& document, const std::string& text) {
    AnswerDialog({text});
    document.FindDescription();
  }
  // The last information box, which the test answers beforehand.
  std::string ExpectNotice() {
    EXPECT_FALSE(platform.messageBoxes.empty());
    // EXPECT_FALSE records a failure but does not stop the function, and calling back() on an
    // empty vector is undefined, hence the early return.
    if (platform.messageBoxes.empty()) return {};
    const MessageBoxCall& box = platform.messageBoxes.back();
    EXPECT_EQ(box.style, MbInformation);
    EXPECT_EQ(box.caption, Names().ExeName);
    return box.text;
  }
  // Call this just before the search that is expected to report. Searches that should stay silent
  // get no queued answer.
  void QueueNotice() { platform.messageBoxAnswers.push_back(IdOk); }
};

TEST_F(SearchTest, FindKeyPositionsAndFindAgainScansOn) {
  DocumentWindow& document =
      DocumentWith({Line("A", "1"), Line("AB", "2"), Line("ABC", "3"), Line("B", "4")});
  FindKey(document, "AB");
  EXPECT_EQ(platform.dialogs[0].dialogId, DlgFindKey);
  EXPECT_EQ(platform.dialogs[0].sizes, std::vector<int>{8});
  EXPECT_EQ(platform.dialogs[0].parent, document.Element());
  EXPECT_EQ(document.CurrentRow(), 1);
  EXPECT_EQ(document.SearchKind(), SearchKindValue::Key);
  EXPECT_EQ(document.SearchKey(), "AB");

  // Find Again goes on below the current row and takes keys that merely begin with the text: from
  // AB in row 1 it reaches ABC in row 2.
  document.FindAgain();
  EXPECT_EQ(document.CurrentRow(), 2);

  QueueNotice();
  // Only B lies below row 2 and it does not begin with AB, so the search reports and the current
  // row stays where it was.
  document.FindAgain();
  EXPECT_EQ(document.CurrentRow(), 2);
  EXPECT_EQ(ExpectNotice(), "\rNo entries matching \"AB" + KeyMessageTail);
  EXPECT_EQ(platform.messageBoxes.back().owner, document.Element());

  // The dialog opens empty again, and a cancel keeps the search state.
  CancelDialog();
  document.FindKey();
  EXPECT_EQ(platform.dialogs.back().fieldsIn, std::vector<std::string>{""});
  EXPECT_EQ(document.SearchKey(), "AB");
  EXPECT_EQ(document.CurrentRow(), 2);
}

// Find Key looks in the document, in key order, and then shows the entry
// wherever the window's view has it: here last entry first, and filtered.
TEST_F(SearchTest, FindKeyFindsInKeyOrderWhateverTheViewsOrder) {
  // The expected result is a line and not a row number, because the view's order and filter decide
  // which row an entry gets.
  struct Case {
    const char* what;
    const char* filter;
    const char* key;
    std::string found;
  };
  // In the reversed view the rows run D, C, B, A. BB falls between B and C in key order, so C is
  // found although the view puts C above B. Z is past every key and falls back to D, the last in
  // key order but the first row shown. With filter 4 only D is shown, so a search for A goes on to
  // D.
  const std::vector<Case> cases = {
      {"the key itself", "", "B", Line("B", "2")},
      {"between two keys: the next one", "", "BB", Line("C", "3")},
      {"after the last key: the last entry", "", "Z", Line("D", "4")},
      {"the next shown key", "4", "A", Line("D", "4")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DocumentWindow& document =
        DocumentWith({Line("A", "1"), Line("B", "2"), Line("C", "3"), Line("D", "4")});
    // Comparing with greater-than turns the view's order round, while the document itself stays in
    // key order.
    document.View().SetOrder([](std::string_view a, std::string_view b) { return a > b; });
    document.OpenFilter();
    // An empty text in an open filter hides nothing, so the first three cases still see all four
    // entries.
    document.SetFilterText(c.filter);
    FindKey(document, c.key);
    EXPECT_EQ(document.GetLine(document.CurrentRow()).View(), c.found);
    // The window and its view each report a current row, and the two must agree after a search
    // moves it.
    EXPECT_EQ(document.View().CurrentRow(), document.CurrentRow());
  }
}

TEST_F(SearchTest, FindKeyNeverReports) {
  struct Case {
    const char* what;
    std::string key;
    int row;
  };
  // The search takes the first key that is not less than the text and falls back to the last row.
  // With AA, AC, B: AB gives AC in row 1, ZZ gives row 2, and 0 sorts before the letters and gives
  // row 0. Lower case ac compares greater than B by character code, so it also ends at row 2.
  const std::vector<Case> cases = {
      {"between two keys", "AB", 1},
      {"after every key", "ZZ", 2},
      {"empty key: the first row", "", 0},
      {"before every key", "0", 0},
      {"exact key", "AC", 1},
      {"lower case sorts after upper case", "ac", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DocumentWindow& document = DocumentWith({Line("AA", "1"), Line("AC", "2"), Line("B", "3")});
    // Starting in the middle means that the cases expecting row 0 or row 2 pass only if the search
    // really moves.
    document.SetCurrentRow(1);
    FindKey(document, c.key);
    EXPECT_EQ(document.CurrentRow(), c.row);
    EXPECT_EQ(document.SearchKind(), SearchKindValue::Key);
  }
  // The platform keeps its record of boxes across the loop, so one check at the end covers all the
  // cases.
  EXPECT_TRUE(platform.messageBoxes.empty());
}

TEST_F(SearchTest, AnEmptySearchIsRememberedButRepeatsNothing) {
  DocumentWindow& document = DocumentWith({Line("A", "1"), Line("B", "2")});
  document.SetCurrentRow(1);
  FindKey(document, "");
  EXPECT_EQ(document.CurrentRow(), 0);
  // Every key begins with the empty text, so a plain repeat would step on to B in row 1. Staying
  // at row 0 shows that an empty search is not repeated.
  document.FindAgain();
  EXPECT_EQ(document.CurrentRow(), 0);

  FindDescription(document, "");
  EXPECT_EQ(document.SearchKind(), SearchKindValue::Description);
  // Find Again follows the kind of the latest search, now the description, and an empty text
  // repeats nothing there either.
  document.FindAgain();
  EXPECT_EQ(document.CurrentRow(), 0);
  EXPECT_TRUE(platform.messageBoxes.empty());
}

TEST_F(SearchTest, KeyWithATrailingBlankStopsOnlyAtThatKeyField) {
  DocumentWindow& document =
      DocumentWith({Line("A", "1"), Line("AB", "2"), Line("ABC", "3"), Line("AB", "4")});
  // Rows: A 1, AB 2, AB 4, ABC 3.
  FindKey(document, "AB ");
  EXPECT_EQ(document.CurrentRow(), 1);
  // The blank in the searched text has to match the blank that follows a short key in its line.
  // Both AB entries have one, while ABC has a C in that place, so the search ends at row 2.
  document.FindAgain();
  EXPECT_EQ(document.CurrentRow(), 2);
  QueueNotice();
  document.FindAgain();
  EXPECT_EQ(document.CurrentRow(), 2);
  EXPECT_EQ(ExpectNotice(), "\rNo entries matching \"AB " + KeyMessageTail);
}

TEST_F(SearchTest, FindDescriptionLooksOnlyBelowAndOnlyInColumnsTenTo78) {
  // Columns 10 to 78 hold 69 characters, so 69 x's fill them and LIST starts in column 79, just
  // outside the searched range.
  const std::string longTail = Line("X", std::string(69, 'x')) + "LIST";  // beyond column 78
  DocumentWindow& document = DocumentWith({
      Line("A", "A LIST"),                                            // row 0, current
      Line("LIST", "NO"),                                             // key only
      Line("M", "lowercase list"), longTail, Line("Z", "LAST LIST"),  // the only hit: the last row
  });
  // Rows 1 to 3 each fail for a different reason: the text is in the key, in lower case, or too
  // far right. Only row 4 is left.
  FindDescription(document, "LIST");
  EXPECT_EQ(platform.dialogs[0].dialogId, DlgFindDescription);
  EXPECT_EQ(platform.dialogs[0].sizes, std::vector<int>{70});
  EXPECT_EQ(document.CurrentRow(), 4);
  EXPECT_EQ(document.SearchText(), "LIST");

  // From the last row nothing is examined: the notice at once.
  QueueNotice();
  document.FindAgain();
  EXPECT_EQ(document.CurrentRow(), 4);
  EXPECT_EQ(ExpectNotice(), "No descriptions containing \"LIST\" found starting at current row.");
}

TEST_F(SearchTest, FindDescriptionOfTextOnlyInTheCurrentRowReports) {
  DocumentWindow& document = DocumentWith({Line("A", "ONE"), Line("B", "TWO WORDS")});
  document.SetCurrentRow(1);
  QueueNotice();
  // The search begins below the current row, so from the last row the match in that very row is
  // not seen.
  FindDescription(document, "TWO");
  EXPECT_EQ(document.CurrentRow(), 1);
  EXPECT_EQ(ExpectNotice(), "No descriptions containing \"TWO\" found starting at current row.");

  // A trailing blank needs a blank after the text; the last word has none.
  document.SetCurrentRow(0);
  QueueNotice();
  // Row 1 is examined this time, but WORDS ends its text and the blank finds no partner. TWO with
  // a blank matches next, because WORDS follows it.
  FindDescription(document, "WORDS ");
  EXPECT_EQ(document.CurrentRow(), 0);
  FindDescription(document, "TWO ");
  EXPECT_EQ(document.CurrentRow(), 1);
}

TEST_F(SearchTest, DuplicateKeysFindsTheSecondOfEachPair) {
  struct Case {
    const char* what;
    std::vector<std::string> keys;
    int start;
    std::vector<int> hits;  // the rows found in turn; then the notice
  };
  // The search stops on a row whose key equals that of the row above it, looking only below the
  // current row. For A B B D from row 0 that is row 2; for C C C D it is row 1 and then row 2.
  // Starting on the second B, only D is left to compare, so the notice comes at once.
  const std::vector<Case> cases = {
      {"A B B D from the top", {"A", "B", "B", "D"}, 0, {2}},
      {"three equal keys from the first", {"C", "C", "C", "D"}, 0, {1, 2}},
      {"from the second of a pair", {"A", "B", "B", "D"}, 2, {}},
      {"pair at the very end", {"A", "B", "C", "C"}, 0, {3}},
      {"no pair at all", {"A", "B", "C"}, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> lines;
    // The index as description keeps entries with equal keys distinct, since identical lines would
    // collapse into one. It also sorts them in the given order, so row numbers match positions in
    // keys.
    for (size_t i = 0; i < c.keys.size(); ++i) lines.push_back(Line(c.keys[i], std::to_string(i)));
    DocumentWindow& document = DocumentWith(lines);
    document.SetCurrentRow(c.start);
    for (int hit : c.hits) {
      document.FindDuplicateKey();
      EXPECT_EQ(document.CurrentRow(), hit);
    }
    const int before = document.CurrentRow();
    // Boxes from earlier cases are still recorded, so the count is compared with its value before
    // the call and not with 1.
    const size_t boxes = platform.messageBoxes.size();
    QueueNotice();
    document.FindDuplicateKey();
    EXPECT_EQ(document.CurrentRow(), before);
    ASSERT_EQ(platform.messageBoxes.size(), boxes + 1);
    EXPECT_EQ(ExpectNotice(), "\rNo duplicate keys found starting at current row.");
  }
}

TEST_F(SearchTest, NoticesShowTheSearchedBytesAsTheyShowOnScreen) {
  // Message texts are UTF-8; the searched bytes are Windows-1252.
  DocumentWindow& document = DocumentWith({Line("A", "ONE")});
  QueueNotice();
  // In Windows-1252 the byte C9 is an E with acute accent and 80 is the euro sign. The notice must
  // carry them as the UTF-8 sequences C3 89 and E2 82 AC.
  FindDescription(document, "CAF\xc9 \x80");
  EXPECT_EQ(
      ExpectNotice(),
      "No descriptions containing \"CAF\xc3\x89 \xe2\x82\xac\" found starting at current row.");
  // Find Key stops on the entry itself; Find Again finds no other one.
  DocumentWindow& keys = DocumentWith({Line("\xc9", "1")});
  FindKey(keys, "\xc9");
  QueueNotice();
  keys.FindAgain();
  EXPECT_EQ(ExpectNotice(), "\rNo entries matching \"\xc3\x89" + KeyMessageTail);
}

TEST_F(SearchTest, DuplicateKeysOnOneEntryDoesNothing) {
  DocumentWindow& document = DocumentWith({Line("A", "1")});
  // With a single entry there is no pair to compare, and the command stays silent, unlike a longer
  // list without duplicates, which gets the notice.
  document.FindDuplicateKey();
  EXPECT_TRUE(platform.messageBoxes.empty());
  EXPECT_EQ(document.CurrentRow(), 0);
}

TEST_F(SearchTest, HomeAndEnd) {
  DocumentWindow& document = DocumentWith({Line("A", "1"), Line("B", "2"), Line("C", "3")});
  EXPECT_TRUE(document.HandleCommand(CmdEnd));
  EXPECT_EQ(document.CurrentRow(), 2);
  EXPECT_TRUE(document.HandleCommand(CmdHome));
  EXPECT_EQ(document.CurrentRow(), 0);

  DocumentWindow& empty = NewDocument();
  // Without entries the row count less one would be -1; the current row is expected to stay at 0
  // instead.
  empty.GoToLastRow();
  EXPECT_EQ(empty.CurrentRow(), 0);
  empty.GoToFirstRow();
  EXPECT_EQ(empty.CurrentRow(), 0);
}

TEST_F(SearchTest, TheSearchSurvivesEditsMergeAndSave) {
  ASSERT_TRUE(WriteFileBytes(dir.File("m.mrx"), FileOf({Line("AX", "MERGED")})));
  DocumentWindow& document = DocumentWith({Line("A", "1"), Line("AB", "2"), Line("B", "3")});
  AnswerFile(dir.File("s.mrx"));
  // This first save gives the document a file name, so the later plain save needs no dialog
  // answer. It has to come before the search, because Save As under a new name clears the search.
  document.SaveFileAs();
  FindKey(document, "A");
  EXPECT_EQ(document.CurrentRow(), 0);

  AnswerDialog({"C", "4"});
  document.AddEntry();  // C becomes current: row 3
  AnswerFile(dir.File("m.mrx"));
  document.MergeFile();  // A 1, AB 2, AX, B 3, C 4; C stays current
  document.SaveFile();
  EXPECT_FALSE(document.IsModified());
  EXPECT_EQ(document.SearchKind(), SearchKindValue::Key);

  document.GoToFirstRow();
  document.FindAgain();
  EXPECT_EQ(document.CurrentRow(), 1);
  // AX came in with the merge after the search was made, and the repeated search still finds it,
  // in row 2.
  document.FindAgain();
  EXPECT_EQ(document.CurrentRow(), 2);

  // Save As under a new name clears it.
  AnswerFile(dir.File("t.mrx"));
  document.SaveFileAs();
  document.GoToFirstRow();
  // AB in row 1 still begins with A, so staying at row 0 shows that the search is forgotten and
  // not merely exhausted.
  document.FindAgain();
  EXPECT_EQ(document.CurrentRow(), 0);
  EXPECT_TRUE(platform.messageBoxes.empty());
}

}  // namespace
}  // namespace mirexa::test
