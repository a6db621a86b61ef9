// The part of the main frame that documents rely on: the platform, the
// count of existing documents and the ownership of the document windows
// (oldest first). The application's MainFrame builds on it.
#pragma once

#include <memory>
#include <vector>

#include "platform/platform.h"
#include "platform/platform_window.h"

namespace mirexa {

class DocumentWindow;

class DocumentFrame : public PlatformWindow {
 public:
  explicit DocumentFrame(Platform& platform);
  ~DocumentFrame() override;

  std::uint16_t StreamType() const override { return 0; }
  Platform& GetPlatform() const { return platform_; }

  // Existing document windows: raised by a document's construction and
  // restore, lowered by its destruction.
  int DocumentCount = 0;

  // The frame's documents, oldest first.
  const std::vector<std::unique_ptr<DocumentWindow>>& Documents() const { return documents_; }
  // Takes ownership of a document as the newest child.
  DocumentWindow& AdoptDocument(std::unique_ptr<DocumentWindow> document);
  // Destroys the document's screen window (if any) and the document.
  void DestroyDocument(DocumentWindow* document);
  // Destroys every document, newest first, without asking.
  void DestroyAllDocuments();
  // The document whose screen window is the MDI area's active one, or null.
  DocumentWindow* ActiveDocument() const;
  // The document shown by a screen window, or null.
  DocumentWindow* DocumentOf(WindowElement* element) const;

 private:
  Platform& platform_;
  std::vector<std::unique_ptr<DocumentWindow>> documents_;
};

}  // namespace mirexa
