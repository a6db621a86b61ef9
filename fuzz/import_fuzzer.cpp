// Fuzzes the import of CSV and TSV tables, and the export that it must
// give back.
//
// Every input is read as CSV, as TSV and with the format sniffed, into a
// small glossary: the preview's groups add up to the rows read, and each
// row's group agrees with the glossary (new lines are not in it and come
// once, present ones are in it or came before, same-key ones share a key
// with it) and with its reason (only rejected rows have one, and accepted
// rows make lines a glossary file holds: in the column layout, or whole
// from the line column). Applying it under each choice adds and removes
// what the preview said, never passes the capacity, and exporting the
// result and importing that into an empty glossary gives every line back,
// as new entries, and nothing else.
//
// Every input is also read as a table in each format twice, by ReadTable
// (rows without a quote split directly) and by libcsv alone: both give the
// same rows.
//
// Every input is also read as a glossary file is (lines end at CR or LF,
// the data at Ctrl-Z, a line keeps 255 bytes): for any glossary, export in
// each format then import into an empty glossary gives the same bytes (the
// guard that Export puts before a field a spreadsheet would evaluate taken
// away again), and so do the clipboard's two forms, its text and its entry
// lines; neither table holds a field that a spreadsheet would evaluate; the
// quick test of the column layout agrees with building the line.
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "entry/entry_line.h"
#include "entry/entry_list.h"
#include "exchange/formula_guard.h"
#include "exchange/glossary_export.h"
#include "exchange/glossary_import.h"
#include "exchange/table_text.h"
#include "exchange/text_encoding.h"
#include "support/fuzz_support.h"

namespace {

using mirexa::fuzz::Fail;
using namespace mirexa;

std::string Line(const char* key, const char* description) {
  EntryFields fields{};
  std::snprintf(fields.key, sizeof fields.key, "%s", key);
  std::snprintf(fields.description, sizeof fields.description, "%s", description);
  return std::string(FieldsToLine(fields).View());
}

// The glossary every input is imported into.
void Fill(EntryList& list) {
  for (const std::string& line :
       {Line("ABC", "ONE"), Line("ABC", "TWO"), Line("abc", "one"), Line("K", "V"),
        Line("\xC9T\xC9", "\x80"), Line("Z", "Z"), std::string("Xoutside\t")})
    list.InsertUnique(line);
}

std::string KeyOf(std::string_view line) {
  EntryFields fields;
  LineToFields(line, fields);
  return fields.key;
}

// What an accepted row's line must look like: from the line column, any
// line a glossary file holds; from a key and a description, the Add
// dialog's layout without a control character.
bool WellFormed(const ImportRow& row) {
  const std::string_view line = row.line;
  if (line.empty() || line.size() > static_cast<std::size_t>(MaxLineLength)) return false;
  if (line.find_first_of(std::string_view("\r\n\x1A", 3)) != std::string::npos) return false;
  if (row.whole) return true;
  const LineFieldViews fields = FieldsOfLine(line);
  std::string rebuilt;
  return LineOfFields(fields.key, fields.description, rebuilt) == RejectReason::None &&
         rebuilt == line;
}

// The input as a glossary file: its lines as the reader cuts them.
void ReadAsGlossary(std::string_view bytes, EntryList& list) {
  bytes = bytes.substr(0, bytes.find('\x1A'));
  while (!bytes.empty()) {
    const std::size_t end = bytes.find_first_of("\r\n");
    const std::string_view line = bytes.substr(0, end);
    if (!line.empty() && list.InsertUnique(line) == InsertResult::Full) return;
    if (end == std::string_view::npos) return;
    bytes.remove_prefix(end + 1);
  }
}

// The rows a reader hands on, each as number, columns, first three fields
// and blank.
using ReadRow = std::tuple<int, int, std::string, std::string, std::string, bool>;

bool PrintableAscii(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) return false;
  return true;
}

