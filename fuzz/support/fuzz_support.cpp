// Scratch directory, file helpers and the failure report of the harnesses.
#include "support/fuzz_support.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace mirexa::fuzz {

namespace {

// Takes /dev/shm only when it can be both written and searched; an unset or empty TMPDIR counts as
// none. mkdtemp replaces the X's in place, which is why it gets the string's own buffer, and the
// changed string is then the result.
std::string MakeScratchDir() {
  std::string base = "/dev/shm";
  if (::access(base.c_str(), W_OK | X_OK) != 0) {
    const char* tmp = std::getenv("TMPDIR");
    base = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
  }
  std::string pattern = base + "/mirexa-fuzz-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    std::abort();
  }
  return pattern;
}

// Ties the directory to a static object's lifetime. The error_code overload keeps a failed removal
// from throwing out of the destructor at exit. Fail ends in abort, which runs no static
// destructors, so the directory then stays.
struct Scratch {
  std::string path = MakeScratchDir();
  ~Scratch() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

}  // namespace

const std::string& ScratchDir() {
  static Scratch scratch;
  return scratch.path;
}

bool WriteWholeFile(const std::string& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  std::size_t done = 0;
  // write may take fewer bytes than asked, so the rest is offered again from `done`.
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ::close(fd);
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  // A delayed write error can show up only at close, so its result counts.
  return ::close(fd) == 0;
}

std::string ReadWholeFile(const std::string& path, bool& ok) {
  std::string bytes;
  ok = false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return bytes;
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  // Set only after end of file was reached; a read error midway returns the bytes so far with `ok`
  // still false.
  ok = true;
  return bytes;
}

void Fail(std::string_view what, const std::uint8_t* data, std::size_t size) {
  std::fprintf(stderr, "\nFAILED: %.*s\ninput (%zu bytes):", static_cast<int>(what.size()),
               what.data(), size);
  for (std::size_t i = 0; i < size && i < 4096; ++i)
    std::fprintf(stderr, "%s%02x", i % 32 == 0 ? "\n  " : " ", data[i]);
  std::fprintf(stderr, "\n");
  std::abort();
}

}  // namespace mirexa::fuzz
