// The document window: file commands, modified mark and caption, the entry
// editing commands, the searches and the document's command availability.
#include "document/document_window.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "document/command_availability.h"
#include "document/document_frame.h"
#include "entry/entry_line.h"
#include "platform/program_names.h"
#include "resources/commands.h"

namespace mirexa {

namespace {

constexpr int DocumentFontHeight = 15;
constexpr std::size_t MaxClassicNameLength = FileNameFieldSize - 1;  // 79

// The settings file's name field holds a length byte of 0 to 79. A longer
// name is stored with this length byte, which no classic record can hold,
// followed by the name's first 79 bytes; the whole name travels as the
// record's caption (a stream string, which has room for it). A classic
// reader sees a length it cannot take and falls back to the 79 bytes; this
// reader takes the caption when it agrees with those 79 bytes.
constexpr std::uint8_t LongNameMark = 0xFF;

constexpr const char* PatternAll = "*.MRX";

// Columns 2-8 and 10-78 of a line, as the searches look at them.
constexpr int KeyColumn = 2;
constexpr int KeyWidth = 7;
constexpr int DescriptionColumn = 10;
constexpr int DescriptionWidth = 69;

EntryLine KeyField(std::string_view line) { return SubString(line, KeyColumn, KeyWidth); }
EntryLine DescriptionField(std::string_view line) {
  return SubString(line, DescriptionColumn, DescriptionWidth);
}

// The text of a NUL-terminated dialog buffer of `size` bytes.
std::string BufferText(const char* buffer, int size) {
  return std::string(buffer, strnlen(buffer, static_cast<std::size_t>(size - 1)));
}

}  // namespace

DocumentWindow::DocumentWindow(DocumentFrame& frame)
    : StringListView(&frame, "", std::make_unique<EntryList>()), frame_(frame) {
  RowFont().FontSpec.height = DocumentFontHeight;
  Attr.style |= DocumentWindowStyle;
  Flags |= WfMdiChild;
  fileName_.clear();
  ++frame_.DocumentCount;
  // The only document takes the whole MDI area.
  if (frame_.DocumentCount == 1) Attr.style |= WsMaximize;
  ResetState();
}

DocumentWindow::DocumentWindow(ObjectStream& stream, DocumentFrame& frame)
    : StringListView(stream), frame_(frame) {
  SetParent(&frame);

  std::array<char, FileNameFieldSize> field{};
  stream.ReadBytes(field.data(), field.size());
  const auto length = static_cast<std::uint8_t>(field[0]);
  const std::string_view stored(field.data() + 1, MaxClassicNameLength);
  if (stream.Status() != StreamOk) {
    // A damaged record names nothing; the frame reports the stream's state.
    fileName_.clear();
  } else if (length == LongNameMark) {
    const std::string& caption = Title();
    if (caption.size() > MaxClassicNameLength &&
        caption.compare(0, MaxClassicNameLength, stored) == 0)
      fileName_ = caption;
    else
      fileName_ = std::string(stored);
  } else {
    fileName_ = std::string(stored.substr(0, std::min<std::size_t>(length, MaxClassicNameLength)));
  }

  // There is no screen window yet, so a read error is shown without an owner.
  if (fileName_.empty())
    SetList(std::make_unique<EntryList>());
  else
    SetList(LoadEntryFile(fileName_, *this));
  // The stored attributes stay as they are: a restored window comes back as it stood.
  ++frame_.DocumentCount;
  ResetState();
}

DocumentWindow::~DocumentWindow() {
  SetList(nullptr);
  fileName_.clear();
  --frame_.DocumentCount;
}

void DocumentWindow::Persist(ObjectStream& stream) {
  // The entries live in their file; the record keeps only the view of an
  // empty list, and the document shows nothing afterwards.
  SetList(nullptr);
  // A name too long for the field rides in the caption (see LongNameMark);
  // the caption itself is rebuilt on restore, so nothing is lost by that.
  const bool longName = fileName_.size() > MaxClassicNameLength;
  if (longName) SetStoredTitle(fileName_);
  StringListView::Persist(stream);

  std::array<char, FileNameFieldSize> field{};
  const std::size_t stored = std::min(fileName_.size(), MaxClassicNameLength);
  field[0] = static_cast<char>(longName ? LongNameMark : static_cast<std::uint8_t>(stored));
  std::memcpy(field.data() + 1, fileName_.data(), stored);
  stream.WriteBytes(std::string_view(field.data(), field.size()));
}

void DocumentWindow::CloseWindow() {
  if (QueryClose()) frame_.DestroyDocument(this);  // deletes this object
}

void DocumentWindow::DefaultAction(int /*row*/) { ChangeEntry(); }

Platform& DocumentWindow::GetPlatform() { return frame_.GetPlatform(); }

bool DocumentWindow::QueryClose() {
  if (!modified_) return true;
  const int answer = GetPlatform().AppMessageBox(Element(), "Save changes?\r\r" + fileName_,
                                                 Names().ExeName, MbQuestion);
  if (answer == IdYes) {
    SaveFile();
    return !modified_;
  }
  return answer == IdNo;
}

void DocumentWindow::ResetState() {
  searchKey_.clear();
  searchText_.clear();
  searchKind_ = SearchKindValue::None;
  modified_ = false;
  SetWindowCaption(fileName_);
  if (WindowElement* element = Element()) element->Invalidate(true);
}

void DocumentWindow::ClearDocument() {
  fileName_.clear();
  SetList(std::make_unique<EntryList>());
  ResetState();
}

void DocumentWindow::SetModified(bool modified) {
  if (modified_ == modified) return;
  modified_ = modified;
  if (modified) {
    RedrawList();
    SetWindowCaption("<" + fileName_ + ">");
  } else {
    SetWindowCaption(fileName_);
  }
}

void DocumentWindow::OpenFile() {
  if (!QueryClose()) return;
  std::string path = PatternAll;
  if (GetPlatform().FileNameDialog(Element(), FileDialogKind::Open, "File Open", path) != IdOk)
    return;
  ClearDocument();
  fileName_ = path;
  SetList(LoadEntryFile(fileName_, *this));
  ResetState();
}

void DocumentWindow::MergeFile() {
  EntryList* list = OwnedList();
  if (list == nullptr) return;
  std::string path = PatternAll;
  if (GetPlatform().FileNameDialog(Element(), FileDialogKind::Open, "File Merge", path) != IdOk)
    return;
  const EntryLine current = GetLine(CurrentRow());
  const int countBefore = list->LineCount();
  ReadEntryFile(path, *list, *this);
  if (list->LineCount() <= countBefore) return;

  SetLastRow(list->LineCount() - 1);
  const LocateResult where = list->LocateLine(current);
  SetCurrentRow(where.found ? where.index : 0);
  SetModified(true);
  if (WindowElement* element = Element()) element->Invalidate(true);
}

void DocumentWindow::SaveFile() {
  const EntryList* list = OwnedList();
  if (list == nullptr || list->LineCount() == 0) return;  // an empty list is never written
  if (fileName_.empty()) {
    SaveFileAs();
    return;
  }
  WriteEntryFile(fileName_, *list, *this);
  RedrawList();
}

void DocumentWindow::SaveFileAs() {
  const EntryList* list = OwnedList();
  if (list == nullptr || list->LineCount() == 0) return;
  std::string path = fileName_;
  if (GetPlatform().FileNameDialog(Element(), FileDialogKind::Save, "File Save As", path) != IdOk)
    return;
  fileName_ = path;
  WriteEntryFile(fileName_, *list, *this);

  // As ResetState, but the modified mark stays what the write left.
  searchKey_.clear();
  searchText_.clear();
  searchKind_ = SearchKindValue::None;
  SetWindowCaption(modified_ ? "<" + fileName_ + ">" : fileName_);
  if (WindowElement* element = Element()) element->Invalidate(true);
}

void DocumentWindow::AddEntry() {
  EntryList* list = OwnedList();
  if (list == nullptr) return;
  EntryFields fields;
  std::array<TransferField, 2> transfer = {TransferField{fields.key, KeyFieldSize},
                                           TransferField{fields.description, DescriptionFieldSize}};
  if (GetPlatform().RunModal(Element(), DlgAdd, transfer) != IdOk) return;

  const EntryLine line = FieldsToLine(fields);
  if (list->InsertUnique(line) == InsertResult::Full) {
    GetPlatform().AppMessageBox(Element(), GlossaryFullMessage, Names().ExeName, MbStop);
    return;
  }
  // An identical line is not added again, but it becomes current all the same.
  SetLastRow(list->LineCount() - 1);
  SetCurrentRow(list->LocateLine(line).index);
  SetModified(true);
}

void DocumentWindow::ChangeEntry() {
  EntryList* list = OwnedList();
  if (list == nullptr || list->LineCount() == 0) return;
  const int row = CurrentRow();
  if (row < 0 || row >= list->LineCount()) return;

  const EntryLine oldLine(list->LineAt(row));
  EntryFields fields;
  LineToFields(oldLine, fields);
  std::array<TransferField, 2> transfer = {TransferField{fields.key, KeyFieldSize},
                                           TransferField{fields.description, DescriptionFieldSize}};
  if (GetPlatform().RunModal(Element(), DlgChange, transfer) != IdOk) return;

  const EntryLine newLine = FieldsToLine(fields);
  if (newLine == oldLine) return;
  list->RemoveAt(row);
  if (list->InsertUnique(newLine) == InsertResult::Full) {
    // Cannot happen with one line just taken out, but the entry is never lost.
    list->InsertUnique(oldLine);
    GetPlatform().AppMessageBox(Element(), GlossaryFullMessage, Names().ExeName, MbStop);
    return;
  }
  // A line equal to another entry has merged into it: the list is one shorter.
  SetLastRow(list->LineCount() - 1);
  SetCurrentRow(list->LocateLine(newLine).index);
  SetModified(true);
  RedrawList();
}

void DocumentWindow::DeleteEntry() {
  EntryList* list = OwnedList();
  if (list == nullptr || list->LineCount() == 0) return;
  const int row = CurrentRow();
  if (row < 0 || row >= list->LineCount()) return;

  EntryFields fields;
  LineToFields(list->LineAt(row), fields);
  std::array<TransferField, 2> transfer = {TransferField{fields.key, KeyFieldSize},
                                           TransferField{fields.description, DescriptionFieldSize}};
  if (GetPlatform().RunModal(Element(), DlgDelete, transfer) != IdOk) return;

  list->RemoveAt(row);
  // The row keeps its index, now the next entry; after the last one the
  // view moves up to the new last row (or -1 when nothing is left).
  SetLastRow(list->LineCount() - 1);
  SetModified(true);
}

void DocumentWindow::FindKey() {
  const EntryList* list = OwnedList();
  if (list == nullptr || list->LineCount() == 0) return;
  std::array<char, KeyFieldSize> buffer{};
  std::array<TransferField, 1> transfer = {TransferField{buffer.data(), KeyFieldSize}};
  if (GetPlatform().RunModal(Element(), DlgFindKey, transfer) != IdOk) return;

  searchKey_ = BufferText(buffer.data(), KeyFieldSize);
  // Every line begins with a blank and pads its key, so the first line not
  // below " " + key is the first key that begins with it, or the next one.
  SetCurrentRow(list->LocateLine(" " + searchKey_).index);
  RedrawList();
  searchKind_ = SearchKindValue::Key;
}

void DocumentWindow::FindDescription() {
  const EntryList* list = OwnedList();
  if (list == nullptr || list->LineCount() == 0) return;
  std::array<char, DescriptionFieldSize> buffer{};
  std::array<TransferField, 1> transfer = {TransferField{buffer.data(), DescriptionFieldSize}};
  if (GetPlatform().RunModal(Element(), DlgFindDescription, transfer) != IdOk) return;

  searchText_ = BufferText(buffer.data(), DescriptionFieldSize);
  searchKind_ = SearchKindValue::Description;
  ScanForDescription();
}

void DocumentWindow::FindAgain() {
  switch (searchKind_) {
    case SearchKindValue::Key:
      ScanForKey();
      break;
    case SearchKindValue::Description:
      ScanForDescription();
      break;
    case SearchKindValue::None:
      break;
  }
}

bool DocumentWindow::MoveToNextRowWhere(const std::function<bool(std::string_view)>& hit) {
  const EntryList* list = OwnedList();
  for (int row = CurrentRow() + 1; list != nullptr && row < list->LineCount(); ++row) {
    if (hit(list->LineAt(row))) {
      SetCurrentRow(row);
      RedrawList();
      return true;
    }
  }
  return false;
}

void DocumentWindow::ScanForKey() {
  const EntryList* list = OwnedList();
  if (list == nullptr || list->LineCount() == 0 || searchKey_.empty()) return;
  const auto begins = [this](std::string_view line) {
    return KeyField(line).View().starts_with(searchKey_);
  };
  if (MoveToNextRowWhere(begins)) return;
  GetPlatform().AppMessageBox(
      Element(), "\rNo entries matching \"" + searchKey_ + "\" found starting at current row.",
      Names().ExeName, MbInformation);
}

void DocumentWindow::ScanForDescription() {
  const EntryList* list = OwnedList();
  if (list == nullptr || list->LineCount() == 0 || searchText_.empty()) return;
  const auto contains = [this](std::string_view line) {
    return DescriptionField(line).View().find(searchText_) != std::string_view::npos;
  };
  if (MoveToNextRowWhere(contains)) return;
  GetPlatform().AppMessageBox(
      Element(),
      "No descriptions containing \"" + searchText_ + "\" found starting at current row.",
      Names().ExeName, MbInformation);
}

void DocumentWindow::FindDuplicateKey() {
  const EntryList* list = OwnedList();
  if (list == nullptr || list->LineCount() < 2) return;
  EntryLine previous = KeyField(GetLine(CurrentRow()));
  const auto repeats = [&previous](std::string_view line) {
    const EntryLine key = KeyField(line);
    if (key == previous) return true;
    previous = key;
    return false;
  };
  if (MoveToNextRowWhere(repeats)) return;
  GetPlatform().AppMessageBox(Element(), "\rNo duplicate keys found starting at current row.",
                              Names().ExeName, MbInformation);
}

void DocumentWindow::GoToFirstRow() { SetCurrentRow(0); }

void DocumentWindow::GoToLastRow() { SetCurrentRow(LastRow()); }

bool DocumentWindow::HandleCommand(int commandId) {
  switch (commandId) {
    case CmdMerge:
      MergeFile();
      return true;
    case CmdFileSave:
      SaveFile();
      return true;
    case CmdFileSaveAs:
      SaveFileAs();
      return true;
    case CmdAdd:
      AddEntry();
      return true;
    case CmdChange:
      ChangeEntry();
      return true;
    case CmdDelete:
      DeleteEntry();
      return true;
    case CmdFindKey:
      FindKey();
      return true;
    case CmdFindDescription:
      FindDescription();
      return true;
    case CmdFindAgain:
      FindAgain();
      return true;
    case CmdDuplicateKeys:
      FindDuplicateKey();
      return true;
    case CmdZoom:
      ToggleZoom();
      return true;
    // The window may be gone when this returns: nothing may follow it.
    case CmdCloseChild:
      CloseWindow();
      return true;
    case CmdEnd:
      GoToLastRow();
      return true;
    case CmdHome:
      GoToFirstRow();
      return true;
    default:
      return false;
  }
}

void DocumentWindow::UpdateEntryCommands() {
  Platform& platform = GetPlatform();
  const EntryList* list = OwnedList();
  if (list == nullptr || list->LineCount() == 0) {
    EnableEntryCommands(platform, false);
    return;
  }
  SetCommandEnabled(platform, CmdChange, true);
  SetCommandEnabled(platform, CmdDelete, true);
  SetCommandEnabled(platform, CmdFindKey, true);
  SetCommandEnabled(platform, CmdFindDescription, true);
  SetCommandEnabled(platform, CmdFindAgain, searchKind_ != SearchKindValue::None);
  SetCommandEnabled(platform, CmdDuplicateKeys, list->LineCount() > 1);
}

void DocumentWindow::ToggleZoom() {
  WindowElement* element = Element();
  if (element == nullptr) return;
  if (element->IsMaximized())
    GetPlatform().MdiRestore(element);
  else
    GetPlatform().MdiMaximize(element);
}

}  // namespace mirexa
