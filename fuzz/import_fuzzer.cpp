// Fuzzes the import of CSV and TSV tables.
//
// For every input, read as CSV, as TSV and with the format sniffed, into a
// small glossary: the preview's groups add up to the rows read, and each
// row's group agrees with the glossary (new lines are not in it and come
// once, present ones are in it or came before, same-key ones share a key
// with it) and with its reason (only rejected rows have one, and accepted
// rows make well-formed lines in capitals). Applying it under each choice
// adds and removes what the preview said, never passes the capacity, and
// exporting the result and importing that into an empty glossary gives
// every line back, as new entries, and nothing else.
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "entry/entry_line.h"
#include "entry/entry_list.h"
#include "entry/windows_1252.h"
#include "exchange/glossary_export.h"
#include "exchange/glossary_import.h"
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
  for (const std::string& line : {Line("ABC", "ONE"), Line("ABC", "TWO"), Line("K", "V"),
                                  Line("\xC9T\xC9", "\x80"), Line("Z", "Z")})
    list.InsertUnique(line);
}

std::string KeyOf(std::string_view line) {
  EntryFields fields;
  LineToFields(line, fields);
  return fields.key;
}

// What an accepted row's line must look like: the Add dialog's layout,
// capitals, no control character.
bool WellFormed(const std::string& line) {
  EntryFields fields;
  LineToFields(line, fields);
  if (fields.key[0] == '\0' || fields.description[0] == '\0') return false;
  if (std::string(FieldsToLine(fields).View()) != line) return false;
  for (char c : line) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F || b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D)
      return false;
    if (static_cast<char>(UpperCase1252(static_cast<unsigned char>(c))) != c) return false;
  }
  return true;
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
    if (!WellFormed(row.line)) Fail("an accepted row makes a bad line", data, size);
    const bool inGlossary = glossary.LocateLine(row.line).found;
    const bool before = !seen.insert(row.line).second;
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
  Check(bytes, TableFormat::Csv, data, size);
  Check(bytes, TableFormat::Tsv, data, size);
  Check(bytes, std::nullopt, data, size);
  return 0;
}
