// Writing the export table.
#include "exchange/glossary_export.h"

#include <cstring>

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
  const auto field = [&](const char* bytes, std::size_t capacity) {
    const std::string_view value(bytes, strnlen(bytes, capacity));
    if (IsAscii(value)) {
      AppendField(out, value, format);
      return;
    }
    if (!converter.Ready()) ok = false;
    text.clear();
    converter.ToUtf8(value, text);
    AppendField(out, text, format);
  };
  list.ForEachLine([&](std::string_view line) {
    EntryFields fields;
    LineToFields(line, fields);
    field(fields.key, sizeof fields.key);
    AppendDelimiter(out, format);
    field(fields.description, sizeof fields.description);
    EndRow(out);
  });
  return ok;
}

}  // namespace mirexa
