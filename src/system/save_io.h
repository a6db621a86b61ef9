// Small file helpers shared by the save, its journal and the unsaved work; every call goes
// through FileOps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "system/safe_save.h"

namespace mirexa::save_io {

// The directory part of `path` ("." for a bare name, "/" for the root's files).
std::string DirectoryOf(const std::string& path);
// Writes every byte, through short writes and interruptions.
bool WriteAll(int fd, std::string_view bytes, FileOps& ops);
// Appends the rest of the file to `bytes`.
bool ReadAll(int fd, std::string& bytes, FileOps& ops);
// Makes the directory's entries durable (fsync of the directory).
bool SyncDirectory(const std::string& directory, FileOps& ops);

// Little-endian numbers in the program's own file layouts.
inline void PutU32(std::string& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}
inline void PutU64(std::string& out, std::uint64_t value) {
  for (int i = 0; i < 8; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}
// The `size`-byte number at `at`, which the caller has checked lies within `bytes`.
inline std::uint64_t GetLe(std::string_view bytes, std::size_t at, int size) {
  std::uint64_t value = 0;
  for (int i = size - 1; i >= 0; --i)
    value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  return value;
}

}  // namespace mirexa::save_io
