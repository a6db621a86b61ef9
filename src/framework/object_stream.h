// The object stream of the settings file: little-endian numbers, counted
// strings and typed objects, with a sticky status.
//
// Encodings: a stream string is a u16 length N and N bytes (an empty string
// reads back as absent, that is empty); a stream object is a u16 type number,
// 0 for none, followed by the record that the registered type writes.
//
// Status: 0 while good. The first error fixes the status and its info;
// afterwards every read delivers zero bytes (numbers read as 0, strings as
// empty, objects as none) and every write is dropped.
//   -1  the file could not be read or written (info: the system's errno)
//   -2  the file cannot be opened or created (info: the system's errno;
//       EFBIG for a file larger than MaxStreamFileSize)
//   -3  read past the end (info 0)
//   -5  an unregistered type number was read, or objects nested deeper than
//       MaxObjectNesting (info: the number)
//   -6  an object of an unregistered type was written (info: the number, 0
//       for an object that has none)
// Writing collects the bytes in memory; Close writes them to the file
// atomically, so a failed save leaves the previous file as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/file_ops.h"

namespace mirexa {

class ObjectStream;

inline constexpr int StreamOk = 0;
inline constexpr int StreamAccessError = -1;
inline constexpr int StreamInitError = -2;
inline constexpr int StreamReadError = -3;
inline constexpr int StreamWriteError = -4;
inline constexpr int StreamGetUnregistered = -5;
inline constexpr int StreamPutUnregistered = -6;

// The largest file that OpenForReading accepts.
inline constexpr std::size_t MaxStreamFileSize = 16u * 1024u * 1024u;
// How deep objects may nest inside objects on reading; a damaged file cannot
// make the readers recurse without end.
inline constexpr int MaxObjectNesting = 16;

// An object that can be written to and read back from an ObjectStream.
// Reading is a constructor of the class from the stream (its Restore),
// reached through the type's reader in a TypeRegistry.
class Streamable {
 public:
  virtual ~Streamable() = default;
  // The registered type number written in front of the record.
  virtual std::uint16_t StreamType() const = 0;
  // Writes the object's record (without the type number).
  virtual void Persist(ObjectStream& stream) = 0;
};

// Type numbers and the readers that rebuild an object from its record.
class TypeRegistry {
 public:
  using Reader = std::function<std::unique_ptr<Streamable>(ObjectStream&)>;
  // Registers a type once; a second registration of a number is ignored.
  void Register(std::uint16_t type, Reader reader);
  bool IsRegistered(std::uint16_t type) const;
  // The reader, or null for an unregistered number.
  const Reader* Find(std::uint16_t type) const;

 private:
  std::map<std::uint16_t, Reader> readers_;
};

class ObjectStream {
 public:
  // A stream that reads the given bytes.
  ObjectStream(std::string bytes, const TypeRegistry& registry);
  // A stream that collects written bytes in memory.
  explicit ObjectStream(const TypeRegistry& registry);

  // Opens an existing file for reading; status -2 with errno when it cannot
  // be opened or is not a regular file.
  static ObjectStream OpenForReading(const std::string& path, const TypeRegistry& registry,
                                     FileOps& ops);
  // A stream for writing that Close saves to `path`.
  static ObjectStream Create(const std::string& path, const TypeRegistry& registry, FileOps& ops);

  int Status() const { return status_; }
  int ErrorInfo() const { return errorInfo_; }
  // Sets the status unless one is already set.
  void SetError(int status, int info);

  std::uint8_t ReadU8();
  std::uint16_t ReadU16();
  std::int16_t ReadI16();
  std::uint32_t ReadU32();
  // Reads exactly `count` bytes into `out` (zeros past an error).
  void ReadBytes(char* out, std::size_t count);
  std::string ReadString();
  // Reads a type number and the object behind it; null for type 0 or after
  // an error (status -5 for an unregistered number).
  std::unique_ptr<Streamable> ReadObject();

  void WriteU8(std::uint8_t value);
  void WriteU16(std::uint16_t value);
  void WriteI16(std::int16_t value);
  void WriteU32(std::uint32_t value);
  void WriteBytes(std::string_view bytes);
  void WriteString(std::string_view text);
  // Writes the type number and the record; 0 alone for null. An object whose
  // type is not registered sets status -6 and writes nothing.
  void WriteObject(Streamable* object);

  // For a stream made by Create: writes the collected bytes to its file
  // atomically when the status is 0; a failure sets the status (-2 when the
  // file cannot be created, -1 when it cannot be written). A file that
  // already holds exactly these bytes is only flushed, not written again.
  // Does nothing for other streams. Returns the status.
  int Close();

  // The bytes written so far.
  const std::string& Bytes() const { return bytes_; }
  // Bytes left to read.
  std::size_t Remaining() const { return bytes_.size() - readPos_; }

 private:
  bool Take(char* out, std::size_t count);

  const TypeRegistry* registry_;
  std::string bytes_;
  std::size_t readPos_ = 0;
  std::string path_;        // set for a stream made by Create
  FileOps* ops_ = nullptr;  // the files Close saves through
  int status_ = StreamOk;
  int errorInfo_ = 0;
  int nesting_ = 0;  // objects being read inside one another
};

// "status(info) text", for example "-3(0) Read beyond end of stream".
std::string StreamStatusText(const ObjectStream& stream);

}  // namespace mirexa
