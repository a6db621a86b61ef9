// The frame's unsaved work: when windows are written and removed, and the
// offer at start.
#include "app/unsaved_work.h"

#include <algorithm>
#include <limits>
#include <set>

#include "entry/entry_list.h"
#include "entry/entry_list_builder.h"
#include "system/program_names.h"

namespace mirexa {

// Each window with unsaved changes gets a slot, which holds a file name and the document revision
// last handed to the writer. Idle drops the slots of closed windows, then writes each changed
// window, or asks to be woken when the writer is busy or the window was written too recently.
// OfferLeftovers runs the other way: it claims files of earlier runs and ties an accepted one to
// the slot of the window that takes it. An empty directory_ leaves writer_ null, so the public
// methods that use the writer test Enabled() first.
static_assert(MaxUnsavedLines == static_cast<std::uint32_t>(MaxEntryLines),
              "an unsaved file holds what a glossary holds");

namespace {

// The lines of an unsaved file as a new entry list.
std::unique_ptr<EntryList> ListOf(const UnsavedRecord& record) {
  auto list = std::make_unique<EntryList>();
  EntryListBuilder builder(*list, record.lines.size());
  std::size_t at = 0;
  // The lines are packed as a length byte followed by the text: "\x03abc\x02de" gives "abc" at 0,
  // "de" at 4, and ends at 7. Both limits count, so a lineCount larger than the data holds cannot
  // read past the end, and substr cuts a last line that is too short.
  for (std::uint32_t line = 0; line < record.lineCount && at < record.lines.size(); ++line) {
    // Without the cast through unsigned char, a length above 127 could turn negative and become a
    // huge size.
    const std::size_t length = static_cast<unsigned char>(record.lines[at]);
    builder.Add(std::string_view(record.lines).substr(at + 1, length));
    at += 1 + length;
  }
  builder.Finish();
  return list;
}

}  // namespace

UnsavedRecord UnsavedRecordOf(const Document& document) {
  UnsavedRecord record;
  record.fileName = document.FileName();
  record.identity = document.DiskIdentity();
  record.partial = document.Partial();
  if (const EntryList* list = document.List()) {
    const int count = list->LineCount();
    // The count adds one length byte for each line.
    record.lines.reserve(list->BytesHeld() + static_cast<std::size_t>(count));
    for (int index = 0; index < count; ++index) {
      const std::string_view line = list->LineAt(index);
      // One byte carries the length, so the format relies on lines of at most 255 bytes.
      record.lines += static_cast<char>(line.size());
      record.lines += line;
    }
    record.lineCount = static_cast<std::uint32_t>(count);
  }
  return record;
}

UnsavedWork::UnsavedWork(DocumentFrame& frame, const std::string& stateDirectory)
    : frame_(frame), directory_(UnsavedDirectoryIn(stateDirectory)) {
  if (directory_.empty()) return;
  owner_ = ThisUnsavedOwner(frame_.Files());
  writer_ = std::make_unique<UnsavedWriter>(frame_.Files(), directory_);
}

UnsavedWork::~UnsavedWork() = default;

// The reference stays valid while other slots are added, as std::map does not move its elements.
UnsavedWork::Slot& UnsavedWork::SlotOf(const DocumentWindow& window) {
  Slot& slot = slots_[&window];
  if (slot.name.empty()) slot.name = UnsavedFileName(owner_, nextNumber_++);
  return slot;
}

// The name, lastWrite and everWritten survive, so a window that is saved and soon changed again
// reuses its file name and still keeps the gap. Clearing `written` makes repeated calls harmless;
// Idle makes one on every pass for an unmodified window that has a slot.
void UnsavedWork::DropSlot(Slot& slot) {
  if (slot.written) writer_->Remove(slot.name);
  slot.written = false;
  slot.current = false;
}

void UnsavedWork::WriteWindow(const DocumentWindow& window, Slot& slot, std::int64_t now) {
  UnsavedRecord record = UnsavedRecordOf(window.GetDocument());
  FileOps& files = frame_.Files();
  record.pid = owner_.pid;
  record.started = owner_.started;
  // Wall time goes into the record; `now`, from the steady clock, serves only to measure the gap.
  record.writtenAt = files.WallNanoseconds();
  writer_->Write(slot.name, std::move(record));
  slot.written = true;
  slot.current = true;
  slot.revision = window.GetDocument().Revision();
  slot.lastWrite = now;
  slot.everWritten = true;
}

void UnsavedWork::Idle() {
  if (!Enabled()) return;
  // Windows that closed: their content was saved or given up.
  std::set<const DocumentWindow*> open;
  // Only addresses are compared: the key of a closed window is never dereferenced.
  for (const auto& document : frame_.Documents()) open.insert(document.get());
  for (auto it = slots_.begin(); it != slots_.end();) {
    if (open.contains(it->first)) {
      ++it;
      continue;
    }
    DropSlot(it->second);
    it = slots_.erase(it);
  }

  const std::int64_t now = frame_.Files().SteadyNanoseconds();
  std::int64_t wait = std::numeric_limits<std::int64_t>::max();
  for (const auto& owned : frame_.Documents()) {
    const DocumentWindow& window = *owned;
    if (!window.IsModified()) {
      // Looked up with find, not SlotOf, so that an unmodified window uses up no name.
      if (const auto it = slots_.find(&window); it != slots_.end()) DropSlot(it->second);
      continue;
    }
    Slot& slot = SlotOf(window);
    if (slot.current && slot.revision == window.GetDocument().Revision()) continue;
    if (writer_->Writing()) {
      wait = std::min<std::int64_t>(wait, BusyRetryMilliseconds * std::int64_t{1'000'000});
      continue;
    }
    const std::int64_t since = now - slot.lastWrite;
    // Before the first write lastWrite is no real time, so everWritten lets that write go at once.
    // With 1.5 s gone since the last one, the wait is 0.5 s.
    if (slot.everWritten && since < MinimumGapNanoseconds) {
      wait = std::min(wait, MinimumGapNanoseconds - since);
      continue;
    }
    WriteWindow(window, slot, now);
  }
  // Rounded up to whole milliseconds: 500,000,001 ns gives 501 ms. Rounding down could wake the
  // pass just before the gap is over.
  if (wait != std::numeric_limits<std::int64_t>::max())
    frame_.GetPlatform().WakeIdleAfter(static_cast<int>((wait + 999'999) / 1'000'000));
}

void UnsavedWork::WriteAllNow() {
  if (!Enabled()) return;
  const std::int64_t now = frame_.Files().SteadyNanoseconds();
  for (const auto& owned : frame_.Documents()) {
    if (!owned->IsModified()) continue;
    Slot& slot = SlotOf(*owned);
    if (slot.current && slot.revision == owned->GetDocument().Revision()) continue;
    WriteWindow(*owned, slot, now);
  }
  // Needed even when the loop wrote nothing, since a write started by Idle may still be under way.
  writer_->Wait();
}

void UnsavedWork::RemoveAll() {
  if (!Enabled()) return;
  for (auto& [window, slot] : slots_) DropSlot(slot);
  slots_.clear();
  writer_->Wait();
}

void UnsavedWork::Wait() {
  if (Enabled()) writer_->Wait();
}

std::string UnsavedWork::Problem() const { return Enabled() ? writer_->Problem() : std::string(); }

std::string UnsavedWork::FileOf(const DocumentWindow& window) const {
  const auto it = slots_.find(&window);
  // A name is returned once the write was asked for, which may be before the file is on the disk.
  return it != slots_.end() && it->second.written ? it->second.name : std::string();
}

bool UnsavedWork::OfferLeftovers(const WindowFor& windowFor) {
  if (!Enabled()) return false;
  FileOps& files = frame_.Files();
  Platform& platform = frame_.GetPlatform();
  bool taken = false;
  for (UnsavedLeftover& leftover : FindUnsavedLeftovers(directory_, files)) {
    if (leftover.damaged) {
      // Told once: set aside, the file is never read again, and nothing of
      // it is lost.
      if (SetAsideUnsavedFile(directory_, leftover.name, files))
        platform.AppMessageBox(frame_.Element(),
                               std::string(DamagedUnsavedMessage) + ": " + leftover.why + ".\r\r" +
                                   directory_ + "/" + leftover.name + ".damaged",
                               Names().ExeName, MbExclamation);
      continue;
    }
    // This run's from now on, so that no other program offers it too.
    const std::string name = UnsavedFileName(owner_, nextNumber_++);
    if (!ClaimUnsavedFile(directory_, leftover.name, name, files)) continue;
    const UnsavedRecord& record = leftover.record;
    const std::string shown = record.fileName.empty() ? std::string(UntitledName) : record.fileName;
    const DialogResult answer =
        platform.AppMessageBox(frame_.Element(), std::string(BringBackQuestion) + "\r\r" + shown,
                               Names().ExeName, MbQuestionYesNo);
    if (answer != IdYes) {
      RemoveUnsavedFile(directory_, name, files);
      continue;
    }
    DocumentWindow* window = windowFor(record.fileName);
    // No window: the file stays, and is offered again at the next start.
    if (window == nullptr) continue;
    window->TakeUnsavedContent(record.fileName, ListOf(record), record.identity, record.partial);
    // The window's content is this file's until the window writes its own.
    Slot& slot = slots_[window];
    // windowFor may give the same window for two leftovers. A slot names one file only, so the
    // earlier one is removed here; otherwise nothing would refer to it and it would be offered
    // again.
    if (slot.written && slot.name != name) writer_->Remove(slot.name);
    slot.name = name;
    slot.written = true;
    // A modified window is therefore written again by the next idle pass that may write, under the
    // claimed name.
    slot.current = false;
    taken = true;
  }
  return taken;
}

}  // namespace mirexa
