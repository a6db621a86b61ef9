// UTF-8 and Windows-1252: the check and the conversion to Windows-1252 by
// hand and by table, the conversion from it through iconv(3).
#include "exchange/text_encoding.h"

#include <iconv.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "entry/windows_1252.h"

namespace mirexa {

namespace {

const iconv_t NoConverter = reinterpret_cast<iconv_t>(-1);

iconv_t Open(const char* to, const char* from) { return iconv_open(to, from); }

iconv_t Of(void* converter) { return static_cast<iconv_t>(converter); }

// Runs `in` through the converter, appending to `out`; false at the first
// byte it cannot take, with `consumed` telling how far it got.
bool Convert(iconv_t converter, std::string_view in, std::string& out, std::size_t& consumed) {
  iconv(converter, nullptr, nullptr, nullptr, nullptr);  // a fresh start
  char* from = const_cast<char*>(in.data());
  std::size_t left = in.size();
  char buffer[4096];
  for (;;) {
    char* to = buffer;
    std::size_t room = sizeof buffer;
    const std::size_t result = iconv(converter, &from, &left, &to, &room);
    out.append(buffer, static_cast<std::size_t>(to - buffer));
    if (result != static_cast<std::size_t>(-1)) break;
    if (errno == E2BIG) continue;
    consumed = in.size() - left;
    return false;
  }
  // Flush any shift state (none for these encodings, but it costs nothing).
  char* to = buffer;
  std::size_t room = sizeof buffer;
  iconv(converter, nullptr, nullptr, &to, &room);
  out.append(buffer, static_cast<std::size_t>(to - buffer));
  consumed = in.size();
  return true;
}

// The control pictures: U+2400 + the code for 0-31, U+2421 for 127. In
// UTF-8 all of them are E2 90 and one more byte.
constexpr unsigned char PictureLead = 0xE2;
constexpr unsigned char PictureSecond = 0x90;
constexpr unsigned char DeletePicture = 0xA1;

bool IsControl(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

bool IsUndefined1252(unsigned char byte) {
  return byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D;
}

// The byte that the character at the start of `text` stands for in a line,
// when it is a control picture or an undefined byte's C1 control (its
// UTF-8 length in `length`); -1 otherwise.
int LineByteAt(std::string_view text, std::size_t& length) {
  const auto at = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  if (text.size() >= 3 && at(0) == PictureLead && at(1) == PictureSecond) {
    length = 3;
    if (at(2) >= 0x80 && at(2) <= 0x9F) return at(2) - 0x80;
    if (at(2) == DeletePicture) return 0x7F;
    return -1;
  }
  if (text.size() >= 2 && at(0) == 0xC2 && IsUndefined1252(at(1))) {
    length = 2;
    return at(1);
  }
  return -1;
}

// How many bytes from `at` are below 128.
std::size_t AsciiRun(std::string_view bytes, std::size_t at) {
  std::size_t i = at;
#ifdef __SSE2__
  // Sixteen bytes at a time where the processor has SSE2 (every x86-64):
  // the high bits of the bytes, as a mask, point at the first one from 128.
  for (; i + 16 <= bytes.size(); i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + i));
    const auto high = static_cast<unsigned>(_mm_movemask_epi8(v));
    if (high != 0) return i + static_cast<std::size_t>(__builtin_ctz(high)) - at;
  }
#endif
  for (; i + 8 <= bytes.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + i, sizeof word);
    if ((word & 0x8080808080808080ULL) != 0) break;
  }
  while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x80) ++i;
  return i - at;
}

constexpr char32_t Malformed = 0xFFFFFFFF;

// The character of the sequence from 128 up that begins at `i`, moving `i`
// past it; Malformed for an overlong form, a surrogate, a code point beyond
// U+10FFFF, a stray continuation byte or a sequence cut short.
char32_t DecodeUtf8(std::string_view text, std::size_t& i) {
  const auto at = [&text](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = at(i);
  std::size_t length = 0;
  unsigned char low = 0x80;  // the range of the second byte
  unsigned char high = 0xBF;
  char32_t c = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    c = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    c = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return Malformed;
  }
  if (text.size() - i < length) return Malformed;
  for (std::size_t k = 1; k < length; ++k) {
    const unsigned char next = at(i + k);
    if (k == 1 ? next < low || next > high : (next & 0xC0) != 0x80) return Malformed;
    c = (c << 6) | (next & 0x3F);
  }
  i += length;
  return c;
}

}  // namespace

