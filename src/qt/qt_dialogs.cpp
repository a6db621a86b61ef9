// The entry and search dialogs on Qt widgets, laid out from their tables.
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>

#include "entry/field_text.h"
#include "qt/entry_dialog.h"
#include "qt/qt_platform.h"
#include "qt/qt_text.h"

namespace mirexa {

namespace {

// Entry fields use a fixed-pitch face, so that a field wide enough for 7 or
// 69 characters shows that many whatever they are, and keys line up as in
// the list.
QFont FieldFont(const QFont& dialogFont) {
  QFont font(QStringLiteral("Courier"));
  font.setStyleHint(QFont::TypeWriter);
  font.setPointSizeF(dialogFont.pointSizeF());
  if (!QFontInfo(font).fixedPitch()) {
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setFamily(fixed.family());
  }
  return font;
}

// The dialog units of a dialog in this font: a quarter of the average
// character width across, an eighth of the character height down.
QPoint DialogUnitsToPixels(const QFontMetrics& metrics, int x, int y) {
  return {x * metrics.averageCharWidth() / 4, y * metrics.height() / 8};
}

}  // namespace

// One edit field. Letters typed become capitals when the table says so, and
// in a validated field a typed character whose result fails the typed-text
// test is undone on the spot.
class EntryField : public QLineEdit {
 public:
  EntryField(EntryDialog& dialog, const DialogControl& control, QWidget* parent)
      : QLineEdit(parent), dialog_(&dialog), control_(control) {
    setReadOnly(control.readOnly);
    setAcceptDrops(false);  // dropped text would bypass the field's rules
    setDragEnabled(false);
  }

  const DialogControl& Control() const { return control_; }
  // The dialog is going away: its focus handling must no longer be reached.
  void Detach() { dialog_ = nullptr; }
  bool Validated() const { return control_.validated; }
  std::string Bytes() const { return CheckedFieldBytes(Utf16(text())); }

  // The width that shows `count` characters, also the widest capitals.
  int WidthFor(int count) const {
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QMargins margins = textMargins();
    const int textWidth = fontMetrics().horizontalAdvance(QString(count, u'W')) + 4 +
                          margins.left() + margins.right();
    return style()
        ->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(textWidth, fontMetrics().height()),
                           this)
        .width();
  }

