// The document window: file commands, modified mark and caption, the entry
// editing commands, the searches and the filter over its document and view,
// and the document's command availability.
#include "document/document_window.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "document/command_availability.h"
#include "document/document_frame.h"
#include "entry/entry_line.h"
#include "entry/entry_text.h"
#include "resources/commands.h"
#include "system/file_patterns.h"
#include "system/file_versions.h"
#include "system/program_names.h"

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

constexpr std::string_view ChangedOnDiskQuestion =
    "Changed by another program since it was opened. Overwrite?";
constexpr std::string_view PartialSaveQuestion =
    "Saving writes only what the window shows; the rest of the file is lost. Overwrite?";

// The most bytes the filter's text holds (a line's length).
constexpr std::size_t MaxFilterText = MaxLineLength;
constexpr char Escape = 27;

// The text of a NUL-terminated dialog buffer of `size` bytes.
std::string BufferText(const char* buffer, int size) {
  return std::string(buffer, strnlen(buffer, static_cast<std::size_t>(size - 1)));
}

}  // namespace

DocumentWindow::DocumentWindow(DocumentFrame& frame)
    : StringListView(&frame, "", nullptr),
      frame_(frame),
      document_(frame.Files()),
      view_(document_, [this] { ShowRows(); }) {
  RowFont().FontSpec.height = DocumentFontHeight;
  Attr.style |= DocumentWindowStyle;
  Flags |= WfMdiChild;
  ++frame_.DocumentCount;
  // The only document takes the whole MDI area.
  if (frame_.DocumentCount == 1) Attr.style |= WsMaximize;
  ResetState();
}

DocumentWindow::DocumentWindow(ObjectStream& stream, DocumentFrame& frame)
    : StringListView(stream),
      frame_(frame),
      document_(frame.Files()),
      view_(document_, [this] { ShowRows(); }) {
  SetParent(&frame);

  std::array<char, FileNameFieldSize> field{};
  stream.ReadBytes(field.data(), field.size());
  const auto length = static_cast<std::uint8_t>(field[0]);
  const std::string_view stored(field.data() + 1, MaxClassicNameLength);
  std::string name;
  if (stream.Status() != StreamOk) {
    // A damaged record names nothing; the frame reports the stream's state.
  } else if (length == LongNameMark) {
    const std::string& caption = Title();
    if (caption.size() > MaxClassicNameLength &&
        caption.compare(0, MaxClassicNameLength, stored) == 0)
      name = caption;
    else
      name = std::string(stored);
  } else {
    name = std::string(stored.substr(0, std::min<std::size_t>(length, MaxClassicNameLength)));
  }
  document_.SetFileName(std::move(name));

  // There is no screen window yet, so a read error is shown without an owner.
  ReadReport report;
  if (FileName().empty())
    SetList(std::make_unique<EntryList>());
  else
    SetList(LoadEntryFile(FileName(), *this, frame_.Files(), &report));
  document_.SetPartial(report.partial);
  // A file that could not be read gets no window; the frame keeps the
  // record, which is no document that counts.
  unreadable_ = report.status == ReadStatus::Unreadable;
  document_.RememberDiskIdentity();
  // The stored attributes stay as they are: a restored window comes back as it stood.
  if (!unreadable_) ++frame_.DocumentCount;
  ResetState();
}

DocumentWindow::~DocumentWindow() {
  SetList(nullptr);
  if (!unreadable_) --frame_.DocumentCount;
}

void DocumentWindow::Persist(ObjectStream& stream) {
  // The entries live in their file; the record keeps only the view of an
  // empty list, and the document shows nothing afterwards.
  SetList(nullptr);
  // A name too long for the field rides in the caption (see LongNameMark);
  // the caption itself is rebuilt on restore, so nothing is lost by that.
  const std::string& name = FileName();
  const bool longName = name.size() > MaxClassicNameLength;
  if (longName) SetStoredTitle(name);
  StringListView::Persist(stream);

  std::array<char, FileNameFieldSize> field{};
  const std::size_t stored = std::min(name.size(), MaxClassicNameLength);
  field[0] = static_cast<char>(longName ? LongNameMark : static_cast<std::uint8_t>(stored));
  std::memcpy(field.data() + 1, name.data(), stored);
  stream.WriteBytes(std::string_view(field.data(), field.size()));
}

void DocumentWindow::CloseWindow() {
  if (QueryClose()) frame_.DestroyDocument(this);  // deletes this object
}

