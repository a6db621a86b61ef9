// Message boxes and the file-name dialog on Qt, and the bookkeeping that
// ties the platform to the main window.
#include "qt/qt_platform.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>

#include "qt/file_watch.h"
#include "qt/qt_text.h"
#include "system/file_patterns.h"

namespace mirexa {

namespace {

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

DialogResult ResultOf(QMessageBox::StandardButton button) {
  switch (button) {
    case QMessageBox::Cancel:
      return IdCancel;
    case QMessageBox::Yes:
      return IdYes;
    case QMessageBox::No:
      return IdNo;
    case QMessageBox::Retry:
      return IdRetry;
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
    shown += MessageText(text.substr(start, stop - start));
    if (end == std::string_view::npos) break;
    shown += u'\n';
    start = end + 1;
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
  return shown;
}

}  // namespace

DialogResult QtPlatform::AppMessageBox(WindowElement* owner, std::string_view text,
                                       std::string_view caption, BoxStyle style) {
  // A box without an owner still belongs over whatever modal dialog is up
  // (the validator's report), else over the main window.
  QWidget* parent = WidgetOf(owner);
  if (parent == nullptr) parent = QApplication::activeModalWidget();
  if (parent == nullptr) parent = mainWindow_;

  const int bits = static_cast<int>(style);
  const QList<QMessageBox::StandardButton> buttons = ButtonsOf(bits);
  QMessageBox box(IconOf(bits), MessageText(caption), BoxText(text), QMessageBox::NoButton, parent);
  box.setTextFormat(Qt::PlainText);
  for (QMessageBox::StandardButton button : buttons) box.addButton(button);
  const int defaultIndex = (bits >> 8) & 0x0F;
  box.setDefaultButton(buttons.value(defaultIndex, buttons.front()));
  const QMessageBox::StandardButton escape = EscapeOf(buttons);
  box.setEscapeButton(escape);
  box.exec();

  QAbstractButton* clicked = box.clickedButton();
  if (clicked == nullptr) return ResultOf(escape);
  return ResultOf(box.standardButton(clicked));
}

DialogResult QtPlatform::FileNameDialog(WindowElement* owner, FileDialogKind kind,
                                        std::string_view caption, std::string& path,
                                        std::string_view patterns) {
  QWidget* parent = WidgetOf(owner);
  if (parent == nullptr) parent = mainWindow_;

  // The buffer holds a pattern such as "*.MRX" or a path: its directory is
  // where the dialog starts, a pattern filters the list, a plain name is
  // preselected.
  const FileDialogStart start = FileDialogStartOf(path, files_.WorkingDirectory());
  const QString directory = QDir(QFile::decodeName(start.folder.c_str())).absolutePath();
  const QString name = QFile::decodeName(start.presetName.c_str());

  // The file types as "label (patterns)". Qt's own dialog is told to show
  // the labels alone; GTK's and the portal's show only the label anyway.
  // `patterns` offers other kinds of file than glossaries.
  const std::vector<NameFilter> types =
      patterns.empty() ? DialogNameFilters(FileNamePart(path))
                       : OfferedNameFilters(patterns, kind == FileDialogKind::Open);
  QStringList filters;
  QStringList suffixes;  // of each type, for a typed name without extension
  for (const NameFilter& filter : types) {
    suffixes << QFile::decodeName(TypedNameSuffix(filter).c_str());
    QStringList each;
    for (const std::string& p : filter.patterns) each << QFile::decodeName(p.c_str());
    filters << QFile::decodeName(filter.label.c_str()) + QStringLiteral(" (") + each.join(u' ') +
                   u')';
  }

  QFileDialog dialog(parent, DisplayText(caption), directory);
  dialog.setOption(QFileDialog::DontUseNativeDialog, !useNativeFileDialog_);
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  dialog.setNameFilters(filters);
  // A name typed without extension takes the extension of the chosen type
  // (for other kinds of file than glossaries, the first one at first).
  if (patterns.empty()) {
    dialog.setDefaultSuffix(
        QString::fromLatin1(GlossarySuffix.data(), static_cast<qsizetype>(GlossarySuffix.size())));
  } else {
    for (const QString& suffix : suffixes) {
      if (!suffix.isEmpty()) {
        dialog.setDefaultSuffix(suffix);
        break;
      }
    }
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog, filters, suffixes](const QString& filter) {
                       const QString suffix = suffixes.value(filters.indexOf(filter));
                       if (!suffix.isEmpty()) dialog.setDefaultSuffix(suffix);
                     });
  }
  // Open takes a name that does not exist yet too: it starts an empty
  // glossary under that name, which the first save creates.
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setAcceptMode(kind == FileDialogKind::Open ? QFileDialog::AcceptOpen
                                                    : QFileDialog::AcceptSave);
  if (!name.isEmpty()) dialog.selectFile(name);

  if (dialog.exec() != QDialog::Accepted) return IdCancel;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty() || chosen.front().isEmpty()) return IdCancel;
  // The bytes of the name, also of one that is no UTF-8.
  path = ChosenPathBytes(chosen.front(), dialog.selectedUrls(), path, files_);
  return IdOk;
}

QtPlatform::~QtPlatform() { QObject::disconnect(activation_); }

void QtPlatform::WatchFiles(std::span<const std::string> paths) {
  if (watch_ == nullptr) {
    if (paths.empty()) return;
    watch_ = std::make_unique<FileWatch>();
    watch_->SetSettled([this] {
      if (filesChanged_) filesChanged_();
    });
  }
  watch_->Watch(paths);
}

void QtPlatform::SetFilesChanged(std::function<void()> changed) {
  filesChanged_ = std::move(changed);
}

void QtPlatform::SetMainWindow(QWidget* mainWindow, QMdiArea* mdiArea) {
  mainWindow_ = mainWindow;
  mdiArea_ = mdiArea;
  QObject::disconnect(activation_);
  stacking_.Clear();
  unshown_.clear();
  if (mdiArea != nullptr)
    activation_ = QObject::connect(mdiArea, &QMdiArea::subWindowActivated, mdiArea,
                                   [this](QMdiSubWindow* child) { OnActivated(child); });
}

void QtPlatform::RegisterAction(CommandId commandId, QAction* action) {
  actions_[commandId] = action;
}

QWidget* QtPlatform::WidgetOf(WindowElement* element) { return dynamic_cast<QWidget*>(element); }

}  // namespace mirexa
