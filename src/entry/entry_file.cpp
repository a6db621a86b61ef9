// Reading and writing glossary files.
//
// Reading: a line ends at CR, and an LF right after that CR belongs to the
// line end; any other LF is an ordinary byte. Ctrl-Z (26) ends the data. A
// line keeps its first 255 bytes; the rest up to the next CR is skipped.
// Empty lines are skipped. See doc/entry-file-format.md.
#include "entry/entry_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "entry/entry_line.h"
#include "entry/entry_list_builder.h"
#include "platform/program_names.h"

namespace mirexa {

namespace {

constexpr char Cr = '\r';
constexpr char Lf = '\n';
constexpr char CtrlZ = 26;
constexpr std::size_t ReadChunk = 64 * 1024;

constexpr std::string_view ReadErrorMessage = "Error reading file";
constexpr std::string_view CreateErrorMessage = "Unable to create file";
constexpr std::string_view WriteErrorMessage = "Write error";

void ShowError(EntryFileClient& client, std::string_view message, std::string_view fileName) {
  std::string text;
  text.reserve(message.size() + 1 + fileName.size());
  text += message;
  text += Cr;
  text += fileName;
  client.GetPlatform().AppMessageBox(client.MessageOwner(), text, Names().ExeName, MbStop);
}

// Cuts the bytes of a file into lines and hands each non-empty one on.
class LineSplitter {
 public:
  explicit LineSplitter(EntryListBuilder& builder) : builder_(builder) {}

  // Takes the next bytes of the file; false once a Ctrl-Z has ended the data.
  bool Feed(const char* p, std::size_t n) {
    // The data ends at the first Ctrl-Z; up to there only CR matters.
    const auto* ctrlZ = static_cast<const char*>(std::memchr(p, CtrlZ, n));
    const std::size_t end = ctrlZ != nullptr ? static_cast<std::size_t>(ctrlZ - p) : n;
    std::size_t i = 0;
    while (i < end) {
      if (afterCr_) {
        afterCr_ = false;
        if (p[i] == Lf) {
          ++i;
          continue;
        }
      }
      const auto* cr = static_cast<const char*>(std::memchr(p + i, Cr, end - i));
      if (cr == nullptr) {
        Append(p + i, end - i);
        break;
      }
      const auto j = static_cast<std::size_t>(cr - p);
      if (length_ == 0) {
        // A whole line in this chunk goes on without a copy.
        EndLine({p + i, j - i});
      } else {
        Append(p + i, j - i);
        EndLine();
      }
      afterCr_ = true;
      i = j + 1;
    }
    if (ctrlZ == nullptr) return true;
    EndLine();
    return false;
  }

  // The end of the data: a last line without a line end counts too.
  void Finish() { EndLine(); }

  bool Full() const { return full_; }

 private:
  void Append(const char* p, std::size_t n) {
    const std::size_t room = static_cast<std::size_t>(MaxLineLength) - length_;
    const std::size_t take = n < room ? n : room;
    if (take > 0) std::memcpy(line_ + length_, p, take);
    length_ += take;
  }

  void EndLine() {
    EndLine({line_, length_});
    length_ = 0;
  }

  // Hands on a line (the builder keeps its first 255 bytes).
  void EndLine(std::string_view line) {
    if (!line.empty() && builder_.Add(line) == InsertResult::Full) full_ = true;
  }

  EntryListBuilder& builder_;
  char line_[MaxLineLength];
  std::size_t length_ = 0;
  bool afterCr_ = false;
  bool full_ = false;
};

}  // namespace

void ReadEntryFile(std::string_view fileName, EntryList& list, EntryFileClient& client) {
  ReadEntryFile(fileName, list, client, SystemFileOps());
}

void ReadEntryFile(std::string_view fileName, EntryList& list, EntryFileClient& client,
                   FileOps& ops) {
  const std::string path(fileName);
  if (path.empty() || path.find('\0') != std::string::npos) return;
  // O_NONBLOCK: opening a FIFO must not wait for a writer.
  const int fd = ops.Open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
  if (fd < 0) return;
  struct ::stat info {};
  if (ops.Fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ops.Close(fd);
    return;
  }

  EntryListBuilder builder(list);
  LineSplitter splitter(builder);
  std::vector<char> buffer(ReadChunk);
  bool readError = false;
  for (;;) {
    const long n = ops.Read(fd, buffer.data(), buffer.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      // The line being read is lost; the lines before it stay.
      readError = true;
      break;
    }
    if (n == 0) {
      splitter.Finish();
      break;
    }
    if (!splitter.Feed(buffer.data(), static_cast<std::size_t>(n))) break;
  }
  ops.Close(fd);
  builder.Finish();

  if (readError) ShowError(client, ReadErrorMessage, fileName);
  if (splitter.Full()) ShowError(client, GlossaryFullMessage, fileName);
}

std::unique_ptr<EntryList> LoadEntryFile(std::string_view fileName, EntryFileClient& client) {
  auto list = std::make_unique<EntryList>();
  ReadEntryFile(fileName, *list, client);
  return list;
}

std::string EntryFileBytes(const EntryList& list) {
  std::size_t size = 0;
  for (int i = 0; i < list.LineCount(); ++i) size += list.LineAt(i).size() + 2;
  std::string bytes;
  bytes.reserve(size);
  list.ForEachLine([&bytes](std::string_view line) {
    bytes += line;
    bytes += "\r\n";
  });
  return bytes;
}

bool WriteEntryFile(std::string_view fileName, const EntryList& list, EntryFileClient& client) {
  return WriteEntryFile(fileName, list, client, SystemFileOps());
}

bool WriteEntryFile(std::string_view fileName, const EntryList& list, EntryFileClient& client,
                    FileOps& ops) {
  const SaveResult result = SaveFileAtomically(std::string(fileName), EntryFileBytes(list), ops);
  switch (result.status) {
    case SaveStatus::Saved:
      client.SetModified(false);
      return true;
    case SaveStatus::CannotCreate:
      ShowError(client, CreateErrorMessage, fileName);
      return false;
    case SaveStatus::WriteFailed:
      ShowError(client, WriteErrorMessage, fileName);
      return false;
  }
  return false;
}

}  // namespace mirexa
