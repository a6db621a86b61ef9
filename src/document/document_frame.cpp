// The frame's ownership of its document windows.
#include "document/document_frame.h"

#include <algorithm>

#include "document/document_window.h"
#include "system/file_patterns.h"

namespace mirexa {

DocumentFrame::DocumentFrame(Platform& platform, FileOps& files)
    : PlatformWindow(nullptr, ""), platform_(platform), files_(files) {}

DocumentFrame::~DocumentFrame() {
  // The documents count themselves out of DocumentCount as they go, so they
  // must go while the frame is still whole.
  DestroyAllDocuments();
}

DocumentWindow& DocumentFrame::AdoptDocument(std::unique_ptr<DocumentWindow> document) {
  document->SetParent(this);
  documents_.push_back(std::move(document));
  return *documents_.back();
}

DocumentFrame::DocumentList::iterator DocumentFrame::Find(const DocumentWindow* document) {
  // From the newest: closing all of them goes from the back, so that a
  // desktop of thousands of documents is not searched once per document.
  auto found = std::find_if(documents_.rbegin(), documents_.rend(),
                            [document](const auto& d) { return d.get() == document; });
  return found == documents_.rend() ? documents_.end() : std::next(found).base();
}

void DocumentFrame::DestroyDocument(DocumentWindow* document) {
  const auto it = Find(document);
  if (it == documents_.end()) return;
  // The screen window goes first, so that it never shows a deleted object.
  if (WindowElement* element = document->Element()) {
    platform_.DestroyElement(element);
    document->DetachElement();
  }
  // Take it out of the list before it is deleted: its destructor may look
  // at the frame.
  std::unique_ptr<DocumentWindow> owned = std::move(*it);
  documents_.erase(it);
  owned.reset();
}

std::unique_ptr<DocumentWindow> DocumentFrame::ReleaseDocument(DocumentWindow* document) {
  const auto it = Find(document);
  if (it == documents_.end()) return nullptr;
  std::unique_ptr<DocumentWindow> owned = std::move(*it);
  documents_.erase(it);
  return owned;
}

void DocumentFrame::DestroyAllDocuments() {
  if (documents_.empty()) return;
  platform_.BeginMdiBatch();
  while (!documents_.empty()) DestroyDocument(documents_.back().get());
  platform_.EndMdiBatch();
}

DocumentWindow* DocumentFrame::ActiveDocument() const { return DocumentOf(platform_.MdiActive()); }

DocumentWindow* DocumentFrame::DocumentOf(WindowElement* element) const {
  if (element == nullptr) return nullptr;
  for (const auto& document : documents_)
    if (document->Element() == element) return document.get();
  return nullptr;
}

void DocumentFrame::RememberChosenFile(std::string_view path) {
  std::string folder = FolderOf(path);
  if (!folder.empty()) dialogFolder_ = std::move(folder);
}

}  // namespace mirexa
