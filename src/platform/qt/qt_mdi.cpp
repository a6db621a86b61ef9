// Menu state and the MDI requests of the Qt platform: the document windows
// as QMdiSubWindows holding a ListWidget, their arrangement, and the close
// of the main window.
#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMetaObject>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <set>

#include "listview/scroll_list_window.h"
#include "platform/qt/list_widget.h"
#include "platform/qt/main_window.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/qt_text.h"

namespace mirexa {

namespace {

// A document window's frame inside the MDI area. Its close box (and the
// Ctrl+F4 of its system menu) asks the window object, which has its frame
// destroy it through DestroyElement when its question allows.
class MdiChildWindow : public QMdiSubWindow {
 public:
  MdiChildWindow(ScrollListWindow& window, QWidget* parent)
      : QMdiSubWindow(parent), window_(&window) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    Live().insert(this);
  }
  ~MdiChildWindow() override { Live().erase(this); }

  MdiChildWindow(const MdiChildWindow&) = delete;
  MdiChildWindow& operator=(const MdiChildWindow&) = delete;

  ListWidget* List() const { return qobject_cast<ListWidget*>(widget()); }
  // Forgets the window object before the subwindow goes.
  void Release() { window_ = nullptr; }
  bool Released() const { return window_ == nullptr; }

  // The subwindows that exist, so that a stale element is never touched.
  static std::set<const MdiChildWindow*>& Live() {
    static std::set<const MdiChildWindow*> live;
    return live;
  }

 protected:
  void closeEvent(QCloseEvent* event) override {
    event->ignore();
    // CloseWindow may destroy this subwindow (later, through deleteLater);
    // nothing here is touched after it.
    if (ScrollListWindow* window = window_) window->CloseWindow();
  }

 private:
  ScrollListWindow* window_;
};

// A measuring aid for start-up timings: with MIREXA_QUIT_AFTER_FIRST_PAINT=1
// in the environment the program ends as soon as a document has painted
// once. It ends the way a finished desktop session does, without writing
// the settings file (nothing has changed, and syncing it to the disk is no
// part of starting up). Nothing else reads it.
bool QuitAfterFirstPaint() {
  static const bool quit = qgetenv("MIREXA_QUIT_AFTER_FIRST_PAINT") == "1";
  return quit;
}

class FirstPaintQuitter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !done_) {
      done_ = true;
      // After this paint has been drawn.
      QPointer<MainWindow> main =
          qobject_cast<MainWindow*>(static_cast<QWidget*>(watched)->window());
      QMetaObject::invokeMethod(
          QCoreApplication::instance(),
          [main] {
            if (main != nullptr) main->EndSession(false);
            QCoreApplication::exit(0);
          },
          Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  bool done_ = false;
};

// The system menu's Close carries Ctrl+F4 and Ctrl+W; the main window owns
// Ctrl+F4 for every document (two bindings of one key would cancel each
// other out), and Ctrl+W means nothing here. The key text stays in the menu.
void LeaveCloseKeyToMainWindow(QMdiSubWindow& child) {
  QMenu* menu = child.systemMenu();
  if (menu == nullptr) return;
  for (QAction* action : menu->actions()) {
    if (!action->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_F4))) continue;
    action->setShortcuts({});
    action->setText(action->text() + QStringLiteral("\tCtrl+F4"));
  }
}

// The subwindow that holds an element made by CreateMdiChild, or null.
MdiChildWindow* ChildOf(WindowElement* element) {
  if (element == nullptr) return nullptr;
  for (const MdiChildWindow* child : MdiChildWindow::Live()) {
    ListWidget* list = child->List();
    if (list != nullptr && static_cast<WindowElement*>(list) == element)
      return const_cast<MdiChildWindow*>(child);
  }
  return nullptr;
}

WindowElement* ElementOf(QMdiSubWindow* sub) {
  auto* child = dynamic_cast<MdiChildWindow*>(sub);
  if (child == nullptr || child->Released()) return nullptr;
  return child->List();
}

// Where a window without a stored placement goes: cascaded one title bar
// further than the previous one, at three quarters of the area's size.
QRect DefaultPlacement(const QMdiArea& area, int index) {
  const QRect viewport = area.viewport()->rect();
  const int step = qMax(20, area.style()->pixelMetric(QStyle::PM_TitleBarHeight));
  const int width = qMax(320, viewport.width() * 3 / 4);
  const int height = qMax(200, viewport.height() * 3 / 4);
  const int room =
      qMax(1, qMin((viewport.width() - width) / step, (viewport.height() - height) / step) + 1);
  const int offset = (index % room) * step;
  return {offset, offset, width, height};
}

QList<QMdiSubWindow*> Shown(const QMdiArea& area, bool minimized) {
  QList<QMdiSubWindow*> children;
  for (QMdiSubWindow* child : area.subWindowList(QMdiArea::StackingOrder))
    if (child->isVisible() && child->isMinimized() == minimized) children.append(child);
  return children;
}

