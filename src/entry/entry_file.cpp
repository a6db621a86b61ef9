// Reading and writing glossary files.
//
// Reading: a line ends at CR, at LF, or at CR LF, which is one line end.
// Ctrl-Z (26) ends the data. A line keeps its first 255 bytes; the rest up
// to the next line end is skipped, and the user is told once per file.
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
#include "system/program_names.h"

namespace mirexa {

namespace {

constexpr char Cr = '\r';
constexpr char Lf = '\n';
constexpr char CtrlZ = 26;
constexpr std::size_t ReadChunk = 64 * 1024;

constexpr std::string_view ReadErrorMessage = "Error reading file";
constexpr std::string_view CreateErrorMessage = "Unable to create file";
constexpr std::string_view WriteErrorMessage = "Write error";
constexpr std::string_view RestoredMessage =
    "A save of this file was interrupted. Its earlier content has been put back.";
constexpr std::string_view NotRestoredMessage = "Unable to restore file after an interrupted save";
constexpr std::string_view ChangedSinceQuestion =
    "A save of this file was interrupted, and the file changed since. Put back the content from "
    "before the save?";

// The message, a CR and the file name, then the note on a line of its own.
void ShowError(EntryFileClient& client, std::string_view message, std::string_view fileName,
               std::string_view note = {}) {
  std::string text;
  text.reserve(message.size() + 1 + fileName.size() + 1 + note.size());
  text += message;
  text += Cr;
  text += fileName;
  if (!note.empty()) {
    text += Cr;
    text += note;
  }
  client.GetPlatform().AppMessageBox(client.MessageOwner(), text, Names().ExeName, MbStop);
}

// Cuts the bytes of a file into lines and hands each non-empty one on.
class LineSplitter {
 public:
  explicit LineSplitter(EntryListBuilder& builder) : builder_(builder) {}

  // Takes the next bytes of the file; false once a Ctrl-Z has ended the data.
  bool Feed(const char* p, std::size_t n) {
    if (ended_) {
      NoteTail(p, p + n);
      return false;
    }
    // The data ends at the first Ctrl-Z; up to there only CR and LF matter.
    const auto* ctrlZ = static_cast<const char*>(std::memchr(p, CtrlZ, n));
    const char* const end = ctrlZ != nullptr ? ctrlZ : p + n;
    if (!sawNul_ && std::memchr(p, '\0', static_cast<std::size_t>(end - p)) != nullptr)
      sawNul_ = true;
    // The next CR and the next LF of the chunk, each found once: a file
    // with only one kind of line end is not searched to its end per line.
    NextByte nextCr(Cr, end);
    NextByte nextLf(Lf, end);
    const char* at = p;
    while (at < end) {
      if (afterCr_) {
        afterCr_ = false;
        if (*at == Lf) {
          ++at;
          continue;
        }
      }
      const char* cr = nextCr.From(at);
      const char* lf = nextLf.From(at);
      const char* stop = cr == nullptr ? lf : (lf == nullptr || cr < lf ? cr : lf);
      if (stop == nullptr) {
        Append(at, static_cast<std::size_t>(end - at));
        break;
      }
      const auto length = static_cast<std::size_t>(stop - at);
      if (length_ == 0) {
        // A whole line in this chunk goes on without a copy.
        EndLine({at, length});
      } else {
        Append(at, length);
        EndLine();
      }
      afterCr_ = *stop == Cr;
      at = stop + 1;
    }
    if (ctrlZ == nullptr) return true;
    EndLine();
    ended_ = true;
    NoteTail(ctrlZ + 1, p + n);
    return false;
  }

  // The end of the data: a last line without a line end counts too.
  void Finish() { EndLine(); }

  bool Full() const { return full_; }
  // Whether a line longer than 255 bytes was shortened.
  bool Shortened() const { return shortened_; }
  // Whether the data held a NUL byte: the file is no text.
  bool SawNul() const { return sawNul_; }
  // Whether a Ctrl-Z ended the data before the end of the file; more
  // Ctrl-Z bytes after it (the padding of old editors) carry nothing.
  bool EndedEarly() const { return tailHeldData_; }
  // Whether the bytes after the Ctrl-Z still need looking at.
  bool NeedsTail() const { return ended_ && !tailHeldData_; }

