// The import preview (groups, reasons, encodings, formats) and applying it
// under the three choices for repeated keys, up to the glossary's capacity.
#include "exchange/glossary_import.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <memory>
#include <string>
#include <vector>

#include "entry/entry_line.h"
#include "entry/windows_1252.h"
#include "exchange/glossary_export.h"
#include "exchange/table_text.h"
#include "exchange/text_encoding.h"
#include "support/entry_lines.h"

namespace mirexa::test {
namespace {

// Feeds small tables, written out as bytes, to the import and compares the groups, reasons and
// outcomes it reports with expected rows, then applies the import and compares the glossary.
// ListOf builds the glossary, Described turns a preview into strings, and New and Rejected build
// the expected strings in the same form. A preview is worked out against the glossary as it
// stands, so the tests apply it to that glossary with no change in between. Further tests hold the
// character conversion against iconv, one table reader against another, and plain entry lines
// against the same groups.
std::unique_ptr<EntryList> ListOf(const std::vector<std::string>& lines) {
  auto list = std::make_unique<EntryList>();
  for (const std::string& line : lines) list->InsertUnique(line);
  return list;
}

// One row as "group: line" or "rejected: reason".
std::vector<std::string> Described(const ImportPreview& preview) {
  std::vector<std::string> rows;
  for (const ImportRow& row : preview.rows) {
    switch (row.group) {
      case ImportGroup::New:
        rows.push_back("new:" + std::string(row.line));
        break;
      case ImportGroup::Present:
        rows.push_back("present:" + std::string(row.line));
        break;
      case ImportGroup::SameKey:
        rows.push_back("same key:" + std::string(row.line));
        break;
      case ImportGroup::Rejected:
        // A rejected row is described by its reason alone, so a test that cares about its text has
        // to look at the row's key and description itself.
        rows.push_back("rejected: " + std::string(ReasonText(row.reason)));
        break;
    }
  }
  return rows;
}

// Goes through Line, so the expected text has the column layout of an imported row and not the two
// fields as the table wrote them.
std::string New(const std::string& key, const std::string& description) {
  return "new:" + Line(key, description);
}
std::string Rejected(RejectReason reason) { return "rejected: " + std::string(ReasonText(reason)); }

// The defaults describe the plain case of a UTF-8 table with commas and no header. Members are
// filled in order, so a case that names a sniffed format has to write out header and encoding
// before it.
struct PreviewCase {
  const char* label;
  std::string bytes;
  // Empty means that the format is to be found from the bytes; a value stands for what the file's
  // name says.
  std::optional<TableFormat> format;
  std::vector<std::string> rows;
  bool header = false;
  TextEncoding encoding = TextEncoding::Utf8;
  // Compared only when format is empty.
  TableFormat sniffed = TableFormat::Csv;
};

TEST(ImportPreview, TablesGiveTheirRowsInTheirGroups) {
  using R = RejectReason;
  // Seven characters is the longest key that is taken; the case with every reason uses "abcdefgh",
  // one more, and gets KeyTooLong.
  const std::string seven = "abcdefg";
  // Accepted even with three blanks behind it, because trailing blanks go before the length is
  // measured. One more 'd' gives DescriptionTooLong.
  const std::string longest(MaxImportDescription, 'd');
  // Expected rows stand in table order with rejected ones in their place. A good row after a bad
  // one, such as d,e after the embedded line end, shows that one rejection does not stop the
  // reading. Some sequences are split or written with \x65 because a hex escape would otherwise
  // swallow a following letter such as e.
  const std::vector<PreviewCase> cases = {
      {"header, CR LF", "key,description\r\nabc,one\r\n", {}, {New("abc", "one")}, true},
      {"header in any case, blanks around",
       "KEY , Description \r\nabc,one",
       {},
       {New("abc", "one")},
       true},
      {"header with further columns",
       "Key,Description,Notes\nabc,one,x",
       {},
       {New("abc", "one")},
       true},
      {"no header, LF line ends, no last line end",
       "abc,one\ndef,two",
       {},
       {New("abc", "one"), New("def", "two")}},
      {"a header only on the first row",
       "abc,one\r\nkey,description\r\n",
       {},
       {New("abc", "one"), New("key", "description")}},
      {"quotes, embedded comma and doubled quote",
       "\"a,b\",\"say \"\"hi\"\"\"\r\n",
       {},
       {New("a,b", "say \"hi\"")}},
      {"quoted blanks stay in front of a description, go behind",
       "ab,\"  x  \"\r\n",
       {},
       {New("ab", "  x")}},
      {"embedded line end is a control character",
       "abc,\"two\r\nlines\"\r\nd,e\r\n",
       {},
       {Rejected(R::ControlCharacter), New("d", "e")}},
      {"an unclosed quote runs to the end",
       "abc,\"open\r\nx,y",
       {},
       {Rejected(R::ControlCharacter)}},
      {"further columns are ignored", "a,b,c,d\r\n", {}, {New("a", "b")}},
      // U+E0001, a tag character, is dropped by the conversion.
      {"a key that converts to nothing is empty",
       "\xF3\xA0\x80\x81,one\r\n",
       {},
       {Rejected(R::EmptyKey)}},
      {"a description that converts to a trailing blank loses it",
       "abc,\xC3\x89t\xC3\xA9 \xF3\xA0\x80\x81\r\n",
       {},
       {New("abc", "\xC9t\xE9")}},
      {"blank rows are passed over", "a,b\r\n,\r\n\r\n\r\nc,d", {}, {New("a", "b"), New("c", "d")}},
      {"TSV by its name", "abc\tone, two\r\n", TableFormat::Tsv, {New("abc", "one, two")}},
      {"TSV sniffed from the first line",
       "key\tdescription\r\nabc\tone, two\r\n",
       {},
       {New("abc", "one, two")},
       true,
       TextEncoding::Utf8,
       TableFormat::Tsv},
      {"TSV with a quoted tab",
       "a\t\"b\tc\"\r\n",
       TableFormat::Tsv,
       {Rejected(R::ControlCharacter)}},
      {"CSV named as such despite tabs",
       "a\tb\tc,d\r\n",
       TableFormat::Csv,
       {Rejected(R::ControlCharacter)}},
      {"semicolons sniffed",
       "key;description\r\nabc;one, two\r\n\"x;y\";z\r\n",
       {},
       {New("abc", "one, two"), New("x;y", "z")},
       true,
       TextEncoding::Utf8,
       TableFormat::Semicolon},
      {"semicolons in a file named CSV",
       "a;b;c\r\nd;e\r\n",
       TableFormat::Csv,
       {New("a", "b"), New("d", "e")}},
      {"a semicolon beside a comma is text", "a;b,c\r\n", {}, {New("a;b", "c")}},
      {"UTF-8 with a byte order mark",
       "\xEF\xBB\xBFkey,description\r\ncaf\xC3\xA9,cr\xC3\xA8me br\xC3\xBBl\xC3\xA9\x65\r\n",
       {},
       {New("caf\xE9", "cr\xE8me br\xFBl\xE9\x65")},
       true},
      {"UTF-8 without one, letters of Windows-1252 kept as they are",
       "\xC3\xA9t\xC3\xA9,\xC5\x93uvre \xC5\xA1\xC5\xBE\xC3\xBF \xE2\x82\xAC \xC3\x9F\xC2\xB5",
       {},
       {New("\xE9t\xE9", "\x9Cuvre \x9A\x9E\xFF \x80 \xDF\xB5")}},
      {"Windows-1252 when not UTF-8",
       "\xE9t\xE9,\x9Cuvre \x80\xFF",
       {},
       {New("\xE9t\xE9", "\x9Cuvre \x80\xFF")},
       false,
       TextEncoding::Windows1252},
      {"Windows-1252 undefined byte is a control character",
       "a,\x81\r\nb,\xE9",
       {},
       {Rejected(R::ControlCharacter), New("b", "\xE9")},
       false,
       TextEncoding::Windows1252},
      {"the longest key and description fit",
       seven + "," + longest + "   ",
       {},
       {"new: abcdefg " + longest}},
      {"trailing blanks and tabs do not count",
       "\"abcdefg \t\",\"x\t\"",
       TableFormat::Csv,
       {New("abcdefg", "x")}},
      {"every reason",
       "only\r\n,desc\r\nkey,\r\nkey,\"   \"\r\n\" k\",d\r\nabcdefgh,d\r\nk," +
           std::string(MaxImportDescription + 1, 'd') +
           "\r\nk,a\tb\r\nk,\xC2\x85\r\nk,\xE6\x97\xA5\r\n\xE2\x82\xAC\xE2\x82\xAC,ok\r\n",
       {},
       {Rejected(R::TooFewColumns), Rejected(R::EmptyKey), Rejected(R::EmptyDescription),
        Rejected(R::EmptyDescription), Rejected(R::KeyStartsWithBlank), Rejected(R::KeyTooLong),
        Rejected(R::DescriptionTooLong), Rejected(R::ControlCharacter),
        Rejected(R::ControlCharacter), Rejected(R::NotWindows1252), New("\x80\x80", "ok")}},
      {"lengths count characters, not UTF-8 bytes",
       "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9,x",
       {},
       {New("\xE9\xE9\xE9\xE9\xE9\xE9\xE9", "x")}},
      {"empty file", "", {}, {}},
      {"header only", "key,description\r\n", {}, {}, true},
  };
  // With nothing in the glossary, a row could be Present only through an earlier row of its own
  // table.
  const EntryList empty;
  for (const PreviewCase& c : cases) {
    SCOPED_TRACE(c.label);
    const ImportPreview preview = PreviewImport(c.bytes, c.format, empty);
    EXPECT_EQ(Described(preview), c.rows);
    EXPECT_EQ(preview.header, c.header);
    EXPECT_EQ(preview.encoding, c.encoding);
    // A named format is not sniffed, and the default Csv in sniffed would be wrong for the cases
    // named Tsv.
    if (!c.format) {
      EXPECT_EQ(preview.format, c.sniffed);
    }
    // The groups add up to the rows.
    int total = 0;
    // Described looks only at each row's group, so a counter that had drifted from the rows would
    // go unseen without this sum.
    for (int count : preview.counts) total += count;
    EXPECT_EQ(total, static_cast<int>(preview.rows.size()));
  }
}

// A filled line column is taken as the whole line, and other rules hold for it than for key and
// description: tabs and other control characters stay, while CR, LF and byte 26 are rejected as
// line ends, whether raw or as pictures.
TEST(ImportPreview, TheLineColumnGivesLinesWhole) {
  using R = RejectReason;
  const std::string header = "key,description,line\r\n";
  // A control picture is U+2400 plus the byte: E2 90 9B is U+241B and becomes 0x1B. DEL is the
  // exception, U+2421 for 0x7F. C2 81 is U+0081 and becomes the undefined byte 0x81, but C2 85 is
  // rejected because the byte 0x85 already stands for another character. The expected string with
  // a NUL needs its length of 7, or it would end after the first letter.
  const std::vector<PreviewCase> cases = {
      {"a line outside the layout", header + ",,\"X  y \"\r\n", {}, {"new:X  y "}, true},
      {"an empty line column leaves key and description",
       header + "k,d,\r\n",
       {},
       {New("k", "d")},
       true},
      {"key and description beside a line are only shown",
       header + "abc,one,WHOLE\r\n",
       {},
       {"new:WHOLE"},
       true},
      {"control pictures and undefined bytes become their bytes",
       header + ",,a\xE2\x90\x80\xE2\x90\x9B\xE2\x90\xA1\xC2\x81\xC2\x9D"
                "b\r\n",
       {},
       {"new:" + std::string("a\0\x1B\x7F\x81\x9D"
                             "b",
                             7)},
       true},
      {"raw control characters are taken too",
       header + ",,\"a\tb\x01\"\r\n",
       {},
       {"new:a\tb\x01"},
       true},
      {"the longest line fits",
       header + ",," + std::string(255, 'x') + "\r\n",
       {},
       {"new:" + std::string(255, 'x')},
       true},
      {"what no line can hold",
       header + ",,\"a\r\nb\"\r\n,,a\xE2\x90\x8A\r\n,,a\xE2\x90\x9A\r\n,," + std::string(256, 'x') +
           "\r\n,,\xC2\x85\r\n,,\xE6\x97\xA5\r\n",
       {},
       {Rejected(R::LineEnd), Rejected(R::LineEnd), Rejected(R::LineEnd), Rejected(R::LineTooLong),
        Rejected(R::NotWindows1252), Rejected(R::NotWindows1252)},
       true},
      {"a Windows-1252 table gives its bytes",
       "Key,Description,LINE\r\n,,\xE9\x81\r\n",
       {},
       {"new:\xE9\x81"},
       true,
       TextEncoding::Windows1252},
  };
  const EntryList empty;
  for (const PreviewCase& c : cases) {
    SCOPED_TRACE(c.label);
    const ImportPreview preview = PreviewImport(c.bytes, c.format, empty);
    EXPECT_EQ(Described(preview), c.rows);
    EXPECT_TRUE(preview.lineColumn);
    EXPECT_EQ(preview.encoding, c.encoding);
  }
  // A rejected line is shown as the table has it.
  const ImportPreview rejected = PreviewImport(header + "k,,\"a\r\nb\"\r\n", {}, empty);
  // Stops the test here on a wrong count, since the next lines index the first row.
  ASSERT_EQ(rejected.rows.size(), 1u);
  EXPECT_EQ(rejected.rows[0].key, "k");
  // The second column of this row is empty; the text shown comes from the line column, line end
  // included.
  EXPECT_EQ(rejected.rows[0].description, "a\r\nb");
}

// TableImport can be told again and again whether the first row is a header, and after each
// SetHeader the rows, groups, row numbers and outcomes have to fit the new reading.
TEST(ImportPreview, TheFirstRowIsAHeaderAsTheUserSays) {
  const EntryList empty;
  // Not "key,description": a row, until the user marks it; its third
  // column then names the line column.
  TableImport named("Term,Meaning,line\r\nTerm,Meaning\r\n,,X\r\n", std::nullopt, empty);
  EXPECT_TRUE(named.Preview().firstRowRead);
  EXPECT_FALSE(named.Preview().header);
  // Read as a row, "Term,Meaning,line" gives its first two columns and the third is ignored. The
  // second row then repeats it and is Present, and ",,X" has no key because no line column is
  // known yet.
  EXPECT_EQ(Described(named.Preview()),
            (std::vector<std::string>{New("Term", "Meaning"), "present:" + Line("Term", "Meaning"),
                                      Rejected(RejectReason::EmptyKey)}));
  named.SetHeader(true);
  EXPECT_TRUE(named.Preview().header);
  EXPECT_TRUE(named.Preview().lineColumn);
  // The second row is New now, since the row it repeated has become the header, and X is taken
  // whole.
  EXPECT_EQ(Described(named.Preview()),
            (std::vector<std::string>{New("Term", "Meaning"), "new:X"}));
  // Row numbers count the header, so the first row after it is number 2.
  EXPECT_EQ(named.Preview().rows[0].number, 2);
  EXPECT_EQ(named.Preview().Outcome(RepeatedKeyChoice::AddBeside).added, 2);
  named.SetHeader(false);
  // Taking the mark away must bring back the first row and not only hide the line column.
  EXPECT_EQ(named.Preview().rows.size(), 3u);

  // "key,description" is a header until the user says it is a row.
  TableImport detected("KEY,description\r\na,b\r\n", std::nullopt, empty);
  EXPECT_TRUE(detected.Preview().header);
  detected.SetHeader(false);
  EXPECT_EQ(Described(detected.Preview()),
            (std::vector<std::string>{New("KEY", "description"), New("a", "b")}));

  // A blank first row is passed over and cannot be a header.
  TableImport blank(",\r\na,b\r\n", std::nullopt, empty);
  EXPECT_FALSE(blank.Preview().firstRowRead);
  // Has no effect: the first row was blank, and the row a,b after it must not be taken for the
  // header in its place.
  blank.SetHeader(true);
  EXPECT_FALSE(blank.Preview().header);
  EXPECT_EQ(blank.Preview().rows.size(), 1u);
}

TEST(ImportPreview, AnExportOfTheGlossaryIsAlreadyInIt) {
  // Small letters, a long description and lines outside the layout: the
  // glossary's own export finds every line in it, under every choice.
  const auto glossary = ListOf({Line("abc", "one"), Line("ABC", "ONE"),
                                " long    " + std::string(120, 'x'), "Xoutside", " s"});
  std::string table;
  ASSERT_TRUE(ExportBytes(*glossary, TableFormat::Csv, table));
  const ImportPreview preview = PreviewImport(table, TableFormat::Csv, *glossary);
  EXPECT_EQ(preview.Count(ImportGroup::Present), 5);
  // The cast relies on the choices being numbered from 0 without gaps up to
  // RepeatedKeyChoiceCount.
  for (int c = 0; c < RepeatedKeyChoiceCount; ++c) {
    const ImportOutcome& o = preview.Outcome(static_cast<RepeatedKeyChoice>(c));
    // The table holds every entry of each key, so even Replace finds none that it would have to
    // take out.
    EXPECT_EQ(o.added + o.removed, 0);
  }
}

TEST(ImportPreview, RowsAreNumberedAndRejectedOnesKeepTheirText) {
  const EntryList empty;
  // Each of the two rows holds a control character, a line end in one and a tab in the other. The
  // bytes E9 74 are not valid UTF-8, so the whole table is read as Windows-1252.
  const ImportPreview preview = PreviewImport(
      "key,description\r\nabc,\"two\r\nlines\"\r\n\r\n\xE9t\xE9,x\t" + std::string(200, 'y'),
      std::nullopt, empty);
  ASSERT_EQ(preview.rows.size(), 2u);
  EXPECT_EQ(preview.rows[0].number, 2);
  EXPECT_EQ(preview.rows[0].key, "abc");
  EXPECT_EQ(preview.rows[0].description, "two\r\nlines");
  // The line end inside the quotes starts no new row and the empty line is not counted, so this is
  // row 3 although it begins on the fifth line of the text.
  EXPECT_EQ(preview.rows[1].number, 3);
  // Windows-1252 text is shown as UTF-8, and a long field is cut.
  EXPECT_EQ(preview.rows[1].key, "\xC3\xA9t\xC3\xA9");
  // The field has 202 bytes: x, the tab and 200 times y. What is left of it ends in an ellipsis,
  // the three bytes E2 80 A6.
  EXPECT_LT(preview.rows[1].description.size(), 200u);
  EXPECT_TRUE(preview.rows[1].description.ends_with("\xE2\x80\xA6"));
}

TEST(ImportPreview, GroupsAgainstTheGlossaryAndEarlierRows) {
  const auto glossary = ListOf({Line("ABC", "ONE"), Line("XYZ", "Q")});
  const ImportPreview preview = PreviewImport(
      "ABC,ONE\r\nABC,TWO\r\nABD,X\r\nABD,X\r\nABC,TWO\r\nbad\r\n", std::nullopt, *glossary);
  // Present covers both sources: ABC,ONE is in the glossary, while the second ABD,X and the second
  // ABC,TWO repeat earlier rows. The first ABC,TWO is SameKey because the glossary has ABC with
  // another description.
  EXPECT_EQ(Described(preview),
            (std::vector<std::string>{
                "present:" + Line("ABC", "ONE"), "same key:" + Line("ABC", "TWO"), New("ABD", "X"),
                "present:" + Line("ABD", "X"), "present:" + Line("ABC", "TWO"),
                Rejected(RejectReason::TooFewColumns)}));
  EXPECT_EQ(preview.Count(ImportGroup::New), 1);
  EXPECT_EQ(preview.Count(ImportGroup::Present), 3);
  EXPECT_EQ(preview.Count(ImportGroup::SameKey), 1);
  EXPECT_EQ(preview.Count(ImportGroup::Rejected), 1);
}

// A line's key ends at a NUL byte, as the entry dialog reads it: a line
// column may put one among the key's columns, and a glossary read from a
// file may hold such a line. The preview's group and what Replace takes
// out both go by that key.
struct NulKeyCase {
  const char* label;
  std::vector<std::string> glossary;
  std::string line;  // the table row's line column
  ImportGroup group;
  // Expected both in the preview's outcome and in the change that applying it really makes.
  int removedByReplace;
};

TEST(ImportPreview, AKeyEndsAtANulByte) {
  using namespace std::string_literals;
  // The s suffix makes strings that keep their length; a plain literal would end at its NUL. In
  // the second case the blank before the NUL is not part of the key either, and in the third the K
  // after the NUL must not match the glossary's K.
  const std::vector<NulKeyCase> cases = {
      {"NUL after the key", {Line("K", "V")}, " K\0      a"s, ImportGroup::SameKey, 1},
      {"blank and NUL after the key", {Line("K", "V")}, " K \0     a"s, ImportGroup::SameKey, 1},
      {"the key before the NUL differs", {Line("K", "V")}, " L\0K     a"s, ImportGroup::New, 0},
      {"NUL in the glossary's line", {" K\0      V"s}, Line("K", "W"), ImportGroup::SameKey, 1},
  };
  for (const NulKeyCase& c : cases) {
    SCOPED_TRACE(c.label);
    const auto glossary = ListOf(c.glossary);
    const ImportPreview preview =
        PreviewImport("key,description,line\r\n,,\"" + c.line + "\"\r\n", std::nullopt, *glossary);
    ASSERT_EQ(preview.rows.size(), 1u);
    // Only the key ends at the NUL; the line keeps that byte and what follows it.
    EXPECT_EQ(preview.rows[0].line, c.line);
    EXPECT_EQ(preview.rows[0].group, c.group);
    const ImportOutcome replace = preview.Outcome(RepeatedKeyChoice::Replace);
    EXPECT_EQ(replace.removed, c.removedByReplace);
    const ImportChange change = ApplyImport(preview, RepeatedKeyChoice::Replace, *glossary);
    EXPECT_EQ(change.added.Count(), replace.added);
    EXPECT_EQ(change.removed.Count(), c.removedByReplace);
  }
}

TEST(ImportPreview, RepeatsInAShuffledTableAreFoundToo) {
  const EntryList empty;
  const ImportPreview preview =
      PreviewImport("B,1\r\nC,1\r\nA,1\r\nC,1\r\nB,1\r\n", std::nullopt, empty);
  // The repeats of C and B are not next to the rows they repeat, and the preview still lists the
  // rows in table order.
  EXPECT_EQ(Described(preview),
            (std::vector<std::string>{New("B", "1"), New("C", "1"), New("A", "1"),
                                      "present:" + Line("C", "1"), "present:" + Line("B", "1")}));
  // Lines that agree in their first bytes (a whole key) and differ after.
  const ImportPreview sameStart = PreviewImport(
      "ABCDEFG,TWO\r\nABCDEFG,ONE\r\nABCDEFG,TWO\r\nABCDEFG,ON\r\n", std::nullopt, empty);
  // The second row shares its key with the first and is New all the same: SameKey goes by the keys
  // in the glossary, which is empty here.
  EXPECT_EQ(Described(sameStart),
            (std::vector<std::string>{New("ABCDEFG", "TWO"), New("ABCDEFG", "ONE"),
                                      "present:" + Line("ABCDEFG", "TWO"), New("ABCDEFG", "ON")}));
  // Holds indexes of the rows to add, in the order of their lines: ON (3), ONE (1), TWO (0). Row 2
  // is missing because it repeats row 0.
  EXPECT_EQ(sameStart.addOrder, (std::vector<int>{3, 1, 0}));
}

struct ChoiceCase {
  RepeatedKeyChoice choice;
  // The glossary's lines in its own sorted order, not in the order of the table.
  std::vector<std::string> after;
  ImportOutcome outcome;
};

TEST(ImportApply, TheThreeChoicesForRepeatedKeys) {
  const std::vector<std::string> before = {Line("ABC", "ONE"), Line("ABC", "ZERO"),
                                           Line("XYZ", "Q")};
  const std::string table = "ABC,ONE\r\nABC,TWO\r\nABC,THREE\r\nNEW,N\r\n";
  // ABC,ONE is already there, ABC,TWO and ABC,THREE are SameKey and NEW,N is New. Adding beside
  // takes three rows, Replace takes the same three and removes only ABC,ZERO, and Skip takes NEW,N
  // alone.
  const std::vector<ChoiceCase> cases = {
      {RepeatedKeyChoice::AddBeside,
       {Line("ABC", "ONE"), Line("ABC", "THREE"), Line("ABC", "TWO"), Line("ABC", "ZERO"),
        Line("NEW", "N"), Line("XYZ", "Q")},
       {3, 0, 0}},
      // The key's entries that the table holds stay; the others go.
      {RepeatedKeyChoice::Replace,
       {Line("ABC", "ONE"), Line("ABC", "THREE"), Line("ABC", "TWO"), Line("NEW", "N"),
        Line("XYZ", "Q")},
       {3, 1, 0}},
      {RepeatedKeyChoice::Skip,
       {Line("ABC", "ONE"), Line("ABC", "ZERO"), Line("NEW", "N"), Line("XYZ", "Q")},
       {1, 0, 0}},
  };
  for (const ChoiceCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.choice));
    // Applying changes the glossary, so each choice starts from a fresh one.
    const auto glossary = ListOf(before);
    const ImportPreview preview = PreviewImport(table, std::nullopt, *glossary);
    const ImportOutcome& o = preview.Outcome(c.choice);
    EXPECT_EQ(o.added, c.outcome.added);
    EXPECT_EQ(o.removed, c.outcome.removed);
    EXPECT_EQ(o.leftOut, 0);

