// Reading a glossary file into an EntryList and writing one back, with the
// messages that tell the user what went wrong.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "entry/entry_list.h"
#include "platform/platform.h"
#include "platform/safe_save.h"

namespace mirexa {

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

// Adds the file's lines to `list`. A file that cannot be opened (missing,
// no access, a directory or a device) adds nothing and says nothing; a read
// error shows "Error reading file" and keeps the lines read before it; more
// distinct lines than fit are reported and the first ones kept.
void ReadEntryFile(std::string_view fileName, EntryList& list, EntryFileClient& client);
// The same through `ops`, for tests that make a system call fail.
void ReadEntryFile(std::string_view fileName, EntryList& list, EntryFileClient& client,
                   FileOps& ops);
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

}  // namespace mirexa
