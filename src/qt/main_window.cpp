// The main window: menu bar, keys, MDI area, Window menu list, closing and
// the end of the desktop session.
#include "qt/main_window.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QChildEvent>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeySequence>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QSessionManager>
#include <QVBoxLayout>

#include "app/list_app.h"
#include "app/main_frame.h"
#include "app/window_list.h"
#include "qt/dropped_files.h"
#include "qt/frame_accessible.h"
#include "qt/qt_platform.h"
#include "qt/qt_text.h"
#include "qt/screen_fit.h"
#include "resources/commands.h"

namespace mirexa {

namespace {

Qt::Key QtKeyOf(int virtualKey) {
  switch (virtualKey) {
    case VkF1:
      return Qt::Key_F1;
    case VkF2:
      return Qt::Key_F2;
    case VkF3:
      return Qt::Key_F3;
    case VkF4:
      return Qt::Key_F4;
    case VkF5:
      return Qt::Key_F5;
    case VkF6:
      return Qt::Key_F6;
    case VkEnd:
      return Qt::Key_End;
    case VkHome:
      return Qt::Key_Home;
    case VkInsert:
      return Qt::Key_Insert;
    case VkReturn:
      return Qt::Key_Return;
    case VkDelete:
      return Qt::Key_Delete;
    default:
      // Letters are their capitals' codes, as Qt's keys are.
      if (virtualKey >= 'A' && virtualKey <= 'Z') return static_cast<Qt::Key>(virtualKey);
      return Qt::Key_unknown;
  }
}

// A sensible first size for the frame: most of the screen.
QSize InitialSize() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return {800, 600};
  const QRect available = screen->availableGeometry();
  // At least 640 by 480 where the screen has room for it.
  return QSize(qMax(640, available.width() * 3 / 4), qMax(480, available.height() * 3 / 4))
      .boundedTo(available.size());
}

}  // namespace

QList<QKeySequence> KeysOf(const CommandKey& key) {
  if (key.kind == KeyKind::None) return {};
  if (key.kind == KeyKind::Character) {
    int code = key.key;
    Qt::KeyboardModifiers modifiers;
    if (code >= 1 && code <= 26) {
      // A control character: Ctrl with its letter.
      modifiers |= Qt::ControlModifier;
      code = Qt::Key_A + code - 1;
    } else if (code >= 'a' && code <= 'z') {
      code = code - 'a' + 'A';
    }
    if (key.alt) modifiers |= Qt::AltModifier;
    QList<QKeySequence> keys{QKeySequence(QKeyCombination(modifiers, static_cast<Qt::Key>(code)))};
    // The character is what counts, not the key: with Shift held, Ctrl and a
    // letter make the same control character, and Alt with a letter its
    // capital.
    if (code >= Qt::Key_A && code <= Qt::Key_Z)
      keys.append(
          QKeySequence(QKeyCombination(modifiers | Qt::ShiftModifier, static_cast<Qt::Key>(code))));
    return keys;
  }
  const Qt::Key qtKey = QtKeyOf(key.key);
  if (qtKey == Qt::Key_unknown) return {};
  Qt::KeyboardModifiers modifiers;
  if (key.shift) modifiers |= Qt::ShiftModifier;
  if (key.alt) modifiers |= Qt::AltModifier;
  if (key.ctrl) modifiers |= Qt::ControlModifier;
  QList<QKeySequence> keys{QKeySequence(QKeyCombination(modifiers, qtKey))};
  if (qtKey == Qt::Key_Return) keys.append(QKeySequence(QKeyCombination(modifiers, Qt::Key_Enter)));
  return keys;
}

