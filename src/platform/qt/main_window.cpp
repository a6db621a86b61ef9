// The main window: menu bar, keys, MDI area, Window menu list, closing and
// the end of the desktop session.
#include "platform/qt/main_window.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QIconEngine>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QSessionManager>
#include <QStyle>
#include <QStyleOption>
#include <map>

#include "app/list_app.h"
#include "app/main_frame.h"
#include "platform/qt/qt_platform.h"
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
      return Qt::Key_unknown;
  }
}

// The icons are drawn as SVG (src/resources/icons); where Qt has no SVG
// reader installed, the same shapes are painted here.
void PaintFrameIcon(QPainter& p) {
  p.setPen(QPen(QColor("#5b5b5b"), 2));
  p.setBrush(QColor("#f4f1e8"));
  p.drawRoundedRect(QRectF(12, 6, 42, 52), 3, 3);
  p.setPen(QPen(QColor("#12305a"), 2));
  p.setBrush(QColor("#1f4e8c"));
  p.drawRoundedRect(QRectF(8, 4, 40, 54), 4, 4);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor("#163a6b"));
  p.drawRoundedRect(QRectF(8, 4, 8, 54), 3, 3);
  p.setBrush(QColor("#f2c14e"));
  p.drawRoundedRect(QRectF(22, 14, 20, 12), 2, 2);
  p.setBrush(QColor("#1f4e8c"));
  p.drawRect(QRectF(25, 18, 5, 4));
  p.drawRect(QRectF(32, 19, 8, 2));
  p.setBrush(QColor("#9fb8dc"));
  p.drawRect(QRectF(22, 34, 20, 2));
  p.drawRect(QRectF(22, 40, 14, 2));
  p.setBrush(QColor("#d9534f"));
  p.drawRoundedRect(QRectF(48, 12, 8, 10), 1, 1);
}

void PaintDocumentIcon(QPainter& p) {
  QPainterPath page;
  page.moveTo(12, 4);
  page.lineTo(40, 4);
  page.lineTo(52, 16);
  page.lineTo(52, 60);
  page.lineTo(12, 60);
  page.closeSubpath();
  QPen outline(QColor("#5b5b5b"), 2);
  outline.setJoinStyle(Qt::RoundJoin);
  p.setPen(outline);
  p.setBrush(Qt::white);
  p.drawPath(page);
  QPainterPath fold;
  fold.moveTo(40, 4);
  fold.lineTo(40, 16);
  fold.lineTo(52, 16);
  p.setBrush(QColor("#e6e6e6"));
  p.drawPath(fold);
  p.setPen(Qt::NoPen);
  const int widths[] = {19, 15, 19, 11};
  for (int i = 0; i < 4; ++i) {
    const int y = 22 + 9 * i;
    p.setBrush(QColor("#1f4e8c"));
    p.drawRect(QRectF(17, y, 8, 4));
    p.setBrush(QColor("#9fb8dc"));
    p.drawRect(QRectF(28, y, widths[i], 4));
  }
}

// The sizes the painted icons come in, as a set of pixmaps would offer them.
constexpr int kIconSizes[] = {16, 22, 32, 48, 64, 128};
constexpr int kLargestIconSize = 128;

// Paints one of the icons when a size of it is first asked for, so that
// start-up does not draw pixmaps that nobody shows (on some platforms no
// window icon is ever drawn, and a document needs only its small one).
class PaintedIconEngine : public QIconEngine {
 public:
  explicit PaintedIconEngine(void (*painter)(QPainter&)) : paint_(painter) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    const QSize size = rect.size() * painter->device()->devicePixelRatio();
    painter->drawPixmap(rect, pixmap(size, mode, state));
  }

  QSize actualSize(const QSize& size, QIcon::Mode /*mode*/, QIcon::State /*state*/) override {
    const int side = qBound(0, qMin(size.width(), size.height()), kLargestIconSize);
    return {side, side};
  }

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    const int side = actualSize(size, mode, state).width();
    if (side <= 0) return {};
    QPixmap& normal = painted_[side];
    if (normal.isNull()) {
      normal = QPixmap(side, side);
      normal.fill(Qt::transparent);
      QPainter p(&normal);
      p.setRenderHint(QPainter::Antialiasing);
      p.scale(side / 64.0, side / 64.0);
      paint_(p);
    }
    if (mode == QIcon::Normal || mode == QIcon::Active) return normal;
    // Greyed (or selected) the way the style shows any other icon.
    QStyleOption option;
    option.palette = QGuiApplication::palette();
    return QApplication::style()->generatedIconPixmap(mode, normal, &option);
  }

  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    QList<QSize> sizes;
    if (mode != QIcon::Normal || state != QIcon::Off) return sizes;
    for (int side : kIconSizes) sizes.append(QSize(side, side));
    return sizes;
  }

  QIconEngine* clone() const override { return new PaintedIconEngine(paint_); }
  QString key() const override { return QStringLiteral("mirexa-painted"); }

 private:
  void (*paint_)(QPainter&);
  std::map<int, QPixmap> painted_;
};

