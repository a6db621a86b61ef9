// The object stream: little-endian numbers, counted strings and typed
// objects over a byte buffer, with a sticky status. The format is described
// in doc/object-stream.md.
#include "framework/object_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "system/safe_save.h"

namespace mirexa {

void TypeRegistry::Register(std::uint16_t type, Reader reader) {
  readers_.emplace(type, std::move(reader));
}

bool TypeRegistry::IsRegistered(std::uint16_t type) const { return readers_.contains(type); }

const TypeRegistry::Reader* TypeRegistry::Find(std::uint16_t type) const {
  const auto it = readers_.find(type);
  return it == readers_.end() ? nullptr : &it->second;
}

ObjectStream::ObjectStream(std::string bytes, const TypeRegistry& registry)
    : registry_(&registry), bytes_(std::move(bytes)) {}

ObjectStream::ObjectStream(const TypeRegistry& registry) : registry_(&registry) {}

namespace {

// Reads the whole of an open regular file into `out`; returns 0 or the
// stream status and sets `error` to errno.
int ReadWholeFile(int fd, std::string& out, int& error, FileOps& ops) {
  struct stat info {};
  if (ops.Fstat(fd, &info) != 0) {
    error = errno;
    return StreamInitError;
  }
  if (S_ISDIR(info.st_mode)) {
    error = EISDIR;
    return StreamInitError;
  }
  if (!S_ISREG(info.st_mode)) {
    error = EINVAL;
    return StreamInitError;
  }
  if (info.st_size < 0 || static_cast<std::size_t>(info.st_size) > MaxStreamFileSize) {
    error = EFBIG;
    return StreamInitError;
  }
  out.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[4096];
  for (;;) {
    const long n = ops.Read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      return StreamAccessError;
    }
    if (n == 0) return StreamOk;
    // The file may have grown since fstat; the cap still holds.
    if (out.size() + static_cast<std::size_t>(n) > MaxStreamFileSize) {
      error = EFBIG;
      return StreamInitError;
    }
    out.append(buffer, static_cast<std::size_t>(n));
  }
}

// Whether `path` is a regular file that holds exactly `bytes` and has them
// on the disk. Most closes of the program write the desktop it was started
// with; such a file is left as it is, which spares the wait for the disk
// that every new copy costs. A file that cannot be read or compared (or
// flushed) is simply saved again.
bool AlreadyHolds(const std::string& path, const std::string& bytes, FileOps& ops) {
  // Most saves change the size; those need not open the old file at all.
  struct stat named {};
  if (ops.Stat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode) ||
      static_cast<std::uintmax_t>(named.st_size) != bytes.size())
    return false;
  int fd;
  do {
    fd = ops.Open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  struct stat info {};
  bool same = ops.Fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= 0 &&
              static_cast<std::size_t>(info.st_size) == bytes.size();
  if (same) {
    std::string content;
    int error = 0;
    same = ReadWholeFile(fd, content, error, ops) == StreamOk && content == bytes;
  }
  // Nothing to write when the bytes are already there; this only waits for
  // a copy that another program left in the cache.
  if (same) same = ops.Fdatasync(fd) == 0;
  ops.Close(fd);
  return same;
}

}  // namespace

ObjectStream ObjectStream::OpenForReading(const std::string& path, const TypeRegistry& registry,
                                          FileOps& ops) {
  ObjectStream stream(registry);
  // O_NONBLOCK keeps a FIFO from blocking the open; it is refused below.
  int fd;
  do {
    fd = ops.Open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK, 0);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    stream.SetError(StreamInitError, errno);
    return stream;
  }
  std::string bytes;
  int error = 0;
  const int status = ReadWholeFile(fd, bytes, error, ops);
  ops.Close(fd);
  if (status != StreamOk) {
    stream.SetError(status, error);
    return stream;
  }
  stream.bytes_ = std::move(bytes);
  return stream;
}

ObjectStream ObjectStream::Create(const std::string& path, const TypeRegistry& registry,
                                  FileOps& ops) {
  ObjectStream stream(registry);
  stream.path_ = path;
  stream.ops_ = &ops;
  return stream;
}

void ObjectStream::SetError(int status, int info) {
  if (status_ != StreamOk || status == StreamOk) return;
  status_ = status;
  errorInfo_ = info;
}

bool ObjectStream::Take(char* out, std::size_t count) {
  if (status_ == StreamOk && Remaining() < count) SetError(StreamReadError, 0);
  if (status_ != StreamOk) {
    if (count > 0) std::memset(out, 0, count);
    return false;
  }
  if (count > 0) std::memcpy(out, bytes_.data() + readPos_, count);
  readPos_ += count;
  return true;
}

std::uint8_t ObjectStream::ReadU8() {
  unsigned char b[1];
  Take(reinterpret_cast<char*>(b), 1);
  return b[0];
}