void DocumentWindow::DefaultAction(int /*row*/) { ChangeEntry(); }

void DocumentWindow::SetList(std::unique_ptr<EntryList> list) {
  const bool wasOpen = filterOpen_;
  ForgetFilter();
  view_.ClearFilter();
  document_.SetList(std::move(list));
  // A new list is shown from its top.
  ResetView();
  UpdateScrollBars();
  if (wasOpen) NotifyFilter(false);
}

EntryLine DocumentWindow::GetLine(int row) { return EntryLine(view_.LineAt(row)); }

void DocumentWindow::SetCurrentRow(int row) {
  // The rows lit beyond the current one go dark again: all of them are drawn.
  const bool wide = !view_.SelectionIsCurrentRow();
  StringListView::SetCurrentRow(row);
  view_.SetCurrentRow(CurrentRow());
  if (wide) RedrawList();
}

void DocumentWindow::SetTopAndCurrentRow(int row) {
  StringListView::SetTopAndCurrentRow(row);
  view_.SetCurrentRow(CurrentRow());
}

void DocumentWindow::SelectRow(int row, RowSelecting how) {
  if (how == RowSelecting::Only || RowCount() == 0) {
    SetCurrentRow(row);
    return;
  }
  view_.SelectRow(row, how == RowSelecting::Extend ? EntryView::Selecting::Extend
                                                   : EntryView::Selecting::Toggle);
  ShowSelection();
}

void DocumentWindow::SelectAllShown() {
  if (OwnedList() == nullptr || RowCount() == 0) return;
  view_.SelectAllRows();
  ShowSelection();
}

void DocumentWindow::ShowSelection() {
  if (view_.RowCount() > 0) currentRow_ = std::clamp(view_.CurrentRow(), 0, LastRow());
  RedrawList();
}

void DocumentWindow::ShowRows() {
  StringListView::SetLastRow(view_.RowCount() - 1);
  // A whole list that lost its last entry keeps the current row of -1 that
  // the last row's clamp gives, as the classic window does; a filter that
  // shows nothing has its first row current.
  if (view_.RowCount() > 0 || view_.Filtered()) StringListView::SetCurrentRow(view_.CurrentRow());
  // The rows show other entries even where their number stays the same.
  RedrawList();
}

bool DocumentWindow::OnCharacters(std::string_view typed) {
  // Printable characters are ignored, as every key that the list's table
  // does not name; the filter opens with its command only.
  if (typed != std::string_view(&Escape, 1) || !filterOpen_) return false;
  CloseFilter();
  return true;
}

Platform& DocumentWindow::GetPlatform() { return frame_.GetPlatform(); }

bool DocumentWindow::QueryClose() {
  if (!IsModified()) return true;
  const DialogResult answer = GetPlatform().AppMessageBox(
      Element(), "Save changes?\r\r" + FileName(), Names().ExeName, MbQuestion);
  if (answer == IdYes) {
    // An untitled window that holds nothing has nothing to save.
    const EntryList* list = OwnedList();
    if (FileName().empty() && (list == nullptr || list->LineCount() == 0)) return true;
    SaveFile();
    return !IsModified();
  }
  return answer == IdNo;
}

void DocumentWindow::ResetState() {
  searchKey_.clear();
  searchText_.clear();
  searchKind_ = SearchKindValue::None;
  document_.SetModified(false);
  ShowCaption();
  if (WindowElement* element = Element()) element->Invalidate(true);
}

void DocumentWindow::ClearDocument() {
  document_.SetFileName({});
  document_.ForgetDisk();
  seen_.reset();
  SetNotice(FileNotice::None);
  SetList(std::make_unique<EntryList>());
  ResetState();
}

void DocumentWindow::SetModified(bool modified) {
  // Cleared after a complete write: the list now is what the file holds,
  // and the document marks its history so.
  if (!document_.SetModified(modified)) return;
  if (modified) RedrawList();
  ShowCaption();
}

void DocumentWindow::ShowCaption() {
  SetWindowCaption(IsModified() ? "<" + FileName() + ">" : FileName());
}

std::string DocumentWindow::DialogStart(std::string_view name) const {
  return frame_.DialogFolder() + std::string(name);
}

