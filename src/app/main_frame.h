// The main frame: the MDI frame window that owns the document windows,
// handles the commands that concern all of them, restores the desktop when it
// starts and saves it when it ends.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/unsaved_work.h"
#include "document/document_frame.h"
#include "document/document_window.h"
#include "framework/object_stream.h"
#include "platform/file_ops.h"

namespace mirexa {

// The status of a window that the platform could not create.
inline constexpr int InvalidWindowStatus = -5;

// The "Application Error" box for a bad status: "Error code = N. Continue?"
// with the stop icon, Yes and No. True when the user chose Yes.
bool ContinueAfterError(Platform& platform, int status);

class MainFrame : public DocumentFrame {
 public:
  // `registry` holds the persistent types; the frame registers the document
  // type (10105) in it, bound to itself. A registry serves one frame: a
  // second registration of the type would be ignored.
  // Every file is read and written through `files`, and the Memory usage
  // box reports its figures.
  MainFrame(Platform& platform, TypeRegistry& registry, FileOps& files);
  ~MainFrame() override;

  const char* WindowClassName() const override { return "MIRXMAIN"; }

  // Set-up, once the platform's main window and MDI area exist: restores the
  // desktop from the settings file and opens `files` (bytes, full paths)
  // after it, as OpenFiles does. When no desktop could be read (a first
  // start), the files open instead of the one empty, untitled document, the
  // first of them maximized as that document would have been; that
  // document is made only when none of them got a window. Then the unsaved
  // work that a run which ended unexpectedly left is offered back (see
  // UnsavedWork::OfferLeftovers): a file's content goes to its window if
  // one is open, else to a new one; an untitled one to the only window when
  // that is untitled and untouched, else to a new one.
  void SetUp(const std::vector<std::string>& files = {});

  // A new document whose parent is the frame; no screen window yet.
  std::unique_ptr<DocumentWindow> MakeDocument();
  // MakeDocument, then its screen window; null (after the "Application
  // Error" box) when the window cannot be created.
  DocumentWindow* AddDocumentWindow();

  // Opens each file (bytes, a full path) in a new document window, as Open
  // does once its name is chosen, in order, so that the last one is active.
  // Used for the files named on the command line (after the desktop is
  // restored) and for files dropped on the main window. When the only
  // window is an untitled, empty glossary that nothing was done in, the
  // files take its place: it closes once one of them has a window. Stops
  // when a window cannot be created and the user chose to end the program.
  void OpenFiles(const std::vector<std::string>& paths);

  // A menu or accelerator command: the active document first, then the frame.
  void Command(CommandId commandId);
  // The frame's own command table; false for a command it does not handle.
  bool HandleCommand(CommandId commandId);

  // Asks every document, oldest first; false at the first refusal.
  bool CanClose();
  // The end of the program, after CanClose agreed: writes the settings file
  // while every document still has its window, then destroys them.
  void ShutDown();
  // The desktop session is ending: asks the documents as CanClose does and
  // writes no settings file. True when every document agreed.
  bool QuerySessionEnd();

  // How the program ends. The settings file is written once, by the close
  // that the documents agreed to. After a desktop session end that every
  // document agreed to, nothing is asked again and no settings file is
  // written; when the user works on instead (the session end was cancelled
  // by another program), the usual close comes back.
  //
  // The main window is being closed: asks the documents (CanClose) and, when
  // they agree, shuts down. True when the program has ended and the window
  // may close; false while a close is already asking.
  bool RequestClose();
  // The event loop has ended: ends the program as an agreed close does,
  // without asking, and runs the scans that saves noted and the idle pass
  // did not reach; nothing happens once it has ended.
  void EndProgram();
  // The desktop session is ending; `mayAsk` is false when no question may be
  // shown. True when the session may end.
  bool EndSession(bool mayAsk);
  // A key or a click after a session end: the session goes on.
  void ResumeAfterSessionEnd() {
    sessionEnded_ = false;
    unaskedSessionEnd_ = false;
  }
  bool SessionEnded() const { return sessionEnded_; }
  bool Ended() const { return ended_; }

  // The frame's step of command availability.
  void UpdateCommandAvailability();
  // One idle pass: the scans for killed saves' files that saves noted (see
  // ScheduleLeftoverScan), the unsaved work's step, the frame's step, then
  // the active document's step.
  void Idle();
  // A watch said that files of documents may have changed: each document
  // looks at its file again (DocumentWindow::FollowFile).
  void FollowFiles();
  // The files of the documents, as the idle pass has the platform watch
  // them (each once, in the order of the documents).
  std::vector<std::string> FilesToWatch() const;

  // The modified windows' content kept against a crash. A normal end
  // removes its files; a session end that could not ask the windows keeps
  // them, written, for the next start to offer.
  UnsavedWork& Unsaved() { return *unsaved_; }

  // After the idle pass: the commands beyond the classic set (Filter,
  // Import, Export; see their conditions in the command table), then the
  // check marks.
  void UpdateExtensionCommands();

  bool LoadDesktop();
  void SaveDesktop();
  // The restored records whose files exist but could not be read: no
  // window, not among Documents(), written back by SaveDesktop.
  const std::vector<std::unique_ptr<DocumentWindow>>& UnreadableRecords() const {
    return unreadableRecords_;
  }

  // Set when the user chose to end the program from the "Application
  // Error" box.
  bool QuitRequested() const { return quitRequested_; }

  // The texts of the two boxes of the Help menu.
  static std::string AboutText();
  static std::string MemoryUsageText(unsigned long long freeBytes, unsigned long long largestBytes);

 private:
  // Adopts the document and creates its screen window; on failure the
  // "Application Error" box, the document destroyed and null.
  DocumentWindow* CreateDocumentWindow(std::unique_ptr<DocumentWindow> document);
  std::vector<DocumentWindow*> DocumentsOldestFirst() const;
  // The only document, when it is untitled, empty and untouched (no edit
  // made or taken back, not modified); else null.
  DocumentWindow* UntouchedOnlyDocument() const;
  // Opens each file in a new window (the first that gets one maximized
  // when asked); true when any of them got a window.
  bool OpenEach(const std::vector<std::string>& paths, bool maximizeFirst);
  void SaveAll();
  void CloseAll();
  // Settings file: reads the documents and adopts them; creates the screen
  // windows of the restored documents in stacking order.
  void ReadDocuments(ObjectStream& stream);
  void CreateRestoredWindows();
  // Numbers the documents 1 ... n by the MDI area's stacking order, bottom
  // first; a document without a screen window gets 0.
  void NumberByStacking();
  // The desktop and the files named, before the unsaved work is offered.
  void SetUpWindows(const std::vector<std::string>& files);
  // Offers the unsaved work left by a run that ended unexpectedly.
  void OfferUnsavedWork();

  TypeRegistry& registry_;
  // Restored records of files that exist but could not be read: no window,
  // no document that counts, but written back to the settings file (at the
  // bottom of the stacking order) so that they come back once readable.
  std::vector<std::unique_ptr<DocumentWindow>> unreadableRecords_;
  bool quitRequested_ = false;
  bool closing_ = false;              // a close is asking the documents
  bool ended_ = false;                // the program has ended: nothing is left to do
  bool sessionEnded_ = false;         // the documents agreed that the session ends
  bool unaskedSessionEnd_ = false;    // the session ends without asking the documents
  std::vector<std::string> watched_;  // what the platform was last asked to watch
  std::unique_ptr<UnsavedWork> unsaved_;
};

}  // namespace mirexa
