// Writing the export table.
#include "exchange/glossary_export.h"

#include "exchange/formula_guard.h"
#include "exchange/glossary_import.h"
#include "exchange/text_encoding.h"

namespace mirexa {

namespace {

// The rows of the table of `count` lines, `lineAt` giving each: the header
// row first, then a row per line.
template <typename LineAt>
bool ForEachRow(int count, const LineAt& lineAt,
                const std::function<void(const ExportRow&)>& handler) {
  TextConverter converter;
  // Only a line that its key and description give back travels in them.
  bool lineColumn = false;
  for (int i = 0; i < count && !lineColumn; ++i) lineColumn = !InColumnLayout(lineAt(i));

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
  for (int i = 0; i < count; ++i) {
    const std::string_view line = lineAt(i);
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

// Appends one row of a CSV or TSV table. A field that a spreadsheet would
// take for a formula is written so that it shows the text; Import takes
// the guard away.
void AppendRow(const ExportRow& row, TableFormat format, std::string& guarded, std::string& out) {
  for (int n = 0; n < row.count; ++n) {
    if (n > 0) AppendDelimiter(out, format);
    if (NeedsFormulaGuard(row.fields[n])) {
      guarded.assign(FormulaGuard);
      guarded += row.fields[n];
      AppendField(out, guarded, format);
    } else {
      AppendField(out, row.fields[n], format);
    }
  }
  EndRow(out);
}

}  // namespace

bool ForEachExportRow(const EntryList& list, const std::function<void(const ExportRow&)>& handler) {
  return ForEachRow(
      list.LineCount(), [&list](int i) { return list.LineAt(i); }, handler);
}

bool ExportBytes(const EntryList& list, TableFormat format, std::string& out) {
  out.clear();
  // A row is about as long as its line; a little more where there are quotes.
  out.reserve(static_cast<std::size_t>(list.LineCount()) * 64 + 32);
  std::string guarded;
  return ForEachExportRow(list,
                          [&](const ExportRow& row) { AppendRow(row, format, guarded, out); });
}

bool ClipboardTableBytes(const LineBatch& lines, std::string& out) {
  out.clear();
  out.reserve(static_cast<std::size_t>(lines.Count()) * 64 + 32);
  std::string guarded;
  bool first = true;
  return ForEachRow(
      lines.Count(), [&lines](int i) { return lines.At(i); },
      [&](const ExportRow& row) {
        // The header only where the line column needs it: a spreadsheet
        // would take it for an entry.
        const bool skip = first && row.count == 2;
        first = false;
        if (!skip) AppendRow(row, TableFormat::Tsv, guarded, out);
      });
}

bool CanWriteClipboardText(const LineBatch& lines) {
  if (TextConverter().Ready()) return true;
  for (int i = 0; i < lines.Count(); ++i)
    if (!IsAscii(lines.At(i))) return false;
  return true;
}

}  // namespace mirexa
