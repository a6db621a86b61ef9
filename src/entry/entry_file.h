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
inline constexpr std::string_view LinesShortenedNote = "Saving writes the shortened lines.";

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
// the file was put back (see RecoverInterruptedSave). A file that cannot be opened (missing,
// no access, a directory or a device) adds nothing and says nothing; a read
// error shows "Error reading file" and keeps the lines read before it; a
// line longer than 255 bytes keeps its first 255 and the file gets one
// notice that lines were shortened; more distinct lines than fit are
// reported and the first ones kept.
void ReadEntryFile(std::string_view fileName, EntryList& list, EntryFileClient& client);
// The same through `ops`, for tests that make a system call fail; `added`,
// when given, receives a copy of every line that went into the list.
void ReadEntryFile(std::string_view fileName, EntryList& list, EntryFileClient& client,
                   FileOps& ops, LineBatch* added = nullptr);
// A new list filled by ReadEntryFile; always a list.
std::unique_ptr<EntryList> LoadEntryFile(std::string_view fileName, EntryFileClient& client);
// Writes every line and CR LF, atomically. Clears the modified mark only
// after the bytes reached the disk; otherwise shows "Unable to create file"
// or "Write error" and leaves the old file as it was. Returns true on success.
bool WriteEntryFile(std::string_view fileName, const EntryList& list, EntryFileClient& client);
// The same through `ops`.
bool WriteEntryFile(std::string_view fileName, const EntryList& list, EntryFileClient& client,
                    FileOps& ops);
// The bytes of the file that WriteEntryFile writes: every line and CR LF.
std::string EntryFileBytes(const EntryList& list);

// Puts back over the file that `fileName` names the old bytes that an
// interrupted in-place save left in the journal folder of the names in
// force, and tells the user in one box naming the file (information icon).
// Nothing happens when there is no such journal. A file that changed since
// in any other way than the save itself left it stays as it is, and the user
// is asked once whether to put the content from before the save back (No,
// the default, keeps that content in the journal folder; see
// doc/save-journal.md).
void RecoverInterruptedSave(std::string_view fileName, EntryFileClient& client,
                            FileOps& ops = SystemFileOps());
// The same for every journal in that folder, as at start-up; the boxes go
// over `owner`.
void RecoverInterruptedSaves(Platform& platform, WindowElement* owner);
// The box that tells of one recovery: the old content put back unasked, or
// a file that could not be written. What the user chose needs no box.
void ShowRecovery(Platform& platform, WindowElement* owner, const Recovery& recovery);

}  // namespace mirexa
