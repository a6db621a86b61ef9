// Tables of text as spreadsheets and other glossary tools exchange them:
// CSV (RFC 4180: comma, fields in double quotes where needed, CR LF), the
// same with semicolons (as spreadsheets write it where the comma is the
// decimal sign) and TSV (the same with a tab). A row without a quote is
// split directly; libcsv reads every other row and writes the fields.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace mirexa {

// Xlsx is a spreadsheet file (src/exchange/xlsx_*): its cells are read and
// written whole, with no delimiter.
enum class TableFormat { Csv, Semicolon, Tsv, Xlsx };

// The format that a file's name asks for: ".csv" is CSV, ".tsv" and ".tab"
// are TSV, ".xlsx" a spreadsheet file, in any case; any other name says
// nothing.
std::optional<TableFormat> FormatOfName(std::string_view fileName);
// The format of a table read from its first line: TSV when that line holds
// more tabs than commas; semicolons when it holds semicolons and no comma or
// tab; CSV otherwise.
TableFormat SniffFormat(std::string_view bytes);
// Whether the first line holds semicolons and no comma or tab: a table that
// a spreadsheet wrote with semicolons, whatever its name says.
bool SemicolonSeparated(std::string_view bytes);
// The format of text pasted from the clipboard: TSV when its first line
// holds a tab (what spreadsheets and text editors put between cells, which
// a description's commas must not outvote); otherwise none, for SniffFormat
// to decide as for a file.
std::optional<TableFormat> PastedTextFormat(std::string_view text);

// One row as the reader hands it on; its texts are valid only during the call.
struct TableRow {
  int number = 0;          // 1 for the first row that has a field
  int columns = 0;         // how many fields the row has
  std::string_view first;  // the first three fields ("" where there is none)
  std::string_view second;
  std::string_view third;
  bool blank = true;  // every field is empty
  // Every byte of the first two fields is known to be printable ASCII
  // (0x20-0x7E), as the direct split finds while it looks for the
  // delimiters; false says nothing.
  bool plain = false;
  // Of a spreadsheet's row: bit 0, 1, 2 set where the first, second, third
  // field is a cell that holds a number, date, boolean or formula result,
  // not text (the field is then the value as the spreadsheet shows it).
  unsigned valueCells = 0;
};

// The rows of a table that another reader hands on (a spreadsheet's cells,
// as UTF-8 text): calls `row` for each row in order; false when memory ran
// out.
using TableRows = std::function<bool(const std::function<void(const TableRow&)>& row)>;

// Reads the rows of `bytes` in order. A line without any field (an empty
// line) is no row. Unquoted fields lose the blanks around them; a quoted
// field keeps everything between its quotes, where a doubled quote stands
// for one and delimiters and line ends are text. Anything else goes as it
// is: a stray quote inside an unquoted field is text, and an unclosed
// quote runs to the end of the data. False only when memory runs out.
bool ReadTable(std::string_view bytes, TableFormat format,
               const std::function<void(const TableRow&)>& row);
// The same, every row read by libcsv: what ReadTable's direct split must
// agree with (the fuzzer compares the two).
bool ReadTableByParser(std::string_view bytes, TableFormat format,
                       const std::function<void(const TableRow&)>& row);

// Appends one field: in double quotes, with its quotes doubled, when it
// holds the delimiter, a quote, a CR or an LF, or begins or ends with a
// blank (which the reader would otherwise take away); as it is otherwise.
void AppendField(std::string& out, std::string_view field, TableFormat format);
// Appends the delimiter that goes between two fields.
void AppendDelimiter(std::string& out, TableFormat format);
// Appends the end of a row, CR LF in both formats.
void EndRow(std::string& out);

}  // namespace mirexa
