// Reading a whole table file for an import.
#pragma once

#include <cstddef>
#include <string>

#include "system/safe_save.h"

namespace mirexa {

// The largest table an import reads: ten times a full glossary written out
// with long UTF-8 characters, far beyond what a glossary can take in.
inline constexpr std::size_t MaxImportFileBytes = 16 * 1024 * 1024;

enum class TableFileStatus {
  Read,
  CannotOpen,  // missing, no access, or not a regular file
  TooLarge,    // more than MaxImportFileBytes
  ReadFailed,
};

// The whole content of `path` in `bytes`.
TableFileStatus ReadTableFile(const std::string& path, std::string& bytes, FileOps& ops);

}  // namespace mirexa
