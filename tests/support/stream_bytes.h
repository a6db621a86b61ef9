// Bytes of a stream written out by hand in a test, little-endian.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace mirexa::test {

struct Bytes {
  Bytes& U8(unsigned value);
  Bytes& U16(unsigned value);
  Bytes& I16(int value);
  Bytes& U32(std::uint32_t value);
  Bytes& Str(std::string_view text);  // u16 length and the bytes
  Bytes& Raw(std::string_view bytes);
  std::string s;
};

}  // namespace mirexa::test
