// Spreadsheet files: every glossary out as .xlsx and back byte for byte,
// every cell written as text; the reader's cells (shared and inline
// strings, sparse rows, values refused with what the spreadsheet shows),
// and packages that are damaged, hostile or too large. Workbooks with
// values are made by libxlsxwriter, the odd ones as ZIP packages by libzip.
#include <gtest/gtest.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <string>
#include <utility>
#include <vector>

#include "exchange/glossary_import.h"
#include "exchange/xlsx_reader.h"
#include "exchange/xlsx_writer.h"
#include "support/entry_lines.h"
#include "support/temp_dir.h"

namespace mirexa::test {
namespace {

using Parts = std::vector<std::pair<std::string, std::string>>;

// A ZIP package of the parts, made in a file and read back.
std::string Package(const Parts& parts) {
  TempDir dir;
  const std::string path = dir.File("package.zip");
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  EXPECT_NE(archive, nullptr);
  for (const auto& [name, text] : parts) {
    zip_source_t* source = zip_source_buffer(archive, text.data(), text.size(), 0);
    EXPECT_GE(zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8), 0);
  }
  EXPECT_EQ(zip_close(archive), 0);
  return ReadFileBytes(path);
}

const std::string Rels =
    R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)";
const std::string Workbook =
    R"(<workbook xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
    R"(<sheets><sheet name="A" sheetId="1" r:id="rId7"/><sheet name="B" sheetId="2" r:id="rId8"/></sheets></workbook>)";
const std::string WorkbookRels =
    R"(<Relationships><Relationship Id="rId8" Type="x/worksheet" Target="worksheets/second.xml"/>)"
    R"(<Relationship Id="rId7" Type="x/worksheet" Target="/xl/worksheets/../worksheets/first.xml"/>)"
    R"(<Relationship Id="rId9" Type="x/sharedStrings" Target="strings.xml"/></Relationships>)";

// A workbook whose first sheet holds `sheetData` and whose shared strings are `strings`.
std::string WorkbookOf(const std::string& sheetData, const std::string& strings = "<sst/>") {
  return Package({{"_rels/.rels", Rels},
                  {"xl/workbook.xml", Workbook},
                  {"xl/_rels/workbook.xml.rels", WorkbookRels},
                  {"xl/strings.xml", strings},
                  {"xl/worksheets/first.xml",
                   "<worksheet><sheetData>" + sheetData + "</sheetData></worksheet>"},
                  {"xl/worksheets/second.xml",
                   "<worksheet><sheetData><row><c "
                   "t=\"inlineStr\"><is><t>NO</t></is></c></row></sheetData></worksheet>"}});
}

// Each row's first three cells, a value cell marked with a leading "#".
std::vector<std::vector<std::string>> CellsOf(const Sheet& sheet) {
  std::vector<std::vector<std::string>> rows;
  for (const SheetRow& row : sheet.rows) {
    auto& out = rows.emplace_back();
    for (int i = 0; i < row.columns && i < 3; ++i)
      out.push_back((row.cells[i].value ? "#" : "") + std::string(sheet.Text(row.cells[i])));
  }
  return rows;
}

ImportPreview PreviewOf(const Sheet& sheet, const EntryList& glossary) {
  return PreviewImportRows(SheetRows(sheet), TableFormat::Xlsx, glossary);
}

TEST(Xlsx, EveryGlossaryComesBackByteForByte) {
  // Keys a spreadsheet would take for numbers, dates, booleans and
  // formulas, Windows-1252 letters, text that looks like the file's own
  // escapes, and lines that travel whole with their control characters.
  const std::vector<std::vector<std::string>> glossaries = {
      {Line("0012", "TWELVE"), Line("1E5", "1E5"),
       Line("=SUM", "=HYPERLINK(\"http://example.com\",\"see\")"), Line("JAN-01", "JAN-01"),
       Line("TRUE", "TRUE"), Line("-5", "+1"), Line("@x", "\xC9T\xC9 \x80")},
      {Line("_x0041_", "_x005F_ and _x0009_ stay"), "Xno layout", std::string(" T       a\tb"),
       std::string(" N       \0\x1B\x7F\x81", 13), Line("ABC", "ONE")},
  };
  for (const auto& lines : glossaries) {
    EntryList list;
    for (const std::string& line : lines) list.InsertUnique(line);
    std::string bytes;
    ASSERT_EQ(XlsxBytes(list, bytes), XlsxWriteStatus::Written);
    Sheet sheet;
    ASSERT_EQ(ReadFirstSheet(bytes, sheet), SheetStatus::Read);
    ASSERT_EQ(sheet.rows.size(), lines.size() + 1);
    for (const SheetRow& row : sheet.rows)
      for (const SheetCell& cell : row.cells) EXPECT_FALSE(cell.value);

    EntryList back;
    const ImportPreview preview = PreviewOf(sheet, back);
    EXPECT_TRUE(preview.header);
    EXPECT_EQ(preview.Count(ImportGroup::New), static_cast<int>(lines.size()));
    ApplyImport(preview, RepeatedKeyChoice::AddBeside, back);
    ASSERT_EQ(back.LineCount(), list.LineCount());
    for (int i = 0; i < list.LineCount(); ++i) EXPECT_EQ(back.LineAt(i), list.LineAt(i));
  }
}

