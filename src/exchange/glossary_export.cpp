// Writing the export table.
#include "exchange/glossary_export.h"

#include "exchange/formula_guard.h"
#include "exchange/glossary_import.h"
#include "exchange/text_encoding.h"

namespace mirexa {

bool ForEachExportRow(const EntryList& list, const std::function<void(const ExportRow&)>& handler) {
  TextConverter converter;
  // Only a line that its key and description give back travels in them.
  bool lineColumn = false;
  for (int i = 0; i < list.LineCount() && !lineColumn; ++i)
    lineColumn = !InColumnLayout(list.LineAt(i));

  ExportRow row;
  row.fields[0] = "key";
  row.fields[1] = "description";
  row.fields[2] = "line";
  row.count = lineColumn ? 3 : 2;
  handler(row);

  bool ok = true;
  std::string texts[3];
  const auto field = [&](int n, std::string_view value, bool whole) {
    if (IsAscii(value) && !whole) {
      row.fields[n] = value;
      return;
    }
    if (!converter.Ready() && !IsAscii(value)) ok = false;
    std::string& text = texts[n];
    text.clear();
    if (whole)
      converter.LineToUtf8(value, text);
    else
      converter.ToUtf8(value, text);
    row.fields[n] = text;
  };
  for (int i = 0; i < list.LineCount(); ++i) {
    const std::string_view line = list.LineAt(i);
    row.fields[0] = row.fields[1] = row.fields[2] = {};
    if (!lineColumn || InColumnLayout(line)) {
      // The key and the whole description, which import makes this line of.
      const LineFieldViews fields = FieldsOfLine(line);
      field(0, fields.key, false);
      field(1, fields.description, false);
    } else {
      // Outside the columns' reach, the line goes whole in its own column.
      field(2, line, true);
    }
    handler(row);
  }
  return ok;
}

bool ExportBytes(const EntryList& list, TableFormat format, std::string& out) {
  out.clear();
  // A row is about as long as its line; a little more where there are quotes.
  out.reserve(static_cast<std::size_t>(list.LineCount()) * 64 + 32);
  std::string guarded;
  return ForEachExportRow(list, [&](const ExportRow& row) {
    for (int n = 0; n < row.count; ++n) {
      if (n > 0) AppendDelimiter(out, format);
      // A field that a spreadsheet would take for a formula is written so
      // that it shows the text; Import takes the guard away.
      if (NeedsFormulaGuard(row.fields[n])) {
        guarded.assign(FormulaGuard);
        guarded += row.fields[n];
        AppendField(out, guarded, format);
      } else {
        AppendField(out, row.fields[n], format);
      }
    }
    EndRow(out);
  });
}

}  // namespace mirexa
