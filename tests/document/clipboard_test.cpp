// Cut, Copy and Paste through the fake's clipboard: the two formats that
// Copy writes, Cut as one step, Paste of the program's own lines, of a
// spreadsheet's text and of text that is no table, through the import
// preview and its capacity rule; and the commands' greying.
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

const std::string A = Line("A", "ONE");
const std::string B = Line("B", "TWO");
const std::string C = Line("C", "THREE");

// The platform's answers are queued: a test pushes the reply to a preview or message box first and
// then sends the command that brings it up.
class ClipboardTest : public DocumentTest {
 protected:
  void AcceptPreview(RepeatedKeyChoice choice = RepeatedKeyChoice::AddBeside) {
    platform.importPreviewAnswers.push_back({IdOk, choice, {}});
  }
  // Replaces the whole clipboard, so lines left by an earlier Copy are gone and Paste has only the
  // text to read.
  void HoldText(std::string text) { platform.clipboard = {false, {}, true, std::move(text)}; }
};

TEST_F(ClipboardTest, CopyPutsTheSelectionAsLinesAndAsATable) {
  DocumentWindow& document = DocumentWith({A, B, C});
  document.SetCurrentRow(1);
  document.SelectRow(2, RowSelecting::Extend);
  document.HandleCommand(CmdCopy);
  EXPECT_TRUE(platform.clipboard.hasLines);
  EXPECT_EQ(platform.clipboard.lines, FileOf({B, C}));
  // All keys and descriptions here fit their columns, so the table has just two cells a row and no
  // header.
  EXPECT_EQ(platform.clipboard.text, "B\tTWO\r\nC\tTHREE\r\n");
  EXPECT_EQ(Lines(document), (std::vector<std::string>{A, B, C}));
  EXPECT_FALSE(document.IsModified());
  EXPECT_EQ(document.History().Count(), 0);
}

TEST_F(ClipboardTest, CopyTakesTheCurrentEntryWhenNothingIsSelected) {
  DocumentWindow& document = DocumentWith({A, B, C});
  document.SetCurrentRow(1);
  // Setting the current row has also selected it, so toggling the same row clears the selection
  // but leaves the row current. Copy then falls back on that row, B.
  document.SelectRow(1, RowSelecting::Toggle);  // nothing selected now
  document.HandleCommand(CmdCopy);
  EXPECT_EQ(platform.clipboard.lines, FileOf({B}));
}

TEST_F(ClipboardTest, TextOfALineOutsideTheColumnsCarriesItWhole) {
  // A key longer than the key column, and a Windows-1252 e acute: as
  // Export writes them, under the header that names the line column.
  const std::string odd = "XLONGKEY description";
  const std::string accented = Line("CAFE", "caf\xE9");
  DocumentWindow& document = DocumentWith({accented, odd});
  document.HandleCommand(CmdSelectAllShown);
  document.HandleCommand(CmdCopy);
  EXPECT_EQ(platform.clipboard.lines, FileOf({accented, odd}));
  // One line that does not fit the columns brings in the header and a third cell for every row.
  // CAFE fits and leaves its third cell empty; the odd line leaves the first two empty and stands
  // whole in the third. The text is UTF-8, so the single byte E9 becomes C3 A9, while the lines
  // format above keeps the byte.
  EXPECT_EQ(platform.clipboard.text,
            "key\tdescription\tline\r\nCAFE\tcaf\xC3\xA9\t\r\n\t\tXLONGKEY description\r\n");

  // Pasting that text (not the lines) into an empty window gives both back.
  platform.clipboard.hasLines = false;
  DocumentWindow& empty = DocumentWith({});
  AcceptPreview();
  empty.HandleCommand(CmdPaste);
  EXPECT_EQ(EntryFileBytes(*empty.OwnedList()), FileOf({accented, odd}));
}