    const ImportChange change = ApplyImport(preview, c.choice, *glossary);
    EXPECT_EQ(Lines(*glossary), c.after);
    // The counts shown to the user before the import must be the ones that applying it reaches.
    EXPECT_EQ(change.added.Count(), o.added);
    EXPECT_EQ(change.removed.Count(), o.removed);
  }
}

TEST(ImportApply, NothingNewChangesNothing) {
  const auto glossary = ListOf({Line("ABC", "ONE")});
  const ImportPreview preview = PreviewImport("ABC,ONE\r\nABC,TWO\r\n,x\r\n", {}, *glossary);
  // No row is left to add: ABC,ONE is present, Skip passes over ABC,TWO, and the third row has no
  // key.
  const ImportChange change = ApplyImport(preview, RepeatedKeyChoice::Skip, *glossary);
  EXPECT_TRUE(change.Empty());
  EXPECT_EQ(Lines(*glossary), std::vector<std::string>{Line("ABC", "ONE")});
}

// A glossary of `count` distinct lines whose keys sort after every letter key.
std::unique_ptr<EntryList> FullishList(int count) {
  auto list = std::make_unique<EntryList>();
  // InsertUnique takes a line only once, so the number in the key is what brings the list to its
  // count. The tilde is 0x7E, above the ASCII letters.
  for (int i = 0; i < count; ++i) list->InsertUnique(Line("~" + std::to_string(i), "X"));
  return list;
}

