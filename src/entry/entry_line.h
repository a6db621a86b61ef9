// One glossary entry in its two forms: the text line of files and lists
// (EntryLine: key in columns 2-8, description from column 10) and the two
// dialog fields (EntryFields), with the conversions between them.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace mirexa {

inline constexpr int MaxLineLength = 255;
// The column layout of a line: the key in columns 2-8, the description
// from column 10 (1-based), as typed entries are written.
inline constexpr int KeyColumn = 2;
inline constexpr int KeyWidth = 7;
inline constexpr int DescriptionColumn = 10;
inline constexpr int DescriptionWidth = 69;
inline constexpr int KeyFieldSize = KeyWidth + 1;                  // and a NUL
inline constexpr int DescriptionFieldSize = DescriptionWidth + 1;  // and a NUL

// A counted byte string of 0 to 255 bytes. Bytes are bytes: no encoding.
class EntryLine {
 public:
  EntryLine() = default;
  // The bytes, cut to 255.
  explicit EntryLine(std::string_view bytes);

  int Length() const { return length_; }
  const char* Data() const { return bytes_.data(); }
  std::string_view View() const { return {bytes_.data(), length_}; }
  operator std::string_view() const { return View(); }  // NOLINT: a line is a byte string

  friend bool operator==(const EntryLine& a, const EntryLine& b) { return a.View() == b.View(); }

 private:
  std::uint8_t length_ = 0;
  std::array<char, MaxLineLength> bytes_{};
};

// The transfer record of the entry dialogs: two NUL-terminated fields.
struct EntryFields {
  char key[KeyFieldSize] = {};
  char description[DescriptionFieldSize] = {};
};

// A blank, the key filled with blanks to 7, a blank, the description
// without trailing white space; cut to 255.
EntryLine FieldsToLine(const EntryFields& fields);
// Columns 2-8 and 10-78 of the line, each up to a NUL byte and without
// trailing white space.
void LineToFields(std::string_view line, EntryFields& fields);
// The same two texts as views into the line, valid while the line is.
struct LineFieldViews {
  std::string_view key;
  std::string_view description;
};
LineFieldViews FieldViewsOf(std::string_view line);
// The key of a line, as the entry dialogs see it and as lines are told
// apart by their keys: columns 2-8 up to a NUL byte (a NUL is no text: a
// field's text ends there), without trailing white space.
std::string_view KeyOfLine(std::string_view line);

// `text` followed by `fill` up to `length` (at most 255); never cuts.
EntryLine PadRight(std::string_view text, char fill, int length);
// `text` without trailing blanks and TAB, LF, VT, FF (9-12); CR stays.
EntryLine TrimRight(std::string_view text);
// At most `count` bytes from the 1-based `index` (0 counts as 1); empty
// when the index lies beyond the end.
EntryLine SubString(std::string_view text, int index, int count);
// Columns 2-8 and 10-78 of a line as they stand (trailing blanks kept).
EntryLine KeyColumns(std::string_view line);
EntryLine DescriptionColumns(std::string_view line);
// Unsigned byte order; a line that begins another comes first.
// Negative, zero or positive like memcmp.
int CompareLines(std::string_view a, std::string_view b);

}  // namespace mirexa
