// A temporary directory that a test owns and that is removed afterwards.
#pragma once

#include <string>
#include <vector>

namespace mirexa::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return path_; }
  // Path() / name.
  std::string File(const std::string& name) const;

 private:
  std::string path_;
};

// The whole file as bytes; empty when it cannot be read.
std::string ReadFileBytes(const std::string& path);
// Writes the bytes, replacing the file; false on failure.
bool WriteFileBytes(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);
// Overwrites the byte at `offset` of a file on the disk and puts its
// modification time back, as cp -p, touch -r and rsync leave a file: only
// the ctime tells the change. Waits past the file system's clock tick
// first. False when any step failed.
bool RewriteByteKeepingTimes(const std::string& path, long offset, char byte);
// Names of the entries of a directory, "." and ".." left out, sorted.
std::vector<std::string> ListDirectory(const std::string& path);

}  // namespace mirexa::test