// A row that says its first two fields are plain must be right about it.
template <typename Reader>
bool ReadRows(Reader reader, std::string_view bytes, TableFormat format, std::vector<ReadRow>& rows,
              bool& plainWrong) {
  return reader(bytes, format, [&rows, &plainWrong](const TableRow& row) {
    if (row.plain && !(PrintableAscii(row.first) && PrintableAscii(row.second))) plainWrong = true;
    rows.emplace_back(row.number, row.columns, std::string(row.first), std::string(row.second),
                      std::string(row.third), row.blank);
  });
}

// The direct split gives the rows that libcsv gives.
void CheckSplit(std::string_view bytes, const std::uint8_t* data, std::size_t size) {
  for (TableFormat format : {TableFormat::Csv, TableFormat::Semicolon, TableFormat::Tsv}) {
    std::vector<ReadRow> direct;
    std::vector<ReadRow> parsed;
    bool plainWrong = false;
    const bool directRead = ReadRows(ReadTable, bytes, format, direct, plainWrong);
    const bool parsedRead = ReadRows(ReadTableByParser, bytes, format, parsed, plainWrong);
    if (directRead != parsedRead || direct != parsed)
      Fail("the direct split and libcsv read other rows", data, size);
    if (plainWrong) Fail("a row with other bytes is said to be plain ASCII", data, size);
  }
}

// No field of the table begins as a formula would: each is guarded.
bool NoFieldEvaluates(std::string_view table, TableFormat format) {
  bool none = true;
  ReadTable(table, format, [&none](const TableRow& row) {
    if (NeedsFormulaGuard(row.first) || NeedsFormulaGuard(row.second) ||
        NeedsFormulaGuard(row.third))
      none = false;
  });
  return none;
}

// Export, then import into an empty glossary, gives the glossary back.
void CheckRoundTrip(const std::uint8_t* data, std::size_t size) {
  EntryList glossary;
  ReadAsGlossary(std::string_view(reinterpret_cast<const char*>(data), size), glossary);
  for (TableFormat format : {TableFormat::Csv, TableFormat::Semicolon, TableFormat::Tsv}) {
    std::string table;
    if (!ExportBytes(glossary, format, table)) Fail("export failed", data, size);
    if (!NoFieldEvaluates(table, format)) Fail("an exported field would be evaluated", data, size);
    EntryList back;
    const ImportPreview preview = PreviewImport(table, std::nullopt, back);
    if (preview.format != format || !preview.header ||
        preview.Count(ImportGroup::New) != glossary.LineCount() ||
        preview.rows.size() != static_cast<std::size_t>(glossary.LineCount()))
      Fail("an exported glossary does not come back as new rows", data, size);
    ApplyImport(preview, RepeatedKeyChoice::AddBeside, back);
    if (back.LineCount() != glossary.LineCount())
      Fail("an exported glossary comes back with other lines", data, size);
    for (int i = 0; i < glossary.LineCount(); ++i)
      if (back.LineAt(i) != glossary.LineAt(i))
        Fail("an exported line comes back changed", data, size);
  }
}

// The clipboard's text and its entry lines of a glossary's lines give them
// back in an empty glossary.
void CheckClipboard(const std::uint8_t* data, std::size_t size) {
  EntryList glossary;
  ReadAsGlossary(std::string_view(reinterpret_cast<const char*>(data), size), glossary);
  LineBatch lines;
  std::string own;
  bool layoutSeen = true;
  glossary.ForEachLine([&](std::string_view line) {
    lines.Add(line);
    own += line;
    own += "\r\n";
    const LineFieldViews fields = FieldsOfLine(line);
    std::string rebuilt;
    const bool built =
        LineOfFields(fields.key, fields.description, rebuilt) == RejectReason::None &&
        rebuilt == line;
    if (built != InColumnLayout(line)) layoutSeen = false;
  });
  if (!layoutSeen) Fail("the column layout's quick test disagrees with the line built", data, size);
  std::string text;
  if (!ClipboardTableBytes(lines, text)) Fail("the clipboard's text failed", data, size);
  if (!NoFieldEvaluates(text, TableFormat::Tsv))
    Fail("a field of the clipboard's text would be evaluated", data, size);
  for (const bool fromText : {true, false}) {
    EntryList back;
    const ImportPreview preview =
        fromText ? PreviewImport(text, PastedTextFormat(text), back) : PreviewLines(own, back);
    if (preview.Count(ImportGroup::New) != glossary.LineCount())
      Fail(fromText ? "the clipboard's text does not come back as new rows"
                    : "the clipboard's lines do not come back as new rows",
           data, size);
    ApplyImport(preview, RepeatedKeyChoice::AddBeside, back);
    if (back.LineCount() != glossary.LineCount())
      Fail("the clipboard gives other lines back", data, size);
    for (int i = 0; i < glossary.LineCount(); ++i)
      if (back.LineAt(i) != glossary.LineAt(i))
        Fail("a line comes back from the clipboard changed", data, size);
  }
}

