// The program's small modal dialogs (Add, Change, Delete, Find, Find
// Description), built from their tables in resources/dialog_resources.h
// over a transfer record of NUL-terminated byte fields.
//
// The key and description fields of Add and Change are checked by
// EntryTextValidator: a typed character that would make the text fail is
// undone silently; Tab or Shift+Tab out of a failing field reports and keeps
// the focus; moving the focus elsewhere (not to OK or Cancel) puts it back
// and reports; OK tests the fields in order and stays open at the first
// failure. Cancel, Esc and the close box test nothing.
#pragma once

#include <QDialog>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "document/entry_text_validator.h"
#include "platform/platform.h"
#include "resources/dialog_resources.h"

class QLineEdit;
class QPushButton;

namespace mirexa {

class EntryField;

class EntryDialog : public QDialog {
 public:
  // The dialog for `dialogId` over `fields` (one per edit field, in control
  // order), reporting invalid text through `reporter`. Null when there is no
  // such dialog or the record does not match its fields.
  static std::unique_ptr<EntryDialog> Create(DialogId dialogId, std::span<TransferField> fields,
                                             Platform& reporter, QWidget* parent);
  ~EntryDialog() override;

  // The edit fields in control order.
  int FieldCount() const { return static_cast<int>(fields_.size()); }
  QLineEdit* Field(int index) const;
  QPushButton* OkButton() const { return okButton_; }
  QPushButton* CancelButton() const { return cancelButton_; }

  // OK: tests the validated fields, key first; at the first failure reports,
  // focuses that field and stays open. Otherwise copies every field back into
  // its buffer, cut to size - 1 and NUL-closed, and closes with Accepted.
  void accept() override;
  void done(int result) override;

 private:
  friend class EntryField;

  EntryDialog(const DialogResource& resource, std::span<TransferField> record, Platform& reporter,
              QWidget* parent);
  void BuildControls(const DialogResource& resource);
  void PlaceOverParent(const DialogResource& resource);

  // Tab or Shift+Tab in `field`: false (after the report) when it must keep the focus.
  bool MayLeaveByTab(EntryField* field);
  // The focus has gone from `field` for `reason`.
  void FieldLostFocus(EntryField* field, Qt::FocusReason reason);
  // How the focus is leaving a field, from the reason and the widget that
  // has it now.
  FieldExit ExitTo(Qt::FocusReason reason) const;
  void Report();
  void FocusQuietly(QWidget* widget);
  void CopyBack();

  std::span<TransferField> record_;
  Platform& reporter_;
  EntryTextValidator validator_;
  std::vector<EntryField*> fields_;
  std::vector<std::string> openedWith_;  // each field's bytes as the dialog opened
  QPushButton* okButton_ = nullptr;
  QPushButton* cancelButton_ = nullptr;
  bool closing_ = false;
  bool reportPending_ = false;
  int quiet_ = 0;  // our own focus moves and reports: no focus tests meanwhile
};

// Runs dialog `dialogId` modally over `parent`. IdOk when closed by OK, the
// fields then holding the confirmed texts; otherwise IdCancel with the fields
// untouched, also when the dialog cannot be built.
DialogResult RunEntryDialog(Platform& reporter, QWidget* parent, DialogId dialogId,
                            std::span<TransferField> fields);

}  // namespace mirexa