// Whether Qt reads the SVG icons here, found out once.
bool SvgIconsReadable() {
  static const bool readable = !QIcon(QStringLiteral(":/icons/mirexa.svg")).pixmap(32).isNull();
  return readable;
}

QIcon LoadIcon(const QString& resource, void (*paint)(QPainter&)) {
  if (SvgIconsReadable()) return QIcon(resource);
  return QIcon(new PaintedIconEngine(paint));
}

// A sensible first size for the frame: most of the screen.
QSize InitialSize() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return {800, 600};
  const QRect available = screen->availableGeometry();
  return {qMax(640, available.width() * 3 / 4), qMax(480, available.height() * 3 / 4)};
}

}  // namespace

QList<QKeySequence> KeysOf(const AcceleratorResource& accelerator) {
  if (accelerator.kind == AcceleratorKind::Character) {
    int key = accelerator.key;
    Qt::KeyboardModifiers modifiers;
    if (key >= 1 && key <= 26) {
      // A control character: Ctrl with its letter.
      modifiers |= Qt::ControlModifier;
      key = Qt::Key_A + key - 1;
    } else if (key >= 'a' && key <= 'z') {
      key = key - 'a' + 'A';
    }
    if (accelerator.alt) modifiers |= Qt::AltModifier;
    QList<QKeySequence> keys{QKeySequence(QKeyCombination(modifiers, static_cast<Qt::Key>(key)))};
    // The character is what counts, not the key: with Shift held, Ctrl and a
    // letter make the same control character, and Alt with a letter its
    // capital.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
      keys.append(
          QKeySequence(QKeyCombination(modifiers | Qt::ShiftModifier, static_cast<Qt::Key>(key))));
    return keys;
  }
  const Qt::Key key = QtKeyOf(accelerator.key);
  if (key == Qt::Key_unknown) return {};
  Qt::KeyboardModifiers modifiers;
  if (accelerator.shift) modifiers |= Qt::ShiftModifier;
  if (accelerator.alt) modifiers |= Qt::AltModifier;
  QList<QKeySequence> keys{QKeySequence(QKeyCombination(modifiers, key))};
  if (key == Qt::Key_Return) keys.append(QKeySequence(QKeyCombination(modifiers, Qt::Key_Enter)));
  return keys;
}

QIcon FrameIcon() { return LoadIcon(QStringLiteral(":/icons/mirexa.svg"), PaintFrameIcon); }

QIcon DocumentIcon() {
  return LoadIcon(QStringLiteral(":/icons/mirexa-document.svg"), PaintDocumentIcon);
}

MainWindow::MainWindow(MainFrame& frame, QtPlatform& platform, QWidget* parent)
    : QMainWindow(parent), frame_(frame), platform_(platform) {
  setWindowTitle(QStringLiteral("Mirexa"));
  setWindowIcon(FrameIcon());
  setObjectName(QStringLiteral("MIRXMAIN"));

  mdiArea_ = new QMdiArea(this);
  mdiArea_->setObjectName(QStringLiteral("MdiArea"));
  mdiArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  mdiArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setCentralWidget(mdiArea_);
  resize(InitialSize());

  BuildMenus();
  platform_.SetMainWindow(this, mdiArea_);
  for (QAction* action : commandActions_) platform_.RegisterAction(action->data().toInt(), action);

  connect(mdiArea_, &QMdiArea::subWindowActivated, this, [this] { RebuildWindowList(); });
  connect(qApp, &QGuiApplication::commitDataRequest, this,
          [this](QSessionManager& manager) { OnCommitData(manager); });
}

MainWindow::~MainWindow() { SetSessionEnded(false); }

QAction* MainWindow::MakeCommandAction(const QString& text, int commandId) {
  auto* action = new QAction(text, this);
  action->setData(commandId);
  action->setShortcutContext(Qt::WindowShortcut);
  QList<QKeySequence> keys;
  for (const AcceleratorResource& accelerator : MainAccelerators())
    if (accelerator.commandId == commandId) keys += KeysOf(accelerator);
  action->setShortcuts(keys);
  connect(action, &QAction::triggered, this, [this, commandId] { RunCommand(commandId); });
  commandActions_.append(action);
  return action;
}

