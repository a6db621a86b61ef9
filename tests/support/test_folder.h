// The folder that a document or application test keeps its files in, and
// the files the program under test gets: a folder of the file system in
// memory, or, for a test of the disk itself, a temporary directory on the
// disk with the real calls. The helpers go through the same FileOps.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "support/memory_file_ops.h"
#include "support/temp_dir.h"
#include "system/posix_file_ops.h"

namespace mirexa::test {

class TestFolder {
 public:
  enum class On { Memory, Disk };
  explicit TestFolder(On on = On::Memory);
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;

  // What the program reads and writes through.
  FileOps& Files() { return on_ == On::Disk ? static_cast<FileOps&>(disk_) : memory_; }
  MemoryFileOps& Memory() { return memory_; }
  bool OnDisk() const { return on_ == On::Disk; }

  const std::string& Path() const { return path_; }
  // Path() / name.
  std::string File(const std::string& name) const { return path_ + "/" + name; }

  // The whole file, or empty when it cannot be read.
  std::string Read(const std::string& path);
  // Writes the bytes, replacing the file (its mode stays; a new one gets
  // 0644); false on failure.
  bool Write(const std::string& path, const std::string& bytes);
  bool Exists(const std::string& path);
  // The names in a directory, sorted.
  std::vector<std::string> List(const std::string& path);
  bool MakeDirectory(const std::string& path, unsigned mode = 0755);
  // Removes a file, or a directory with everything in it.
  void RemoveAll(const std::string& path);
  // The rename call's result (0, or -1 with errno).
  int Rename(const std::string& from, const std::string& to);
  bool SetMode(const std::string& path, unsigned mode);

 private:
  On on_;
  MemoryFileOps memory_;
  PosixFileOps disk_;
  std::unique_ptr<TempDir> temp_;
  std::string path_;
};

}  // namespace mirexa::test
