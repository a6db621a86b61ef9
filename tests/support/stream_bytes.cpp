/*
 * Appends fields to one string, the wider ones built from U8 with the low byte first, and returns
 * the same object so that calls chain.
 */
#include "support/stream_bytes.h"

namespace mirexa::test {

Bytes& Bytes::U8(unsigned value) {
  s.push_back(static_cast<char>(value & 0xFF));
  return *this;
}

Bytes& Bytes::U16(unsigned value) { return U8(value).U8(value >> 8); }

Bytes& Bytes::I16(int value) { return U16(static_cast<unsigned>(value) & 0xFFFF); }

Bytes& Bytes::U32(std::uint32_t value) { return U16(value & 0xFFFF).U16(value >> 16); }

// The text must fit the length field: at most 65535 bytes.
Bytes& Bytes::Str(std::string_view text) {
  U16(static_cast<unsigned>(text.size()));
  return Raw(text);
}

Bytes& Bytes::Raw(std::string_view bytes) {
  s.append(bytes);
  return *this;
}

}  // namespace mirexa::test