TEST(ImportApply, TheFirstRowsThatFitInTableOrder) {
  // Leaves room for exactly two lines.
  auto glossary = FullishList(MaxEntryLines - 2);
  const ImportPreview preview = PreviewImport("ZZ,1\r\nAA,1\r\nMM,1\r\nBB,1\r\n", {}, *glossary);
  const ImportOutcome& o = preview.Outcome(RepeatedKeyChoice::AddBeside);
  EXPECT_EQ(o.added, 2);
  EXPECT_EQ(o.leftOut, 2);
  const ImportChange change = ApplyImport(preview, RepeatedKeyChoice::AddBeside, *glossary);
  EXPECT_EQ(glossary->LineCount(), MaxEntryLines);
  // ZZ and AA come first in the table. Filling up in sorted order would have taken AA and BB
  // instead.
  EXPECT_EQ(change.added, (LineBatch{Line("ZZ", "1"), Line("AA", "1")}));
  EXPECT_TRUE(glossary->LocateLine(Line("ZZ", "1")).found);
  EXPECT_FALSE(glossary->LocateLine(Line("MM", "1")).found);
}

TEST(ImportApply, ReplaceMakesRoomFirst) {
  // Two short of the limit, so that the two ABC entries below fill the glossary exactly.
  auto glossary = FullishList(MaxEntryLines - 2);
  glossary->InsertUnique(Line("ABC", "OLD1"));
  glossary->InsertUnique(Line("ABC", "OLD2"));
  ASSERT_EQ(glossary->LineCount(), MaxEntryLines);
  const ImportPreview preview =
      PreviewImport("NEW,1\r\nABC,A\r\nABC,B\r\nZZZ,1\r\n", {}, *glossary);
  // No line is free and nothing is removed, so all four rows are left out.
  EXPECT_EQ(preview.Outcome(RepeatedKeyChoice::AddBeside).added, 0);
  EXPECT_EQ(preview.Outcome(RepeatedKeyChoice::AddBeside).leftOut, 4);
  // Taking out OLD1 and OLD2 frees two lines. They go to the first two rows of the table, NEW,1
  // and ABC,A, and the other two rows are left out, although one of them has the replaced key.
  const ImportOutcome& o = preview.Outcome(RepeatedKeyChoice::Replace);
  EXPECT_EQ(o.removed, 2);
  EXPECT_EQ(o.added, 2);
  EXPECT_EQ(o.leftOut, 2);
  const ImportChange change = ApplyImport(preview, RepeatedKeyChoice::Replace, *glossary);
  EXPECT_EQ(change.removed, (LineBatch{Line("ABC", "OLD1"), Line("ABC", "OLD2")}));
  EXPECT_EQ(change.added, (LineBatch{Line("NEW", "1"), Line("ABC", "A")}));
  EXPECT_EQ(glossary->LineCount(), MaxEntryLines);
}

