// A preloaded library that makes one file-system call of a save fail.
//
// Only calls on paths inside MIREXA_FAIL_DIR (and on descriptors opened
// there) count. MIREXA_FAIL_KIND names the kind of call and MIREXA_FAIL_NTH
// which one of that kind fails (from 1; 0 fails none), with errno
// MIREXA_FAIL_ERRNO (EIO by default). At exit the library writes to
// MIREXA_FAIL_REPORT one line per kind with the number of calls seen, and a
// line "failed KIND PATH" for the call it made fail.
//
// With MIREXA_FAIL_CUT=1 the chosen call is a write that writes half of its
// bytes and then kills the process with SIGKILL, as a kill in the middle of
// writing a file would.
//
// Kinds: create (open with O_CREAT), opendir (open with O_DIRECTORY), open
// (any other open), write, fdatasync, fsync, close, rename.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

enum Kind { Create, OpenDir, Open, Write, Fdatasync, Fsync, Close, Rename, KindCount };
const char* const KindNames[KindCount] = {"create",    "opendir", "open",  "write",
                                          "fdatasync", "fsync",   "close", "rename"};

constexpr int MaxFd = 4096;
char* fdPaths[MaxFd];  // the watched descriptors and their paths
int counts[KindCount];
int failKind = -1;
int failNth = 0;
int failErrno = EIO;
char failedLine[4200];
const char* watched = nullptr;
std::size_t watchedLength = 0;
bool ready = false;

void Setup() {
  if (ready) return;
  ready = true;
  watched = std::getenv("MIREXA_FAIL_DIR");
  if (watched != nullptr) watchedLength = std::strlen(watched);
  if (const char* kind = std::getenv("MIREXA_FAIL_KIND"))
    for (int k = 0; k < KindCount; ++k)
      if (std::strcmp(kind, KindNames[k]) == 0) failKind = k;
  if (const char* nth = std::getenv("MIREXA_FAIL_NTH")) failNth = std::atoi(nth);
  if (const char* error = std::getenv("MIREXA_FAIL_ERRNO")) failErrno = std::atoi(error);
}

bool Watched(const char* path) {
  Setup();
  // The directory itself, or a path inside it.
  return watched != nullptr && path != nullptr && std::strncmp(path, watched, watchedLength) == 0 &&
         (path[watchedLength] == '\0' || path[watchedLength] == '/');
}

const char* PathOf(int fd) { return fd >= 0 && fd < MaxFd ? fdPaths[fd] : nullptr; }

// Counts the call; true when it is the one to fail.
bool Fails(Kind kind, const char* path) {
  const int n = ++counts[kind];
  if (kind != failKind || n != failNth) return false;
  std::snprintf(failedLine, sizeof failedLine, "failed %s %s\n", KindNames[kind], path);
  errno = failErrno;
  return true;
}

template <typename F>
F Next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

int Opened(int fd, const char* path) {
  if (fd >= 0 && fd < MaxFd) {
    std::free(fdPaths[fd]);
    fdPaths[fd] = strdup(path);
  }
  return fd;
}

int OpenWith(const char* name, const char* path, int flags, mode_t mode) {
  using OpenFn = int (*)(const char*, int, ...);
  static OpenFn next = nullptr;
  static OpenFn next64 = nullptr;
  if (next == nullptr) next = Next<OpenFn>("open");
  if (next64 == nullptr) next64 = Next<OpenFn>("open64");
  OpenFn call = std::strcmp(name, "open64") == 0 && next64 != nullptr ? next64 : next;
  if (!Watched(path)) return call(path, flags, mode);
  const Kind kind = (flags & O_CREAT) ? Create : (flags & O_DIRECTORY) ? OpenDir : Open;
  if (Fails(kind, path)) return -1;
  return Opened(call(path, flags, mode), path);
}

struct Report {
  ~Report() {
    const char* file = std::getenv("MIREXA_FAIL_REPORT");
    if (file == nullptr) return;
    FILE* out = std::fopen(file, "w");
    if (out == nullptr) return;
    for (int k = 0; k < KindCount; ++k) std::fprintf(out, "%s %d\n", KindNames[k], counts[k]);
    std::fputs(failedLine, out);
    std::fclose(out);
  }
} report;

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  mode_t mode = 0;
  if (flags & (O_CREAT | O_TMPFILE)) {
    va_list args;
    va_start(args, flags);
    mode = static_cast<mode_t>(va_arg(args, int));
    va_end(args);
  }
  return OpenWith("open", path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  mode_t mode = 0;
  if (flags & (O_CREAT | O_TMPFILE)) {
    va_list args;
    va_start(args, flags);
    mode = static_cast<mode_t>(va_arg(args, int));
    va_end(args);
  }
  return OpenWith("open64", path, flags, mode);
}

ssize_t write(int fd, const void* data, size_t count) {
  static auto next = Next<ssize_t (*)(int, const void*, size_t)>("write");
  const char* path = PathOf(fd);
  if (path != nullptr && Fails(Write, path)) {
    const char* cut = std::getenv("MIREXA_FAIL_CUT");
    if (cut == nullptr || std::strcmp(cut, "1") != 0) return -1;
    next(fd, data, count / 2);
    raise(SIGKILL);
  }
  return next(fd, data, count);
}

int fdatasync(int fd) {
  static auto next = Next<int (*)(int)>("fdatasync");
  const char* path = PathOf(fd);
  if (path != nullptr && Fails(Fdatasync, path)) return -1;
  return next(fd);
}

int fsync(int fd) {
  static auto next = Next<int (*)(int)>("fsync");
  const char* path = PathOf(fd);
  if (path != nullptr && Fails(Fsync, path)) return -1;
  return next(fd);
}

int close(int fd) {
  static auto next = Next<int (*)(int)>("close");
  const char* path = PathOf(fd);
  if (path == nullptr) return next(fd);
  const bool fails = Fails(Close, path);
  std::free(fdPaths[fd]);
  fdPaths[fd] = nullptr;
  // A failing close still closes the descriptor, as on Linux.
  const int result = next(fd);
  if (fails) {
    errno = failErrno;
    return -1;
  }
  return result;
}

int rename(const char* from, const char* to) {
  static auto next = Next<int (*)(const char*, const char*)>("rename");
  if (Watched(to) && Fails(Rename, to)) return -1;
  return next(from, to);
}

}  // extern "C"
