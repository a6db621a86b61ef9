#include "platform/qt/qt_text.h"

#include <array>

namespace mirexa {

namespace {

// Windows-1252 for 0x80-0x9F; 0 where the code page defines nothing.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// What a byte without a character of its own shows as.
constexpr char16_t kSubstitute = 0x00B7;  // middle dot

char16_t CharOf(unsigned char byte) {
  if (byte < 0x20 || byte == 0x7F) return kSubstitute;
  if (byte >= 0x80 && byte < 0xA0) {
    const char16_t c = kHigh[byte - 0x80];
    return c == 0 ? kSubstitute : c;
  }
  return byte;  // ASCII and Latin-1 agree with 1252 here
}

}  // namespace

QString DisplayText(std::string_view bytes) {
  QString text;
  text.reserve(static_cast<qsizetype>(bytes.size()));
  for (char b : bytes) text.append(QChar(CharOf(static_cast<unsigned char>(b))));
  return text;
}

std::string TextToBytes(const QString& text) {
  std::string bytes;
  bytes.reserve(static_cast<size_t>(text.size()));
  for (QChar qc : text) {
    const char16_t c = qc.unicode();
    if ((c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c <= 0xFF)) {
      bytes.push_back(static_cast<char>(c));
      continue;
    }
    char found = '?';
    for (size_t i = 0; i < kHigh.size(); ++i) {
      if (kHigh[i] != 0 && kHigh[i] == c) found = static_cast<char>(0x80 + i);
    }
    bytes.push_back(found);
  }
  return bytes;
}

}  // namespace mirexa
