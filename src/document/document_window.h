// One glossary in its own MDI child: the file commands, the modified mark
// and caption, the entry editing commands, the searches and the document's
// part of command availability.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "entry/entry_file.h"
#include "listview/string_list_view.h"

namespace mirexa {

class DocumentFrame;

inline constexpr std::uint16_t DocumentWindowType = 10105;
// The settings file's fixed field for the file name: a length byte and 79 bytes.
inline constexpr int FileNameFieldSize = 80;

enum class SearchKindValue : std::uint8_t { None = 0, Key = 1, Description = 2 };

class DocumentWindow : public StringListView, public EntryFileClient {
 public:
  // A new, untitled, empty document; the first one is to be maximized.
  explicit DocumentWindow(DocumentFrame& frame);
  // Restore from the settings file; loads the entries from the stored name.
  DocumentWindow(ObjectStream& stream, DocumentFrame& frame);
  ~DocumentWindow() override;

  std::uint16_t StreamType() const override { return DocumentWindowType; }
  void Persist(ObjectStream& stream) override;
  const char* WindowClassName() const override { return "MIRXFILE"; }
  // The close box and Ctrl+F4: destroyed by the frame when QueryClose agrees.
  void CloseWindow() override;
  // Enter and double-click: ChangeEntry on the current row.
  void DefaultAction(int row) override;

  // True when the window may close; asks "Save changes?" when modified.
  virtual bool QueryClose();

  void ResetState();
  void ClearDocument();
  void SetModified(bool modified) override;
  bool IsModified() const { return modified_; }
  void OpenFile();
  void MergeFile();
  void SaveFile();
  void SaveFileAs();

  void AddEntry();
  void ChangeEntry();
  void DeleteEntry();

  void FindKey();
  void FindDescription();
  void FindAgain();
  void FindDuplicateKey();
  void GoToFirstRow();
  void GoToLastRow();
  void ScanForKey();
  void ScanForDescription();

  // The document's command table; false for a command it does not handle,
  // which then goes on to the frame.
  bool HandleCommand(int commandId);
  // The document's step of command availability.
  void UpdateEntryCommands();
  void ToggleZoom();

  // EntryFileClient.
  Platform& GetPlatform() override;
  WindowElement* MessageOwner() override { return Element(); }

  const std::string& FileName() const { return fileName_; }
  SearchKindValue SearchKind() const { return searchKind_; }
  const std::string& SearchKey() const { return searchKey_; }
  const std::string& SearchText() const { return searchText_; }
  DocumentFrame& Frame() const { return frame_; }

 private:
  // The scans: makes current the first row below the current one whose line
  // is a hit, examining rows in ascending order; false when none is.
  bool MoveToNextRowWhere(const std::function<bool(std::string_view)>& hit);

  DocumentFrame& frame_;
  std::string fileName_;
  SearchKindValue searchKind_ = SearchKindValue::None;
  std::string searchKey_;
  std::string searchText_;
  bool modified_ = false;
};

}  // namespace mirexa