bool DocumentWindow::ChooseFile(FileDialogKind kind, std::string_view caption, std::string& path,
                                std::string_view patterns) {
  if (GetPlatform().FileNameDialog(Element(), kind, caption, path, patterns) != IdOk) return false;
  frame_.RememberChosenFile(path);
  return true;
}

bool DocumentWindow::OpenFile() {
  if (!QueryClose()) return true;
  std::string path = DialogStart(GlossaryPattern);
  if (!ChooseFile(FileDialogKind::Open, "File Open", path)) return true;
  return OpenNamedFile(path);
}

bool DocumentWindow::OpenNamedFile(std::string path) {
  ReadReport report;
  std::unique_ptr<EntryList> list = LoadEntryFile(path, *this, frame_.Files(), &report);
  // The box has said why; the document stays as it was.
  if (report.status == ReadStatus::Unreadable) return false;
  ClearDocument();
  document_.SetFileName(std::move(path));
  SetList(std::move(list));
  document_.SetPartial(report.partial);
  document_.RememberDiskIdentity();
  ResetState();
  return true;
}

void DocumentWindow::KeepEntryCurrent(std::string_view line) {
  // The view kept its current entry through the change; only where it is
  // gone or hidden does the first row become current.
  const LocateResult where = OwnedList()->LocateLine(line);
  const int row = where.found ? view_.MapFromSource(where.index) : -1;
  SetCurrentRow(row < 0 ? 0 : row);
  if (filterOpen_) NotifyFilter(false);
}

void DocumentWindow::RecordStep(EntryEdit step, int indexBefore) {
  document_.History().Record(std::move(step), indexBefore, MapToSource(CurrentRow()));
  SetModified(true);
}

void DocumentWindow::MergeFile() {
  if (OwnedList() == nullptr) return;
  std::string path = DialogStart(GlossaryPattern);
  if (!ChooseFile(FileDialogKind::Open, "File Merge", path)) return;
  const EntryLine current = GetLine(CurrentRow());
  const int indexBefore = MapToSource(CurrentRow());
  LineBatch added;
  const bool merged = document_.Change([&](EntryList& list) {
    const int countBefore = list.LineCount();
    ReadEntryFile(path, list, *this, frame_.Files(), &added);
    return list.LineCount() > countBefore;
  });
  if (!merged) return;

  KeepEntryCurrent(current.View());
  // Undone, the merge takes out what it put in.
  RecordStep(EntryEdit("Merge", std::move(added), {}), indexBefore);
  if (WindowElement* element = Element()) element->Invalidate(true);
}

void DocumentWindow::SaveFile() {
  const EntryList* list = OwnedList();
  if (list == nullptr) return;
  if (FileName().empty()) {
    // An untitled window that holds nothing has nothing to save.
    if (list->LineCount() > 0) SaveFileAs();
    return;
  }
  // An emptied glossary is written as an empty file, so that the deletion
  // of its last entry is not lost.
  if (!MayOverwrite()) return;
  WriteToFile(*list);
  RedrawList();
}

void DocumentWindow::SaveFileAs() {
  const EntryList* list = OwnedList();
  if (list == nullptr || list->LineCount() == 0) return;
  // The dialog starts in the remembered folder with the document's own name
  // preselected; before any file was chosen, beside the document's file.
  std::string path =
      frame_.DialogFolder().empty() ? FileName() : DialogStart(FileNamePart(FileName()));
  if (!ChooseFile(FileDialogKind::Save, "File Save As", path)) return;
  // Another name is a file the document never saw; the dialog has asked
  // about replacing it.
  if (path == FileName() && !MayOverwrite()) return;
  // The window never saw that file: nothing of it is left out.
  if (path != FileName()) document_.ForgetDisk();
  document_.SetFileName(path);
  WriteToFile(*list);

  // As ResetState, but the modified mark stays what the write left.
  searchKey_.clear();
  searchText_.clear();
  searchKind_ = SearchKindValue::None;
  ShowCaption();
  if (WindowElement* element = Element()) element->Invalidate(true);
}

bool DocumentWindow::MayOverwrite() {
  const FileIdentity now = IdentityOf(FileName(), frame_.Files());
  // A file that vanished is written anew.
  if (!now.exists) return true;
  // A Yes to either question is a Yes to losing what the file holds.
  if (now != document_.DiskIdentity()) return AskOverwrite(ChangedOnDiskQuestion);
  return !Partial() || AskOverwrite(PartialSaveQuestion);
}

