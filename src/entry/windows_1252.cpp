/*
 * Converts single bytes between Windows-1252 and Unicode through one 32-entry table, read by index
 * in one direction and searched in the other. The screen form builds on the byte-to-character
 * conversion and replaces what has nothing to show. Capitals come from a separate table worked out
 * at compile time.
 */
#include "entry/windows_1252.h"

#include <array>
#include <cstddef>

namespace mirexa {

namespace {

// 0x80-0x9F, where Windows-1252 differs from Latin-1; 0 where it defines nothing.
constexpr std::array<char16_t, 32> High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

constexpr char16_t Substitute = 0x00B7;  // middle dot

constexpr unsigned char CapitalOf(unsigned char byte) {
  if (byte >= 'a' && byte <= 'z') return static_cast<unsigned char>(byte - 0x20);
  // 0xF7 is the division sign; less 0x20 it would become 0xD7, the multiplication sign.
  if (byte >= 0xE0 && byte <= 0xFE && byte != 0xF7) return static_cast<unsigned char>(byte - 0x20);
  switch (byte) {
    case 0x9A:  // š
    case 0x9C:  // œ
    case 0x9E:  // ž
      return static_cast<unsigned char>(byte - 0x10);
    case 0xFF:  // ÿ
      // Taking 0x20 from 0xFF would give 0xDF, which is ß, so this capital is named outright.
      return 0x9F;
    default:
      return byte;
  }
}

}  // namespace

namespace windows_1252_detail {

constinit const std::array<unsigned char, 256> Capitals = [] {
  std::array<unsigned char, 256> table{};
  for (std::size_t b = 0; b < table.size(); ++b)
    table[b] = CapitalOf(static_cast<unsigned char>(b));
  return table;
}();

}  // namespace windows_1252_detail

char16_t Windows1252ToUnicode(unsigned char byte) {
  if (byte >= 0x80 && byte < 0xA0) return High[byte - 0x80];
  return byte;
}

int UnicodeToWindows1252(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
  // The index gives the byte back: U+2122 stands at 25, so the result is 0x99.
  for (std::size_t i = 0; i < High.size(); ++i)
    if (High[i] != 0 && High[i] == c) return static_cast<int>(0x80 + i);
  return -1;
}

char16_t ScreenCharacter(unsigned char byte) {
  if (byte < 0x20 || byte == 0x7F) return Substitute;
  const char16_t c = Windows1252ToUnicode(byte);
  return c == 0 ? Substitute : c;
}

}  // namespace mirexa