void MainWindow::BuildMenus() {
  QMenuBar* bar = menuBar();
  for (const MenuPopupResource& popup : MainMenu()) {
    QMenu* menu = bar->addMenu(QString::fromLatin1(popup.title));
    for (const MenuItemResource& item : popup.items) {
      if (item.IsSeparator()) {
        menu->addSeparator();
        continue;
      }
      menu->addAction(MakeCommandAction(QString::fromLatin1(item.text), item.commandId));
    }
  }
  windowMenu_ = bar->actions().value(WindowMenuPosition)->menu();
  connect(windowMenu_, &QMenu::aboutToShow, this, [this] { RebuildWindowList(); });

  // Keys of the table without a menu item (End, Home).
  for (const AcceleratorResource& accelerator : MainAccelerators()) {
    const int id = accelerator.commandId;
    if (CommandAction(id) == nullptr) AddKeyOnlyCommand(id);
  }

  // The MDI keys: Ctrl+F6 moves to the next document, Ctrl+F4 closes the
  // active one as its close box does (after its question). Qt binds Ctrl+F4
  // only inside the subwindow's system menu, where it does not fire
  // wherever the focus is; the subwindows leave the key to this window.
  auto* next = new QAction(this);
  next->setObjectName(QStringLiteral("NextDocumentKey"));
  next->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F6));
  next->setShortcutContext(Qt::WindowShortcut);
  connect(next, &QAction::triggered, this, [this] { mdiArea_->activateNextSubWindow(); });
  addAction(next);

  auto* close = new QAction(this);
  close->setObjectName(QStringLiteral("CloseDocumentKey"));
  close->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4));
  close->setShortcutContext(Qt::WindowShortcut);
  connect(close, &QAction::triggered, this, [this] {
    if (QMdiSubWindow* active = mdiArea_->currentSubWindow()) active->close();
  });
  addAction(close);
}

void MainWindow::AddKeyOnlyCommand(int commandId) {
  QAction* action = MakeCommandAction(QString(), commandId);
  addAction(action);
}

QAction* MainWindow::CommandAction(int commandId) const {
  for (QAction* action : commandActions_)
    if (action->data().toInt() == commandId) return action;
  return nullptr;
}

void MainWindow::RunCommand(int commandId) {
  frame_.Command(commandId);
  // "No" in the "Application Error" box ends the program at once.
  if (frame_.QuitRequested()) QCoreApplication::exit(0);
}

void MainWindow::RebuildWindowList() {
  for (QAction* action : windowList_) {
    windowMenu_->removeAction(action);
    delete action;
  }
  windowList_.clear();
  delete windowListGroup_;

  const QList<QMdiSubWindow*> children = mdiArea_->subWindowList(QMdiArea::CreationOrder);
  if (children.isEmpty()) return;
  windowListGroup_ = new QActionGroup(this);
  windowListGroup_->setExclusive(true);
  windowList_.append(windowMenu_->addSeparator());
  QMdiSubWindow* current = mdiArea_->currentSubWindow();
  int number = 0;
  for (QMdiSubWindow* child : children) {
    ++number;
    QString title = child->windowTitle();
    title.replace(QLatin1Char('&'), QLatin1String("&&"));
    const QString text = number < 10 ? QStringLiteral("&%1 %2").arg(number).arg(title)
                                     : QStringLiteral("%1 %2").arg(number).arg(title);
    QAction* action = windowMenu_->addAction(text);
    action->setData(CmdFirstWindowListItem + number - 1);
    action->setCheckable(true);
    action->setChecked(child == current);
    action->setActionGroup(windowListGroup_);
    QPointer<QMdiSubWindow> target(child);
    connect(action, &QAction::triggered, this, [this, target] {
      if (target == nullptr) return;
      if (target->isMinimized()) target->showNormal();
      mdiArea_->setActiveSubWindow(target);
    });
    windowList_.append(action);
  }
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (closing_ || finished_) {
    event->setAccepted(finished_);
    return;
  }
  closing_ = true;
  if (sessionEnded_) {
    // Every document agreed when the session ended; nothing is asked again
    // and the settings file stays as it was.
    frame_.DestroyAllDocuments();
  } else if (!frame_.CanClose()) {
    closing_ = false;
    event->ignore();
    return;
  } else {
    frame_.ShutDown();
  }
  finished_ = true;
  closing_ = false;
  event->accept();
}

void MainWindow::EndProgram() {
  if (finished_) return;
  finished_ = true;
  if (sessionEnded_)
    frame_.DestroyAllDocuments();
  else
    frame_.ShutDown();
  SetSessionEnded(false);
}

void MainWindow::OnCommitData(QSessionManager& manager) {
  const bool mayAsk = manager.allowsInteraction();
  const bool agreed = EndSession(mayAsk);
  if (mayAsk) manager.release();
  if (!agreed) manager.cancel();
}

bool MainWindow::EndSession(bool mayAsk) {
  if (finished_) return true;
  if (mayAsk && !frame_.QuerySessionEnd()) return false;
  SetSessionEnded(true);
  return true;
}

void MainWindow::SetSessionEnded(bool ended) {
  if (ended == sessionEnded_) return;
  sessionEnded_ = ended;
  // A session end that another program cancelled must not leave the flag
  // behind: once the user works on, the next close asks and saves as usual.
  if (ended)
    qApp->installEventFilter(this);
  else
    qApp->removeEventFilter(this);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (sessionEnded_) {
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::MouseButtonPress:
        SetSessionEnded(false);
        break;
      default:
        break;
    }
  }
  return QMainWindow::eventFilter(watched, event);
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
