// A glossary written out as a CSV or TSV table for spreadsheets and other
// tools, such that importing it into an empty glossary gives every line
// back byte for byte: a header row "key,description", then one row per
// entry with its key and its whole description (trailing white space
// gone). A line that those two would not give back (text outside the
// column layout, a control character, a key that begins with a blank)
// goes whole into a third column, "line", with its key and description
// left empty; that column is written only when some line needs it. UTF-8
// without a byte order mark, each row ended by CR LF. A field that a
// spreadsheet would evaluate as a formula is guarded (exchange/formula_guard.h).
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "entry/entry_list.h"
#include "entry/line_batch.h"
#include "exchange/table_text.h"

namespace mirexa {

// One row of the table, as UTF-8 text: the header, then a line's key and
// description, or the line whole in the third field (its control
// characters as their pictures). `count` is 3 when the table has the line
// column, else 2. The texts are valid only during the call.
struct ExportRow {
  std::string_view fields[3];
  int count = 2;
};

// Hands on the rows of the table of every line of `list`, in list order,
// whatever form the table takes (CSV, TSV or a spreadsheet file). False when
// the system offers no conversion from Windows-1252 and a line needs one.
bool ForEachExportRow(const EntryList& list, const std::function<void(const ExportRow&)>& row);

// The bytes of the table of every line of `list`, in list order. False
// when the system offers no conversion from Windows-1252 and a line needs
// one (`out` is then incomplete).
bool ExportBytes(const EntryList& list, TableFormat format, std::string& out);

// The text that Copy puts on the clipboard for other programs: the rows of
// `lines` as a TSV export has them (formula guard included, since the text
// goes to spreadsheets and Paste takes it away again), without the header
// row that a spreadsheet would take for an entry, unless some line needs
// the line column (which import reads only under its header).
bool ClipboardTableBytes(const LineBatch& lines, std::string& out);
// False when ClipboardTableBytes would fail for `lines`: some line is not
// ASCII and the system offers no conversion from Windows-1252.
bool CanWriteClipboardText(const LineBatch& lines);

}  // namespace mirexa