MainWindow::MainWindow(MainFrame& frame, QtPlatform& platform,
                       std::span<const CommandEntry> commands, QWidget* parent)
    : QMainWindow(parent), frame_(frame), platform_(platform) {
  setWindowTitle(QStringLiteral("Mirexa"));
  setWindowIcon(FrameIcon());
  setObjectName(QStringLiteral("MIRXMAIN"));
  setAcceptDrops(true);
  InstallFrameAccessibility();
  KeepWindowsOnScreen(*this);
  // Files that other programs changed: the documents decide what that means.
  platform_.SetFilesChanged([this] { frame_.FollowFiles(); });

  mdiArea_ = new QMdiArea(this);
  mdiArea_->setObjectName(QStringLiteral("MdiArea"));
  mdiArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  mdiArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setCentralWidget(mdiArea_);
  resize(InitialSize());

  BuildMenus(commands);
  platform_.SetMainWindow(this, mdiArea_);
  for (QAction* action : commandActions_)
    platform_.RegisterAction(CommandId{action->data().toInt()}, action);

  // The window list is made again when the set of windows or a caption has
  // changed, once, when the menu is next opened; an activation only moves
  // the check mark.
  mdiArea_->viewport()->installEventFilter(this);
  connect(mdiArea_, &QMdiArea::subWindowActivated, this, [this] {
    if (!windowListStale_) FollowActiveWindow();
  });
  connect(qApp, &QGuiApplication::commitDataRequest, this,
          [this](QSessionManager& manager) { OnCommitData(manager); });
}

MainWindow::~MainWindow() {
  platform_.SetFilesChanged({});
  if (watchingInput_) qApp->removeEventFilter(this);
}

QAction* MainWindow::MakeCommandAction(const CommandEntry& command) {
  const CommandId commandId = command.id;
  auto* action =
      new QAction(command.text != nullptr ? QString::fromLatin1(command.text) : QString(), this);
  action->setData(static_cast<int>(commandId));
  action->setCheckable(command.Checkable());
  action->setShortcutContext(Qt::WindowShortcut);
  // The MDI keys are bound here too: Qt binds Ctrl+F4 only inside the
  // subwindow's system menu, where it does not fire wherever the focus is,
  // and has no Ctrl+F6; the subwindows leave their keys to this window.
  QList<QKeySequence> keys;
  for (const CommandKey& key : command.keys) keys += KeysOf(key);
  action->setShortcuts(keys);
  connect(action, &QAction::triggered, this, [this, commandId] { RunCommand(commandId); });
  commandActions_.append(action);
  return action;
}

void MainWindow::BuildMenus(std::span<const CommandEntry> commands) {
  QMenuBar* bar = menuBar();
  for (const Popup popup : MenuBarPopups()) {
    QMenu* menu = bar->addMenu(QString::fromLatin1(PopupTitle(popup)));
    if (popup == WindowListPopup) windowMenu_ = menu;
    for (const CommandEntry& command : commands) {
      if (command.popup != popup) continue;
      if (command.separatorBefore) menu->addSeparator();
      menu->addAction(MakeCommandAction(command));
    }
  }
  connect(windowMenu_, &QMenu::aboutToShow, this, [this] {
    if (windowListStale_ || ListedWindowsGone()) RebuildWindowList();
  });

  // Commands without a menu item (End, Home) have their keys only.
  for (const CommandEntry& command : commands)
    if (command.popup == Popup::None) addAction(MakeCommandAction(command));
}

QAction* MainWindow::CommandAction(CommandId commandId) const {
  for (QAction* action : commandActions_)
    if (action->data().toInt() == static_cast<int>(commandId)) return action;
  return nullptr;
}

void MainWindow::RunCommand(CommandId commandId) {
  frame_.Command(commandId);
  // "No" in the "Application Error" box ends the program at once.
  if (frame_.QuitRequested()) QCoreApplication::exit(0);
}

QList<QMdiSubWindow*> MainWindow::DocumentWindows() const {
  // Windows closed together wait hidden in the area until they are deleted,
  // which tells the list to be made again.
  QList<QMdiSubWindow*> children = mdiArea_->subWindowList(QMdiArea::CreationOrder);
  children.removeIf([](const QMdiSubWindow* child) { return child->isHidden(); });
  return children;
}

bool MainWindow::ListedWindowsGone() const {
  // Windows closed together go from the area only later.
  for (const QPointer<QMdiSubWindow>& child : listed_)
    if (child == nullptr || child->isHidden()) return true;
  return false;
}

