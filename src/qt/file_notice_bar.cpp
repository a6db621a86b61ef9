// The bar about a document's file.
#include "qt/file_notice_bar.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace mirexa {

// Shows one notice about a document's file with the buttons that fit it. The bar makes no decision
// itself: ShowNotice sets texts and visibility from the notice, and a click only emits a signal.
// It does not hide on a click either, but stays until ShowNotice is called with FileNotice::None.
FileNoticeBar::FileNoticeBar(QWidget* parent)
    : QWidget(parent),
      text_(new QLabel(this)),
      showChanges_(new QPushButton(QStringLiteral("Show &changes"), this)),
      reload_(new QPushButton(QStringLiteral("Re&load"), this)),
      keepMine_(new QPushButton(QStringLiteral("&Keep mine"), this)) {
  setObjectName(QStringLiteral("FileNoticeBar"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 2, 4, 2);
  layout->addWidget(text_, 1);
  layout->addWidget(showChanges_);
  layout->addWidget(reload_);
  layout->addWidget(keepMine_);
  text_->setObjectName(QStringLiteral("FileNoticeText"));
  showChanges_->setObjectName(QStringLiteral("FileNoticeShowChanges"));
  // The accessible name is given without the ampersand that marks the Alt letter in the button's
  // text.
  showChanges_->setAccessibleName(QStringLiteral("Show changes"));
  reload_->setObjectName(QStringLiteral("FileNoticeReload"));
  reload_->setAccessibleName(QStringLiteral("Reload"));
  keepMine_->setObjectName(QStringLiteral("FileNoticeKeepMine"));
  // The buttons do not take the focus from the list on a click; Tab and
  // their letters reach them.
  for (QPushButton* button : {showChanges_, reload_, keepMine_}) {
    button->setAutoDefault(false);
    button->setFocusPolicy(Qt::TabFocus);
  }
  connect(showChanges_, &QPushButton::clicked, this, [this] { emit ShowChangesRequested(); });
  connect(reload_, &QPushButton::clicked, this, [this] { emit ReloadRequested(); });
  connect(keepMine_, &QPushButton::clicked, this, [this] { emit KeepMineRequested(); });
  // Starts hidden, matching the initial FileNotice::None.
  hide();
}

QString FileNoticeBar::NoticeText(FileNotice notice) {
  switch (notice) {
    case FileNotice::Changed:
      return QStringLiteral("Changed by another program.");
    case FileNotice::Vanished:
      return QStringLiteral("The file is gone: another program removed or renamed it.");
    case FileNotice::None:
      break;
  }
  return {};
}

void FileNoticeBar::ShowNotice(FileNotice notice) {
  notice_ = notice;
  const QString text = NoticeText(notice);
  text_->setText(text);
  setAccessibleName(text);
  // Vanished hides the first two buttons and leaves the third as Close. That button still emits
  // KeepMineRequested, so the receiver gets the same signal for both notices.
  const bool changed = notice == FileNotice::Changed;
  showChanges_->setVisible(changed);
  reload_->setVisible(changed);
  // Of a file that is gone there is nothing to take: the bar only closes.
  keepMine_->setText(changed ? QStringLiteral("&Keep mine") : QStringLiteral("Cl&ose"));
  keepMine_->setAccessibleName(changed ? QStringLiteral("Keep mine") : QStringLiteral("Close"));
  setVisible(notice != FileNotice::None);
  // The bar does not take the focus, so a screen reader is told by an alert. It is sent last, when
  // the new name and visibility are in place, and again if the same notice is shown twice.
  if (notice != FileNotice::None && QAccessible::isActive()) {
    QAccessibleEvent event(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&event);
  }
}

}  // namespace mirexa
