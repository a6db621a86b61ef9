// Earlier versions of the glossaries that the program saved: before a save
// writes over a file, the file's previous content is kept in the versions
// folder of the user's state folder, so that it can be looked at and taken
// back later. The layout is described in doc/versions.md.
//
// The folder follows the journal folder's rules (JournalFolder): a real
// folder of this user's, closed to group and others, made 0700; nothing in a
// folder that fails them is read, written or removed. A version is a file of
// its own, made new (O_EXCL, O_NOFOLLOW, 0600), holding the old bytes as they
// were; its name tells the file it belongs to (a hash of the file's absolute
// path), when it was kept and its size, so that the ring is kept in bounds
// from the folder's names alone. A version is read only when it is a regular
// file of this user's with no group or other bits and a single name.
//
// Keeping a version is best effort: whatever fails, the save goes on.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_ops.h"

namespace mirexa {

// How many versions are kept: per file and of all files together.
struct VersionLimits {
  int perFile = 20;
  std::uint64_t totalBytes = 64ull << 20;  // 64 MiB
};

// One kept version.
struct VersionInfo {
  std::string name;              // its name in the folder
  std::int64_t wallNanoseconds;  // when it was kept (the wall clock)
  std::uint64_t size;            // its bytes
};

// The versions folder of a state folder ("STATE/versions"); empty for none.
std::string VersionFolderOf(const std::string& stateDirectory);

// Keeps `bytes` as the newest version of the file whose absolute path is
// `target` in `folder` (made when missing), then drops the oldest versions
// of that file beyond the per-file count and the oldest of all beyond the
// total size. A content larger than the total size is not kept. False, with
// nothing changed, when the folder is refused or the version cannot be
// written.
bool KeepVersion(const std::string& folder, const std::string& target, std::string_view bytes,
                 FileOps& ops, const VersionLimits& limits = {});
// The same, kept as of the moment `wallNanoseconds`.
bool KeepVersionAt(const std::string& folder, const std::string& target, std::string_view bytes,
                   std::int64_t wallNanoseconds, FileOps& ops, const VersionLimits& limits = {});

// Notes a version to keep as of now, without writing it: what a save does,
// so that the save itself costs no more than reading the content that it
// replaces. The frame's idle pass and the end of the program keep what was
// noted (KeepPendingVersions), and so does the Versions command before it
// lists them.
void ScheduleVersion(const std::string& folder, const std::string& target, std::string bytes,
                     FileOps& ops);
// Keeps every version noted through `ops` in the order they were noted, as
// KeepVersion does (those noted through other files are dropped); true when
// there was one.
bool KeepPendingVersions(FileOps& ops, const VersionLimits& limits = {});

// The versions of the file `target` in `folder`, newest first; none when
// the folder is missing or refused.
std::vector<VersionInfo> ListVersions(const std::string& folder, const std::string& target,
                                      FileOps& ops);

// Reads a version's bytes; false when the folder or the version fails the
// rules or cannot be read.
bool ReadVersion(const std::string& folder, const VersionInfo& version, std::string& bytes,
                 FileOps& ops);

// Reads the whole of a regular file of at most `limit` bytes (links
// followed); false for anything else, a missing file included.
bool ReadSmallFile(const std::string& path, std::uint64_t limit, std::string& bytes, FileOps& ops);

}  // namespace mirexa
