// The filter bar's widgets and its keys.
#include "qt/filter_bar.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

#include "document/filter_bar_keys.h"
#include "entry/entry_line.h"
#include "qt/qt_text.h"
#include "resources/command_table.h"

namespace mirexa {

namespace {

// The virtual key of a Qt key, or 0 for one the bar's table does not name.
int VirtualKeyOf(int key) {
  switch (key) {
    case Qt::Key_Up:
      return VkUp;
    case Qt::Key_Down:
      return VkDown;
    case Qt::Key_PageUp:
      return VkPrior;
    case Qt::Key_PageDown:
      return VkNext;
    case Qt::Key_Home:
      return VkHome;
    case Qt::Key_End:
      return VkEnd;
    case Qt::Key_Left:
      return VkLeft;
    case Qt::Key_Right:
      return VkRight;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return VkReturn;
    case Qt::Key_Escape:
      return VkEscape;
    case Qt::Key_Backspace:
      return VkBack;
    // Shift+Tab arrives from Qt as Key_Backtab. Both become VkTab, and the shift flag set in
    // StrokeOf tells them apart.
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return VkTab;
    case Qt::Key_Delete:
      return VkDelete;
    case Qt::Key_Insert:
      return VkInsert;
    case Qt::Key_Space:
      return VkSpace;
    default:
      // Letters and function keys run in order on both sides, so the distance carries over: Key_C
      // is 2 after Key_A and gives 'C', Key_F5 gives VkF1 + 4. Digits and punctuation fall through
      // to 0.
      if (key >= Qt::Key_A && key <= Qt::Key_Z) return 'A' + (key - Qt::Key_A);
      if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return VkF1 + (key - Qt::Key_F1);
      return 0;
  }
}

KeyStroke StrokeOf(const QKeyEvent& event) {
  const Qt::KeyboardModifiers modifiers = event.modifiers();
  KeyStroke key;
  key.virtualKey = VirtualKeyOf(event.key());
  key.shift = (modifiers & Qt::ShiftModifier) != 0;
  key.ctrl = (modifiers & Qt::ControlModifier) != 0;
  key.alt = (modifiers & Qt::AltModifier) != 0;
  // Ctrl with Alt is AltGr on some systems, which types characters.
  const QString text = event.text();
  // Equal flags mean that Ctrl and Alt are both up or both down, so Ctrl+A alone is no text. The
  // test for empty text is needed because all_of is true of an empty range, and isPrint keeps out
  // the control characters that keys such as Enter or Escape carry.
  key.typesText = key.ctrl == key.alt && (modifiers & Qt::MetaModifier) == 0 && !text.isEmpty() &&
                  std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); });
  return key;
}

}  // namespace

FilterBar::FilterBar(QWidget* parent)
    : QWidget(parent),
      text_(new QLineEdit(this)),
      repeated_(new QCheckBox(QStringLiteral("&Repeated keys"), this)),
      count_(new QLabel(this)) {
  setObjectName(QStringLiteral("FilterBar"));
  setAccessibleName(QStringLiteral("Filter bar"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 2, 4, 2);
  layout->addWidget(text_, 1);
  layout->addWidget(repeated_);
  layout->addWidget(count_);

  text_->setObjectName(QStringLiteral("FilterText"));
  text_->setAccessibleName(QStringLiteral("Filter"));
  text_->setAccessibleDescription(
      QStringLiteral("Shows the entries that hold every word typed here"));
  text_->setPlaceholderText(QStringLiteral("Filter"));
  text_->setMaxLength(MaxLineLength);
  text_->setClearButtonEnabled(false);
  repeated_->setObjectName(QStringLiteral("FilterRepeatedKeys"));
  repeated_->setAccessibleName(QStringLiteral("Repeated keys"));
  repeated_->setAccessibleDescription(
      QStringLiteral("Shows only the entries whose key appears more than once"));
  count_->setObjectName(QStringLiteral("FilterCount"));
  // Named by what it shows ("3 of 10"), which a screen reader reads.
  count_->setAccessibleDescription(QStringLiteral("Entries shown"));
  // Focus given to the bar itself goes on to the text field.
  setFocusProxy(text_);

  text_->installEventFilter(this);
  repeated_->installEventFilter(this);
  // textEdited and clicked come only from the user, not from setText or setChecked. ShowState can
  // therefore set both widgets without its own changes being reported back as edits.
  connect(text_, &QLineEdit::textEdited, this,
          [this](const QString& text) { emit TextEdited(TextToBytes(text)); });
  connect(repeated_, &QCheckBox::clicked, this, [this](bool on) { emit RepeatedKeysToggled(on); });
  hide();
}

QString FilterBar::CountText(int shown, int total) {
  return QStringLiteral("%1 of %2").arg(shown).arg(total);
}

void FilterBar::ShowState(const FilterState& state) {
  // Compared as bytes, the form in which TextEdited reported the text, so a state that merely
  // echoes the last edit leaves the field alone.
  if (TextToBytes(text_->text()) != state.text) text_->setText(DisplayText(state.text));
  if (repeated_->isChecked() != state.repeatedKeys) repeated_->setChecked(state.repeatedKeys);
  count_->setText(CountText(state.shown, state.total));
  // Comes last, so that a bar being opened already holds its new text and count when it appears.
  setVisible(state.open);
}

void FilterBar::FocusText() {
  text_->setFocus(Qt::ShortcutFocusReason);
  // A line edit selects its whole text when it gets the focus by a shortcut, and the next key
  // typed would then replace the filter. The selection is dropped and the caret put at the end
  // without marking anything.
  text_->deselect();
  text_->end(false);
}

bool FilterBar::HasFocusInside() const {
  const QWidget* focus = QApplication::focusWidget();
  return focus != nullptr && isAncestorOf(focus);
}

bool FilterBar::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  // Qt sends ShortcutOverride before it looks for an accelerator, then KeyPress if none took the
  // key. Both are judged by the same FilterBarKeyUseOf call, so the two steps agree on whose key
  // it is.
  if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
    return QWidget::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  const KeyStroke stroke = StrokeOf(*key);
  // The constructor installs this filter on two widgets only, so whatever is not the text field is
  // the check box.
  const FilterBarKeyUse use =
      FilterBarKeyUseOf(stroke, watched == text_ ? FilterBarPart::Text : FilterBarPart::Toggle);
  if (type == QEvent::ShortcutOverride) {
    if (use == FilterBarKeyUse::Command) {
      // Not the bar's: the key's accelerator, if it has one, does its
      // command, as it does from the list (the text would take Ctrl+A,
      // Ctrl+Z, Delete and the like for itself).
      event->ignore();
      return true;
    }
    // Ours, not an accelerator's: the key press follows.
    event->accept();
    return true;
  }
  switch (use) {
    case FilterBarKeyUse::Own:
      // The base class returns false here, which lets the watched widget handle the key itself.
      return QWidget::eventFilter(watched, event);
    case FilterBarKeyUse::ToList:
      // Key 0 asks for the focus alone; the list is given no key to act on.
      emit ListKeyRequested(0, false);
      return true;
    case FilterBarKeyUse::ListKey:
      emit ListKeyRequested(stroke.virtualKey, stroke.ctrl);
      return true;
    case FilterBarKeyUse::Close:
      emit CloseRequested();
      return true;
    // Returning true swallows the press, so the text field or check box does not act on it either.
    case FilterBarKeyUse::Command:
      // A key without an accelerator, which the list ignores.
      return true;
  }
  return true;
}

}  // namespace mirexa