TEST(TextEncoding, CapitalsAreThoseOfTyping) {
  // Every small letter of Windows-1252 and its capital; nothing else moves.
  std::string small, capital;
  for (int b = 'a'; b <= 'z'; ++b)
    small += static_cast<char>(b), capital += static_cast<char>(b - 32);
  // Ends at 0xFE because 0xFF does not follow the rule: 32 less would be 0xDF, the sharp s, while
  // its capital is 0x9F.
  for (int b = 0xE0; b <= 0xFE; ++b) {
    // 0xF7 is the division sign, not a letter, and belongs to the bytes that must stay as they
    // are.
    if (b == 0xF7) continue;
    small += static_cast<char>(b);
    capital += static_cast<char>(b - 32);
  }
  // Both strings are compared index by index, so the four capitals must be appended in the same
  // order as their small letters.
  small += "\x9A\x9C\x9E\xFF";
  capital += "\x8A\x8C\x8E\x9F";
  for (std::size_t i = 0; i < small.size(); ++i)
    EXPECT_EQ(static_cast<char>(UpperCase1252(static_cast<unsigned char>(small[i]))), capital[i]);
  // Covers the rest of the 256 bytes, among them capitals, digits, 0xDF and 0xB5, which must all
  // come back unchanged.
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    if (small.find(c) == std::string::npos) {
      EXPECT_EQ(static_cast<char>(UpperCase1252(static_cast<unsigned char>(c))), c) << b;
    }
  }
}

