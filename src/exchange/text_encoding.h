// Text as other programs write it (UTF-8) and as glossaries hold it
// (Windows-1252 bytes): UTF-8 checked and converted to Windows-1252 by
// hand and by table, in one pass, as the system's iconv would; converted
// back by iconv.
#pragma once

#include <string>
#include <string_view>

namespace mirexa {

// True when every byte is below 128: such text reads the same in UTF-8 and
// in Windows-1252 and needs no conversion.
bool IsAscii(std::string_view bytes);

// Converts between UTF-8 and Windows-1252. Opening the converters costs far
// more than a conversion: make one for a whole import or export.
// What the user is told when a text needs a conversion that the system
// does not offer.
inline constexpr std::string_view NoConverterMessage =
    "No text conversion between UTF-8 and Windows-1252";

class TextConverter {
 public:
  TextConverter();
  ~TextConverter();
  TextConverter(const TextConverter&) = delete;
  TextConverter& operator=(const TextConverter&) = delete;

  // False when the system offers no converter between the two (the
  // conversions refuse any text that is not ASCII then).
  bool Ready() const;
  // True when `bytes` are UTF-8 without overlong forms, surrogates or code
  // points beyond U+10FFFF.
  bool IsUtf8(std::string_view bytes);
  // Appends `bytes` (Windows-1252) to `out` as UTF-8. The five bytes that
  // the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the
  // C1 controls of the same number, as every other reader shows them.
  void ToUtf8(std::string_view bytes, std::string& out);
  // Appends `text` (UTF-8) to `out` as Windows-1252. False, with `out` as
  // it was, when the text holds a character that has no Windows-1252 byte
  // (or is not UTF-8). The tag characters U+E0000-U+E007F are left out, as
  // iconv leaves them out.
  bool ToWindows1252(std::string_view text, std::string& out);

  // Appends a whole entry line (any bytes) to `out` as UTF-8 that every
  // table and spreadsheet carries as text: as ToUtf8, with the control
  // characters 0-31 and 127 written as their pictures U+2400-U+241F and
  // U+2421, which no Windows-1252 text holds.
  void LineToUtf8(std::string_view line, std::string& out);
  // The way back: appends the bytes of `text` (UTF-8) to `out`, the control
  // pictures and the C1 controls U+0081, U+008D, U+008F, U+0090 and U+009D
  // becoming their bytes, every other character its Windows-1252 byte
  // (control characters included). False, with `out` as it was, when a
  // character has none.
  bool LineFromUtf8(std::string_view text, std::string& out);

 private:
  void* toUtf8_;
  void* toWindows1252_;
  void* toUtf32_;
};

}  // namespace mirexa
