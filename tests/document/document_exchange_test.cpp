// The document's Import and Export commands through the scripted platform.
#include <gtest/gtest.h>

#include "document/document_fixture.h"
#include "exchange/glossary_import.h"
#include "exchange/table_file.h"
#include "resources/commands.h"

namespace mirexa::test {
namespace {

// Runs Import and Export on a document window, from the scripted file dialog to the resulting
// entries or file bytes. Answers are queued before the command and used in the order of the
// questions: first the file, then the preview or an error message. A preview answer carries the
// choice for repeated keys and, if set, the user's header mark. Table writes a source file and
// returns its path for AnswerFile. The tests then read the recorded dialogs, previews and message
// boxes to see what was asked, and the document's lines and mark to see what came of it.
class ExchangeTest : public DocumentTest {
 protected:
  void AnswerPreview(RepeatedKeyChoice choice = RepeatedKeyChoice::AddBeside,
                     std::optional<bool> header = {}) {
    platform.importPreviewAnswers.push_back({IdOk, choice, header});
  }
  void CancelPreview() { platform.importPreviewAnswers.push_back({IdCancel, {}, {}}); }
  // A table file in the temporary directory.
  std::string Table(const std::string& name, const std::string& bytes) {
    // The write is checked with EXPECT because a googletest ASSERT returns without a value and
    // cannot stand in a function that returns a string.
    const std::string path = dir.File(name);
    EXPECT_TRUE(WriteFileBytes(path, bytes));
    return path;
  }
};

TEST_F(ExchangeTest, ImportAddsTheEntriesOnOk) {
  DocumentWindow& document = DocumentWith({Line("M", "MIDDLE")});
  // M is at row 0 now. ABC sorts before it on import, so keeping the same entry current means
  // moving to row 1.
  document.SetCurrentRow(0);
  // The first row is taken as a header, which leaves three entries: ZED and ABC are new, and M
  // with the same description is already present.
  const std::string path =
      Table("in.csv", "key,description\r\nZED,LAST\r\nABC,FIRST\r\nM,MIDDLE\r\n");
  AnswerFile(path);
  AnswerPreview();
  document.HandleCommand(CmdImport);

  ASSERT_EQ(platform.fileDialogs.size(), 1u);
  EXPECT_EQ(platform.fileDialogs[0].kind, FileDialogKind::Open);
  EXPECT_EQ(platform.fileDialogs[0].caption, "Import");
  EXPECT_EQ(platform.fileDialogs[0].patterns, "*.xlsx *.csv *.tsv");
  ASSERT_EQ(platform.importPreviews.size(), 1u);
  const ImportPreviewCall& shown = platform.importPreviews[0];
  EXPECT_EQ(shown.owner, &ElementOf(document));
  EXPECT_EQ(shown.fileName, path);
  EXPECT_EQ(shown.preview.Count(ImportGroup::New), 2);
  EXPECT_EQ(shown.preview.Count(ImportGroup::Present), 1);
  EXPECT_EQ(shown.choiceIn, RepeatedKeyChoice::AddBeside);

  EXPECT_EQ(Lines(document), (std::vector<std::string>{Line("ABC", "FIRST"), Line("M", "MIDDLE"),
                                                       Line("ZED", "LAST")}));
  EXPECT_TRUE(document.IsModified());
  // The brackets mark the change; nothing stands between them because the document is still
  // untitled.
  EXPECT_EQ(ElementOf(document).Caption(), "<>");
  // The entry that was current stays current.
  EXPECT_EQ(document.CurrentRow(), 1);
  EXPECT_EQ(document.LastRow(), 2);
}

TEST_F(ExchangeTest, TheChoiceReachesTheGlossary) {
  DocumentWindow& document = DocumentWith({Line("ABC", "OLD")});
  AnswerFile(Table("in.tsv", "ABC\tNEW\r\n"));
  // The key is already there with another description. Replace leaves one line, where AddBeside
  // would keep OLD next to NEW.
  AnswerPreview(RepeatedKeyChoice::Replace);
  document.ImportFile();
  EXPECT_EQ(Lines(document), std::vector<std::string>{Line("ABC", "NEW")});
  EXPECT_EQ(platform.importPreviews[0].preview.format, TableFormat::Tsv);
}

TEST_F(ExchangeTest, AnImportWhileFilteredKeepsTheFilterOverTheWholeGlossary) {
  DocumentWindow& document = DocumentWith({Line("ABC", "RED APPLE"), Line("DOG", "BARK")});
  document.OpenFilter();
  document.SetFilterText("red");
  ASSERT_EQ(document.RowCount(), 1);
  // The glossary becomes ABC, CAR, CAT, DOG. The filter text "red" matches ABC and CAR whatever
  // the case of the letters, so two of the four lines are shown, at source rows 0 and 1.
  AnswerFile(Table("in.csv", "CAR,RED CAR\r\nCAT,MEOW\r\n"));
  AnswerPreview();
  document.ImportFile();
  EXPECT_EQ(Lines(document).size(), 4u);
  // The narrowed rows are the matching entries of the new glossary, and
  // the entry that was current stays so.
  EXPECT_TRUE(document.FilterOpen());
  ASSERT_EQ(document.RowCount(), 2);
  EXPECT_EQ(document.MapToSource(document.CurrentRow()), 0);
  EXPECT_EQ(document.MapToSource(1), 1);
  EXPECT_EQ(Lines(document)[1], Line("CAR", "RED CAR"));
}

TEST_F(ExchangeTest, WhatOkAppliesIsThePreviewShownLast) {
  // The user marks a first row that is not "key,description" as a header.
  DocumentWindow& document = NewDocument();
  AnswerFile(Table("in.csv", "Term,Meaning\r\nabc,one\r\n"));
  AnswerPreview(RepeatedKeyChoice::AddBeside, true);
  document.ImportFile();
  // The recorded preview is the one shown first: no header was found, so both rows count as
  // entries. The answer then marks the first as a header, and a single entry is added.
  EXPECT_FALSE(platform.importPreviews[0].preview.header);
  EXPECT_EQ(platform.importPreviews[0].preview.rows.size(), 2u);
  EXPECT_EQ(Lines(document), std::vector<std::string>{Line("abc", "one")});
}

TEST_F(ExchangeTest, CancelChangesNothing) {
  DocumentWindow& document = DocumentWith({Line("A", "1")});
  const std::string path = Table("in.csv", "b,2\r\n");
  // There are two places to cancel. At the file dialog no preview may follow; at the preview the
  // list and the mark have to stay as they were.
  CancelFile();
  document.ImportFile();
  EXPECT_TRUE(platform.importPreviews.empty());
  AnswerFile(path);
  CancelPreview();
  document.ImportFile();
  EXPECT_EQ(platform.importPreviews.size(), 1u);
  EXPECT_EQ(Lines(document), std::vector<std::string>{Line("A", "1")});
  EXPECT_FALSE(document.IsModified());
}

TEST_F(ExchangeTest, AnImportThatAddsNothingLeavesTheMarkAlone) {
  DocumentWindow& document = DocumentWith({Line("A", "1")});
  // The first row is already in the glossary and the second has a key but no second column, so
  // neither adds a line.
  AnswerFile(Table("in.csv", "A,1\r\nonly\r\n"));
  AnswerPreview();
  document.ImportFile();
  EXPECT_FALSE(document.IsModified());
}

TEST_F(ExchangeTest, FilesThatCannotBeReadAreReported) {
  DocumentWindow& document = NewDocument();
  struct Case {
    std::string path;
    std::string message;
  };
  // One byte above the limit, the smallest file that has to be refused for its size.
  ASSERT_TRUE(WriteFileBytes(dir.File("big.csv"), std::string(MaxImportFileBytes + 1, 'x')));
  // The last two show that the name and the content are both looked at: plain text named .xlsx is
  // refused, and so is a .csv that begins with the signature of a zip file but is cut short. The
  // signature is a string of its own because "\x04" followed directly by the c of "cut" would be
  // read as one longer escape.
  const std::vector<Case> cases = {
      {dir.File("missing.csv"), "Unable to open file"},
      {dir.Path(), "Unable to open file"},
      {dir.File("big.csv"), "File too large to import"},
      {Table("words.xlsx", "key,description\r\n"), "Not a spreadsheet file (.xlsx)"},
      {Table("cut.csv", std::string("PK\x03\x04", 4) + "cut short"),
       "Not a spreadsheet file (.xlsx)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    platform.messageBoxes.clear();
    AnswerFile(c.path);
    // Answers the error message. No preview answer is queued, as the import has to end before the
    // preview.
    platform.messageBoxAnswers.push_back(IdOk);
    document.ImportFile();
    ASSERT_EQ(platform.messageBoxes.size(), 1u);
    EXPECT_EQ(platform.messageBoxes[0].text, c.message + "\r" + c.path);
    EXPECT_EQ(platform.messageBoxes[0].caption, Names().ExeName);
    EXPECT_EQ(platform.messageBoxes[0].style, MbStop);
  }
  EXPECT_TRUE(platform.importPreviews.empty());
}

TEST_F(ExchangeTest, ExportWritesTheTableAndLeavesTheDocumentAlone) {
  const std::string glossary = dir.File("words.mrx");
  ASSERT_TRUE(WriteFileBytes(glossary, FileOf({Line("ABC", "ONE"), Line("Q", "A,B")})));
  DocumentWindow& document = NewDocument();
  AnswerFile(glossary);
  document.OpenFile();

  // False has to come first, since nothing takes the mark off again after the second pass. An
  // export must neither set nor clear it.
  for (const bool modified : {false, true}) {
    SCOPED_TRACE(modified);
    if (modified) document.SetModified(true);
    platform.fileDialogs.clear();
    const std::string out = dir.File(modified ? "out.TSV" : "out.csv");
    AnswerFile(out);
    document.HandleCommand(CmdExport);
    ASSERT_EQ(platform.fileDialogs.size(), 1u);
    EXPECT_EQ(platform.fileDialogs[0].kind, FileDialogKind::Save);
    EXPECT_EQ(platform.fileDialogs[0].caption, "Export");
    // The document's own name with the extension .xlsx is offered, also in the second pass, after
    // a .csv was chosen in the first.
    EXPECT_EQ(platform.fileDialogs[0].pathIn, dir.File("words.xlsx"));
    EXPECT_EQ(platform.fileDialogs[0].patterns, "*.xlsx *.csv *.tsv");
    // The ending picks the format, in capitals too. A,B needs quotes where the comma separates the
    // columns, but not where a tab does.
    EXPECT_EQ(ReadFileBytes(out), modified ? "key\tdescription\r\nABC\tONE\r\nQ\tA,B\r\n"
                                           : "key,description\r\nABC,ONE\r\nQ,\"A,B\"\r\n");
    EXPECT_EQ(document.IsModified(), modified);
    EXPECT_EQ(document.FileName(), glossary);
  }
}

TEST_F(ExchangeTest, ExportFailureIsReportedAndEmptyGlossariesAreNotExported) {
  DocumentWindow& empty = NewDocument();
  // With no entries the command ends before the file dialog, so no answer is queued.
  empty.ExportFile();
  EXPECT_TRUE(platform.fileDialogs.empty());

  DocumentWindow& document = DocumentWith({Line("A", "1")});
  // The folders do not exist, so creating the file fails and the system's reason is added to the
  // message.
  const std::string out = dir.File("no/such/dir/out.csv");
  AnswerFile(out);
  platform.messageBoxAnswers.push_back(IdOk);
  document.ExportFile();
  EXPECT_EQ(platform.fileDialogs[0].pathIn, "");  // untitled: no name to offer
  ASSERT_EQ(platform.messageBoxes.size(), 1u);
  EXPECT_EQ(platform.messageBoxes[0].text,
            "Unable to create file\r" + out + "\rNo such file or directory");
  EXPECT_FALSE(FileExists(out));
}

TEST_F(ExchangeTest, ASpreadsheetFileComesBackThroughTheCommands) {
  // Exported as .xlsx (the name's case does not matter) and imported
  // into a new window: the same lines, the preview telling the format.
  const std::vector<std::string> lines = {Line("0012", "=SUM(A1)"), Line("TRUE", "JAN-01"),
                                          "Xno layout"};
  // The texts are ones a spreadsheet could take for a number, a formula, a truth value or a date,
  // and "Xno layout" is a raw line not built by Line. They have to come back as the same text.
  DocumentWindow& document = DocumentWith(lines);
  const std::string out = dir.File("out.XLSX");
  AnswerFile(out);
  document.HandleCommand(CmdExport);
  EXPECT_TRUE(platform.messageBoxes.empty());
  // An .xlsx file is a zip archive, and those begin with PK.
  EXPECT_TRUE(ReadFileBytes(out).starts_with("PK"));

  DocumentWindow& fresh = NewDocument();
  AnswerFile(out);
  AnswerPreview();
  fresh.HandleCommand(CmdImport);
  ASSERT_EQ(platform.importPreviews.size(), 1u);
  EXPECT_EQ(platform.importPreviews[0].preview.format, TableFormat::Xlsx);
  EXPECT_EQ(platform.importPreviews[0].preview.Count(ImportGroup::New), 3);
  EXPECT_EQ(Lines(fresh), Lines(document));
}

}  // namespace
}  // namespace mirexa::test