TEST(Xlsx, TheHeaderNamesTheLineColumnOnlyWhenALineNeedsIt) {
  for (const bool whole : {false, true}) {
    EntryList list;
    list.InsertUnique(Line("ABC", "ONE"));
    if (whole) list.InsertUnique("Xno layout");
    std::string bytes;
    ASSERT_EQ(XlsxBytes(list, bytes), XlsxWriteStatus::Written);
    Sheet sheet;
    ASSERT_EQ(ReadFirstSheet(bytes, sheet), SheetStatus::Read);
    using Rows = std::vector<std::vector<std::string>>;
    const Rows expected =
        whole ? Rows{{"key", "description", "line"}, {"ABC", "ONE"}, {"", "", "Xno layout"}}
              : Rows{{"key", "description"}, {"ABC", "ONE"}};
    EXPECT_EQ(CellsOf(sheet), expected);
  }
}

TEST(Xlsx, ValueCellsAreRefusedWithWhatTheSpreadsheetShows) {
  TempDir dir;
  const std::string path = dir.File("values.xlsx");
  lxw_workbook* workbook = workbook_new(path.c_str());
  lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
  lxw_format* date = workbook_add_format(workbook);
  format_set_num_format(date, "dd/mm/yy");
  lxw_format* custom = workbook_add_format(workbook);
  format_set_num_format(custom, "0.00E+00");
  worksheet_write_string(sheet, 0, 0, "key", nullptr);
  worksheet_write_string(sheet, 0, 1, "description", nullptr);
  worksheet_write_number(sheet, 1, 0, 12, nullptr);
  worksheet_write_string(sheet, 1, 1, "number key", nullptr);
  worksheet_write_number(sheet, 2, 0, 100000, custom);
  worksheet_write_string(sheet, 2, 1, "scientific", nullptr);
  lxw_datetime jan1 = {2026, 1, 1, 0, 0, 0};
  worksheet_write_datetime(sheet, 3, 0, &jan1, date);
  worksheet_write_string(sheet, 3, 1, "date", nullptr);
  worksheet_write_boolean(sheet, 4, 0, 1, nullptr);
  worksheet_write_string(sheet, 4, 1, "boolean", nullptr);
  worksheet_write_string(sheet, 5, 0, "SUM", nullptr);
  worksheet_write_formula_str(sheet, 5, 1, "=SUM()", nullptr, "#NAME?");
  worksheet_write_string(sheet, 6, 0, "OK", nullptr);
  worksheet_write_string(sheet, 6, 1, "text", nullptr);
  ASSERT_EQ(workbook_close(workbook), LXW_NO_ERROR);

  Sheet read;
  ASSERT_EQ(ReadFirstSheet(ReadFileBytes(path), read), SheetStatus::Read);
  EntryList glossary;
  const ImportPreview preview = PreviewOf(read, glossary);
  ASSERT_EQ(preview.rows.size(), 6u);
  const std::vector<std::pair<std::string, std::string>> shown = {{"12", "number key"},
                                                                  {"100000", "scientific"},
                                                                  {"2026-01-01", "date"},
                                                                  {"TRUE", "boolean"},
                                                                  {"SUM", "#NAME?"}};
  for (std::size_t i = 0; i < shown.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(preview.rows[i].group, ImportGroup::Rejected);
    EXPECT_EQ(ReasonText(preview.rows[i].reason),
              "a number or date cell: format the column as text");
    EXPECT_EQ(preview.rows[i].key, shown[i].first);
    EXPECT_EQ(preview.rows[i].description, shown[i].second);
  }
  EXPECT_EQ(preview.rows[5].group, ImportGroup::New);
  EXPECT_EQ(preview.rows[5].line, Line("OK", "text"));
}