 private:
  // The next occurrence of one byte in a chunk, searched again only once
  // the reading has passed it.
  class NextByte {
   public:
    NextByte(char byte, const char* end) : byte_(byte), end_(end) {}
    const char* From(const char* at) {
      if (!known_ || (found_ != nullptr && found_ < at)) {
        found_ =
            static_cast<const char*>(std::memchr(at, byte_, static_cast<std::size_t>(end_ - at)));
        known_ = true;
      }
      return found_;
    }

   private:
    char byte_;
    const char* end_;
    const char* found_ = nullptr;
    bool known_ = false;
  };

  void NoteTail(const char* from, const char* to) {
    for (; from < to && !tailHeldData_; ++from)
      if (*from != CtrlZ) tailHeldData_ = true;
  }

  void Append(const char* p, std::size_t n) {
    const std::size_t room = static_cast<std::size_t>(MaxLineLength) - length_;
    const std::size_t take = n < room ? n : room;
    if (take > 0) std::memcpy(line_ + length_, p, take);
    length_ += take;
    if (n > take) skipping_ = true;
  }

  void EndLine() {
    EndLine({line_, length_});
    length_ = 0;
    skipping_ = false;
  }

  // Hands on a line (the builder keeps its first 255 bytes).
  void EndLine(std::string_view line) {
    if (skipping_ || line.size() > static_cast<std::size_t>(MaxLineLength)) shortened_ = true;
    if (!line.empty() && builder_.Add(line) == InsertResult::Full) full_ = true;
  }

  EntryListBuilder& builder_;
  char line_[MaxLineLength];
  std::size_t length_ = 0;
  bool afterCr_ = false;
  bool skipping_ = false;  // the line being read has lost bytes already
  bool full_ = false;
  bool shortened_ = false;
  bool sawNul_ = false;
  bool ended_ = false;         // a Ctrl-Z ended the data
  bool tailHeldData_ = false;  // and bytes other than Ctrl-Z came after it
};

// The system's reason for a failure, as the last line of a box.
std::string ReasonText(int error) { return error != 0 ? std::strerror(error) : std::string(); }

// Opens the file for reading; -1 with the reason set when the name exists
// but is no file that can be read, -1 with `missing` set when it does not
// exist.
int OpenForReading(const std::string& path, FileOps& ops, bool& missing, std::string& reason,
                   struct ::stat& info) {
  missing = false;
  // O_NONBLOCK: opening a FIFO must not wait for a writer.
  const int fd = ops.Open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
  if (fd < 0) {
    missing = errno == ENOENT;
    reason = ReasonText(errno);
    return -1;
  }
  if (ops.Fstat(fd, &info) != 0) {
    reason = ReasonText(errno);
  } else if (S_ISDIR(info.st_mode)) {
    reason = ReasonText(EISDIR);
  } else if (!S_ISREG(info.st_mode)) {
    reason = NotRegularFileReason;
  } else {
    return fd;
  }
  ops.Close(fd);
  return -1;
}

}  // namespace

ReadReport ReadEntryFile(std::string_view fileName, EntryList& list, EntryFileClient& client,
                         FileOps& ops, LineBatch* added) {
  ReadReport report;
  const std::string path(fileName);
  // No file has a name that is empty or holds a NUL byte.
  if (path.empty() || path.find('\0') != std::string::npos) {
    report.status = ReadStatus::Missing;
    return report;
  }
  RecoverInterruptedSave(fileName, client, ops);
  struct ::stat info {};
  bool missing = false;
  std::string reason;
  const int fd = OpenForReading(path, ops, missing, reason, info);
  if (fd < 0) {
    report.status = missing ? ReadStatus::Missing : ReadStatus::Unreadable;
    if (!missing) ShowError(client, OpenErrorMessage, fileName, reason);
    return report;
  }

  EntryListBuilder builder(list, static_cast<std::size_t>(info.st_size));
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
    // After a Ctrl-Z the rest is only looked at until a byte of data shows.
    if (!splitter.Feed(buffer.data(), static_cast<std::size_t>(n)) && !splitter.NeedsTail()) break;
  }
  ops.Close(fd);
  builder.Finish(added);