bool IsAscii(std::string_view bytes) {
  // Eight bytes at a time: any high bit set means a byte from 128 up.
  std::size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + i, sizeof word);
    if ((word & 0x8080808080808080ULL) != 0) return false;
  }
  for (; i < bytes.size(); ++i)
    if (static_cast<unsigned char>(bytes[i]) >= 0x80) return false;
  return true;
}

TextConverter::TextConverter()
    : toUtf8_(Open("UTF-8", "WINDOWS-1252")),
      toWindows1252_(Open("WINDOWS-1252", "UTF-8")),
      toUtf32_(Open("UTF-32LE", "UTF-8")) {}

TextConverter::~TextConverter() {
  for (void* converter : {toUtf8_, toWindows1252_, toUtf32_})
    if (Of(converter) != NoConverter) iconv_close(Of(converter));
}

bool TextConverter::Ready() const {
  return Of(toUtf8_) != NoConverter && Of(toWindows1252_) != NoConverter &&
         Of(toUtf32_) != NoConverter;
}

bool TextConverter::IsUtf8(std::string_view bytes) {
  std::size_t i = AsciiRun(bytes, 0);
  if (i == bytes.size()) return true;
  if (!Ready()) return false;
  // One pass: runs of ASCII bytes eight at a time, every other sequence
  // decoded and checked.
  while (i < bytes.size()) {
    if (DecodeUtf8(bytes, i) == Malformed) return false;
    i += AsciiRun(bytes, i);
  }
  return true;
}

void TextConverter::ToUtf8(std::string_view bytes, std::string& out) {
  if (IsAscii(bytes)) {
    out += bytes;
    return;
  }
  while (!bytes.empty()) {
    std::size_t consumed = 0;
    if (Ready() && Convert(Of(toUtf8_), bytes, out, consumed)) return;
    // An undefined byte: the C1 control of its number, two bytes in UTF-8.
    // (Without a converter at all, which callers check first, every byte
    // goes this way.)
    const auto byte = static_cast<unsigned char>(bytes[consumed]);
    if (byte < 0x80) {
      out += static_cast<char>(byte);
    } else {
      out += static_cast<char>(0xC0 | (byte >> 6));
      out += static_cast<char>(0x80 | (byte & 0x3F));
    }
    bytes.remove_prefix(consumed + 1);
  }
}

bool TextConverter::ToWindows1252(std::string_view text, std::string& out) {
  std::size_t i = AsciiRun(text, 0);
  if (i == text.size()) {
    out += text;
    return true;
  }
  if (!Ready()) return false;
  const std::size_t before = out.size();
  out.append(text.data(), i);
  while (i < text.size()) {
    const char32_t c = DecodeUtf8(text, i);
    // The tag characters U+E0000-U+E007F go without a trace, as the
    // system's converter drops them.
    if (c < 0xE0000 || c > 0xE007F) {
      const int byte = c == Malformed ? -1 : UnicodeToWindows1252(c);
      if (byte < 0) {
        out.resize(before);
        return false;
      }
      out += static_cast<char>(byte);
    }
    const std::size_t run = AsciiRun(text, i);
    out.append(text.data() + i, run);
    i += run;
  }
  return true;
}

void TextConverter::LineToUtf8(std::string_view line, std::string& out) {
  std::string text;
  ToUtf8(line, text);
  // A byte below 128 is always a character of its own in UTF-8.
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (!IsControl(byte)) {
      out += c;
      continue;
    }
    out += static_cast<char>(PictureLead);
    out += static_cast<char>(PictureSecond);
    out += static_cast<char>(byte == 0x7F ? DeletePicture : 0x80 + byte);
  }
}

bool TextConverter::LineFromUtf8(std::string_view text, std::string& out) {
  const std::size_t before = out.size();
  std::size_t start = 0;  // the text not converted yet begins here
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both kinds begin with a lead byte, so a match is a whole character.
    std::size_t length = 0;
    const int byte = LineByteAt(text.substr(i), length);
    if (byte < 0) continue;
    if (!ToWindows1252(text.substr(start, i - start), out)) {
      out.resize(before);
      return false;
    }
    out += static_cast<char>(byte);
    i += length - 1;
    start = i + 1;
  }
  if (!ToWindows1252(text.substr(start), out)) {
    out.resize(before);
    return false;
  }
  return true;
}

}  // namespace mirexa
