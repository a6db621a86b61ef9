// Reading the first sheet of an Office Open XML workbook (.xlsx), as
// spreadsheets write it, for an import: libzip opens the package in memory
// and expat reads its parts. Only what an import needs is kept: the first
// three cells of every row, and for each whether it is text (a shared or
// an inline string) or a value the spreadsheet worked out or typed (a
// number, a date, a boolean, an error, a formula's result), with the text
// the spreadsheet shows for it.
//
// Every size is bounded before memory is given to it: the package's
// entries, the uncompressed bytes of each part (counted as they are
// inflated, whatever the headers say), the shared strings and the rows. A
// part with a document type declaration is refused, so that no entity is
// ever expanded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/table_text.h"

namespace mirexa {

inline constexpr std::size_t MaxXlsxEntries = 4096;          // members of the package
inline constexpr std::uint64_t MaxXlsxPartBytes = 64 << 20;  // one part, uncompressed
inline constexpr std::size_t MaxXlsxStrings = 1 << 20;       // shared strings
inline constexpr std::size_t MaxXlsxRows = 1 << 20;          // rows of the sheet, as in Excel

// Whether the bytes begin as a ZIP package does.
bool LooksLikeXlsx(std::string_view bytes);

enum class SheetStatus : std::uint8_t {
  Read,
  NotAWorkbook,  // not a ZIP package, or one without a workbook and a sheet
  Damaged,       // a part that cannot be read: bad XML, a bad reference, a broken package
  TooLarge,      // past one of the bounds above
  OutOfMemory,
};

// What the user is told for a status other than Read.
std::string_view SheetStatusText(SheetStatus status);

// The cells an import reads: the first three of each row that holds any.
struct SheetCell {
  int text = -1;       // index in Sheet::texts, or -1 for an empty cell
  bool value = false;  // a number, date, boolean, error or formula result: not text
};

struct SheetRow {
  SheetCell cells[3];
  int columns = 0;  // one past the rightmost cell that holds something
};

struct Sheet {
  // The shared strings, then the texts of the cells that hold their own
  // (inline strings, values as shown), each once. UTF-8.
  std::vector<std::string> texts;
  std::vector<SheetRow> rows;  // rows that hold a cell, in sheet order
  int columns = 0;             // of the widest row

  std::string_view Text(const SheetCell& cell) const {
    return cell.text < 0 ? std::string_view()
                         : std::string_view(texts[static_cast<std::size_t>(cell.text)]);
  }
};

// Reads the first sheet of the workbook in `bytes` into `sheet`.
SheetStatus ReadFirstSheet(std::string_view bytes, Sheet& sheet);

// Hands on the sheet's rows as a table's rows, numbered as they come: each
// row as wide as the widest (so that an empty cell is an empty field), the
// non-text cells marked in TableRow::valueCells. The texts are the sheet's.
void ForEachSheetRow(const Sheet& sheet, const std::function<void(const TableRow&)>& row);
// The same as the rows an import reads; `sheet` must outlive them.
TableRows SheetRows(const Sheet& sheet);

}  // namespace mirexa