 protected:
  bool event(QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<QKeyEvent*>(event);
      const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
      if (tab && dialog_ != nullptr &&
          !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
          !dialog_->MayLeaveByTab(this)) {
        return true;
      }
    }
    return QLineEdit::event(event);
  }

  void keyPressEvent(QKeyEvent* event) override {
    if (isReadOnly()) {
      QLineEdit::keyPressEvent(event);
      return;
    }
    if (event->matches(QKeySequence::Paste) ||
        (event->key() == Qt::Key_Insert && event->modifiers() == Qt::ShiftModifier)) {
      PasteText();
      event->accept();
      return;
    }
    if (!IsTypedCharacter(*event)) {
      QLineEdit::keyPressEvent(event);
      return;
    }
    const std::optional<std::string> bytes =
        TypedFieldBytes(Utf16(event->text()), control_.upperCase);
    if (!bytes) {
      event->accept();  // nothing to store it as: refused like any invalid key
      return;
    }
    const QString typed = DisplayText(*bytes);
    const QString before = text();
    QKeyEvent upper(event->type(), event->key(), event->modifiers(), typed, event->isAutoRepeat(),
                    static_cast<quint16>(event->count()));
    QLineEdit::keyPressEvent(&upper);
    event->setAccepted(upper.isAccepted());
    UndoIfRefused(before);
  }

  // Characters composed through an input method (dead keys, compose) are
  // typed characters as well.
  void inputMethodEvent(QInputMethodEvent* event) override {
    if (isReadOnly() || event->commitString().isEmpty()) {
      QLineEdit::inputMethodEvent(event);
      return;
    }
    const std::optional<std::string> bytes =
        TypedFieldBytes(Utf16(event->commitString()), control_.upperCase);
    if (!bytes) {
      event->accept();
      return;
    }
    const QString typed = DisplayText(*bytes);
    const QString before = text();
    QInputMethodEvent upper(event->preeditString(), event->attributes());
    upper.setCommitString(typed, event->replacementStart(), event->replacementLength());
    QLineEdit::inputMethodEvent(&upper);
    event->setAccepted(upper.isAccepted());
    UndoIfRefused(before);
  }

  void focusOutEvent(QFocusEvent* event) override {
    QLineEdit::focusOutEvent(event);
    if (dialog_ != nullptr) dialog_->FieldLostFocus(this, event->reason());
  }

  void contextMenuEvent(QContextMenuEvent* event) override {
    std::unique_ptr<QMenu> menu(createStandardContextMenu());
    for (QAction* action : menu->actions()) {
      if (action->objectName() == u"edit-paste") {
        disconnect(action, &QAction::triggered, this, nullptr);
        connect(action, &QAction::triggered, this, [this] { PasteText(); });
      }
    }
    menu->exec(event->globalPos());
  }

 private:
  // A key that inserts text; Backspace, Delete and control keys do not.
  // Ctrl with Alt is AltGr on Windows, which types characters.
  static bool IsTypedCharacter(const QKeyEvent& event) {
    if (event.key() == Qt::Key_Backspace || event.key() == Qt::Key_Delete) return false;
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    if ((modifiers & Qt::ControlModifier) && !(modifiers & Qt::AltModifier)) return false;
    const QString text = event.text();
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); });
  }

  // After a typed character: a validated field whose text now fails the
  // typed-text test gets back `before`, the caret staying where the key put it.
  void UndoIfRefused(const QString& before) {
    if (!Validated() || dialog_ == nullptr || text() == before ||
        dialog_->validator_.CheckTypedText(Bytes()))
      return;
    const int caret = cursorPosition();
    setText(before);
    setCursorPosition(std::min(caret, static_cast<int>(before.size())));
  }

  // Pasted text is one line of storable characters, upper-cased like typing.
  // It is not tested on the spot: that waits for Tab, the focus or OK.
  void PasteText() {
    if (isReadOnly()) return;
    const QString clip = QGuiApplication::clipboard()->text();
    insert(DisplayText(PastedFieldBytes(Utf16(clip), control_.upperCase)));
  }

  EntryDialog* dialog_;
  const DialogControl& control_;
};

std::unique_ptr<EntryDialog> EntryDialog::Create(DialogId dialogId, std::span<TransferField> fields,
                                                 Platform& reporter, QWidget* parent) {
  const DialogResource* resource = FindDialogResource(dialogId);
  if (resource == nullptr) return nullptr;
  if (static_cast<int>(fields.size()) != EditFieldCount(*resource)) return nullptr;
  for (const TransferField& field : fields) {
    if (field.buffer == nullptr || field.size < 1) return nullptr;
  }
  return std::unique_ptr<EntryDialog>(new EntryDialog(*resource, fields, reporter, parent));
}

EntryDialog::EntryDialog(const DialogResource& resource, std::span<TransferField> record,
                         Platform& reporter, QWidget* parent)
    : QDialog(parent), record_(record), reporter_(reporter) {
  setWindowTitle(DisplayText(resource.caption));
  setModal(true);
  if (!resource.fontName.empty()) {
    QFont font(QString::fromLatin1(resource.fontName.data(),
                                   static_cast<qsizetype>(resource.fontName.size())));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(resource.fontPoints);
    setFont(font);
  }
  BuildControls(resource);
  PlaceOverParent(resource);
}

EntryDialog::~EntryDialog() {
  // The fields outlive this part of the dialog: QWidget's destructor takes
  // the focus from them before it deletes them.
  closing_ = true;
  for (EntryField* field : fields_) field->Detach();
}

QLineEdit* EntryDialog::Field(int index) const {
  if (index < 0 || index >= FieldCount()) return nullptr;
  return fields_[static_cast<size_t>(index)];
}