// The area left for tiling and cascading: the viewport less the rows that
// the minimized children take at the bottom.
QRect ArrangementArea(QMdiArea& area) {
  QRect rect = area.viewport()->rect();
  const QList<QMdiSubWindow*> icons = Shown(area, true);
  if (!icons.isEmpty()) {
    ArrangeMdiIcons(area);
    int top = rect.bottom() + 1;
    for (QMdiSubWindow* icon : icons) top = qMin(top, icon->geometry().top());
    rect.setBottom(top - 1);
  }
  return rect;
}

void Place(const QList<QMdiSubWindow*>& children, const QVector<QRect>& rects) {
  for (int i = 0; i < children.size() && i < rects.size(); ++i) {
    if (children[i]->isMaximized()) children[i]->showNormal();
    children[i]->setGeometry(rects[i]);
  }
}

// Splits `length` into `count` parts, the first ones one larger.
int PartStart(int length, int count, int index) {
  return static_cast<int>(static_cast<long long>(length) * index / count);
}

}  // namespace

QVector<QRect> StackedRects(const QRect& area, int count) {
  QVector<QRect> rects;
  for (int i = 0; i < count; ++i) {
    const int top = area.top() + PartStart(area.height(), count, i);
    const int bottom = area.top() + PartStart(area.height(), count, i + 1);
    rects.append(QRect(area.left(), top, area.width(), bottom - top));
  }
  return rects;
}

QVector<QRect> SideBySideRects(const QRect& area, int count) {
  QVector<QRect> rects;
  for (int i = 0; i < count; ++i) {
    const int left = area.left() + PartStart(area.width(), count, i);
    const int right = area.left() + PartStart(area.width(), count, i + 1);
    rects.append(QRect(left, area.top(), right - left, area.height()));
  }
  return rects;
}

QVector<QRect> CascadeRects(const QRect& area, int count, int step) {
  QVector<QRect> rects;
  if (count <= 0) return rects;
  // Each window keeps at least two thirds of the area; when the steps would
  // push the last one out, the cascade starts again at the top left.
  const int width = qMax(area.width() * 2 / 3, area.width() - (count - 1) * step);
  const int height = qMax(area.height() * 2 / 3, area.height() - (count - 1) * step);
  const int room =
      step > 0 ? qMax(1, qMin(area.width() - width, area.height() - height) / step + 1) : 1;
  for (int i = 0; i < count; ++i) {
    const int offset = (i % room) * step;
    rects.append(QRect(area.left() + offset, area.top() + offset, width, height));
  }
  return rects;
}

void TileMdiChildren(QMdiArea& area, bool stacked) {
  const QRect rect = ArrangementArea(area);
  // The active window first: at the top, or at the left.
  QList<QMdiSubWindow*> children = Shown(area, false);
  std::reverse(children.begin(), children.end());
  Place(children, stacked ? StackedRects(rect, static_cast<int>(children.size()))
                          : SideBySideRects(rect, static_cast<int>(children.size())));
}

void CascadeMdiChildren(QMdiArea& area) {
  const QRect rect = ArrangementArea(area);
  // Bottom-most at the top left, the active one in front at the far end.
  const QList<QMdiSubWindow*> children = Shown(area, false);
  const int step = qMax(20, area.style()->pixelMetric(QStyle::PM_TitleBarHeight));
  Place(children, CascadeRects(rect, static_cast<int>(children.size()), step));
}

void ArrangeMdiIcons(QMdiArea& area) {
  const QRect rect = area.viewport()->rect();
  int x = rect.left();
  int rowBottom = rect.bottom() + 1;
  int rowHeight = 0;
  for (QMdiSubWindow* icon : area.subWindowList(QMdiArea::CreationOrder)) {
    if (!icon->isVisible() || !icon->isMinimized()) continue;
    const QSize size = icon->size();
    if (rowHeight > 0 && x + size.width() > rect.right() + 1) {
      // The row is full: the next one goes above it.
      rowBottom -= rowHeight;
      x = rect.left();
      rowHeight = 0;
    }
    icon->move(x, rowBottom - size.height());
    x += size.width();
    rowHeight = qMax(rowHeight, size.height());
  }
}

void QtPlatform::SetCommandEnabled(int commandId, bool enabled) {
  auto it = actions_.find(commandId);
  if (it == actions_.end() || it->second == nullptr) return;
  if (it->second->isEnabled() != enabled) it->second->setEnabled(enabled);
}

