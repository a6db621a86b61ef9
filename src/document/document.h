// One glossary as data: its entry list, the file it belongs to and what
// that file was when the document last read or wrote it, its edit history,
// the modified mark and whether the file holds more than could be read.
//
// A document knows nothing of rows on a screen. Views over it (EntryView)
// hear of every change of its entries through DocumentListener, on the
// model of Qt's layoutAboutToBeChanged and layoutChanged, and keep their
// own rows and current entry; a document may have any number of them.
//
//   Document document;
//   EntryView view(document);
//   EntryEdit step("Add", {}, LineBatch{line});
//   if (document.Apply(step) == EditResult::Applied)  // the view follows
//     document.History().Record(std::move(step), before, after);
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "document/edit_history.h"
#include "entry/entry_edit.h"
#include "entry/entry_list.h"
#include "system/safe_save.h"

namespace mirexa {

// What a view hears of its document's entries.
class DocumentListener {
 public:
  // The entries are about to change: list indices are still those of now.
  virtual void EntriesAboutToChange() = 0;
  // After EntriesAboutToChange, when the entries did change (a change
  // that ends up changing nothing sends nothing more).
  virtual void EntriesChanged() = 0;
  // The list was replaced as a whole (or dropped): nothing of the old one
  // is left to follow.
  virtual void ListReplaced() = 0;

 protected:
  ~DocumentListener() = default;
};

class Document {
 public:
  // An untitled document with an empty list; its file is looked at through
  // `files`.
  explicit Document(FileOps& files);
  ~Document();
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  // The entries, or null once the list was dropped (SetList(nullptr)).
  EntryList* List() const { return list_.get(); }
  // Takes a new list (or none); the history starts anew, since its steps
  // belong to the list they were made on. The listeners hear ListReplaced.
  void SetList(std::unique_ptr<EntryList> list);

  // Every change of the entries goes through one of these, so that the
  // listeners hear of it. Apply applies the step (which becomes its
  // inverse, see EntryEdit::Apply); nothing happens without a list.
  EditResult Apply(EntryEdit& step);
  // Runs `change` on the list (a merge, an import); it returns whether it
  // changed anything. False, and `change` is not run, without a list.
  bool Change(const std::function<bool(EntryList&)>& change);
  // The history's Undo and Redo on the list, the listeners told.
  std::optional<int> Undo();
  std::optional<int> Redo();
  EditHistory& History() { return history_; }
  const EditHistory& History() const { return history_; }

  // The modified mark. Clearing it also marks the history's present state
  // as the file's. True when the mark changed.
  bool SetModified(bool modified);
  bool Modified() const { return modified_; }

  // The file's name as the system names it (bytes); empty while untitled.
  const std::string& FileName() const { return fileName_; }
  void SetFileName(std::string name) {
    fileName_ = std::move(name);
    ++revision_;
  }
  // The file holds more than the document could read (ReadReport::partial).
  bool Partial() const { return partial_; }
  void SetPartial(bool partial) {
    partial_ = partial;
    ++revision_;
  }
  // The file as the document last read or wrote it; nothing while untitled.
  const FileIdentity& DiskIdentity() const { return diskIdentity_; }
  // Remembers which file the document's name now names.
  void RememberDiskIdentity();
  // Remembers a version of the file seen before its content was read, or
  // the identity of the file as another run of the program saw it.
  void SetDiskIdentity(const FileIdentity& identity) {
    diskIdentity_ = identity;
    ++revision_;
  }
  // The name is another file than the one the document saw: nothing of it
  // is known, and nothing of it is left out.
  void ForgetDisk();

  // Goes up with every change of the entries, the name, the marks or the
  // file's identity: two equal readings saw the same document.
  std::uint64_t Revision() const { return revision_; }

  // Listeners are told in the order they came; each must leave before the
  // document goes.
  void AddListener(DocumentListener& listener);
  void RemoveListener(DocumentListener& listener);

 private:
  void AboutToChange();
  void Changed();

  FileOps& files_;
  std::unique_ptr<EntryList> list_;
  EditHistory history_;
  std::string fileName_;
  FileIdentity diskIdentity_;
  bool partial_ = false;
  bool modified_ = false;
  std::uint64_t revision_ = 0;
  std::vector<DocumentListener*> listeners_;
};

}  // namespace mirexa