void EntryDialog::BuildControls(const DialogResource& resource) {
  // Controls whose boxes overlap vertically share a row, left to right.
  struct Placed {
    const DialogControl* control;
    QWidget* widget;
  };
  std::vector<std::vector<Placed>> rows;
  int rowBottom = -1;
  std::vector<QWidget*> tabOrder;

  for (const DialogControl& control : resource.controls) {
    QWidget* widget = nullptr;
    switch (control.kind) {
      case ControlKind::Edit: {
        auto* field = new EntryField(*this, control, this);
        const TransferField& slot = record_[fields_.size()];
        const int limit =
            std::min(control.textLength > 0 ? control.textLength : slot.size, slot.size) - 1;
        std::string bytes(slot.buffer, strnlen(slot.buffer, static_cast<size_t>(slot.size)));
        if (static_cast<int>(bytes.size()) > limit) bytes.resize(static_cast<size_t>(limit));
        field->setFont(FieldFont(font()));
        field->setMaxLength(std::max(limit, 0));
        field->setText(DisplayText(bytes));
        field->setCursorPosition(0);
        field->setFixedWidth(field->WidthFor(std::max(limit, 1)));
        field->setAccessibleName(DisplayText(control.accessibleName));
        openedWith_.push_back(bytes);
        fields_.push_back(field);
        widget = field;
        break;
      }
      case ControlKind::StaticText: {
        auto* label = new QLabel(DisplayText(control.text), this);
        label->setTextFormat(Qt::PlainText);
        widget = label;
        break;
      }
      case ControlKind::Divider: {
        auto* line = new QFrame(this);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        widget = line;
        break;
      }
      case ControlKind::Button: {
        QPushButton* button = nullptr;
        if (control.id == CancelButtonId) {
          // The table's "Button" stands for the standard Cancel button.
          button = new QPushButton(QApplication::translate("QPlatformTheme", "Cancel"), this);
          button->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
          connect(button, &QPushButton::clicked, this, &QDialog::reject);
          cancelButton_ = button;
        } else {
          button = new QPushButton(DisplayText(control.text), this);
          if (control.id == OkButtonId) {
            button->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
            connect(button, &QPushButton::clicked, this, &QDialog::accept);
            okButton_ = button;
          }
        }
        button->setDefault(control.defaultButton);
        button->setAutoDefault(true);
        widget = button;
        break;
      }
    }
    widget->setFocusPolicy(control.tabStop ? Qt::StrongFocus : Qt::NoFocus);
    if (control.tabStop) tabOrder.push_back(widget);
    if (control.y >= rowBottom || rows.empty()) {
      rows.emplace_back();
      rowBottom = control.y + control.height;
    }
    rows.back().push_back({&control, widget});
  }

  auto* layout = new QVBoxLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  for (std::vector<Placed>& row : rows) {
    std::sort(row.begin(), row.end(),
              [](const Placed& a, const Placed& b) { return a.control->x < b.control->x; });
    if (row.size() == 1 && row.front().control->kind == ControlKind::Divider) {
      layout->addWidget(row.front().widget);
      continue;
    }
    const bool buttons = std::all_of(row.begin(), row.end(), [](const Placed& p) {
      return p.control->kind == ControlKind::Button;
    });
    auto* line = new QHBoxLayout;
    if (buttons) line->addStretch(1);
    for (const Placed& placed : row) {
      line->addWidget(placed.widget);
      if (buttons) line->addStretch(1);
    }
    if (!buttons) line->addStretch(1);
    layout->addLayout(line);
  }

  // A label that stands before a field in its row is the field's label for
  // assistive technology too.
  for (const std::vector<Placed>& row : rows) {
    for (size_t i = 1; i < row.size(); ++i) {
      auto* label = qobject_cast<QLabel*>(row[i - 1].widget);
      if (label != nullptr && row[i].control->kind == ControlKind::Edit)
        label->setBuddy(row[i].widget);
    }
  }

  for (size_t i = 1; i < tabOrder.size(); ++i) QWidget::setTabOrder(tabOrder[i - 1], tabOrder[i]);
  if (!tabOrder.empty()) tabOrder.front()->setFocus(Qt::OtherFocusReason);
}

void EntryDialog::PlaceOverParent(const DialogResource& resource) {
  QWidget* parent = parentWidget();
  if (parent == nullptr) return;
  const QPoint offset = DialogUnitsToPixels(fontMetrics(), resource.x, resource.y);
  QRect frame(parent->mapToGlobal(QPoint(0, 0)) + offset, sizeHint());
  // Keep the whole dialog on the parent's screen.
  if (const QScreen* screen = parent->screen()) {
    const QRect room = screen->availableGeometry();
    frame.moveRight(std::min(frame.right(), room.right()));
    frame.moveBottom(std::min(frame.bottom(), room.bottom()));
    frame.moveLeft(std::max(frame.left(), room.left()));
    frame.moveTop(std::max(frame.top(), room.top()));
  }
  move(frame.topLeft());
}

