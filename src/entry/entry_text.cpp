#include "entry/entry_text.h"

#include "entry/windows_1252.h"

namespace mirexa {

std::string EntryTextAsUtf8(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (char b : bytes) {
    // Every character of the code page lies in the BMP: three bytes at most.
    const char16_t c = ScreenCharacter(static_cast<unsigned char>(b));
    if (c < 0x80) {
      text += static_cast<char>(c);
    } else if (c < 0x800) {
      text += static_cast<char>(0xC0 | (c >> 6));
      text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      text += static_cast<char>(0xE0 | (c >> 12));
      text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      text += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return text;
}

}  // namespace mirexa