bool DocumentWindow::AskOverwrite(std::string_view question) {
  return GetPlatform().AppMessageBox(Element(), std::string(question) + "\r\r" + FileName(),
                                     Names().ExeName, MbQuestionYesNoNoDefault) == IdYes;
}

void DocumentWindow::TakeUnsavedContent(std::string path, std::unique_ptr<EntryList> list,
                                        const FileIdentity& identity, bool partial) {
  ClearDocument();
  document_.SetFileName(std::move(path));
  SetList(std::move(list));
  document_.SetPartial(partial);
  document_.SetDiskIdentity(identity);
  ResetState();
  document_.History().LoseClean();
  SetModified(true);
}

void DocumentWindow::WriteToFile(const EntryList& list) {
  FileOps& files = frame_.Files();
  const std::string bytes = EntryFileBytes(list);
  // The content that the save replaces, read while it is still there; one
  // that the save would write again is no version of its own.
  const std::string versions = VersionFolderOf(Names().StateDirectory);
  const std::string target = versions.empty() ? std::string() : SaveTarget(FileName(), files);
  std::string previous;
  const bool keep = !target.empty() &&
                    ReadSmallFile(target, VersionLimits{}.totalBytes, previous, files) &&
                    previous != bytes;
  // Once the window's lines are the file, nothing of it is left out.
  if (WriteEntryBytes(FileName(), bytes, *this, files)) {
    document_.SetPartial(false);
    // Best effort: a version that cannot be kept never fails the save, and
    // it is written after the save, on idle.
    if (keep) ScheduleVersion(versions, target, std::move(previous), files);
  }
  // Whatever is there now, a new file or the old one put back, is this
  // document's doing: the file was the expected one just before. Whatever
  // the bar about the file said is over.
  document_.RememberDiskIdentity();
  seen_ = document_.DiskIdentity();
  SetNotice(FileNotice::None);
}

void DocumentWindow::AddEntry() {
  const EntryList* list = OwnedList();
  if (list == nullptr) return;
  EntryFields fields;
  std::array<TransferField, 2> transfer = {TransferField{fields.key, KeyFieldSize},
                                           TransferField{fields.description, DescriptionFieldSize}};
  if (GetPlatform().RunModal(Element(), DlgAdd, transfer) != IdOk) return;

  const EntryLine line = FieldsToLine(fields);
  const int indexBefore = MapToSource(CurrentRow());
  EntryEdit step("Add", {}, LineBatch{line});
  const EditResult result = document_.Apply(step);
  if (result == EditResult::Full) {
    GetPlatform().AppMessageBox(Element(), GlossaryFullMessage, Names().ExeName, MbStop);
    return;
  }
  // An identical line is not added again (and there is nothing to undo),
  // but it becomes current all the same.
  ShowEditedEntry(list->LocateLine(line).index);
  if (result == EditResult::Applied)
    RecordStep(std::move(step), indexBefore);
  else
    SetModified(true);
}

void DocumentWindow::ChangeEntry() {
  const EntryList* list = OwnedList();
  if (list == nullptr || RowCount() == 0) return;
  const int index = MapToSource(CurrentRow());
  if (index < 0) return;

  const EntryLine oldLine(list->LineAt(index));
  EntryFields fields;
  LineToFields(oldLine, fields);
  std::array<TransferField, 2> transfer = {TransferField{fields.key, KeyFieldSize},
                                           TransferField{fields.description, DescriptionFieldSize}};
  if (GetPlatform().RunModal(Element(), DlgChange, transfer) != IdOk) return;

  const EntryLine newLine = FieldsToLine(fields);
  if (newLine == oldLine) return;
  // A line equal to another entry merges into it: the list is one shorter.
  EntryEdit step("Change", LineBatch{oldLine}, LineBatch{newLine});
  if (document_.Apply(step) != EditResult::Applied) {
    // Only when memory ran out; the entry is never lost.
    GetPlatform().AppMessageBox(Element(), GlossaryFullMessage, Names().ExeName, MbStop);
    return;
  }
  ShowEditedEntry(list->LocateLine(newLine).index);
  RecordStep(std::move(step), index);
}

