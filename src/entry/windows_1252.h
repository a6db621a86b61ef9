// Entry bytes as characters. Entry lines are bytes and stay bytes in the
// files; on screen, in searches that ignore case and where text crosses
// into other encodings, a byte stands for its Windows-1252 character.
#pragma once

#include <array>

namespace mirexa {

// The Unicode character of a byte, or 0 for the five bytes that Windows-1252
// leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D). Bytes below 0x80 are ASCII,
// 0xA0-0xFF agree with Latin-1.
char16_t Windows1252ToUnicode(unsigned char byte);

// The byte of a character, or -1 when Windows-1252 has none for it.
int UnicodeToWindows1252(char32_t c);

// What a byte shows as on screen: its character, or a middle dot for the
// control characters (0-31, 127) and the undefined bytes.
char16_t ScreenCharacter(unsigned char byte);

namespace windows_1252_detail {
extern const std::array<unsigned char, 256> Capitals;
}  // namespace windows_1252_detail

// The capital of a letter: a-z, à-þ but ÷, and š, œ, ž, ÿ (to Š, Œ, Ž, Ÿ),
// the Windows-1252 small letters whose capital the code page holds; any
// other byte (ß and µ among them) as it is.
// A table look-up, inline: it runs for every byte of an import.
inline unsigned char UpperCase1252(unsigned char byte) {
  return windows_1252_detail::Capitals[byte];
}

}  // namespace mirexa
