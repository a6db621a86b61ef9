// Writing the export table.
#include "exchange/glossary_export.h"

#include "entry/entry_line.h"
#include "exchange/text_encoding.h"

namespace mirexa {

bool ExportBytes(const EntryList& list, TableFormat format, std::string& out) {
  TextConverter converter;
  out.clear();
  // A row is about as long as its line; a little more where there are quotes.
  out.reserve(static_cast<std::size_t>(list.LineCount()) * 64 + 32);

  AppendField(out, "key", format);
  AppendDelimiter(out, format);
  AppendField(out, "description", format);
  EndRow(out);

  bool ok = true;
  std::string text;
  const auto field = [&](std::string_view value) {
    if (IsAscii(value)) {
      AppendField(out, value, format);
      return;
    }
    if (!converter.Ready()) ok = false;
    text.clear();
    converter.ToUtf8(value, text);
    AppendField(out, text, format);
  };
  for (int i = 0; i < list.LineCount(); ++i) {
    // The key and description as the Change dialog would show them.
    const LineFieldViews fields = FieldViewsOf(list.LineAt(i));
    field(fields.key);
    AppendDelimiter(out, format);
    field(fields.description);
    EndRow(out);
  }
  return ok;
}

}  // namespace mirexa