void DocumentWindow::DeleteEntry() {
  const EntryList* list = OwnedList();
  if (list == nullptr || RowCount() == 0) return;
  const int index = MapToSource(CurrentRow());
  if (index < 0) return;
  if (view_.SelectedCount() > 1) {
    LineBatch lines = view_.SelectedEntries();
    const std::string question = "Delete " + std::to_string(lines.Count()) + " entries?";
    if (GetPlatform().AppMessageBox(Element(), question, Names().ExeName, MbQuestionYesNo) != IdYes)
      return;
    RemoveLines(std::move(lines), "Delete");
    return;
  }

  EntryFields fields;
  LineToFields(list->LineAt(index), fields);
  std::array<TransferField, 2> transfer = {TransferField{fields.key, KeyFieldSize},
                                           TransferField{fields.description, DescriptionFieldSize}};
  if (GetPlatform().RunModal(Element(), DlgDelete, transfer) != IdOk) return;

  EntryEdit step("Delete", LineBatch{list->LineAt(index)}, {});
  // The row keeps its index, now the next entry; after the last one the
  // view moves up to the new last row (or -1 when nothing is left).
  if (document_.Apply(step) != EditResult::Applied) return;
  if (filterOpen_) NotifyFilter(false);
  RecordStep(std::move(step), index);
}

void DocumentWindow::RemoveLines(LineBatch lines, const char* name) {
  const EntryList* list = OwnedList();
  if (list == nullptr || lines.Empty()) return;
  const int index = MapToSource(CurrentRow());
  const int first = list->LocateLine(lines.At(0)).index;
  // The lines are the selection: it goes with them, and the view need not
  // follow it through the change.
  view_.SetCurrentRow(view_.CurrentRow());
  EntryEdit step(name, std::move(lines), {});
  if (document_.Apply(step) != EditResult::Applied) return;
  // The entry that followed the first of them takes its place, as after
  // the Delete of one.
  SetCurrentRow(view_.RowAtOrAfter(first));
  if (filterOpen_) NotifyFilter(false);
  RecordStep(std::move(step), index);
  RedrawList();
}

void DocumentWindow::Undo() {
  const std::optional<int> index = document_.Undo();
  const EntryEdit* done = History().NextRedo();
  ShowHistoryStep(index, index.has_value() && done != nullptr ? &done->Removed() : nullptr);
}

void DocumentWindow::Redo() {
  const std::optional<int> index = document_.Redo();
  const EntryEdit* done = History().NextUndo();
  ShowHistoryStep(index, index.has_value() && done != nullptr ? &done->Removed() : nullptr);
}

void DocumentWindow::ShowHistoryStep(std::optional<int> index, const LineBatch* putIn) {
  const EntryList* list = OwnedList();
  if (!index.has_value() || list == nullptr) return;
  if (list->LineCount() > 0) {
    // As after an edit: a filter that would hide the entry goes.
    ShowEditedEntry(std::clamp(*index, 0, list->LineCount() - 1));
  } else if (filterOpen_) {
    NotifyFilter(false);
  }
  // The entries that a step of several put back are selected again.
  if (putIn != nullptr && putIn->Count() > 1) {
    view_.SelectLines(*putIn);
    ShowSelection();
  }
  // The mark follows the history: set exactly while the list differs from
  // the file's state.
  SetModified(!History().IsClean());
  // The rows changed even where their number and the current row did not.
  if (WindowElement* element = Element()) element->Invalidate(true);
}

void DocumentWindow::FindKey() {
  const EntryList* list = OwnedList();
  if (list == nullptr || RowCount() == 0) return;
  std::array<char, KeyFieldSize> buffer{};
  std::array<TransferField, 1> transfer = {TransferField{buffer.data(), KeyFieldSize}};
  if (GetPlatform().RunModal(Element(), DlgFindKey, transfer) != IdOk) return;

  searchKey_ = BufferText(buffer.data(), KeyFieldSize);
  // Every line begins with a blank and pads its key, so the first line not
  // below " " + key is the first key that begins with it, or the next one:
  // found in the list, then shown wherever the view has it.
  SetCurrentRow(view_.RowAtOrAfter(list->LocateLine(" " + searchKey_).index));
  RedrawList();
  searchKind_ = SearchKindValue::Key;
}

void DocumentWindow::FindDescription() {
  const EntryList* list = OwnedList();
  if (list == nullptr || RowCount() == 0) return;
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
  const int row = view_.NextRowWhere(CurrentRow(), hit);
  if (row < 0) return false;
  SetCurrentRow(row);
  RedrawList();
  return true;
}