WindowElement* QtPlatform::CreateMdiChild(ScrollListWindow& window) {
  if (mdiArea_ == nullptr) return nullptr;
  QMdiArea& area = *mdiArea_;

  const WindowAttributes& attr = window.Attr;
  const bool defaultPlacement = attr.x == UseDefaultPlacement || attr.y == UseDefaultPlacement ||
                                attr.w == UseDefaultPlacement || attr.h == UseDefaultPlacement;
  const bool minimized = (attr.style & WsMinimize) != 0;
  const bool maximized = !minimized && (attr.style & WsMaximize) != 0;
  const QRect geometry = defaultPlacement
                             ? DefaultPlacement(area, static_cast<int>(area.subWindowList().size()))
                             : QRect(attr.x, attr.y, qMax<int>(attr.w, 1), qMax<int>(attr.h, 1));

  auto* child = new MdiChildWindow(window, nullptr);
  auto* list = new ListWidget(window);
  child->setWidget(list);
  child->setWindowIcon(DocumentIcon());
  child->setWindowTitle(DisplayText(window.Title()));
  child->setObjectName(QString::fromLatin1(window.WindowClassName()));
  LeaveCloseKeyToMainWindow(*child);
  area.addSubWindow(child);

  // A window with a stored placement (a restored desktop) keeps the state it
  // was saved in: activation would otherwise carry a maximized state over
  // from the window below to this one and take it from the one below. A new
  // window opened over a maximized one comes up maximized, as usual.
  const bool keepStates = area.testOption(QMdiArea::DontMaximizeSubWindowOnActivation);
  if (!defaultPlacement) area.setOption(QMdiArea::DontMaximizeSubWindowOnActivation, true);
  // The rectangle goes on while the subwindow is still hidden: that is the
  // normal geometry a maximized or minimized window returns to.
  child->setGeometry(geometry);
  if (minimized)
    child->showMinimized();
  else if (maximized)
    child->showMaximized();
  else
    child->show();
  area.setActiveSubWindow(child);
  area.setOption(QMdiArea::DontMaximizeSubWindowOnActivation, keepStates);
  if (!minimized) list->setFocus();
  if (QuitAfterFirstPaint()) list->viewport()->installEventFilter(new FirstPaintQuitter(list));
  return list;
}

void QtPlatform::DestroyElement(WindowElement* element) {
  MdiChildWindow* child = ChildOf(element);
  if (child == nullptr) return;
  if (ListWidget* list = child->List()) {
    if (ScrollListWindow* window = list->Window()) window->ReleaseMouseCapture();
    list->Detach();
  }
  child->Release();
  // Out of the area at once, so that the next window becomes active and no
  // list or menu still shows this one; deleted once its own event handling
  // (a close box, a key) has returned.
  child->hide();
  if (mdiArea_ != nullptr) mdiArea_->removeSubWindow(child);
  child->deleteLater();
}

void QtPlatform::ArrangeMdi(MdiArrangement arrangement) {
  if (mdiArea_ == nullptr) return;
  switch (arrangement) {
    case MdiArrangement::TileHorizontal:
      TileMdiChildren(*mdiArea_, true);
      break;
    case MdiArrangement::TileVertical:
      TileMdiChildren(*mdiArea_, false);
      break;
    case MdiArrangement::Cascade:
      CascadeMdiChildren(*mdiArea_);
      break;
    case MdiArrangement::ArrangeIcons:
      ArrangeMdiIcons(*mdiArea_);
      break;
  }
}

void QtPlatform::MdiNext(bool previous) {
  if (mdiArea_ == nullptr) return;
  if (previous)
    mdiArea_->activatePreviousSubWindow();
  else
    mdiArea_->activateNextSubWindow();
}

void QtPlatform::MdiMaximize(WindowElement* child) {
  if (MdiChildWindow* sub = ChildOf(child)) sub->showMaximized();
}

void QtPlatform::MdiRestore(WindowElement* child) {
  if (MdiChildWindow* sub = ChildOf(child)) sub->showNormal();
}

void QtPlatform::MdiActivate(WindowElement* child) {
  MdiChildWindow* sub = ChildOf(child);
  if (sub == nullptr || mdiArea_ == nullptr) return;
  mdiArea_->setActiveSubWindow(sub);
}

WindowElement* QtPlatform::MdiActive() const {
  if (mdiArea_ == nullptr) return nullptr;
  // The current subwindow stays current while a box or another program has
  // the focus; activeSubWindow() would be null then.
  return ElementOf(mdiArea_->currentSubWindow());
}

std::vector<WindowElement*> QtPlatform::MdiStackingOrder() const {
  std::vector<WindowElement*> order;
  if (mdiArea_ == nullptr) return order;
  for (QMdiSubWindow* sub : mdiArea_->subWindowList(QMdiArea::StackingOrder))
    if (WindowElement* element = ElementOf(sub)) order.push_back(element);
  return order;
}

void QtPlatform::CloseMainWindow() {
  if (mainWindow_ == nullptr) return;
  QMetaObject::invokeMethod(mainWindow_, "close", Qt::QueuedConnection);
}

}  // namespace mirexa