TEST(TextEncoding, Utf8IsCheckedStrictly) {
  TextConverter converter;
  ASSERT_TRUE(converter.Ready());
  EXPECT_TRUE(converter.IsUtf8("plain"));
  EXPECT_TRUE(converter.IsUtf8("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"));
  // In order: a sequence cut short, NUL in two bytes, the surrogate U+D800, U+110000 beyond the
  // last character, a continuation byte alone, and Windows-1252 text.
  for (const char* bad :
       {"\xC3", "\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\x80", "\xE9t\xE9"})
    EXPECT_FALSE(converter.IsUtf8(bad)) << bad;
}

TEST(TextEncoding, Windows1252AsTheSystemConvertsIt) {
  // Every character, one at a time, against iconv itself.
  const iconv_t system = iconv_open("WINDOWS-1252", "UTF-8");
  ASSERT_NE(system, reinterpret_cast<iconv_t>(-1));
  TextConverter converter;
  // Encodes one character by hand. U+20AC takes the third branch: 0xE0 | 2, 0x80 | 2 and 0x80 |
  // 0x2C give E2 82 AC.
  const auto utf8 = [](char32_t c) {
    std::string s;
    const auto put = [&s](char32_t byte) { s += static_cast<char>(byte); };
    if (c < 0x80) {
      put(c);
    } else if (c < 0x800) {
      put(0xC0 | (c >> 6));
      put(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      put(0xE0 | (c >> 12));
      put(0x80 | ((c >> 6) & 0x3F));
      put(0x80 | (c & 0x3F));
    } else {
      put(0xF0 | (c >> 18));
      put(0x80 | ((c >> 12) & 0x3F));
      put(0x80 | ((c >> 6) & 0x3F));
      put(0x80 | (c & 0x3F));
    }
    return s;
  };
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    // Surrogates have no valid UTF-8. The jump comes before the text is built, so U+E000 itself is
    // still tested.
    if (c >= 0xD800 && c <= 0xDFFF) c = 0xE000;
    // The letters on both sides show that a character that is converted or dropped leaves its
    // neighbours alone.
    const std::string text = "a" + utf8(c) + "b";
    char buffer[16];
    // iconv's parameter is not const, but it only moves the pointer and does not write to the
    // input.
    char* from = const_cast<char*>(text.data());
    std::size_t left = text.size();
    char* to = buffer;
    std::size_t room = sizeof buffer;
    // Puts the descriptor back into its initial state, so that a character that failed cannot
    // affect the next one.
    iconv(system, nullptr, nullptr, nullptr, nullptr);
    const bool expected = iconv(system, &from, &left, &to, &room) != static_cast<std::size_t>(-1);
    // Starts with text in it to show that the converter appends, and that on failure it leaves the
    // string as it was.
    std::string out = "x";
    ASSERT_EQ(converter.ToWindows1252(text, out), expected) << static_cast<unsigned>(c);
    // The length comes from how far iconv moved its output pointer, which also holds for a
    // character it drops without failing.
    if (expected)
      ASSERT_EQ(out, "x" + std::string(buffer, static_cast<std::size_t>(to - buffer)))
          << static_cast<unsigned>(c);
    else
      ASSERT_EQ(out, "x") << static_cast<unsigned>(c);
  }
  iconv_close(system);
}

