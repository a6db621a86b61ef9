// Reading a table file whole, through FileOps so that tests can make a
// read fail.
#include "exchange/table_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

namespace mirexa {

TableFileStatus ReadTableFile(const std::string& path, std::string& bytes, FileOps& ops) {
  bytes.clear();
  if (path.empty() || path.find('\0') != std::string::npos) return TableFileStatus::CannotOpen;
  // O_NONBLOCK: opening a FIFO must not wait for a writer.
  const int fd = ops.Open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
  if (fd < 0) return TableFileStatus::CannotOpen;
  struct ::stat info {};
  if (ops.Fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ops.Close(fd);
    return TableFileStatus::CannotOpen;
  }
  if (static_cast<unsigned long long>(info.st_size) > MaxImportFileBytes) {
    ops.Close(fd);
    return TableFileStatus::TooLarge;
  }
  bytes.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[65536];
  TableFileStatus status = TableFileStatus::Read;
  for (;;) {
    const long n = ops.Read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      status = TableFileStatus::ReadFailed;
      break;
    }
    if (n == 0) break;
    // A file that grows while it is read is still held to the limit.
    if (bytes.size() + static_cast<std::size_t>(n) > MaxImportFileBytes) {
      status = TableFileStatus::TooLarge;
      break;
    }
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ops.Close(fd);
  if (status != TableFileStatus::Read) bytes.clear();
  return status;
}

}  // namespace mirexa
