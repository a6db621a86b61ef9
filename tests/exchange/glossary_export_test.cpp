// The export table: its exact bytes, quoting in both formats, lines outside
// the column layout in the line column, and every glossary out and back in
// through the import, byte for byte.
#include "exchange/glossary_export.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "entry/entry_line.h"
#include "exchange/glossary_import.h"
#include "exchange/text_encoding.h"
#include "support/entry_lines.h"

namespace mirexa::test {
namespace {

std::string Exported(const std::vector<std::string>& lines, TableFormat format) {
  EntryList list;
  for (const std::string& line : lines) list.InsertUnique(line);
  std::string bytes;
  EXPECT_TRUE(ExportBytes(list, format, bytes));
  return bytes;
}

TEST(Export, CsvBytes) {
  EXPECT_EQ(Exported({Line("ABC", "ONE"), Line("A,B", "SAY \"HI\""), Line("Z", "\xC9T\xC9 \x80")},
                     TableFormat::Csv),
            "key,description\r\n"
            "\"A,B\",\"SAY \"\"HI\"\"\"\r\n"
            "ABC,ONE\r\n"
            "Z,\xC3\x89T\xC3\x89 \xE2\x82\xAC\r\n");
}

TEST(Export, TsvBytes) {
  EXPECT_EQ(Exported({Line("ABC", "ONE, TWO"), Line("Q", "\"X\"")}, TableFormat::Tsv),
            "key\tdescription\r\n"
            "ABC\tONE, TWO\r\n"
            "Q\t\"\"\"X\"\"\"\r\n");
}

TEST(Export, LinesOutsideTheColumnsTravelWhole) {
  // Lines that a key and a description would not give back go whole into
  // the line column, their control characters as pictures; the others
  // keep their two columns, a long description whole.
  const std::vector<std::string> lines = {
      "XABCDEFGHIJ",                        // column 1 and column 9 not blank
      " K        leading",                  // a description that starts with a blank: in columns
      " T       a\tb",                      // a tab
      " S",                                 // no description at all
      " LONG    " + std::string(111, 'x'),  // longer than 69: in columns
      " Z       trailing  ",                // trailing blanks
      "  B      key starts blank",          // the key begins with a blank
      std::string(" N       \0\x1B\x7F", 12) + "\x81,\"",  // NUL, ESC, DEL, undefined, quote
  };
  EXPECT_EQ(Exported(lines, TableFormat::Csv),
            "key,description,line\r\n"
            ",,\"  B      key starts blank\"\r\n"
            "K,\" leading\",\r\n"
            "LONG," +
                std::string(111, 'x') +
                ",\r\n"
                ",,\" N       \xE2\x90\x80\xE2\x90\x9B\xE2\x90\xA1\xC2\x81,\"\"\"\r\n"
                ",,\" S\"\r\n"
                ",,\" T       a\xE2\x90\x89"
                "b\"\r\n"
                ",,\" Z       trailing  \"\r\n"
                ",,XABCDEFGHIJ\r\n");
  EXPECT_EQ(Exported({lines[2], lines[1]}, TableFormat::Tsv),
            "key\tdescription\tline\r\n"
            "K\t\" leading\"\t\r\n"
            "\t\t\" T       a\xE2\x90\x89"
            "b\"\r\n");
}

TEST(Export, FieldsASpreadsheetWouldEvaluateAreGuarded) {
  // A word joiner before each field that begins with =, +, - or @ (or, in
  // the line column, a tab's picture: no guard, it is no tab).
  const std::string guard = "\xE2\x81\xA0";
  EXPECT_EQ(
      Exported({Line("=SUM", "=A1+1"), Line("-5", "a-b"), Line("@x", "+1")}, TableFormat::Csv),
      "key,description\r\n" + guard + "-5,a-b\r\n" + guard + "=SUM," + guard + "=A1+1\r\n" + guard +
          "@x," + guard + "+1\r\n");
  EXPECT_EQ(Exported({"=no layout", "\tx"}, TableFormat::Tsv),
            "key\tdescription\tline\r\n\t\t\xE2\x90\x89x\r\n\t\t" + guard + "=no layout\r\n");
}

TEST(Import, OnlyTheGuardBeforeAFormulaIsTakenAway) {
  // Nothing a glossary holds begins with the guard, so Import takes it
  // away before =, +, -, @, tab and CR and nowhere else; what is left of
  // any other is a character that Windows-1252 cannot hold.
  const std::string guard = "\xE2\x81\xA0";
  const std::string table = "key,description\r\n" + guard + "=A," + guard + "\"\t1\"\r\n" + guard +
                            "B,one\r\n" + guard + guard + "=C,two\r\n" + "D," + guard +
                            "-three\r\n";
  EntryList glossary;
  const ImportPreview preview = PreviewImport(table, TableFormat::Csv, glossary);
  ASSERT_EQ(preview.rows.size(), 4u);
  EXPECT_EQ(preview.rows[0].reason, RejectReason::ControlCharacter);
  EXPECT_EQ(preview.rows[0].key, "=A");
  EXPECT_EQ(preview.rows[1].reason, RejectReason::NotWindows1252);
  EXPECT_EQ(preview.rows[2].reason, RejectReason::NotWindows1252);
  EXPECT_EQ(preview.rows[3].group, ImportGroup::New);
  EXPECT_EQ(preview.rows[3].line, Line("D", "-three"));
}

// Export, then import into an empty glossary, in each format.
void ExpectRoundTrip(const EntryList& list) {
  for (TableFormat format : {TableFormat::Csv, TableFormat::Semicolon, TableFormat::Tsv}) {
    SCOPED_TRACE(static_cast<int>(format));
    std::string bytes;
    ASSERT_TRUE(ExportBytes(list, format, bytes));
    TextConverter converter;
    EXPECT_TRUE(converter.IsUtf8(bytes));
    EXPECT_FALSE(bytes.starts_with("\xEF\xBB\xBF"));
    // Read as a file of that kind would be: by its name, or sniffed.
    const std::optional<TableFormat> named =
        format == TableFormat::Semicolon ? std::nullopt : std::optional(format);
    EntryList back;
    const ImportPreview preview = PreviewImport(bytes, named, back);
    EXPECT_EQ(preview.format, format);
    EXPECT_TRUE(preview.header);
    EXPECT_EQ(preview.Count(ImportGroup::New), list.LineCount());
    for (const ImportRow& row : preview.rows)
      EXPECT_EQ(row.group, ImportGroup::New) << row.number << ": " << ReasonText(row.reason);
    ApplyImport(preview, RepeatedKeyChoice::AddBeside, back);
    EXPECT_EQ(Lines(back), Lines(list));
  }
}

TEST(Export, EveryByteComesBackInKeyDescriptionAndLine) {
  // Every byte a glossary file holds (all but CR, LF and Ctrl-Z), in the
  // key, in the description, in column 1 and in column 9.
  EntryList list;
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    if (c == '\r' || c == '\n' || b == 26) continue;
    list.InsertUnique(" K" + std::string(1, c) + "      D" + c + "e");
    list.InsertUnique(" k       d" + std::string(1, c));
    list.InsertUnique(std::string(1, c) + "x       y");
    list.InsertUnique(" w      " + std::string(1, c) + "v");
  }
  ExpectRoundTrip(list);
}

TEST(Export, GlossariesComeBackByteForByte) {
  const std::vector<std::pair<const char*, std::vector<std::string>>> cases = {
      {"small letters and Windows-1252 letters",
       {Line("abc", "one"), Line("\xE9t\xE9", "\x9Cuvre")}},
      {"the longest lines",
       {" KEY     " + std::string(246, 'd'), std::string(255, '\x01'), std::string(255, ' ')}},
      {"a key of blanks and a line of one blank", {"         description", " "}},
      {"separators and quotes", {Line("a,b;c", "\"q\"\t"), ",;\"\t", " K       \" x"}},
      {"only lines outside the layout", {"A", "B"}},
      {"fields a spreadsheet would evaluate",
       {Line("=SUM", "=HYPERLINK(\"http://example.com\",\"see\")"), Line("-5", "+1"),
        Line("@x", "@"), Line("+", "-"), "=whole line", "@", "\tx"}},
  };
  for (const auto& [label, lines] : cases) {
    SCOPED_TRACE(label);
    EntryList list;
    for (const std::string& line : lines) list.InsertUnique(line);
    ExpectRoundTrip(list);
  }
}

}  // namespace
}  // namespace mirexa::test
