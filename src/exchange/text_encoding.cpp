// UTF-8 and Windows-1252 through iconv(3).
#include "exchange/text_encoding.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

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
  if (IsAscii(bytes)) return true;
  if (!Ready()) return false;
  // An ASCII byte is never part of a longer UTF-8 sequence, so the text is
  // UTF-8 exactly when every run of bytes from 128 up is; only those runs
  // go through iconv. Decoding into a scratch buffer is the check: iconv
  // refuses every malformed or incomplete sequence.
  char buffer[1024];
  std::size_t i = 0;
  while (i < bytes.size()) {
    while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x80) ++i;
    const std::size_t start = i;
    while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) >= 0x80) ++i;
    if (i == start) break;
    iconv(Of(toUtf32_), nullptr, nullptr, nullptr, nullptr);
    char* from = const_cast<char*>(bytes.data() + start);
    std::size_t left = i - start;
    while (left > 0) {
      char* to = buffer;
      std::size_t room = sizeof buffer;
      if (iconv(Of(toUtf32_), &from, &left, &to, &room) == static_cast<std::size_t>(-1) &&
          errno != E2BIG)
        return false;
    }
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
  if (IsAscii(text)) {
    out += text;
    return true;
  }
  if (!Ready()) return false;
  const std::size_t before = out.size();
  std::size_t consumed = 0;
  if (Convert(Of(toWindows1252_), text, out, consumed)) return true;
  out.resize(before);
  return false;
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
