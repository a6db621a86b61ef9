// The part of the main frame that documents rely on: the platform, the
// count of existing documents and the ownership of the document windows
// (oldest first). The application's MainFrame builds on it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/platform_window.h"
#include "platform/file_ops.h"
#include "platform/platform.h"

namespace mirexa {

class DocumentWindow;

class DocumentFrame : public PlatformWindow {
 public:
  // Every file of the frame and its documents is read and written through
  // `files`.
  DocumentFrame(Platform& platform, FileOps& files);
  ~DocumentFrame() override;

  std::uint16_t StreamType() const override { return 0; }
  Platform& GetPlatform() const { return platform_; }
  FileOps& Files() const { return files_; }

  // Existing document windows: raised by a document's construction and
  // restore, lowered by its destruction.
  int DocumentCount = 0;

  // The frame's documents, oldest first.
  const std::vector<std::unique_ptr<DocumentWindow>>& Documents() const { return documents_; }
  // Takes ownership of a document as the newest child.
  DocumentWindow& AdoptDocument(std::unique_ptr<DocumentWindow> document);
  // Destroys the document's screen window (if any) and the document.
  void DestroyDocument(DocumentWindow* document);
  // Hands back a document that has no screen window; null for one that is
  // not the frame's.
  std::unique_ptr<DocumentWindow> ReleaseDocument(DocumentWindow* document);
  // Destroys every document, newest first, without asking.
  void DestroyAllDocuments();
  // The document whose screen window is the MDI area's active one, or null.
  DocumentWindow* ActiveDocument() const;
  // The document shown by a screen window, or null.
  DocumentWindow* DocumentOf(WindowElement* element) const;

  // The folder where every file-name dialog starts: that of the last file
  // chosen in any of them during the run, with its trailing separator; empty
  // (the directory the program started in) until one was chosen. The
  // process's own current directory is never changed, and the folder is not
  // stored in the settings file.
  const std::string& DialogFolder() const { return dialogFolder_; }
  // Notes the folder of a path that a file-name dialog returned.
  void RememberChosenFile(std::string_view path);

 private:
  using DocumentList = std::vector<std::unique_ptr<DocumentWindow>>;
  // The document's place in documents_, or end().
  DocumentList::iterator Find(const DocumentWindow* document);

  Platform& platform_;
  FileOps& files_;
  std::string dialogFolder_;
  DocumentList documents_;
};

}  // namespace mirexa
