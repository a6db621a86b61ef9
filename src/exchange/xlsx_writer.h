// A glossary written out as a spreadsheet file (.xlsx, Office Open XML),
// by libxlsxwriter: the same rows as the CSV export (exchange/
// glossary_export.h), every cell a text cell (a shared string: no number,
// date, boolean or formula), the header row in bold and frozen, the key
// column 7 characters wide, the description 69 and the line column, when
// there is one, 78 (a whole line of the usual length).
#pragma once

#include <cstdint>
#include <string>

#include "entry/entry_list.h"

namespace mirexa {

inline constexpr double XlsxKeyWidth = 7;
inline constexpr double XlsxDescriptionWidth = 69;
inline constexpr double XlsxLineWidth = 78;

enum class XlsxWriteStatus : std::uint8_t {
  Written,
  NoConverter,  // the system offers no conversion from Windows-1252 and a line needs one
  Failed,       // the library could not make the file (memory, the system's temporary files)
};

// The bytes of the workbook of every line of `list`, in list order.
XlsxWriteStatus XlsxBytes(const EntryList& list, std::string& out);

// A text as a workbook's string holds it: a "_" that would begin an escape
// "_xHHHH_" is written "_x005F_", which a reader takes back to "_".
std::string EscapedXlsxText(std::string_view text);

}  // namespace mirexa
