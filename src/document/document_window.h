// One glossary in its own MDI child: the controller between a Document,
// one EntryView over it and the screen window. It runs the file commands,
// the entry editing commands, the searches and the live filter on them,
// shows the modified mark in the caption and takes the document's part of
// command availability. The data lives in the document, the rows in the
// view; the window's own list (StringListView's) stays empty, and its
// rows and current row mirror the view's.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "document/document.h"
#include "document/edit_history.h"
#include "document/entry_filter.h"
#include "document/entry_view.h"
#include "document/glossary_diff.h"
#include "entry/entry_file.h"
#include "entry/line_batch.h"
#include "listview/string_list_view.h"

namespace mirexa {

class DocumentFrame;
class TableImport;

inline constexpr std::uint16_t DocumentWindowType = 10105;
// The settings file's fixed field for the file name: a length byte and 79 bytes.
inline constexpr int FileNameFieldSize = 80;

enum class SearchKindValue : std::uint8_t { None = 0, Key = 1, Description = 2 };

class DocumentWindow : public StringListView,
                       public EntryFileClient,
                       public FilterInput,
                       public FileNoticeInput {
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
  // A new list (Open, New, restore) goes to the document and is shown
  // whole: the filter closes, and the history starts anew.
  void SetList(std::unique_ptr<EntryList> list) override;
  // The document's list, or null.
  EntryList* OwnedList() const override { return document_.List(); }
  // Row n of the view.
  EntryLine GetLine(int row) override;
  // The view's current row follows the window's.
  // A move of the current row makes the selection that row alone.
  void SetCurrentRow(int row) override;
  void SetTopAndCurrentRow(int row) override;
  // The selection is the view's.
  void SelectRow(int row, RowSelecting how) override;
  bool IsRowSelected(int row) const override { return view_.IsRowSelected(row); }
  bool SelectionIsCurrentRow() const override { return view_.SelectionIsCurrentRow(); }
  // Esc typed in the list closes an open filter; printable characters are
  // ignored (the filter opens with its command only).
  bool OnCharacters(std::string_view typed) override;

  // True when the window may close; asks "Save changes?" when modified.
  virtual bool QueryClose();

  void ResetState();
  void ClearDocument();
  // Also marks the history's present state as the file's when cleared.
  void SetModified(bool modified) override;
  bool IsModified() const { return document_.Modified(); }
  // False when the chosen file exists but could not be read (the box has
  // said why, and the document is as it was); true otherwise, also when the
  // question or the dialog was cancelled.
  bool OpenFile();
  // Open without a dialog: shows the file at `path` (bytes, as the system
  // names it) in this document, as Open does once a name is chosen. A name
  // that does not exist gives an empty glossary under that name; false,
  // with the document as it was, when the file exists but cannot be read.
  bool OpenNamedFile(std::string path);
  // Shows `list` as the content of `path` (empty: untitled) that another
  // run of the program kept unsaved, without reading the file: the document
  // is as if it had read `identity` (all of it unless `partial`), and is
  // modified; no state of its history is the file's.
  void TakeUnsavedContent(std::string path, std::unique_ptr<EntryList> list,
                          const FileIdentity& identity, bool partial);
  void MergeFile();
  // Both ask before overwriting a file that another program changed since
  // the document read or wrote it, or that holds more than the document
  // could read (see MayOverwrite). Save writes an emptied glossary as an
  // empty file; an untitled one that holds nothing has nothing to save.
  void SaveFile();
  void SaveFileAs();
  // Reads a CSV or TSV table, shows what importing it would do and, on OK,
  // adds its entries (document_exchange.cpp).
  void ImportFile();
  // Writes the whole glossary as a CSV or TSV table; the document itself
  // and its modified mark stay as they are.
  void ExportFile();

  void AddEntry();
  void ChangeEntry();
  // With more than one entry selected, asks "Delete N entries?" (Yes the
  // default) and deletes them as one step; otherwise the current entry,
  // through the Delete dialog.
  void DeleteEntry();
  // Selects every shown entry.
  void SelectAllShown();

  // The clipboard (document_clipboard.cpp). Copy puts the selected entries
  // (or, with none selected, the current one) on the clipboard as entry
  // lines and as a TSV table in UTF-8; Cut does the same and takes them
  // out, as one step. Paste shows what the clipboard's entry lines, or its
  // text read as a table, would add (the import preview) and adds it on OK
  // as one step, the added entries then selected.
  void CutEntries();
  void CopyEntries();
  void PasteEntries();
  // Take back the last edit, or do the last one taken back again; they act
  // on the whole glossary, as the edits do.
  void Undo();
  void Redo();
  const EditHistory& History() const { return document_.History(); }

  // Find Key makes current the first entry at or after the key in key
  // order that the view shows, whatever the view's order.
  void FindKey();
  void FindDescription();
  void FindAgain();
  void FindDuplicateKey();
  void GoToFirstRow();
  void GoToLastRow();

  // The live filter. While it is open the rows show only the entries whose
  // line holds every word of its text (and, with the toggle, whose key is
  // repeated); the row commands work on those rows, edits on the whole list.
  // Nothing of it is stored.
  void OpenFilter();
  void SetFilterText(std::string_view text);
  void SetFilterRepeatedKeys(bool on);
  // Shows the whole list again with the same entry current.
  void CloseFilter();
  bool FilterOpen() const { return filterOpen_; }
  // True while the filter narrows the rows (its text has a word, or the
  // toggle is on).
  bool Narrowed() const { return view_.Filtered(); }
  const std::string& FilterText() const { return filterText_; }
  bool FilterRepeatedKeys() const { return filterRepeatedKeys_; }
  // What the filter bar shows.
  FilterState Filter() const;

  // FilterInput.
  void FilterTextEdited(std::string_view text) override { SetFilterText(text); }
  void FilterRepeatedKeysToggled(bool on) override { SetFilterRepeatedKeys(on); }
  void FilterClosed() override { CloseFilter(); }
  void ScanForKey();
  void ScanForDescription();

  // Following the file as other programs change it (document_follow.cpp).
  //
  // Looks at the file again, after a watch said that it may have changed.
  // The file as the window last read or wrote it (this program's own saves
  // included) is no change. Another content is taken at once, as Reload
  // does, while the window holds no unsaved change; with unsaved changes
  // the bar says "Changed by another program." and nothing is taken. A file
  // that is gone leaves the window as it is and the bar says so. Each
  // version of the file is reacted to once: after Keep mine the bar comes
  // back only for a later change.
  void FollowFile();
  // What the bar about the file says now.
  FileNotice Notice() const { return notice_; }
  // FileNoticeInput. Reload takes the file as it is now as one undo step
  // ("Reload"): the current entry stays current where the file still holds
  // it (else the entry next to where it was), and the filter stays. The
  // window is then what the file holds, so it is unmodified, and taking
  // the step back gives what the window held before. Show changes shows
  // the file's content against the window (ChangesPreviewDialog) and takes
  // the groups checked on OK as one undo step ("Take Changes"); taking them
  // all is a Reload. Keep mine closes the bar; a save still asks before it
  // writes over the other program's version.
  void ShowOutsideChanges() override;
  void ReloadFromFile() override;
  void KeepMine() override;
  // File > Versions...: lists the earlier versions of the window's file
  // that saves kept, and shows the chosen one against the window as Show
  // changes does; OK takes the checked groups as one undo step ("Take
  // Version").
  void ShowVersions();

  // The document's command table; false for a command it does not handle,
  // which then goes on to the frame.
  bool HandleCommand(CommandId commandId);
  // The document's step of command availability.
  void UpdateEntryCommands();
  void ToggleZoom();

  // EntryFileClient.
  Platform& GetPlatform() override;
  WindowElement* MessageOwner() override { return Element(); }

  // The rows: the view's.
  int RowCount() const { return view_.RowCount(); }
  int MapToSource(int row) const { return view_.MapToSource(row); }

  Document& GetDocument() { return document_; }
  const Document& GetDocument() const { return document_; }
  EntryView& View() { return view_; }
  const EntryView& View() const { return view_; }

  const std::string& FileName() const { return document_.FileName(); }
  // The document's file holds more than the document could read (see
  // ReadReport::partial); cleared once the document has written its file
  // or took another name.
  bool Partial() const { return document_.Partial(); }
  // A restored document whose file exists but could not be read: it gets
  // no screen window and does not count as a document, but its record is
  // written back to the settings file so that it comes back once readable.
  bool Unreadable() const { return unreadable_; }
  SearchKindValue SearchKind() const { return searchKind_; }
  const std::string& SearchKey() const { return searchKey_; }
  const std::string& SearchText() const { return searchText_; }
  DocumentFrame& Frame() const { return frame_; }

 private:
  // The buffer a file-name dialog starts from: `name` (a pattern or a file
  // name) in the frame's remembered folder.
  std::string DialogStart(std::string_view name) const;
  // Runs the file-name dialog (for other kinds of file than glossaries with
  // `patterns`); on OK the frame remembers the chosen folder.
  bool ChooseFile(FileDialogKind kind, std::string_view caption, std::string& path,
                  std::string_view patterns = {});
  // True when the document's file may be overwritten: it is gone, or it is
  // the file the document last read or wrote and the document holds all of
  // it, or the user says Yes to "Changed by another program since it was
  // opened. Overwrite?" (the file is not the one read) or to "Saving writes
  // only what the window shows; the rest of the file is lost. Overwrite?"
  // (the document read only part of it).
  bool MayOverwrite();
  // The question, two CR and the file name; Yes/No, No the default.
  bool AskOverwrite(std::string_view question);
  // Writes the list to the document's file and remembers the file written.
  // The content that the save replaces is kept as a version first (see
  // system/file_versions.h); a version that cannot be kept is left out.
  void WriteToFile(const EntryList& list);

  // Shows the bar about the file (or hides it).
  void SetNotice(FileNotice notice);
  // Applies the groups that `diff` takes as one undo step called `name`;
  // the current entry stays, or the one next to where it was. False when
  // the result would not fit (the box has said so).
  bool TakeDiff(const GlossaryDiff& diff, std::string name);
  // The window now holds what the file with `identity` holds.
  void HoldsFile(const FileIdentity& identity, bool partial);
  // Reads the file's content; false (the file gone, or unreadable: the box
  // has said why) with `identity` telling what was seen.
  std::unique_ptr<EntryList> ReadFileNow(FileIdentity& identity, bool& partial);

  // The window's rows and current row from the view's, and a redraw: what
  // the view calls after a change of its rows.
  void ShowRows();
  // The scans: makes current the first row below the current one whose line
  // is a hit, examining the rows down the view; false when none is.
  bool MoveToNextRowWhere(const std::function<bool(std::string_view)>& hit);
  // The view shows the filter's entries; the current entry stays current
  // while it is shown, else the first row.
  void ApplyFilter();
  // Forgets the filter's text and toggle and marks its bar closed.
  void ForgetFilter();
  // After an edit: the entry at list index `index` becomes current; when
  // the filter hides it, the filter closes so that the user sees it.
  void ShowEditedEntry(int index);
  // Tells the screen window what the filter bar shows.
  void NotifyFilter(bool focusBar);
  // After lines came in or went in bulk (a merge, an import): `line` stays
  // current, among the shown rows while the filter narrows the list (which
  // it keeps doing); where it is gone or hidden, the first row.
  void KeepEntryCurrent(std::string_view line);
  // Records a step just applied, with the list indices current before and
  // now, and marks the document modified.
  void RecordStep(EntryEdit step, int indexBefore);
  // Takes `lines` out as one step named `name` (no question asked).
  void RemoveLines(LineBatch lines, const char* name);
  // Puts `lines` on the clipboard; false, the user told, when they could
  // not go there.
  bool PutOnClipboard(const LineBatch& lines);
  // The selected entries, or the current one when none is selected.
  LineBatch EntriesToCopy() const;
  // Shows `import`'s preview under the name `source` and applies it on OK
  // as the step `stepName`; false when nothing was added. `fail` shows a
  // message about the source.
  bool RunImport(TableImport& import, std::string_view source, const char* stepName,
                 const std::function<void(std::string_view)>& fail);
  // Shows the window's current row and selection from the view's, in full.
  void ShowSelection();

  // The caption: the file name, in angle brackets while modified.
  void ShowCaption();
  // Shows the list after an undo or redo that gave the list index to make
  // current.
  // `putIn`, when given, holds the lines that the step put in.
  void ShowHistoryStep(std::optional<int> index, const LineBatch* putIn);

  DocumentFrame& frame_;
  // The view listens to the document: it is made after it and goes first.
  Document document_;
  EntryView view_;
  SearchKindValue searchKind_ = SearchKindValue::None;
  std::string searchKey_;
  std::string searchText_;
  bool filterOpen_ = false;
  std::string filterText_;
  bool filterRepeatedKeys_ = false;
  bool unreadable_ = false;
  // What the bar about the file says, and the version of the file last
  // reacted to.
  FileNotice notice_ = FileNotice::None;
  std::optional<FileIdentity> seen_;
};

}  // namespace mirexa
