/*
 * Makes a uniquely named folder for a test and deletes it with the object, and gives tests plain
 * file helpers that go straight to the disk. The helpers keep no state and take any path, inside
 * the folder or not. They report failure by an empty or false result, while a folder that cannot
 * be made throws.
 */
#include "support/temp_dir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace mirexa::test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "mirexa-test-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's, so the pattern holds the real path afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // A test may have taken its own rights to the folder away, and without them the entries could
  // not be removed. Errors are ignored because a destructor must not throw.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::File(const std::string& name) const { return path_ + "/" + name; }

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a write that fails only then still shows in the result.
  out.close();
  return static_cast<bool>(out);
}

bool RewriteByteKeepingTimes(const std::string& path, long offset, char byte) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return false;
  usleep(20000);  // past the file system's clock tick
  const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // Read before the write changes them; futimens wants the access time first.
  const timespec times[2] = {info.st_atim, info.st_mtim};
  const bool ok = pwrite(fd, &byte, 1, offset) == 1 && futimens(fd, times) == 0;
  return close(fd) == 0 && ok;
}

bool FileExists(const std::string& path) {
  std::error_code ignored;
  // Does not follow links, so a dangling link counts as existing.
  return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
}

std::vector<std::string> ListDirectory(const std::string& path) {
  std::vector<std::string> names;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(path, ignored))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace mirexa::test
