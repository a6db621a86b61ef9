// A glossary written out as a CSV or TSV table for spreadsheets and other
// tools: a header row "key,description", then one row per entry with its
// key and description as LineToFields reads them (trailing white space
// gone), as UTF-8 without a byte order mark, each row ended by CR LF.
#pragma once

#include <string>

#include "entry/entry_list.h"
#include "exchange/table_text.h"

namespace mirexa {

// The bytes of the table of every line of `list`, in list order. False
// when the system offers no conversion from Windows-1252 and a line needs
// one (`out` is then incomplete).
bool ExportBytes(const EntryList& list, TableFormat format, std::string& out);

}  // namespace mirexa
