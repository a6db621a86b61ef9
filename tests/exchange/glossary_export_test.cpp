// The export table: its exact bytes, quoting in both formats, lines from
// files, and every byte 32-255 out and back in through the import.
#include "exchange/glossary_export.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "entry/entry_line.h"
#include "entry/windows_1252.h"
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

TEST(Export, LinesFromFilesGiveTheirFields) {
  // Fields as LineToFields reads them: columns 2-8 and 10-78, trailing
  // white space gone, leading blanks kept (and so quoted), a tab kept
  // (quoted in TSV).
  const std::vector<std::string> lines = {
      "XABCDEFGHIJ",                       // no blank columns at all
      " K        leading",                 // a description that starts with blanks
      " T       a\tb   \t",                // a tab inside and at the end
      " S",                                // no description at all
      " L       " + std::string(80, 'x'),  // longer than 69
  };
  EXPECT_EQ(Exported(lines, TableFormat::Csv),
            "key,description\r\n"
            "K,\" leading\"\r\n"
            "L," +
                std::string(69, 'x') +
                "\r\n"
                "S,\r\n"
                "T,a\tb\r\n"
                "ABCDEFG,IJ\r\n");
  EXPECT_EQ(Exported({lines[2]}, TableFormat::Tsv), "key\tdescription\r\nT\t\"a\tb\"\r\n");
}

TEST(Export, EveryByteGoesOutAsUtf8AndComesBack) {
  // One entry per byte 32-255, the byte in the key and in the description.
  EntryList list;
  for (int b = 32; b < 256; ++b) {
    const char c = static_cast<char>(b);
    list.InsertUnique(Line(std::string("K") + c, std::string("D") + c + "E"));
  }
  std::string bytes;
  ASSERT_TRUE(ExportBytes(list, TableFormat::Csv, bytes));
  EXPECT_FALSE(bytes.starts_with("\xEF\xBB\xBF"));
  TextConverter converter;
  EXPECT_TRUE(converter.IsUtf8(bytes));

  const EntryList empty;
  const ImportPreview preview = PreviewImport(bytes, TableFormat::Csv, empty);
  EXPECT_TRUE(preview.header);
  EXPECT_EQ(preview.encoding, TextEncoding::Utf8);
  ASSERT_EQ(preview.rows.size(), static_cast<std::size_t>(list.LineCount()));
  for (int i = 0; i < list.LineCount(); ++i) {
    const std::string original(list.LineAt(i));
    const ImportRow& row = preview.rows[static_cast<std::size_t>(i)];
    const auto byte = static_cast<unsigned char>(original[2]);
    SCOPED_TRACE(byte);
    const bool control = byte == 0x7F || byte == 0x81 || byte == 0x8D || byte == 0x8F ||
                         byte == 0x90 || byte == 0x9D;
    if (control) {
      EXPECT_EQ(row.group, ImportGroup::Rejected);
      EXPECT_EQ(row.reason, RejectReason::ControlCharacter);
      continue;
    }
    // Back as the same line, upper-cased as typing would have made it.
    std::string upper = original;
    for (char& c : upper) c = static_cast<char>(UpperCase1252(static_cast<unsigned char>(c)));
    EXPECT_EQ(row.line, upper);
    EXPECT_NE(row.group, ImportGroup::Rejected);
  }
}

}  // namespace
}  // namespace mirexa::test
