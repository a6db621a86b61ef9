// What importing a CSV or TSV table into a glossary would do, worked out
// before anything changes (the preview), and doing it.
//
// Each row's first two columns are a key and a description; further
// columns are ignored, but for a third column that the header names
// "line": where a row has one, it is the entry line whole. The table's
// text is taken as it stands (an imported row is file content, not
// typing): only trailing white space goes, and the line is built as the
// Add dialog builds it. A first row "key,description" in any case is a
// header and no entry, unless the user says otherwise. A row whose fields
// are all empty is no row.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "entry/entry_line.h"
#include "entry/entry_list.h"
#include "entry/entry_list_builder.h"
#include "entry/line_batch.h"
#include "exchange/table_text.h"

namespace mirexa {

// The four groups of the preview.
enum class ImportGroup : std::uint8_t {
  New,       // lines the glossary does not hold: they are added
  Present,   // identical to a line of the glossary or to an earlier row: nothing to do
  SameKey,   // the key is in the glossary with another description: the user chooses
  Rejected,  // cannot be an entry; the reason says why
};
inline constexpr int ImportGroupCount = 4;

// The longest description a line holds: from column 10 to the 255th byte.
inline constexpr int MaxImportDescription = MaxLineLength - DescriptionColumn + 1;  // 246

enum class RejectReason : std::uint8_t {
  None,
  TooFewColumns,
  EmptyKey,
  EmptyDescription,
  ControlCharacter,
  NotWindows1252,
  KeyStartsWithBlank,
  KeyTooLong,
  DescriptionTooLong,
  // Of a line column: a glossary file cannot hold a CR, an LF or a Ctrl-Z
  // inside a line, nor more than 255 bytes.
  LineEnd,
  LineTooLong,
  // Of a spreadsheet file: a number, date, boolean or formula result where
  // the key, the description or the line should be (the spreadsheet made
  // a value of the text).
  ValueCell,
};

// What the user is told for a reason.
std::string_view ReasonText(RejectReason reason);

// What becomes of the rows whose key is already in the glossary.
enum class RepeatedKeyChoice : std::uint8_t {
  AddBeside,  // added next to the existing entries (the format allows repeated keys)
  Replace,    // the key's existing entries that the table does not hold go
  Skip,       // left out
};
inline constexpr int RepeatedKeyChoiceCount = 3;

enum class TextEncoding : std::uint8_t { Utf8, Windows1252 };

// What the first row of a table is.
enum class FirstRow : std::uint8_t {
  Detect,  // a header when its first two fields are "key" and "description" in any case
  Header,  // a header, whatever it holds
  Entry,   // a row like the others
};

struct ImportRow {
  int number = 0;  // the row's number in the table, the header being row 1
  ImportGroup group = ImportGroup::New;
  RejectReason reason = RejectReason::None;
  bool whole = false;  // the row's line column gives its line
  // The texts are held by the preview the row belongs to.
  // An accepted row: the entry line it makes (Windows-1252 bytes).
  std::string_view line;
  // A rejected row: its key and its description (or, for a line column,
  // that line) as the table has them, as UTF-8 and cut to a length that
  // can be shown.
  std::string_view key;
  std::string_view description;
};

// What OK would do under one choice.
struct ImportOutcome {
  int added = 0;    // lines that go into the glossary
  int removed = 0;  // existing lines that go (Replace)
  int leftOut = 0;  // lines that would be added but do not fit
};

struct ImportPreview {
  TableFormat format = TableFormat::Csv;
  TextEncoding encoding = TextEncoding::Utf8;
  bool byteOrderMark = false;
  bool header = false;          // the first row was taken as a header
  bool lineColumn = false;      // the header's third field is "line" in any case
  bool firstRowRead = false;    // the table has a first row that is not blank: it may be a header
  int blankRows = 0;            // rows whose fields were all empty, passed over
  std::vector<ImportRow> rows;  // every other row in table order, header left out
  // The indexes in `rows` of the New and SameKey rows, in ascending order of
  // their lines: the order in which ApplyImport puts them in when they all fit.
  std::vector<int> addOrder;
  std::array<int, ImportGroupCount> counts{};
  std::array<ImportOutcome, RepeatedKeyChoiceCount> outcomes{};
  bool outOfMemory = false;  // the table could not be read to its end
  // The rows are entry lines (the program's own clipboard format), not a
  // table: each taken whole, with no header.
  bool entryLines = false;
  // The text is not ASCII and the system offers no conversion for it: the
  // preview cannot be trusted and nothing should be imported.
  bool noConverter = false;
  // The bytes of the rows' texts, packed in a few large blocks. They never
  // change once the preview is made, so a copy of the preview shares them,
  // and they stay where they are while any copy lives.
  std::shared_ptr<LineArena> textBytes = std::make_shared<LineArena>();