std::uint16_t ObjectStream::ReadU16() {
  unsigned char b[2];
  Take(reinterpret_cast<char*>(b), 2);
  return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

std::int16_t ObjectStream::ReadI16() { return static_cast<std::int16_t>(ReadU16()); }

std::uint32_t ObjectStream::ReadU32() {
  unsigned char b[4];
  Take(reinterpret_cast<char*>(b), 4);
  return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
         (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

void ObjectStream::ReadBytes(char* out, std::size_t count) { Take(out, count); }

std::string ObjectStream::ReadString() {
  const std::uint16_t length = ReadU16();
  std::string text(length, '\0');
  if (!Take(text.data(), length)) return {};
  return text;
}

std::unique_ptr<Streamable> ObjectStream::ReadObject() {
  const std::uint16_t type = ReadU16();
  if (status_ != StreamOk || type == 0) return nullptr;
  const TypeRegistry::Reader* reader = registry_->Find(type);
  if (reader == nullptr || nesting_ >= MaxObjectNesting) {
    SetError(StreamGetUnregistered, type);
    return nullptr;
  }
  ++nesting_;
  std::unique_ptr<Streamable> object = (*reader)(*this);
  --nesting_;
  // An object built from a record that ended early is not handed out.
  if (status_ != StreamOk) return nullptr;
  return object;
}

void ObjectStream::WriteU8(std::uint8_t value) {
  if (status_ != StreamOk) return;
  bytes_.push_back(static_cast<char>(value));
}

void ObjectStream::WriteU16(std::uint16_t value) {
  if (status_ != StreamOk) return;
  bytes_.push_back(static_cast<char>(value & 0xFF));
  bytes_.push_back(static_cast<char>(value >> 8));
}

void ObjectStream::WriteI16(std::int16_t value) { WriteU16(static_cast<std::uint16_t>(value)); }

void ObjectStream::WriteU32(std::uint32_t value) {
  if (status_ != StreamOk) return;
  for (int shift = 0; shift < 32; shift += 8)
    bytes_.push_back(static_cast<char>((value >> shift) & 0xFF));
}

void ObjectStream::WriteBytes(std::string_view bytes) {
  if (status_ != StreamOk) return;
  bytes_.append(bytes);
}

void ObjectStream::WriteString(std::string_view text) {
  // The length is 16 bits; a longer text is cut rather than written with a
  // length that does not match its bytes.
  const std::size_t length = std::min<std::size_t>(text.size(), 0xFFFF);
  WriteU16(static_cast<std::uint16_t>(length));
  WriteBytes(text.substr(0, length));
}

void ObjectStream::WriteObject(Streamable* object) {
  if (object == nullptr) {
    WriteU16(0);
    return;
  }
  const std::uint16_t type = object->StreamType();
  if (type == 0 || !registry_->IsRegistered(type)) {
    SetError(StreamPutUnregistered, type);
    return;
  }
  WriteU16(type);
  object->Persist(*this);
}

int ObjectStream::Close() {
  if (path_.empty()) return status_;
  const std::string path = std::exchange(path_, std::string());
  if (status_ != StreamOk) return status_;
  FileOps& ops = *ops_;
  if (AlreadyHolds(path, bytes_, ops)) {
    // As after a save: a killed earlier save leaves nothing behind.
    const std::size_t slash = path.rfind('/');
    ScheduleLeftoverScan(slash == std::string::npos ? std::string(".")
                         : slash == 0               ? std::string("/")
                                                    : path.substr(0, slash));
    return status_;
  }
  const SaveResult result = SaveFileAtomically(path, bytes_, ops);
  switch (result.status) {
    case SaveStatus::Saved:
      break;
    case SaveStatus::CannotCreate:
      SetError(StreamInitError, result.error);
      break;
    case SaveStatus::WriteFailed:
      SetError(StreamAccessError, result.error);
      break;
  }
  return status_;
}

std::string StreamStatusText(const ObjectStream& stream) {
  const char* text;
  switch (stream.Status()) {
    case StreamOk:
      text = "No error";
      break;
    case StreamAccessError:
      text = "Access error";
      break;
    case StreamInitError:
      text = "Cannot initialize stream";
      break;
    case StreamReadError:
      text = "Read beyond end of stream";
      break;
    case StreamWriteError:
      text = "Cannot expand stream";
      break;
    case StreamGetUnregistered:
      text = "Get of unregistered object type";
      break;
    case StreamPutUnregistered:
      text = "Put of unregistered object type";
      break;
    default:
      text = "Unknown status code";
      break;
  }
  std::string result =
      std::to_string(stream.Status()) + "(" + std::to_string(stream.ErrorInfo()) + ") " + text;
  if (result.size() > 255) result.resize(255);
  return result;
}

}  // namespace mirexa
