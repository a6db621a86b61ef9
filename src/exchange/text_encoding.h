// Text as other programs write it (UTF-8) and as glossaries hold it
// (Windows-1252 bytes), converted by the system's iconv.
#pragma once

#include <string>
#include <string_view>

namespace mirexa {

// True when every byte is below 128: such text reads the same in UTF-8 and
// in Windows-1252 and needs no conversion.
bool IsAscii(std::string_view bytes);

// Converts between UTF-8 and Windows-1252. Opening the converters costs far
// more than a conversion: make one for a whole import or export.
class TextConverter {
 public:
  TextConverter();
  ~TextConverter();
  TextConverter(const TextConverter&) = delete;
  TextConverter& operator=(const TextConverter&) = delete;

  // False when the system offers no converter between the two.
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
  // (or is not UTF-8).
  bool ToWindows1252(std::string_view text, std::string& out);

 private:
  void* toUtf8_;
  void* toWindows1252_;
  void* toUtf32_;
};

// The capital of a Windows-1252 letter, the same that typing the small
// letter into an entry field gives: a-z, the accented small letters
// 0xE0-0xFE (not the division sign 0xF7), and the small s, oe and z with
// caron and y with diaeresis (0x9A, 0x9C, 0x9E, 0xFF). Every other byte,
// sharp s and micro sign included, comes back as it is.
inline char UpperWindows1252(char byte) {
  const auto b = static_cast<unsigned char>(byte);
  if (b < 'a') return byte;
  if (b <= 'z') return static_cast<char>(b - 0x20);
  if (b < 0x80) return byte;
  if (b >= 0xE0 && b != 0xF7 && b != 0xFF) return static_cast<char>(b - 0x20);
  switch (b) {
    case 0x9A:  // s with caron
    case 0x9C:  // oe
    case 0x9E:  // z with caron
      return static_cast<char>(b - 0x10);
    case 0xFF:  // y with diaeresis
      return static_cast<char>(0x9F);
    default:
      return byte;
  }
}

}  // namespace mirexa
