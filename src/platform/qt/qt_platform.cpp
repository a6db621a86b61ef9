// Message boxes and the file-name dialog on Qt, and the bookkeeping that
// ties the platform to the main window.
#include "platform/qt/qt_platform.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMdiArea>
#include <QMessageBox>
#include <QPushButton>

#include "platform/qt/qt_text.h"

namespace mirexa {

namespace {

// The glossaries' pattern and the extension added to a name typed without one.
const QString kGlossaryPattern = QStringLiteral("*.MRX");
const QString kGlossarySuffix = QStringLiteral("mrx");

QMessageBox::Icon IconOf(int style) {
  switch (style & 0xF0) {
    case 0x10:
      return QMessageBox::Critical;
    case 0x20:
      return QMessageBox::Question;
    case 0x30:
      return QMessageBox::Warning;
    case 0x40:
      return QMessageBox::Information;
    default:
      return QMessageBox::NoIcon;
  }
}

// The buttons of a style's low four bits, first button first.
QList<QMessageBox::StandardButton> ButtonsOf(int style) {
  switch (style & 0x0F) {
    case 1:
      return {QMessageBox::Ok, QMessageBox::Cancel};
    case 3:
      return {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel};
    case 4:
      return {QMessageBox::Yes, QMessageBox::No};
    case 5:
      return {QMessageBox::Retry, QMessageBox::Cancel};
    default:
      return {QMessageBox::Ok};
  }
}

// What Esc and the close box give: Cancel where there is one, else No, else OK.
QMessageBox::StandardButton EscapeOf(const QList<QMessageBox::StandardButton>& buttons) {
  if (buttons.contains(QMessageBox::Cancel)) return QMessageBox::Cancel;
  if (buttons.contains(QMessageBox::No)) return QMessageBox::No;
  return QMessageBox::Ok;
}

int ResultOf(QMessageBox::StandardButton button) {
  switch (button) {
    case QMessageBox::Cancel:
      return IdCancel;
    case QMessageBox::Yes:
      return IdYes;
    case QMessageBox::No:
      return IdNo;
    case QMessageBox::Retry:
      return 4;
    default:
      return IdOk;
  }
}

// Message bytes as screen text: a carriage return (or CR LF, or LF) is a line break.
QString BoxText(std::string_view text) {
  QString shown;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = text.find_first_of("\r\n", start);
    const size_t stop = end == std::string_view::npos ? text.size() : end;
    shown += DisplayText(text.substr(start, stop - start));
    if (end == std::string_view::npos) break;
    shown += u'\n';
    start = end + 1;
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
  return shown;
}

}  // namespace

int QtPlatform::AppMessageBox(WindowElement* owner, std::string_view text, std::string_view caption,
                              int style) {
  // A box without an owner still belongs over whatever modal dialog is up
  // (the validator's report), else over the main window.
  QWidget* parent = WidgetOf(owner);
  if (parent == nullptr) parent = QApplication::activeModalWidget();
  if (parent == nullptr) parent = mainWindow_;

  const QList<QMessageBox::StandardButton> buttons = ButtonsOf(style);
  QMessageBox box(IconOf(style), DisplayText(caption), BoxText(text), QMessageBox::NoButton,
                  parent);
  box.setTextFormat(Qt::PlainText);
  for (QMessageBox::StandardButton button : buttons) box.addButton(button);
  const int defaultIndex = (style >> 8) & 0x0F;
  box.setDefaultButton(buttons.value(defaultIndex, buttons.front()));
  const QMessageBox::StandardButton escape = EscapeOf(buttons);
  box.setEscapeButton(escape);
  box.exec();

  QAbstractButton* clicked = box.clickedButton();
  if (clicked == nullptr) return ResultOf(escape);
  return ResultOf(box.standardButton(clicked));
}

int QtPlatform::FileNameDialog(WindowElement* owner, FileDialogKind kind, std::string_view caption,
                               std::string& path) {
  QWidget* parent = WidgetOf(owner);
  if (parent == nullptr) parent = mainWindow_;

  // The buffer holds a pattern such as "*.MRX" or a path: its directory is
  // where the dialog starts, a pattern filters the list, a plain name is
  // preselected.
  const QString given = QDir::fromNativeSeparators(
      QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size()))));
  const qsizetype slash = given.lastIndexOf(u'/');
  QString directory = slash < 0 ? QDir::currentPath() : given.left(slash == 0 ? 1 : slash);
  const QString name = given.mid(slash + 1);
  directory = QDir(directory).absolutePath();
  const bool pattern = name.contains(u'*') || name.contains(u'?');

  QStringList filters;
  if (pattern && name != u"*" && name != u"*.*") {
    filters << name;
  } else if (!pattern) {
    filters << kGlossaryPattern;
  }
  filters << QFileDialog::tr("All files (*)");

  QFileDialog dialog(parent, DisplayText(caption), directory);
  dialog.setOption(QFileDialog::DontUseNativeDialog, !useNativeFileDialog_);
  dialog.setNameFilters(filters);
  dialog.setDefaultSuffix(kGlossarySuffix);
  // Open takes a name that does not exist yet too: it starts an empty
  // glossary under that name, which the first save creates.
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setAcceptMode(kind == FileDialogKind::Open ? QFileDialog::AcceptOpen
                                                    : QFileDialog::AcceptSave);
  if (!pattern && !name.isEmpty()) dialog.selectFile(name);

  if (dialog.exec() != QDialog::Accepted) return IdCancel;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty() || chosen.front().isEmpty()) return IdCancel;
  path = QFile::encodeName(QDir::toNativeSeparators(chosen.front())).toStdString();
  return IdOk;
}

void QtPlatform::SetMainWindow(QWidget* mainWindow, QMdiArea* mdiArea) {
  mainWindow_ = mainWindow;
  mdiArea_ = mdiArea;
}

void QtPlatform::RegisterAction(int commandId, QAction* action) { actions_[commandId] = action; }

QWidget* QtPlatform::WidgetOf(WindowElement* element) { return dynamic_cast<QWidget*>(element); }

}  // namespace mirexa
