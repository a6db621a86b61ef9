/*
 * Turns UTF-16 text into field bytes one code unit at a time, with FieldByteOf as the shared gate.
 * A refused unit voids typed text, is skipped in a paste, and becomes a marker byte in a check.
 */
#include "entry/field_text.h"

#include "entry/windows_1252.h"

namespace mirexa {

namespace {

constexpr unsigned char SoftHyphen = 0xAD;
constexpr char Unacceptable = 0x7F;

unsigned char Typed(unsigned char byte, bool upperCase) {
  return upperCase ? UpperCase1252(byte) : byte;
}

}  // namespace

bool FieldMayHold(unsigned char byte) {
  if (byte < 0x20 || byte == 0x7F || byte == SoftHyphen) return false;
  return Windows1252ToUnicode(byte) != 0;
}

int FieldByteOf(char16_t c) {
  const int byte = UnicodeToWindows1252(c);
  // The sign is tested before the cast, since -1 would become 0xFF, a valid letter byte.
  return byte >= 0 && FieldMayHold(static_cast<unsigned char>(byte)) ? byte : -1;
}

std::optional<std::string> TypedFieldBytes(std::u16string_view text, bool upperCase) {
  if (text.empty()) return std::nullopt;
  std::string bytes;
  bytes.reserve(text.size());
  for (char16_t c : text) {
    const int byte = FieldByteOf(c);
    if (byte < 0) return std::nullopt;
    bytes += static_cast<char>(Typed(static_cast<unsigned char>(byte), upperCase));
  }
  return bytes;
}

std::string PastedFieldBytes(std::u16string_view clip, bool upperCase) {
  const std::size_t lineEnd = clip.find_first_of(u"\r\n");
  // A clip that starts with a line break yields an empty string.
  if (lineEnd != std::u16string_view::npos) clip = clip.substr(0, lineEnd);
  std::string bytes;
  for (char16_t c : clip) {
    const int byte = FieldByteOf(c);
    if (byte >= 0) bytes += static_cast<char>(Typed(static_cast<unsigned char>(byte), upperCase));
  }
  return bytes;
}

std::string CheckedFieldBytes(std::u16string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (char16_t c : text) {
    const int byte = FieldByteOf(c);
    // One byte per unit keeps length and positions: a surrogate pair gives two markers.
    // FieldMayHold refuses 0x7F, so no held character looks like one.
    bytes += byte >= 0 ? static_cast<char>(byte) : Unacceptable;
  }
  return bytes;
}

}  // namespace mirexa