TEST(Xlsx, TheReaderTakesTheFirstSheetsStringsAsTheyAreWritten) {
  // Shared strings (rich runs joined, phonetic runs left out, escapes
  // decoded), inline strings, cells without a reference, a missing first
  // cell, rows without a cell, cells past the third, a formula whose
  // result is a string and one never worked out; the second sheet is
  // never read.
  const std::string strings =
      "<sst><si><t>ABC</t></si><si><r><t>ON</t></r><r><t>E</t></r><rPh><t>x</t></rPh></si>"
      "<si><t>A_x005F_x0041_B_x0041_</t></si><si><t xml:space=\"preserve\"> </t></si></sst>";
  const std::string rows =
      "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c></row>"
      "<row r=\"2\"><c t=\"inlineStr\"><is><t>K</t></is></c><c t=\"s\"><v>2</v></c><c/>"
      "<c r=\"F2\" t=\"inlineStr\"><is><t>far</t></is></c></row>"
      "<row r=\"3\"/><row r=\"4\"><c r=\"B4\" t=\"inlineStr\"><is><t>no key</t></is></c></row>"
      "<row r=\"5\"><c r=\"A5\" t=\"str\"><f>A1</f><v>ABC</v></c><c r=\"B5\" "
      "s=\"0\"><v>3.5</v></c><c r=\"C5\"><f>1+1</f></c></row>";
  Sheet sheet;
  ASSERT_EQ(ReadFirstSheet(WorkbookOf(rows, strings), sheet), SheetStatus::Read);
  EXPECT_EQ(
      CellsOf(sheet),
      (std::vector<std::vector<std::string>>{
          {"ABC", "ONE"}, {"K", "A_x0041_BA", ""}, {"", "no key"}, {"#ABC", "#3.5", "#=1+1"}}));
  EXPECT_EQ(sheet.columns, 6);
}

TEST(Xlsx, BadPackagesAreRefusedWithTheirReason) {
  const std::string big(MaxXlsxPartBytes + 1, ' ');
  const std::vector<std::pair<std::string, SheetStatus>> cases = {
      {"key,description\r\n", SheetStatus::NotAWorkbook},
      {std::string("PK\x03\x04", 4) + "broken", SheetStatus::NotAWorkbook},
      {Package({{"hello.txt", "hi"}}), SheetStatus::NotAWorkbook},
      {WorkbookOf("<row><c t=\"s\"><v>5</v></c></row>"), SheetStatus::Damaged},
      {WorkbookOf("<row><c t=\"inlineStr\"><is><t>A</t></is></c>"), SheetStatus::Damaged},
      // No entity is ever expanded: a document type declaration is refused.
      {WorkbookOf("", "<!DOCTYPE sst [<!ENTITY a \"aaaaaaaa\">]><sst><si><t>&a;</t></si></sst>"),
       SheetStatus::Damaged},
      // Sizes are counted as the part is inflated.
      {WorkbookOf(big), SheetStatus::TooLarge},
  };
  for (const auto& [bytes, status] : cases) {
    Sheet sheet;
    EXPECT_EQ(ReadFirstSheet(bytes, sheet), status);
    EXPECT_TRUE(sheet.rows.empty());
  }
  Parts many;
  for (std::size_t i = 0; i <= MaxXlsxEntries; ++i) many.emplace_back("f" + std::to_string(i), "");
  Sheet sheet;
  EXPECT_EQ(ReadFirstSheet(Package(many), sheet), SheetStatus::TooLarge);
}

TEST(Xlsx, ACutOrChangedFileNeverReadsAsOtherLines) {
  // Cut at offsets through the whole file, or one byte changed: a status
  // that says so, or, where the change falls on what an import does not
  // read, the same lines.
  EntryList list;
  for (int i = 0; i < 50; ++i)
    list.InsertUnique(Line("K" + std::to_string(i), "ENTRY " + std::to_string(i)));
  std::string bytes;
  ASSERT_EQ(XlsxBytes(list, bytes), XlsxWriteStatus::Written);
  const auto linesOf = [](const std::string& file, SheetStatus& status) {
    Sheet sheet;
    status = ReadFirstSheet(file, sheet);
    EntryList back;
    ApplyImport(PreviewOf(sheet, back), RepeatedKeyChoice::AddBeside, back);
    return Lines(back);
  };
  SheetStatus status;
  const std::vector<std::string> original = linesOf(bytes, status);
  ASSERT_EQ(status, SheetStatus::Read);
  for (std::size_t at = 0; at < bytes.size(); at += 97) {
    SCOPED_TRACE(at);
    linesOf(bytes.substr(0, at), status);
    EXPECT_NE(status, SheetStatus::Read);
    std::string changed = bytes;
    changed[at] = static_cast<char>(changed[at] ^ 0x21);
    const std::vector<std::string> lines = linesOf(changed, status);
    if (status == SheetStatus::Read) {
      EXPECT_EQ(lines, original);
    }
  }
}

TEST(Xlsx, EscapesOnlyWhatAReaderWouldTakeForAnEscape) {
  EXPECT_EQ(EscapedXlsxText("a_x0041_b"), "a_x005F_x0041_b");
  EXPECT_EQ(EscapedXlsxText("_x41_ _xZZZZ_ _x0041"), "_x41_ _xZZZZ_ _x0041");
}

}  // namespace
}  // namespace mirexa::test
