// The filter bar's widgets and its keys.
#include "qt/filter_bar.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "entry/entry_line.h"
#include "qt/qt_text.h"

namespace mirexa {

namespace {

// The keys the bar keeps for itself: Enter and Down go to the list, Esc
// closes. Enter would otherwise be the Change accelerator.
bool IsBarKey(const QKeyEvent& key) {
  const Qt::KeyboardModifiers modifiers =
      key.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
  if (modifiers != Qt::NoModifier) return false;
  switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down:
    case Qt::Key_Escape:
      return true;
    default:
      return false;
  }
}

}  // namespace

FilterBar::FilterBar(QWidget* parent)
    : QWidget(parent),
      text_(new QLineEdit(this)),
      repeated_(new QCheckBox(QStringLiteral("Repeated keys"), this)),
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
  setFocusProxy(text_);

  text_->installEventFilter(this);
  repeated_->installEventFilter(this);
  connect(text_, &QLineEdit::textEdited, this,
          [this](const QString& text) { emit TextEdited(TextToBytes(text)); });
  connect(repeated_, &QCheckBox::clicked, this, [this](bool on) { emit RepeatedKeysToggled(on); });
  hide();
}

QString FilterBar::CountText(int shown, int total) {
  return QStringLiteral("%1 of %2").arg(shown).arg(total);
}

void FilterBar::ShowState(const FilterState& state) {
  if (TextToBytes(text_->text()) != state.text) text_->setText(DisplayText(state.text));
  if (repeated_->isChecked() != state.repeatedKeys) repeated_->setChecked(state.repeatedKeys);
  count_->setText(CountText(state.shown, state.total));
  setVisible(state.open);
}

void FilterBar::FocusText() {
  text_->setFocus(Qt::ShortcutFocusReason);
  text_->deselect();
  text_->end(false);
}

bool FilterBar::HasFocusInside() const {
  const QWidget* focus = QApplication::focusWidget();
  return focus != nullptr && isAncestorOf(focus);
}

bool FilterBar::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
    return QWidget::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  if (!IsBarKey(*key)) return QWidget::eventFilter(watched, event);
  if (type == QEvent::ShortcutOverride) {
    // Ours, not an accelerator's: the key press follows.
    event->accept();
    return true;
  }
  if (key->key() == Qt::Key_Escape)
    emit CloseRequested();
  else
    emit ListFocusRequested();
  return true;
}

}  // namespace mirexa