TEST_F(ClipboardTest, TextThatASpreadsheetWouldEvaluateIsGuardedAndPastesBackWhole) {
  // A description and a key that begin as formulas: the text shows them
  // behind the invisible guard, and Paste of that text takes it away.
  const std::string formula = Line("LINK", "=HYPERLINK(A1;B1)");
  // Both cells of this entry need the guard, since the key begins with a minus and the description
  // with an at sign. In the other entry only the description does, so LINK stays bare in the text.
  const std::string minus = Line("-5", "@SUM(A1)");
  DocumentWindow& document = DocumentWith({minus, formula});
  document.HandleCommand(CmdSelectAllShown);
  document.HandleCommand(CmdCopy);
  EXPECT_EQ(platform.clipboard.lines, FileOf({minus, formula}));
  EXPECT_EQ(platform.clipboard.text,
            "\xE2\x81\xA0-5\t\xE2\x81\xA0@SUM(A1)\r\n"
            "LINK\t\xE2\x81\xA0=HYPERLINK(A1;B1)\r\n");

  // Copy has filled both formats and Paste prefers the lines, so they have to be switched off for
  // the text to be read. Otherwise the comparison below would pass without testing that the guard
  // is removed.
  platform.clipboard.hasLines = false;
  DocumentWindow& empty = DocumentWith({});
  AcceptPreview();
  empty.HandleCommand(CmdPaste);
  EXPECT_EQ(EntryFileBytes(*empty.OwnedList()), FileOf({minus, formula}));
}

TEST_F(ClipboardTest, CutIsCopyAndDeleteAsOneStep) {
  DocumentWindow& document = DocumentWith({A, B, C});
  document.SetCurrentRow(0);
  document.SelectRow(1, RowSelecting::Extend);
  document.HandleCommand(CmdCut);
  EXPECT_EQ(platform.clipboard.lines, FileOf({A, B}));
  EXPECT_EQ(Lines(document), std::vector<std::string>{C});
  EXPECT_TRUE(platform.messageBoxes.empty()) << "Cut asks nothing";
  // Taking out two entries must count as one step, so that a single Undo brings both back and also
  // returns the document to its unmodified state.
  EXPECT_EQ(document.History().Count(), 1);
  EXPECT_EQ(document.History().UndoName(), "Cut");
  document.HandleCommand(CmdUndo);
  EXPECT_EQ(Lines(document), (std::vector<std::string>{A, B, C}));
  EXPECT_FALSE(document.IsModified());
}

TEST_F(ClipboardTest, ACutThatTheClipboardRefusesTakesNothingOut) {
  DocumentWindow& document = DocumentWith({A, B});
  // The copy half fails here, and the delete half must then not run: entries removed without
  // reaching the clipboard would survive only in the undo history.
  platform.failClipboard = true;
  platform.messageBoxAnswers.push_back(IdOk);
  document.HandleCommand(CmdCut);
  ASSERT_EQ(platform.messageBoxes.size(), 1u);
  EXPECT_EQ(platform.messageBoxes[0].text, "Unable to put the entries on the clipboard");
  EXPECT_EQ(platform.messageBoxes[0].style, MbStop);
  EXPECT_EQ(Lines(document), (std::vector<std::string>{A, B}));
  EXPECT_FALSE(document.IsModified());
}

TEST_F(ClipboardTest, PastedOwnLinesAreTheCopiedBytes) {
  // Lines no table would give back as they are: blanks at the end, a
  // control character, a key that begins with a blank.
  const std::vector<std::string> lines = {A + "   ", " \x01KEY   ODD", "  BLANK  LEAD", C};
  DocumentWindow& source = DocumentWith(lines);
  source.HandleCommand(CmdSelectAllShown);
  source.HandleCommand(CmdCopy);

  // A second window on the same platform, so it sees what the first one copied. It starts empty,
  // which lets the whole list be compared with the clipboard byte for byte.
  DocumentWindow& target = DocumentWith({});
  AcceptPreview();
  target.HandleCommand(CmdPaste);
  ASSERT_EQ(platform.importPreviews.size(), 1u);
  EXPECT_EQ(platform.importPreviews[0].fileName, "Clipboard");
  // Both formats are on the clipboard at this point; this flag shows that Paste took the lines and
  // did not parse the text.
  EXPECT_TRUE(platform.importPreviews[0].preview.entryLines);
  EXPECT_EQ(platform.importPreviews[0].preview.Count(ImportGroup::New), 4);
  EXPECT_EQ(EntryFileBytes(*target.OwnedList()), platform.clipboard.lines);
  EXPECT_EQ(target.History().UndoName(), "Paste");
  EXPECT_TRUE(target.IsModified());
  EXPECT_EQ(target.View().SelectedCount(), 4) << "what came in is selected";
  target.HandleCommand(CmdUndo);
  EXPECT_TRUE(Lines(target).empty());
}

