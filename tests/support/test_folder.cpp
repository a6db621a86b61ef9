/*
 * Sets up a test's folder in memory or on the disk and carries out the helpers through the file
 * calls that Files() picks, so the same test code runs over either. Only RemoveAll goes around
 * them, since it needs a recursive removal. The choice is made in the constructor and holds for
 * the object's life.
 */
#include "support/test_folder.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace mirexa::test {

TestFolder::TestFolder(On on) : on_(on) {
  if (on_ == On::Disk) {
    temp_ = std::make_unique<TempDir>();
    path_ = temp_->Path();
  } else {
    path_ = "/memory/test";
    // AddDirectory makes no parents, so each level is added by itself. The mode 0700 is what
    // mkdtemp gives the folder on the disk.
    memory_.AddDirectory("/memory");
    memory_.AddDirectory(path_, 0700);
  }
}

std::string TestFolder::Read(const std::string& path) {
  FileOps& files = Files();
  const int fd = files.Open(path.c_str(), O_RDONLY, 0);
  if (fd < 0) return {};
  std::string bytes;
  char buffer[4096];
  // Ends at 0 or at an error; after an error the bytes read so far are returned.
  for (long n; (n = files.Read(fd, buffer, sizeof buffer)) > 0;)
    bytes.append(buffer, static_cast<std::size_t>(n));
  files.Close(fd);
  return bytes;
}

bool TestFolder::Write(const std::string& path, const std::string& bytes) {
  FileOps& files = Files();
  const int fd = files.Open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  std::size_t done = 0;
  // A write may take only part of the bytes, so the rest is offered again until all are through or
  // a call makes no progress.
  while (done < bytes.size()) {
    const long n = files.Write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  // Close comes first in the test so that the descriptor is released even after a short write.
  return files.Close(fd) == 0 && done == bytes.size();
}

bool TestFolder::Exists(const std::string& path) {
  struct stat info {};
  return Files().Stat(path.c_str(), &info) == 0;
}

std::vector<std::string> TestFolder::List(const std::string& path) {
  std::vector<std::string> names;
  // The result is not looked at: a directory that is missing gives an empty list.
  Files().ListDirectory(path.c_str(), names);
  std::sort(names.begin(), names.end());
  return names;
}

bool TestFolder::MakeDirectory(const std::string& path, unsigned mode) {
  return Files().Mkdir(path.c_str(), mode) == 0;
}

void TestFolder::RemoveAll(const std::string& path) {
  if (on_ == On::Memory) return memory_.RemoveAll(path);
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

int TestFolder::Rename(const std::string& from, const std::string& to) {
  return Files().Rename(from.c_str(), to.c_str());
}

bool TestFolder::SetMode(const std::string& path, unsigned mode) {
  FileOps& files = Files();
  // Opening for reading also works on a directory, so its mode can be set too; the file must be
  // readable at that moment.
  const int fd = files.Open(path.c_str(), O_RDONLY, 0);
  if (fd < 0) return false;
  const bool set = files.Fchmod(fd, mode) == 0;
  return files.Close(fd) == 0 && set;
}

}  // namespace mirexa::test
