// The frame's unsaved work: each modified window's content goes to a file
// of the unsaved-work folder (system/unsaved_file.h) a moment after it
// changes, and the files of a program that ended without tidying up are
// offered back at the next start.
//
// When: in the idle pass, a window whose document changed since its last
// write is written at once, unless a write is still under way or the
// window was written less than MinimumGap ago; then the idle pass is woken
// again when it may write (so a change is on the disk within a few seconds,
// and a burst of changes costs one write every MinimumGap). The interface
// thread only copies the lines; the writer's thread builds and writes the
// file. A window that is no longer modified (saved, or its changes taken
// back), and a window that closed, lose their file; so does every window at
// the end of a normal run. A frame destroyed without that end (as a killed
// program would be) leaves the files for the next start.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "document/document_frame.h"
#include "document/document_window.h"
#include "system/unsaved_file.h"

namespace mirexa {

// The question of the offer at start: the text, two CR and the file's name.
inline constexpr std::string_view BringBackQuestion =
    "Unsaved changes to this glossary were kept when the program ended unexpectedly. "
    "Bring them back?";
// What stands for the name of an untitled window in the question.
inline constexpr std::string_view UntitledName = "Untitled";
// The notice of a kept file that cannot be read: the text, two CR, the
// reason, two CR, and the name it is set aside as.
inline constexpr std::string_view DamagedUnsavedMessage =
    "Unsaved changes kept when the program ended could not be read";

class UnsavedWork {
 public:
  // The least time between two writes of one window.
  static constexpr std::int64_t MinimumGapNanoseconds = 2'000'000'000;
  // How soon the idle pass looks again while a write is under way.
  static constexpr int BusyRetryMilliseconds = 200;

  // Keeps the frame's windows in the unsaved-work folder of the state
  // folder `stateDirectory`; nothing is kept when that is empty.
  UnsavedWork(DocumentFrame& frame, const std::string& stateDirectory);
  // Waits for the writer; removes nothing.
  ~UnsavedWork();
  UnsavedWork(const UnsavedWork&) = delete;
  UnsavedWork& operator=(const UnsavedWork&) = delete;

  bool Enabled() const { return writer_ != nullptr; }
  const std::string& Directory() const { return directory_; }

  // The idle pass's step (see above).
  void Idle();
  // Every modified window written now, whatever the time since its last
  // write, and waited for: a run about to end without asking its windows.
  void WriteAllNow();
  // The end of a normal run: every file of this run removed, and waited for.
  void RemoveAll();
  // Waits until the writer has done what it was asked.
  void Wait();
  // Why the last write failed; empty when it did not.
  std::string Problem() const;
  // The file that holds the window's content, or empty.
  std::string FileOf(const DocumentWindow& window) const;

  // Where a content brought back goes: the window to take it, for the
  // file's name (empty: untitled); null when no window could be made.
  using WindowFor = std::function<DocumentWindow*(const std::string& fileName)>;
  // At start: each file that a program which no longer runs left is
  // offered in its own box (BringBackQuestion; caption ExeName, question
  // icon, Yes and No, Yes the default). Yes gives the content to the window
  // that `windowFor` names, marked modified, and that window's file is this
  // one from now on; No removes the file. A damaged file is reported and set
  // aside (NAME.damaged), never offered again. True when a window took a
  // content.
  bool OfferLeftovers(const WindowFor& windowFor);

 private:
  struct Slot {
    std::string name;
    bool written = false;  // a file was asked for and not removed since
    std::uint64_t revision = 0;
    bool current = false;  // the file holds `revision`
    std::int64_t lastWrite = 0;
    bool everWritten = false;
  };
  // The slot's name, given when first needed.
  Slot& SlotOf(const DocumentWindow& window);
  void WriteWindow(const DocumentWindow& window, Slot& slot, std::int64_t now);
  void DropSlot(Slot& slot);

  DocumentFrame& frame_;
  std::string directory_;
  UnsavedOwner owner_;
  std::uint32_t nextNumber_ = 1;
  std::map<const DocumentWindow*, Slot> slots_;
  std::unique_ptr<UnsavedWriter> writer_;
};

// What a document holds, as an unsaved file's record (the lines copied):
// all that the interface thread does for a write.
UnsavedRecord UnsavedRecordOf(const Document& document);

}  // namespace mirexa