TEST(TableText, RowsWithoutQuotesSplitAsLibcsvReadsThem) {
  // Holds strings of its own, so the rows of both readers can be compared after the reading is
  // over.
  struct Row {
    int number, columns;
    std::string first, second, third;
    bool blank;
    bool operator==(const Row&) const = default;
  };
  // The reader is a parameter, so both functions go through the same collecting code and differ
  // only in how they split.
  const auto rows = [](auto reader, std::string_view bytes, TableFormat format) {
    std::vector<Row> out;
    EXPECT_TRUE(reader(bytes, format, [&out](const TableRow& r) {
      out.push_back({r.number, r.columns, std::string(r.first), std::string(r.second),
                     std::string(r.third), r.blank});
    }));
    return out;
  };
  // The tables mix quoted fields, a quote left open, lone CR and LF, and blanks and tabs around
  // fields. Each is read in all three formats, so the same bytes are split at different
  // separators.
  for (const char* table :
       {"key,description\r\nA , b c ,\tz,4\r\n\r\n   \n , \rX\n\"Q\r\nR\",s\r\nT,u",
        "a,\"b\"\"c\"  ,d\ne\"f,g\r\n\"open\nx,y", "p;q;r\rs\t t\t;\n,,\n  x  ,", "a,b,",
        "\"a\";b\t\"c\",d\ne"}) {
    for (TableFormat format : {TableFormat::Csv, TableFormat::Semicolon, TableFormat::Tsv}) {
      const std::vector<Row> direct = rows(ReadTable, table, format);
      // Two readers that both gave nothing would agree, so an empty result has to fail on its own.
      EXPECT_FALSE(direct.empty());
      EXPECT_TRUE(direct == rows(ReadTableByParser, table, format)) << table;
    }
  }
}

}  // namespace
}  // namespace mirexa::test