TEST_F(ClipboardTest, PasteReadsASpreadsheetsTextAsImportReadsATable) {
  const struct {
    const char* what;
    std::string text;
    // The default serves every case but the last, whose description holds a comma of its own.
    // Splitting that row at the comma would make the key "D\tFOUR", so the tab must win.
    std::string four = "FOUR";
  } cases[] = {
      {"tab-separated UTF-8", "D\tFOUR\r\nE\tcaf\xC3\xA9\r\n"},
      {"comma-separated", "D,FOUR\nE,caf\xC3\xA9\n"},
      {"semicolons", "D;FOUR\nE;caf\xC3\xA9\n"},
      {"Windows-1252", "D\tFOUR\nE\tcaf\xE9\n"},
      {"a header row", "Key\tDescription\nD\tFOUR\nE\tcaf\xC3\xA9"},
      {"a tab outweighs a description's commas", "D\tFOUR, 4\nE\tcaf\xC3\xA9\n", "FOUR, 4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a new document holding only A; otherwise entries pasted by the case before
    // would count as repeated keys and the history would hold more than one step.
    DocumentWindow& document = DocumentWith({A});
    HoldText(c.text);
    AcceptPreview();
    document.HandleCommand(CmdPaste);
    // UTF-8 and Windows-1252 input must end as the same stored byte, E9. The header row must add
    // no entry of its own, and its case also ends without a line break.
    EXPECT_EQ(Lines(document),
              (std::vector<std::string>{A, Line("D", c.four), Line("E", "caf\xE9")}));
    EXPECT_EQ(document.History().Count(), 1);
  }
}

TEST_F(ClipboardTest, PasteKeepsTheImportsChoiceForRepeatedKeys) {
  DocumentWindow& document = DocumentWith({A, B});
  HoldText("A\tNEW\nC\tTHREE\n");
  AcceptPreview(RepeatedKeyChoice::Replace);
  document.HandleCommand(CmdPaste);
  ASSERT_EQ(platform.importPreviews.size(), 1u);
  EXPECT_EQ(platform.importPreviews[0].preview.Count(ImportGroup::SameKey), 1);
  // Replace changes A in place, leaves B alone and still adds C, whose key is new. The Undo below
  // has to take back the replacement and the addition together.
  EXPECT_EQ(Lines(document), (std::vector<std::string>{Line("A", "NEW"), B, C}));
  document.HandleCommand(CmdUndo);
  EXPECT_EQ(Lines(document), (std::vector<std::string>{A, B}));
}

TEST_F(ClipboardTest, TextThatIsNoTableIsToldAndAddsNothing) {
  DocumentWindow& document = DocumentWith({A});
  HoldText("just a few words\nof a letter\n");
  platform.messageBoxAnswers.push_back(IdOk);
  document.HandleCommand(CmdPaste);
  // Text that cannot be read as a table is turned down before the preview, so the message is all
  // the user gets and no undo step is made.
  EXPECT_TRUE(platform.importPreviews.empty());
  ASSERT_EQ(platform.messageBoxes.size(), 1u);
  EXPECT_EQ(platform.messageBoxes[0].text,
            "The clipboard's text holds no entries: it is not a table of keys and descriptions.");
  EXPECT_EQ(platform.messageBoxes[0].caption, Names().ExeName);
  EXPECT_EQ(platform.messageBoxes[0].style, MbInformation);
  EXPECT_EQ(Lines(document), std::vector<std::string>{A});
  EXPECT_EQ(document.History().Count(), 0);
}

TEST_F(ClipboardTest, ACancelledPreviewAndAnEmptyClipboardChangeNothing) {
  DocumentWindow& document = DocumentWith({A});
  // The clipboard starts out empty, so the first Paste ends in a message box. The second has a
  // readable table and gets as far as the preview, where the cancel must leave the list untouched.
  platform.messageBoxAnswers.push_back(IdOk);
  document.HandleCommand(CmdPaste);
  ASSERT_EQ(platform.messageBoxes.size(), 1u);
  EXPECT_EQ(platform.messageBoxes[0].text, "The clipboard holds nothing to paste");

  HoldText("D\tFOUR\n");
  platform.importPreviewAnswers.push_back({IdCancel, RepeatedKeyChoice::AddBeside, {}});
  document.HandleCommand(CmdPaste);
  EXPECT_EQ(Lines(document), std::vector<std::string>{A});
  EXPECT_FALSE(document.IsModified());
}

TEST_F(ClipboardTest, PasteFillsTheGlossaryToItsCapacityAndNoMore) {
  std::vector<std::string> lines;
  lines.reserve(MaxEntryLines - 1);
  // The number makes every key different and none begins with Z, so the three pasted lines all
  // count as new and only the capacity can keep them out.
  for (int i = 0; i < MaxEntryLines - 1; ++i) lines.push_back(Line("K" + std::to_string(i), "X"));
  DocumentWindow& document = DocumentWith(lines);
  platform.clipboard = {
      true, FileOf({Line("Z1", "A"), Line("Z2", "B"), Line("Z3", "C")}), false, {}};
  AcceptPreview();
  document.HandleCommand(CmdPaste);
  ASSERT_EQ(platform.importPreviews.size(), 1u);
  const ImportOutcome& outcome =
      platform.importPreviews[0].preview.Outcome(RepeatedKeyChoice::AddBeside);
  // There is room for MaxEntryLines - (MaxEntryLines - 1) = 1 more line. The first pasted line,
  // Z1, takes it, and the other two are counted as left out instead of failing the whole Paste.
  EXPECT_EQ(outcome.added, 1);
  EXPECT_EQ(outcome.leftOut, 2);
  EXPECT_EQ(document.OwnedList()->LineCount(), MaxEntryLines);
  EXPECT_TRUE(document.OwnedList()->LocateLine(Line("Z1", "A")).found);
}

TEST_F(ClipboardTest, GreyingFollowsShownEntriesAndTheClipboard) {
  DocumentWindow& document = DocumentWith({A, B});
  // Works out the command states anew on every call, so each check sees the clipboard and the
  // filter as they are at that moment.
  const auto enabled = [&](CommandId id) {
    SetExtensionStepCommands(platform, CommandStateOf(document));
    return platform.commandEnabled.at(id);
  };
  EXPECT_TRUE(enabled(CmdCut));
  EXPECT_TRUE(enabled(CmdCopy));
  EXPECT_TRUE(enabled(CmdSelectAllShown));
  EXPECT_FALSE(enabled(CmdPaste)) << "an empty clipboard";
  HoldText("words");
  EXPECT_TRUE(enabled(CmdPaste)) << "any text might be a table";

  // A filter that shows nothing leaves nothing to cut or copy; Paste stays.
  document.OpenFilter();
  // A and B are still in the document, only hidden. Cut, Copy and Select All go by the shown rows
  // and turn grey, while Paste depends on the clipboard, which still holds the text.
  document.SetFilterText("NOTHING");
  EXPECT_FALSE(enabled(CmdCut));
  EXPECT_FALSE(enabled(CmdCopy));
  EXPECT_FALSE(enabled(CmdSelectAllShown));
  EXPECT_TRUE(enabled(CmdPaste));
}

}  // namespace
}  // namespace mirexa::test