void MainWindow::ActivateListed(QMdiSubWindow* child) {
  if (child == nullptr || !DocumentWindows().contains(child)) return;
  if (child->isMinimized()) child->showNormal();
  mdiArea_->setActiveSubWindow(child);
}

void MainWindow::RebuildWindowList() {
  windowListStale_ = false;
  for (QAction* action : windowList_) {
    windowMenu_->removeAction(action);
    delete action;
  }
  windowList_.clear();
  listed_.clear();
  delete windowListGroup_;

  const QList<QMdiSubWindow*> children = DocumentWindows();
  if (children.isEmpty()) return;
  windowListGroup_ = new QActionGroup(this);
  windowListGroup_->setExclusive(true);
  windowList_.append(windowMenu_->addSeparator());
  const int active = static_cast<int>(children.indexOf(mdiArea_->currentSubWindow()));
  for (const WindowListItem& item : WindowListItems(static_cast<int>(children.size()), active)) {
    const QString text =
        QString::fromLatin1(item.text.data(), static_cast<qsizetype>(item.text.size()));
    if (item.window < 0) {
      QAction* more = windowMenu_->addAction(text);
      more->setData(static_cast<int>(item.commandId));
      connect(more, &QAction::triggered, this, [this] { SelectWindow(); });
      windowList_.append(more);
      continue;
    }
    QAction* action = windowMenu_->addAction(QString());
    action->setData(static_cast<int>(item.commandId));
    action->setCheckable(true);
    action->setActionGroup(windowListGroup_);
    const qsizetype place = listed_.size();
    connect(action, &QAction::triggered, this,
            [this, place] { ActivateListed(listed_.value(place)); });
    windowList_.append(action);
    listed_.append(nullptr);
    ShowInPlace(place, children[item.window], text);
  }
  CheckActiveWindow();
}

void MainWindow::ShowInPlace(qsizetype place, QMdiSubWindow* child, const QString& number) {
  QAction* action = windowList_.value(place + 1);
  if (action == nullptr || place >= listed_.size()) return;
  listed_[place] = child;
  action->setText(number + WindowListCaption(child->windowTitle(), *windowMenu_));
}

void MainWindow::FollowActiveWindow() {
  // With more than nine windows the ninth place shows the active window
  // when it lies beyond it: only that item changes.
  const QList<QMdiSubWindow*> children = DocumentWindows();
  if (children.size() > ListedWindowCount && listed_.size() == ListedWindowCount) {
    const int active = static_cast<int>(children.indexOf(mdiArea_->currentSubWindow()));
    const std::vector<WindowListItem> items =
        WindowListItems(static_cast<int>(children.size()), active);
    const WindowListItem& ninth = items[ListedWindowCount - 1];
    QMdiSubWindow* shown = children[ninth.window];
    if (listed_.back() != shown)
      ShowInPlace(
          ListedWindowCount - 1, shown,
          QString::fromLatin1(ninth.text.data(), static_cast<qsizetype>(ninth.text.size())));
  }
  CheckActiveWindow();
}

void MainWindow::CheckActiveWindow() {
  QMdiSubWindow* current = mdiArea_->currentSubWindow();
  for (qsizetype i = 0; i < listed_.size(); ++i) {
    QAction* action = windowList_.value(i + 1);
    if (action != nullptr) action->setChecked(listed_[i] == current);
  }
}

void MainWindow::SelectWindow() {
  // The classic "Select Window" box: every document, the active one chosen.
  const QList<QMdiSubWindow*> children = DocumentWindows();
  if (children.isEmpty()) return;
  QDialog dialog(this);
  dialog.setWindowTitle(QStringLiteral("Select Window"));
  dialog.setObjectName(QStringLiteral("SelectWindow"));
  auto* list = new QListWidget(&dialog);
  list->setObjectName(QStringLiteral("WindowList"));
  QMdiSubWindow* current = mdiArea_->currentSubWindow();
  for (QMdiSubWindow* child : children) {
    list->addItem(child->windowTitle());
    if (child == current) list->setCurrentRow(list->count() - 1);
  }
  if (list->currentRow() < 0) list->setCurrentRow(0);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  connect(list, &QListWidget::itemActivated, &dialog, &QDialog::accept);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(list);
  layout->addWidget(buttons);
  QList<QPointer<QMdiSubWindow>> targets;
  for (QMdiSubWindow* child : children) targets.append(child);
  if (dialog.exec() != QDialog::Accepted) return;
  ActivateListed(targets.value(list->currentRow()));
}