namespace mirexa::test {
namespace {

// PreviewLines has no columns to read: a line goes into the glossary with its blanks and control
// characters, and is grouped by the same rules as a table row.
TEST(PreviewLines, EachLineIsARowTakenWhole) {
  const std::string a = Line("A", "ONE");
  const std::string b = Line("B", "TWO");
  const std::string sameKey = Line("A", "OTHER");
  // One byte longer than a line may be.
  const std::string longLine(256, 'x');
  // Only a is in the glossary, so b is New, sameKey shares its key, and a itself is Present.
  const auto glossary = ListOf({a});
  const struct {
    const char* what;
    std::string bytes;
    std::vector<std::string> rows;
    int blank;
  } cases[] = {
      {"CR LF, a lone LF and a lone CR end lines",
       b + "\r\n" + sameKey + "\n" + a + "\r",
       {"new:" + b, "same key:" + sameKey, "present:" + a},
       0},
      {"the last line needs no end", b, {"new:" + b}, 0},
      {"an empty line is passed over",
       b + "\r\n\r\n" + a + "\r\n",
       {"new:" + b, "present:" + a},
       1},
      {"a line twice is added once", b + "\r\n" + b + "\r\n", {"new:" + b, "present:" + b}, 0},
      {"blanks and control characters stay", " \x01K  x  \r\n", {"new: \x01K  x  "}, 0},
      {"a Ctrl-Z and a line longer than 255 bytes are rejected",
       "a\x1A"
       "b\r\n" +
           longLine,
       {Rejected(RejectReason::LineEnd), Rejected(RejectReason::LineTooLong)},
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ImportPreview preview = PreviewLines(c.bytes, *glossary);
    EXPECT_TRUE(preview.entryLines);
    EXPECT_FALSE(preview.header);
    EXPECT_FALSE(preview.firstRowRead) << "no header box for lines";
    EXPECT_EQ(Described(preview), c.rows);
    // In the third case the second CR LF ends an empty line, which is counted here and gives no
    // row. A line end after the last line starts no further empty line, so the other counts are 0.
    EXPECT_EQ(preview.blankRows, c.blank);
  }
}

}  // namespace
}  // namespace mirexa::test
