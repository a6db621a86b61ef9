// The main frame: the MDI frame window that owns the document windows,
// handles the commands that concern all of them, restores the desktop when it
// starts and saves it when it ends.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "document/document_frame.h"
#include "document/document_window.h"
#include "platform/object_stream.h"

namespace mirexa {

class MainFrame : public DocumentFrame {
 public:
  // `registry` holds the persistent types; the frame registers the document
  // type (10105) in it, bound to itself. A registry serves one frame: a
  // second registration of the type would be ignored.
  MainFrame(Platform& platform, TypeRegistry& registry);
  ~MainFrame() override;

  const char* WindowClassName() const override { return "MIRXMAIN"; }

  // Set-up, once the platform's main window and MDI area exist: restores the
  // desktop from the settings file, or opens one empty, untitled, maximized
  // document when nothing could be read.
  void SetUp();

  // A new document whose parent is the frame; no screen window yet.
  std::unique_ptr<DocumentWindow> MakeDocument();
  // MakeDocument, then its screen window; null (after the "Application
  // Error" box) when the window cannot be created.
  DocumentWindow* AddDocumentWindow();

  // A menu or accelerator command: the active document first, then the frame.
  void Command(int commandId);
  // The frame's own command table; false for a command it does not handle.
  bool HandleCommand(int commandId);

  // Asks every document, oldest first; false at the first refusal.
  bool CanClose();
  // The end of the program, after CanClose agreed: writes the settings file
  // while every document still has its window, then destroys them.
  void ShutDown();
  // The desktop session is ending: asks the documents as CanClose does and
  // writes no settings file. True when every document agreed.
  bool QuerySessionEnd();

  // The frame's step of command availability.
  void UpdateCommandAvailability();
  // One idle pass: the frame's step, then the active document's step.
  void Idle();

  bool LoadDesktop();
  void SaveDesktop();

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
  void SaveAll();
  void CloseAll();
  // Settings file: reads the documents and adopts them; creates the screen
  // windows of the restored documents in stacking order.
  void ReadDocuments(ObjectStream& stream);
  void CreateRestoredWindows();
  // Numbers the documents 1 ... n by the MDI area's stacking order, bottom
  // first; a document without a screen window gets 0.
  void NumberByStacking();

  TypeRegistry& registry_;
  bool quitRequested_ = false;
};

}  // namespace mirexa