void DocumentWindow::ScanForKey() {
  if (OwnedList() == nullptr || RowCount() == 0 || searchKey_.empty()) return;
  const auto begins = [this](std::string_view line) {
    return KeyColumns(line).View().starts_with(searchKey_);
  };
  if (MoveToNextRowWhere(begins)) return;
  GetPlatform().AppMessageBox(Element(),
                              "\rNo entries matching \"" + EntryTextAsUtf8(searchKey_) +
                                  "\" found starting at current row.",
                              Names().ExeName, MbInformation);
}

void DocumentWindow::ScanForDescription() {
  if (OwnedList() == nullptr || RowCount() == 0 || searchText_.empty()) return;
  const auto contains = [this](std::string_view line) {
    return DescriptionColumns(line).View().find(searchText_) != std::string_view::npos;
  };
  if (MoveToNextRowWhere(contains)) return;
  GetPlatform().AppMessageBox(Element(),
                              "No descriptions containing \"" + EntryTextAsUtf8(searchText_) +
                                  "\" found starting at current row.",
                              Names().ExeName, MbInformation);
}

void DocumentWindow::FindDuplicateKey() {
  if (OwnedList() == nullptr || RowCount() < 2) return;
  EntryLine previous = KeyColumns(GetLine(CurrentRow()));
  const auto repeats = [&previous](std::string_view line) {
    const EntryLine key = KeyColumns(line);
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

void DocumentWindow::OpenFilter() {
  if (OwnedList() == nullptr) return;
  filterOpen_ = true;
  NotifyFilter(true);
}

void DocumentWindow::SetFilterText(std::string_view text) {
  if (!filterOpen_ || OwnedList() == nullptr) return;
  filterText_ = std::string(text.substr(0, MaxFilterText));
  ApplyFilter();
  NotifyFilter(false);
}

void DocumentWindow::SetFilterRepeatedKeys(bool on) {
  if (!filterOpen_ || OwnedList() == nullptr) return;
  filterRepeatedKeys_ = on;
  ApplyFilter();
  NotifyFilter(false);
}

void DocumentWindow::CloseFilter() {
  if (!filterOpen_) return;
  ForgetFilter();
  view_.ClearFilter();
  NotifyFilter(false);
}

FilterState DocumentWindow::Filter() const {
  const EntryList* list = OwnedList();
  return FilterState{filterOpen_, filterText_, filterRepeatedKeys_, RowCount(),
                     list != nullptr ? list->LineCount() : 0};
}

void DocumentWindow::ApplyFilter() {
  if (OwnedList() == nullptr) return;
  view_.SetFilter(FilterQuery::Parse(filterText_, filterRepeatedKeys_));
}

void DocumentWindow::ForgetFilter() {
  filterOpen_ = false;
  filterText_.clear();
  filterRepeatedKeys_ = false;
}

void DocumentWindow::ShowEditedEntry(int index) {
  // A filter that would hide the entry just edited goes, so that the user
  // sees what the edit did.
  const bool hidden = Narrowed() && view_.MapFromSource(index) < 0;
  if (hidden) {
    ForgetFilter();
    view_.ClearFilter();
  }
  SetCurrentRow(view_.MapFromSource(index));
  if (hidden || filterOpen_) NotifyFilter(false);
}

void DocumentWindow::NotifyFilter(bool focusBar) {
  if (WindowElement* element = Element()) element->ShowFilter(Filter(), focusBar);
}

bool DocumentWindow::HandleCommand(CommandId commandId) {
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
    case CmdImport:
      ImportFile();
      return true;
    case CmdExport:
      ExportFile();
      return true;
    case CmdVersions:
      ShowVersions();
      return true;
    case CmdAdd:
      AddEntry();
      return true;
    case CmdUndo:
      Undo();
      return true;
    case CmdRedo:
      Redo();
      return true;
    case CmdChange:
      ChangeEntry();
      return true;
    case CmdDelete:
      DeleteEntry();
      return true;
    case CmdCut:
      CutEntries();
      return true;
    case CmdCopy:
      CopyEntries();
      return true;
    case CmdPaste:
      PasteEntries();
      return true;
    case CmdSelectAllShown:
      SelectAllShown();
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
    case CmdFilter:
      OpenFilter();
      return true;
    default:
      return false;
  }
}

void DocumentWindow::UpdateEntryCommands() {
  // The rows count: a filter that shows no entry greys what needs one.
  SetDocumentStepCommands(GetPlatform(), CommandStateOf(*this));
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
