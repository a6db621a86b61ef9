// The entry line, its dialog fields and the small counted-string helpers
// that convert between them.
#include "entry/entry_line.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace mirexa {

namespace {

bool IsTrailingSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\f'); }

// The text of a NUL-terminated field that may lack its NUL.
std::string_view FieldText(const char* field, std::size_t size) {
  return {field, strnlen(field, size)};
}

// `count` bytes of the text from the 1-based `index`, as far as it goes.
std::string_view Columns(std::string_view text, int index, int count) {
  const std::size_t start = static_cast<std::size_t>(std::max(index, 1) - 1);
  if (start >= text.size() || count <= 0) return {};
  return text.substr(start, static_cast<std::size_t>(count));
}

std::string_view WithoutTrailingSpace(std::string_view text) {
  while (!text.empty() && IsTrailingSpace(text.back())) text.remove_suffix(1);
  return text;
}

// The text of the columns as a field holds it: up to a NUL byte, without
// trailing white space.
std::string_view FieldTextOf(std::string_view line, int index, int count) {
  const std::string_view text = Columns(line, index, count);
  return WithoutTrailingSpace(text.substr(0, text.find('\0')));
}

void CopyField(std::string_view text, char* field, std::size_t size) {
  const std::size_t n = std::min(text.size(), size - 1);
  if (n > 0) std::memcpy(field, text.data(), n);  // an empty view may have no data
  field[n] = '\0';
}

}  // namespace

EntryLine::EntryLine(std::string_view bytes) {
  const std::size_t n = std::min<std::size_t>(bytes.size(), MaxLineLength);
  if (n > 0) std::memcpy(bytes_.data(), bytes.data(), n);
  length_ = static_cast<std::uint8_t>(n);
}

EntryLine PadRight(std::string_view text, char fill, int length) {
  EntryLine padded(text);
  const int target = std::clamp(length, 0, MaxLineLength);
  if (padded.Length() >= target) return padded;
  std::string buffer(padded.View());
  buffer.resize(static_cast<std::size_t>(target), fill);
  return EntryLine(buffer);
}

EntryLine TrimRight(std::string_view text) { return EntryLine(WithoutTrailingSpace(text)); }

EntryLine SubString(std::string_view text, int index, int count) {
  return EntryLine(Columns(text, index, count));
}

int CompareLines(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  if (n > 0) {
    // memcmp compares as unsigned char, which is the order of the lines.
    const int c = std::memcmp(a.data(), b.data(), n);
    if (c != 0) return c < 0 ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

EntryLine KeyColumns(std::string_view line) { return SubString(line, KeyColumn, KeyWidth); }

EntryLine DescriptionColumns(std::string_view line) {
  return SubString(line, DescriptionColumn, DescriptionWidth);
}

EntryLine FieldsToLine(const EntryFields& fields) {
  const std::string_view key = FieldText(fields.key, KeyFieldSize);
  const std::string_view description =
      WithoutTrailingSpace(FieldText(fields.description, DescriptionFieldSize));
  // Built in place: the fields are short enough that the line is never cut.
  char line[2 + KeyFieldSize + DescriptionFieldSize];
  std::size_t n = 0;
  line[n++] = ' ';
  std::memcpy(line + n, key.data(), key.size());
  n += key.size();
  while (n < 1 + KeyWidth) line[n++] = ' ';
  line[n++] = ' ';
  std::memcpy(line + n, description.data(), description.size());
  n += description.size();
  return EntryLine(std::string_view(line, n));
}

LineFieldViews FieldViewsOf(std::string_view line) {
  return {KeyOfLine(line), FieldTextOf(line, DescriptionColumn, DescriptionWidth)};
}

std::string_view KeyOfLine(std::string_view line) { return FieldTextOf(line, KeyColumn, KeyWidth); }

void LineToFields(std::string_view line, EntryFields& fields) {
  const LineFieldViews views = FieldViewsOf(line);
  CopyField(views.key, fields.key, KeyFieldSize);
  CopyField(views.description, fields.description, DescriptionFieldSize);
}

}  // namespace mirexa