bool EntryDialog::MayLeaveByTab(EntryField* field) {
  if (!field->Validated() || !EntryTextValidator::ChecksOnLeaving(FieldExit::Tab) ||
      validator_.CheckFieldText(field->Bytes()))
    return true;
  Report();
  FocusQuietly(field);
  return false;
}

void EntryDialog::FieldLostFocus(EntryField* field, Qt::FocusReason reason) {
  if (!field->Validated() || closing_ || reportPending_ || quiet_ > 0) return;
  if (!EntryTextValidator::ChecksOnLeaving(ExitTo(reason))) return;
  if (validator_.CheckFieldText(field->Bytes())) return;
  // Let the focus change finish, then take the focus back and report once.
  reportPending_ = true;
  QPointer<EntryField> guarded(field);
  QMetaObject::invokeMethod(
      this,
      [this, guarded] {
        if (!closing_ && guarded) {
          FocusQuietly(guarded);
          Report();
        }
        reportPending_ = false;
      },
      Qt::QueuedConnection);
}

FieldExit EntryDialog::ExitTo(Qt::FocusReason reason) const {
  if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
    return FieldExit::ToAnotherWindow;
  const QWidget* next = QApplication::focusWidget();
  if (next == nullptr || next->window() != this) return FieldExit::ToAnotherWindow;
  if (next == okButton_) return FieldExit::ToOk;
  if (next == cancelButton_) return FieldExit::ToCancel;
  return FieldExit::ToAnotherField;
}

void EntryDialog::Report() {
  ++quiet_;
  validator_.ReportInvalidText(reporter_);
  --quiet_;
}

void EntryDialog::FocusQuietly(QWidget* widget) {
  ++quiet_;
  widget->setFocus(Qt::OtherFocusReason);
  --quiet_;
}

void EntryDialog::accept() {
  if (closing_) return;
  std::vector<std::string> texts;
  std::vector<FieldValue> values;
  for (EntryField* field : fields_) texts.push_back(field->Bytes());
  for (std::size_t i = 0; i < fields_.size(); ++i)
    values.push_back({texts[i], fields_[i]->Validated(), fields_[i]->isEnabled()});
  if (const int bad = validator_.FirstUnacceptableField(values); bad >= 0) {
    Report();
    FocusQuietly(fields_[static_cast<std::size_t>(bad)]);
    return;
  }
  CopyBack();
  QDialog::accept();
}

void EntryDialog::done(int result) {
  closing_ = true;
  QDialog::done(result);
}

void EntryDialog::CopyBack() {
  for (size_t i = 0; i < fields_.size(); ++i) {
    const TransferField& slot = record_[i];
    // An untouched field gives back the bytes it opened with, also those that
    // only show as a substitute on screen.
    const QString text = fields_[i]->text();
    std::string bytes = text == DisplayText(openedWith_[i]) ? openedWith_[i] : TextToBytes(text);
    if (static_cast<int>(bytes.size()) > slot.size - 1)
      bytes.resize(static_cast<size_t>(slot.size - 1));
    std::memcpy(slot.buffer, bytes.data(), bytes.size());
    slot.buffer[bytes.size()] = '\0';
  }
}

DialogResult RunEntryDialog(Platform& reporter, QWidget* parent, DialogId dialogId,
                            std::span<TransferField> fields) {
  std::unique_ptr<EntryDialog> dialog = EntryDialog::Create(dialogId, fields, reporter, parent);
  if (!dialog) return IdCancel;
  return dialog->exec() == QDialog::Accepted ? IdOk : IdCancel;
}

DialogResult QtPlatform::RunModal(WindowElement* parent, DialogId dialogId,
                                  std::span<TransferField> fields) {
  QWidget* owner = WidgetOf(parent);
  if (owner == nullptr) owner = mainWindow_;
  return RunEntryDialog(*this, owner, dialogId, fields);
}

}  // namespace mirexa
