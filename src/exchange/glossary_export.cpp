// Writing the export table.
#include "exchange/glossary_export.h"

#include <vector>

#include "exchange/glossary_import.h"
#include "exchange/text_encoding.h"

namespace mirexa {

namespace {

// The table of `count` lines, `lineAt` giving each; the header row always
// or only where the line column needs it.
template <typename LineAt>
bool WriteTable(int count, const LineAt& lineAt, TableFormat format, bool alwaysHeader,
                std::string& out) {
  TextConverter converter;
  out.clear();
  // A row is about as long as its line; a little more where there are quotes.
  out.reserve(static_cast<std::size_t>(count) * 64 + 32);

  // Only a line that its key and description give back travels in them.
  std::vector<char> inLayout(static_cast<std::size_t>(count));
  bool lineColumn = false;
  for (int i = 0; i < count; ++i) {
    inLayout[static_cast<std::size_t>(i)] = InColumnLayout(lineAt(i)) ? 1 : 0;
    if (inLayout[static_cast<std::size_t>(i)] == 0) lineColumn = true;
  }

  if (alwaysHeader || lineColumn) {
    AppendField(out, "key", format);
    AppendDelimiter(out, format);
    AppendField(out, "description", format);
    if (lineColumn) {
      AppendDelimiter(out, format);
      AppendField(out, "line", format);
    }
    EndRow(out);
  }

  bool ok = true;
  std::string text;
  const auto field = [&](std::string_view value, bool whole) {
    if (IsAscii(value) && !whole) {
      AppendField(out, value, format);
      return;
    }
    if (!converter.Ready() && !IsAscii(value)) ok = false;
    text.clear();
    if (whole)
      converter.LineToUtf8(value, text);
    else
      converter.ToUtf8(value, text);
    AppendField(out, text, format);
  };
  for (int i = 0; i < count; ++i) {
    const std::string_view line = lineAt(i);
    if (inLayout[static_cast<std::size_t>(i)] != 0) {
      // The key and the whole description, which import makes this line of.
      const LineFieldViews fields = FieldsOfLine(line);
      field(fields.key, false);
      AppendDelimiter(out, format);
      field(fields.description, false);
      if (lineColumn) AppendDelimiter(out, format);
    } else {
      // Outside the columns' reach, the line goes whole in its own column.
      AppendDelimiter(out, format);
      AppendDelimiter(out, format);
      field(line, true);
    }
    EndRow(out);
  }
  return ok;
}

}  // namespace

bool ExportBytes(const EntryList& list, TableFormat format, std::string& out) {
  return WriteTable(
      list.LineCount(), [&list](int i) { return list.LineAt(i); }, format, true, out);
}

bool ClipboardTableBytes(const LineBatch& lines, std::string& out) {
  return WriteTable(
      lines.Count(), [&lines](int i) { return lines.At(i); }, TableFormat::Tsv, false, out);
}

bool CanWriteClipboardText(const LineBatch& lines) {
  if (TextConverter().Ready()) return true;
  for (int i = 0; i < lines.Count(); ++i)
    if (!IsAscii(lines.At(i))) return false;
  return true;
}

}  // namespace mirexa
