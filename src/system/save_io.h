// Small file helpers shared by the save and its journal; every call goes
// through FileOps.
#pragma once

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

}  // namespace mirexa::save_io
