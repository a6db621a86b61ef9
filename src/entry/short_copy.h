// Copying the few bytes of an entry line or a line end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace mirexa {

// Copies `n` bytes without a call: lines are short and of every length,
// which a general copy spends its time telling apart. Overlapping moves of
// a fixed size read and write only the bytes from `from` to `from + n`
// (and from `to` to `to + n`).
inline void CopyShort(char* to, const void* from, std::size_t n) {
  const auto* source = static_cast<const char*>(from);
  if (n >= 16) {
    char chunk[16];
    for (std::size_t k = 0; k + 16 < n; k += 16) {
      std::memcpy(chunk, source + k, 16);
      std::memcpy(to + k, chunk, 16);
    }
    std::memcpy(chunk, source + n - 16, 16);
    std::memcpy(to + n - 16, chunk, 16);
  } else if (n >= 8) {
    std::uint64_t head;
    std::uint64_t tail;
    std::memcpy(&head, source, 8);
    std::memcpy(&tail, source + n - 8, 8);
    std::memcpy(to, &head, 8);
    std::memcpy(to + n - 8, &tail, 8);
  } else if (n >= 4) {
    std::uint32_t head;
    std::uint32_t tail;
    std::memcpy(&head, source, 4);
    std::memcpy(&tail, source + n - 4, 4);
    std::memcpy(to, &head, 4);
    std::memcpy(to + n - 4, &tail, 4);
  } else {
    for (std::size_t k = 0; k < n; ++k) to[k] = source[k];
  }
}

}  // namespace mirexa