  int Count(ImportGroup group) const { return counts[static_cast<int>(group)]; }
  const ImportOutcome& Outcome(RepeatedKeyChoice choice) const {
    return outcomes[static_cast<int>(choice)];
  }
};

// Works out what importing `bytes` into `glossary` would do. `format` is the
// one the file's name asks for, or none to sniff it from the first line; a
// CSV whose first line holds semicolons and no comma or tab is read with
// semicolons. The bytes are UTF-8 (a leading byte order mark is skipped)
// or, when they are not valid UTF-8, Windows-1252. Changes nothing.
ImportPreview PreviewImport(std::string_view bytes, std::optional<TableFormat> format,
                            const EntryList& glossary, FirstRow firstRow = FirstRow::Detect);

// What putting in entry lines would do: `bytes` are lines as a glossary
// file holds them (Windows-1252 bytes, each ended by CR LF, or a CR or an
// LF alone), every line a row taken whole (a line with a Ctrl-Z or longer
// than 255 bytes is rejected), an empty one passed over as a blank row.
// The groups and outcomes are those of a table's. Changes nothing.
ImportPreview PreviewLines(std::string_view bytes, const EntryList& glossary);

// The same as PreviewImport for such rows, shown as of `format`.
ImportPreview PreviewImportRows(const TableRows& rows, TableFormat format,
                                const EntryList& glossary, FirstRow firstRow = FirstRow::Detect);

// One import while its preview is shown: the table's bytes (which must
// outlive it), the format its name asks for, the glossary (unchanged while
// this lives), and the preview under the user's choice of header row.
class TableImport {
 public:
  TableImport(std::string_view bytes, std::optional<TableFormat> format, const EntryList& glossary);
  // The same for entry lines (PreviewLines), which have no header row.
  static TableImport OfLines(std::string_view bytes, const EntryList& glossary);
  // The same over rows another reader hands on (which must outlive it).
  TableImport(TableRows rows, TableFormat format, const EntryList& glossary);

  const ImportPreview& Preview() const { return preview_; }
  // Takes the first row as a header or as a row; the preview is worked out
  // again when that changes what it is.
  void SetHeader(bool header);

 private:
  TableImport(std::string_view bytes, const EntryList& glossary);

  std::string_view bytes_;
  std::optional<TableFormat> format_;
  TableRows rows_;
  const EntryList& glossary_;
  ImportPreview preview_;
};

// The entry line that a key and a description make (Windows-1252 bytes): a
// blank, the key filled with blanks to 7, a blank and the description, each
// without trailing white space; or, with `line` empty, why they make none
// (EmptyKey, EmptyDescription, ControlCharacter for the bytes 0-31, 127
// and the five that Windows-1252 leaves undefined, KeyStartsWithBlank,
// KeyTooLong, DescriptionTooLong: the first that applies).
RejectReason LineOfFields(std::string_view key, std::string_view description, std::string& line);

// The key and the whole description of a line (columns 2-8 and 10 to its
// end), each without trailing white space: what LineOfFields takes back.
LineFieldViews FieldsOfLine(std::string_view line);
// Whether LineOfFields gives the line back from its FieldsOfLine: only such
// a line travels in a table's key and description columns.
bool InColumnLayout(std::string_view line);

// The lines an import took out of the glossary and put in: enough to take
// it back (EntryEdit of the two, swapped) or do it again.
struct ImportChange {
  LineBatch removed;
  LineBatch added;
  bool Empty() const { return removed.Empty() && added.Empty(); }
};

// Does what the preview says under `choice`: with Replace the key's old
// lines go first, then the lines to add go in, in table order, as long as
// the glossary has room (as a file read does, the first ones that fit).
// `glossary` must be the list the preview was made against, unchanged.
ImportChange ApplyImport(const ImportPreview& preview, RepeatedKeyChoice choice,
                         EntryList& glossary);

}  // namespace mirexa
