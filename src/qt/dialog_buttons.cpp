// The dialogs' Cancel and confirming buttons.
#include "qt/dialog_buttons.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>
#include <QStyle>

namespace mirexa {

// Appends a right-aligned row with Cancel and a confirming button to a dialog's layout; the caller
// must connect the returned button.
QPushButton* AddCancelAndConfirm(QDialog& dialog, QBoxLayout& layout, const QString& text) {
  auto* buttons = new QHBoxLayout;
  auto* cancel = new QPushButton(QApplication::translate("QPlatformTheme", "Cancel"), &dialog);
  cancel->setObjectName(QStringLiteral("CancelButton"));
  cancel->setIcon(dialog.style()->standardIcon(QStyle::SP_DialogCancelButton));
  // Buttons in a dialog are auto-default otherwise, and Enter would press Cancel while it has the
  // focus; this way Enter still goes to the confirming button.
  cancel->setAutoDefault(false);
  auto* confirm = new QPushButton(text, &dialog);
  confirm->setObjectName(QStringLiteral("OkButton"));
  confirm->setIcon(dialog.style()->standardIcon(QStyle::SP_DialogOkButton));
  confirm->setDefault(true);
  QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
  buttons->addStretch(1);
  buttons->addWidget(cancel);
  buttons->addWidget(confirm);
  layout.addLayout(buttons);
  return confirm;
}

}  // namespace mirexa