void MainWindow::WatchWindowList(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::ChildAdded:
    case QEvent::ChildRemoved:
      if (watched == mdiArea_->viewport()) windowListStale_ = true;
      break;
    case QEvent::ChildPolished:
      // A subwindow (whole by now, unlike at ChildAdded, which comes while it
      // is being made) tells this window when its caption changes.
      if (watched == mdiArea_->viewport()) {
        QObject* child = static_cast<QChildEvent*>(event)->child();
        if (qobject_cast<QMdiSubWindow*>(child) != nullptr) child->installEventFilter(this);
      }
      break;
    case QEvent::WindowTitleChange:
      if (qobject_cast<QMdiSubWindow*>(watched) != nullptr) windowListStale_ = true;
      break;
    default:
      break;
  }
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData() != nullptr && !DroppedFileNames(*event->mimeData()).empty())
    event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  if (event->mimeData() == nullptr) return;
  const std::vector<std::string> files = DroppedFileNames(*event->mimeData());
  if (files.empty()) return;
  event->acceptProposedAction();
  // Opened once the drop is over: a file's message box must not hold up the
  // program the files came from.
  QMetaObject::invokeMethod(
      this,
      [this, files] {
        frame_.OpenFiles(files);
        if (frame_.QuitRequested()) QCoreApplication::exit(0);
      },
      Qt::QueuedConnection);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  event->setAccepted(frame_.RequestClose());
  WatchForWorkAfterSessionEnd();
}

void MainWindow::EndProgram() {
  frame_.EndProgram();
  WatchForWorkAfterSessionEnd();
}

void MainWindow::OnCommitData(QSessionManager& manager) {
  const bool mayAsk = manager.allowsInteraction();
  const bool agreed = EndSession(mayAsk);
  if (mayAsk) manager.release();
  if (!agreed) manager.cancel();
}

bool MainWindow::EndSession(bool mayAsk) {
  const bool agreed = frame_.EndSession(mayAsk);
  WatchForWorkAfterSessionEnd();
  return agreed;
}

void MainWindow::WatchForWorkAfterSessionEnd() {
  if (frame_.SessionEnded() == watchingInput_) return;
  watchingInput_ = frame_.SessionEnded();
  if (watchingInput_)
    qApp->installEventFilter(this);
  else
    qApp->removeEventFilter(this);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched != qApp) WatchWindowList(watched, event);
  if (frame_.SessionEnded()) {
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::MouseButtonPress:
        frame_.ResumeAfterSessionEnd();
        WatchForWorkAfterSessionEnd();
        break;
      default:
        break;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

bool MainWindow::event(QEvent* event) {
  // Sent once the last modal dialog or box over this window has gone.
  if (event->type() == QEvent::WindowUnblocked) KeyboardToActiveList();
  return QMainWindow::event(event);
}

void MainWindow::KeyboardToActiveList() {
  QMdiSubWindow* active = mdiArea_->currentSubWindow();
  if (active == nullptr || active->isMinimized() || active->widget() == nullptr) return;
  active->widget()->setFocus(Qt::OtherFocusReason);
}

void InstallIdleHook(ListApp& app, QObject* context) {
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  if (dispatcher == nullptr) return;
  QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, context, [&app] {
    // Modal boxes and dialogs run their own loops; the menu is out of reach
    // there and the documents may be in the middle of a command.
    if (QApplication::activeModalWidget() == nullptr) app.IdleHook();
  });
}

}  // namespace mirexa
