// Reading a glossary file into an EntryList and writing one back, with the
// messages that tell the user what went wrong.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "entry/entry_list.h"
#include "entry/line_batch.h"
#include "platform/platform.h"
#include "system/safe_save.h"
#include "system/save_journal.h"

namespace mirexa {

// The notice after a read that shortened lines: the message, a CR, the file
// name, a CR and the note.
inline constexpr std::string_view LinesShortenedMessage =
    "Lines longer than 255 characters were shortened";
inline constexpr std::string_view LinesShortenedNote =
    "Saving asks before it writes the shortened lines over the file.";
// The notices after a read that kept less of the file for other reasons,
// each followed by a CR and the file name.
inline constexpr std::string_view EndMarkMessage =
    "Only the part before an end-of-file mark was read";
inline constexpr std::string_view NotTextMessage =
    "Not a text file: only its readable lines are shown";
// A file that exists but cannot be read: the message, a CR, the name, a CR
// and the system's reason.
inline constexpr std::string_view OpenErrorMessage = "Unable to open file";

// How reading a file went.
enum class ReadStatus {
  Read,        // the file was read (perhaps only in part: see ReadReport)
  Missing,     // there is no file of that name: nothing added, nothing said
  Unreadable,  // the name exists but is no file that can be read; reported
};

struct ReadReport {
  ReadStatus status = ReadStatus::Read;
  // The list got less than the file holds: lines beyond the capacity,
  // bytes after a Ctrl-Z that ends the data, lines cut at 255 bytes, NUL
  // bytes (a file that is not text) or a read error. Writing the list back
  // would lose the rest of the file.
  bool partial = false;
};

// What the entry file code needs of the document it works for.
class EntryFileClient {
 public:
  virtual Platform& GetPlatform() = 0;
  // The owner of the message boxes; null while the document has no window.
  virtual WindowElement* MessageOwner() = 0;
  // Cleared after a complete write.
  virtual void SetModified(bool modified) = 0;

 protected:
  ~EntryFileClient() = default;
};

// Adds the file's lines to `list`, after an unfinished in-place save of
// the file was put back (see RecoverInterruptedSave). A name that does not
// exist adds nothing and says nothing. A name that exists but cannot be
// read (no access, a directory, a FIFO, socket or device, any other error
// of the open) adds nothing and shows "Unable to open file" with the name
// and the system's reason; opening never waits on a FIFO. A read error
// shows "Error reading file" and keeps the lines read before it; a line
// longer than 255 bytes keeps its first 255 and the file gets one notice
// that lines were shortened; more distinct lines than fit are reported and
// the first ones kept; bytes after a Ctrl-Z that ends the data, and NUL
// bytes, get a notice each. The report says which of these happened.
// Every file is read through `ops`; `added`, when given, receives a copy of
// every line that went into the list.
ReadReport ReadEntryFile(std::string_view fileName, EntryList& list, EntryFileClient& client,
                         FileOps& ops, LineBatch* added = nullptr);
// A new list filled by ReadEntryFile; always a list. `report`, when given,
// receives ReadEntryFile's report.
std::unique_ptr<EntryList> LoadEntryFile(std::string_view fileName, EntryFileClient& client,
                                         FileOps& ops, ReadReport* report = nullptr);
// Writes every line and CR LF, atomically (an empty list makes an empty
// file). Clears the modified mark only after the bytes reached the disk;
// otherwise shows "Unable to create file" or "Write error" with the name
// and the system's reason, and leaves the old file as it was. Returns true
// on success. Written through `ops`.
bool WriteEntryFile(std::string_view fileName, const EntryList& list, EntryFileClient& client,
                    FileOps& ops);
// WriteEntryFile with the file's bytes made already (EntryFileBytes).
bool WriteEntryBytes(std::string_view fileName, std::string_view bytes, EntryFileClient& client,
                     FileOps& ops);
// The bytes of the file that WriteEntryFile writes: every line and CR LF.
std::string EntryFileBytes(const EntryList& list);
// The list that a file holding `bytes` gives, read as ReadEntryFile reads
// a file but without a word to the user; `partial`, when given, says
// whether the list holds less than the bytes do (see ReadReport::partial).
std::unique_ptr<EntryList> EntryListFromBytes(std::string_view bytes, bool* partial = nullptr);

// Puts back over the file that `fileName` names the old bytes that an
// interrupted in-place save left in the journal folder of the names in
// force, and tells the user in one box naming the file (information icon).
// Nothing happens when there is no such journal. A file that changed since
// in any other way than the save itself left it stays as it is, and the user
// is asked once whether to put the content from before the save back (No,
// the default, keeps that content in the journal folder; see
// doc/save-journal.md).
void RecoverInterruptedSave(std::string_view fileName, EntryFileClient& client, FileOps& ops);
// The same for every journal in that folder, as at start-up; the boxes go
// over `owner`.
void RecoverInterruptedSaves(Platform& platform, WindowElement* owner, FileOps& ops);
// The box that tells of one recovery: the old content put back unasked, or
// a file that could not be written. What the user chose needs no box.
void ShowRecovery(Platform& platform, WindowElement* owner, const Recovery& recovery);

}  // namespace mirexa