  report.partial = readError || splitter.Shortened() || splitter.Full() || splitter.SawNul() ||
                   splitter.EndedEarly();
  if (readError) ShowError(client, ReadErrorMessage, fileName);
  // A file that is no text says so once; its other oddities follow from that.
  if (splitter.SawNul()) {
    ShowError(client, NotTextMessage, fileName);
  } else {
    if (splitter.Shortened())
      ShowError(client, LinesShortenedMessage, fileName, LinesShortenedNote);
    if (splitter.EndedEarly()) ShowError(client, EndMarkMessage, fileName);
  }
  if (splitter.Full()) ShowError(client, GlossaryFullMessage, fileName);
  return report;
}

std::unique_ptr<EntryList> LoadEntryFile(std::string_view fileName, EntryFileClient& client,
                                         FileOps& ops, ReadReport* report) {
  auto list = std::make_unique<EntryList>();
  const ReadReport got = ReadEntryFile(fileName, *list, client, ops);
  if (report != nullptr) *report = got;
  return list;
}

std::unique_ptr<EntryList> EntryListFromBytes(std::string_view bytes, bool* partial) {
  auto list = std::make_unique<EntryList>();
  EntryListBuilder builder(*list, bytes.size());
  LineSplitter splitter(builder);
  splitter.Feed(bytes.data(), bytes.size());
  splitter.Finish();
  builder.Finish();
  if (partial != nullptr)
    *partial =
        splitter.Shortened() || splitter.Full() || splitter.SawNul() || splitter.EndedEarly();
  return list;
}

std::string EntryFileBytes(const EntryList& list) {
  std::string bytes;
  list.AppendLines(bytes, "\r\n");
  return bytes;
}

namespace {

// The question about a file that changed since its interrupted save; Yes
// puts the content from before the save back.
PutBackQuestion AskToPutBack(Platform& platform, WindowElement* owner) {
  return [&platform, owner](const std::string& target) {
    return platform.AppMessageBox(owner, std::string(ChangedSinceQuestion) + "\r\r" + target,
                                  Names().ExeName, MbQuestionYesNoNoDefault) == IdYes;
  };
}

}  // namespace

void ShowRecovery(Platform& platform, WindowElement* owner, const Recovery& recovery) {
  // What the user chose needs no notice, and a kept or waiting journal no box.
  if (recovery.result == RecoveryResult::Restored && !recovery.asked) {
    platform.AppMessageBox(owner, std::string(RestoredMessage) + "\r\r" + recovery.target,
                           Names().ExeName, MbInformation);
  } else if (recovery.result == RecoveryResult::Failed) {
    platform.AppMessageBox(owner, std::string(NotRestoredMessage) + "\r" + recovery.target,
                           Names().ExeName, MbStop);
  }
}

void RecoverInterruptedSave(std::string_view fileName, EntryFileClient& client, FileOps& ops) {
  Recovery recovery;
  Platform& platform = client.GetPlatform();
  if (RecoverJournalOf(Names().StateDirectory, std::string(fileName), recovery, ops,
                       AskToPutBack(platform, client.MessageOwner())))
    ShowRecovery(platform, client.MessageOwner(), recovery);
}

void RecoverInterruptedSaves(Platform& platform, WindowElement* owner, FileOps& ops) {
  for (const Recovery& recovery :
       RecoverAllJournals(Names().StateDirectory, ops, AskToPutBack(platform, owner)))
    ShowRecovery(platform, owner, recovery);
}

bool WriteEntryFile(std::string_view fileName, const EntryList& list, EntryFileClient& client,
                    FileOps& ops) {
  return WriteEntryBytes(fileName, EntryFileBytes(list), client, ops);
}

bool WriteEntryBytes(std::string_view fileName, std::string_view bytes, EntryFileClient& client,
                     FileOps& ops) {
  const SaveResult result = SaveFileAtomically(std::string(fileName), bytes, ops);
  switch (result.status) {
    case SaveStatus::Saved:
      client.SetModified(false);
      return true;
    case SaveStatus::CannotCreate:
      ShowError(client, CreateErrorMessage, fileName, result.Reason());
      return false;
    case SaveStatus::WriteFailed:
      ShowError(client, WriteErrorMessage, fileName, result.Reason());
      return false;
  }
  return false;
}

}  // namespace mirexa