void Check(std::string_view bytes, std::optional<TableFormat> format, const std::uint8_t* data,
           std::size_t size) {
  EntryList glossary;
  Fill(glossary);
  const ImportPreview preview = PreviewImport(bytes, format, glossary);
  if (preview.outOfMemory || preview.noConverter) return;

  int total = 0;
  for (int count : preview.counts) total += count;
  if (total != static_cast<int>(preview.rows.size())) Fail("the groups do not add up", data, size);

  std::set<std::string> glossaryKeys;
  glossary.ForEachLine([&](std::string_view line) { glossaryKeys.insert(KeyOf(line)); });
  std::set<std::string> seen;
  int lastNumber = preview.header ? 1 : 0;
  for (const ImportRow& row : preview.rows) {
    if (row.number <= lastNumber) Fail("rows out of order", data, size);
    lastNumber = row.number;
    const bool rejected = row.group == ImportGroup::Rejected;
    if (rejected != (row.reason != RejectReason::None)) Fail("a reason for no reason", data, size);
    if (rejected) continue;
    if (!WellFormed(row)) Fail("an accepted row makes a bad line", data, size);
    const bool inGlossary = glossary.LocateLine(row.line).found;
    const bool before = !seen.insert(std::string(row.line)).second;
    switch (row.group) {
      case ImportGroup::New:
        if (inGlossary || before || glossaryKeys.contains(KeyOf(row.line)))
          Fail("a new row is not new", data, size);
        break;
      case ImportGroup::Present:
        if (!inGlossary && !before) Fail("a present row is not there", data, size);
        break;
      case ImportGroup::SameKey:
        if (inGlossary || before || !glossaryKeys.contains(KeyOf(row.line)))
          Fail("a same-key row does not share a key", data, size);
        break;
      case ImportGroup::Rejected:
        break;
    }
  }

  for (int c = 0; c < RepeatedKeyChoiceCount; ++c) {
    const auto choice = static_cast<RepeatedKeyChoice>(c);
    EntryList list;
    Fill(list);
    const int before = list.LineCount();
    const ImportChange change = ApplyImport(preview, choice, list);
    const ImportOutcome& outcome = preview.Outcome(choice);
    if (change.added.Count() != outcome.added || change.removed.Count() != outcome.removed ||
        list.LineCount() != before + outcome.added - outcome.removed)
      Fail("the import did not do what the preview said", data, size);
    for (std::string_view line : change.added.Lines())
      if (!list.LocateLine(line).found) Fail("an added line is missing", data, size);

    std::string table;
    if (!ExportBytes(list, TableFormat::Csv, table)) Fail("export failed", data, size);
    const EntryList empty;
    const ImportPreview back = PreviewImport(table, TableFormat::Csv, empty);
    if (!back.header || back.rows.size() != static_cast<std::size_t>(list.LineCount()) ||
        back.Count(ImportGroup::New) != list.LineCount())
      Fail("the export does not come back whole", data, size);
    for (int i = 0; i < list.LineCount(); ++i)
      if (back.rows[static_cast<std::size_t>(i)].line != list.LineAt(i))
        Fail("an exported line comes back changed", data, size);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckSplit(bytes, data, size);
  Check(bytes, TableFormat::Csv, data, size);
  Check(bytes, TableFormat::Tsv, data, size);
  Check(bytes, std::nullopt, data, size);
  CheckRoundTrip(data, size);
  CheckClipboard(data, size);
  return 0;
}
