// Menu state and the MDI requests of the Qt platform: the document windows
// as QMdiSubWindows holding a ListWidget, their arrangement, and the close
// of the main window.
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMetaObject>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <unordered_map>

#include "app/window_layout.h"
#include "app/window_order.h"
#include "listview/scroll_list_window.h"
#include "qt/list_widget.h"
#include "qt/main_window.h"
#include "qt/qt_platform.h"
#include "qt/qt_text.h"
#include "qt/timing_diagnostic.h"
#include "resources/command_table.h"
#include "resources/commands.h"

namespace mirexa {

namespace {

// The title bars of the document windows, drawn as the desktop's style draws
// them, except that a caption too long for its bar is shortened in the
// middle: the file's own name, at the end of the path, stays in view where
// Qt would cut the end off. The same goes for the bars of minimized windows.
class CaptionStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;

  // Room that styles keep free beside the title (Fusion 14 pixels).
  static constexpr int TitleMargin = 16;

  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                          QPainter* painter, const QWidget* widget) const override {
    const auto* bar = qstyleoption_cast<const QStyleOptionTitleBar*>(option);
    if (control != CC_TitleBar || bar == nullptr || widget == nullptr ||
        widget->windowTitle().isEmpty()) {
      QProxyStyle::drawComplexControl(control, option, painter, widget);
      return;
    }
    // Styles draw the title in the painter's font, some in bold, and cut
    // what does not fit at its end, a little short of the label's edges:
    // measured so, the shortened caption is left whole.
    QFont font = painter->font();
    font.setBold(true);
    const int width =
        subControlRect(CC_TitleBar, bar, SC_TitleBarLabel, widget).width() - TitleMargin;
    QStyleOptionTitleBar shortened(*bar);
    shortened.text = ElidedCaption(widget->windowTitle(), QFontMetrics(font), width);
    QProxyStyle::drawComplexControl(control, &shortened, painter, widget);
  }

  // Every subwindow asks for the title bar's icons as it is made (its
  // default icon and those of its system menu), and the style reads each of
  // them from its image files again: a restore of many windows spends a
  // tenth of its time on that. Asked for without an option, they are the
  // same for every window, so each is read once (an icon of the desktop's
  // theme follows a change of theme by itself).
  QIcon standardIcon(StandardPixmap icon, const QStyleOption* option,
                     const QWidget* widget) const override {
    switch (icon) {
      case SP_TitleBarMenuButton:
      case SP_TitleBarMinButton:
      case SP_TitleBarMaxButton:
      case SP_TitleBarCloseButton:
      case SP_TitleBarNormalButton:
        if (option == nullptr &&
            (widget == nullptr || qobject_cast<const QMdiSubWindow*>(widget) != nullptr)) {
          QIcon& known = titleBarIcons_[icon];
          if (known.isNull()) known = QProxyStyle::standardIcon(icon, option, widget);
          return known;
        }
        break;
      default:
        break;
    }
    return QProxyStyle::standardIcon(icon, option, widget);
  }

  // The one instance, which lives as long as the application.
  static CaptionStyle* Instance() {
    static QPointer<CaptionStyle> style;
    if (style == nullptr) {
      style = new CaptionStyle;  // on the application's own style
      style->setParent(QCoreApplication::instance());
    }
    return style;
  }

 private:
  mutable std::map<StandardPixmap, QIcon> titleBarIcons_;
};

// From this many windows in the area on, adding one more costs Qt more in
// looking for windows that stay on top than a change of the new window's
// flags does (measured with bench/restore_bench.sh).
constexpr size_t kManyWindows = 300;

// Layout requests of new windows handed out at once during a restore.
constexpr size_t kLayoutRequestsAtOnce = 64;

// A document window's frame inside the MDI area. Its close box (and the
// Close of its system menu) asks the window object, which has its frame
// destroy it through DestroyElement when its question allows.
class MdiChildWindow : public QMdiSubWindow {
 public:
  MdiChildWindow(ScrollListWindow& window, QWidget* parent)
      : QMdiSubWindow(parent), window_(&window) {
    setAttribute(Qt::WA_DeleteOnClose, false);
  }
  ~MdiChildWindow() override { Forget(); }

  MdiChildWindow(const MdiChildWindow&) = delete;
  MdiChildWindow& operator=(const MdiChildWindow&) = delete;

  ListWidget* List() const { return qobject_cast<ListWidget*>(widget()); }
  // Forgets the window object before the subwindow goes; its element is
  // stale from then on.
  void Release() {
    window_ = nullptr;
    Forget();
  }
  bool Released() const { return window_ == nullptr; }

  // The state a restored window is shown in at the end of the restore.
  bool restoreMinimized = false;
  bool restoreMaximized = false;
  // While set, showing the window does not activate it (a restore activates
  // only its last window, once).
  void SetShownQuietly(bool quiet) { quiet_ = quiet; }

  // Takes the list widget that shows the window.
  void SetList(ListWidget* list) {
    setWidget(list);
    element_ = list;
    Live()[element_] = this;
  }

  // The subwindows that exist by their elements, so that a stale element is
  // never touched.
  static std::unordered_map<const WindowElement*, MdiChildWindow*>& Live() {
    static std::unordered_map<const WindowElement*, MdiChildWindow*> live;
    return live;
  }

 protected:
  void closeEvent(QCloseEvent* event) override {
    event->ignore();
    // CloseWindow may destroy this subwindow (later, through deleteLater);
    // nothing here is touched after it.
    if (ScrollListWindow* window = window_) window->CloseWindow();
  }

  // The subwindow activates itself when it is shown and when its contents
  // are. (Its title bar's regions are the ones worked out when it joined
  // the area, at its final size.)
  void showEvent(QShowEvent* event) override {
    if (quiet_)
      QWidget::showEvent(event);
    else
      QMdiSubWindow::showEvent(event);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (quiet_ && watched == widget() && event->type() == QEvent::Show) return false;
    return QMdiSubWindow::eventFilter(watched, event);
  }

 private:
  void Forget() {
    const auto it = Live().find(element_);
    if (it != Live().end() && it->second == this) Live().erase(it);
  }

  ScrollListWindow* window_;
  const WindowElement* element_ = nullptr;
  bool quiet_ = false;
};

// The MDI area's own window switching (Ctrl+Tab, Ctrl+Shift+Tab) is no key
// of this program. The area watches the whole application for it, so this
// filter does too, installed after the area's so that it comes first.
class MdiKeyGuard : public QObject {
 public:
  explicit MdiKeyGuard(QMdiArea& area) : QObject(&area), area_(&area) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) ||
        (key->modifiers() & Qt::ControlModifier) == 0)
      return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    return widget != nullptr && area_ != nullptr && area_->isAncestorOf(widget);
  }

 private:
  QPointer<QMdiArea> area_;
};

// The subwindow's system menu as the classic child menu has it: Restore,
// Move, Size, Minimize, Maximize, Close with Ctrl+F4 and Next with Ctrl+F6.
// Qt's "Stay on Top" goes. The keys are the command table's MDI keys, which
// the main window binds for every document (a key bound once per subwindow
// would be ambiguous and fire nowhere); the menu only shows them.
void PrepareSystemMenu(QMdiSubWindow& child, const std::function<void()>& next) {
  QMenu* menu = child.systemMenu();
  if (menu == nullptr) return;
  const QList<QAction*> actions = menu->actions();
  for (QAction* action : actions) {
    // Qt's only checkable entry is its "Stay on Top".
    if (action->isCheckable()) menu->removeAction(action);
  }
  if (!actions.isEmpty() && !actions.back()->isSeparator()) {
    QAction* close = actions.back();
    close->setShortcuts({});
    close->setText(QStringLiteral("&Close\t") + QString::fromStdString(MdiKeyLabel(CmdCloseChild)));
  }
  menu->addSeparator();
  QAction* nextAction =
      menu->addAction(QStringLiteral("Nex&t\t") + QString::fromStdString(MdiKeyLabel(CmdNext)));
  nextAction->setObjectName(QStringLiteral("NextWindow"));
  QObject::connect(nextAction, &QAction::triggered, menu, [next] { next(); });
}

// The subwindow that holds an element made by CreateMdiChild, or null.
MdiChildWindow* ChildOf(WindowElement* element) {
  if (element == nullptr) return nullptr;
  const auto found = MdiChildWindow::Live().find(element);
  return found == MdiChildWindow::Live().end() ? nullptr : found->second;
}

WindowElement* ElementOf(QMdiSubWindow* sub) {
  auto* child = dynamic_cast<MdiChildWindow*>(sub);
  if (child == nullptr || child->Released()) return nullptr;
  return child->List();
}

// The step of a cascade in this area's style.
int StepOf(const QMdiArea& area) {
  return CascadeStep(area.style()->pixelMetric(QStyle::PM_TitleBarHeight));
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

void Place(const QList<QMdiSubWindow*>& children, const std::vector<WindowRect>& rects) {
  for (int i = 0; i < children.size() && i < static_cast<int>(rects.size()); ++i) {
    const WindowRect& r = rects[static_cast<size_t>(i)];
    if (children[i]->isMaximized()) children[i]->showNormal();
    children[i]->setGeometry(QRect(r.left, r.top, r.width, r.height));
  }
}

WindowRect RectOf(const QRect& rect) {
  return WindowRect{rect.x(), rect.y(), rect.width(), rect.height()};
}

}  // namespace

void TileMdiChildren(QMdiArea& area, bool horizontal) {
  const QRect rect = ArrangementArea(area);
  // As the classic client, the windows are taken from the top of the
  // stacking order: the active one gets the top left cell.
  QList<QMdiSubWindow*> children = Shown(area, false);
  std::reverse(children.begin(), children.end());
  Place(children, TileRects(RectOf(rect), static_cast<int>(children.size()), horizontal));
}

void CascadeMdiChildren(QMdiArea& area) {
  const QRect rect = ArrangementArea(area);
  // Bottom-most at the top left, the active one in front at the far end.
  const QList<QMdiSubWindow*> children = Shown(area, false);
  Place(children, CascadeRects(RectOf(rect), static_cast<int>(children.size()), StepOf(area)));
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

void QtPlatform::SetCommandEnabled(CommandId commandId, bool enabled) {
  auto it = actions_.find(commandId);
  if (it == actions_.end() || it->second == nullptr) return;
  if (it->second->isEnabled() != enabled) it->second->setEnabled(enabled);
}

void QtPlatform::SetCommandItem(CommandId commandId, std::string_view text, bool enabled) {
  auto it = actions_.find(commandId);
  if (it == actions_.end() || it->second == nullptr) return;
  QAction& action = *it->second;
  // Set only what changed: every idle pass comes here.
  // As the menus are built: the tab before the key stays a tab.
  const QString shown = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
  if (action.text() != shown) action.setText(shown);
  if (action.isEnabled() != enabled) action.setEnabled(enabled);
}

void QtPlatform::SetCommandChecked(CommandId commandId, bool checked) {
  auto it = actions_.find(commandId);
  if (it == actions_.end() || it->second == nullptr) return;
  // The main window makes the table's checkable commands checkable; the
  // others never show a mark.
  if (it->second->isCheckable() && it->second->isChecked() != checked)
    it->second->setChecked(checked);
}

WindowElement* QtPlatform::CreateMdiChild(ScrollListWindow& window) {
  if (mdiArea_ == nullptr) return nullptr;
  QMdiArea& area = *mdiArea_;

  const WindowAttributes& attr = window.Attr;
  const bool defaultPlacement = UsesDefaultPlacement(attr);
  const bool minimized = (attr.style & WsMinimize) != 0;
  const bool maximized = !minimized && (attr.style & WsMaximize) != 0;
  const QSize room = area.viewport()->size();
  const WindowRect placed = NewWindowRect(attr, room.width(), room.height(), StepOf(area),
                                          static_cast<int>(stacking_.Size()));
  const QRect geometry(placed.left, placed.top, placed.width, placed.height);

  if (documentIcon_.isNull()) documentIcon_ = DocumentIcon();
  // The caption style serves the whole application rather than each
  // subwindow: a style set on a subwindow makes it work out its frame and
  // title bar all over again, a sixth of the cost of a new window. It only
  // draws title bars, which nothing but the subwindows has.
  if (QApplication::style() != CaptionStyle::Instance())
    QApplication::setStyle(CaptionStyle::Instance());
  // Made inside the area's viewport, as the area makes its own subwindows: a
  // window that joins it from elsewhere works out its title bar once more.
  auto* child = new MdiChildWindow(window, area.viewport());
  auto* list = new ListWidget(window);
  child->SetList(list);
  // The filter bar, made when the filter first opens, lies below the list
  // in the subwindow's own layout.
  list->SetFilterBarHost(child);
  child->setWindowIcon(documentIcon_);
  child->setObjectName(QString::fromLatin1(window.WindowClassName()));
  PrepareSystemMenu(*child, [this] { NextFromSystemMenu(); });
  // The size goes on before the area takes the window, which then works out
  // its title bar for that size (the area moves it; it comes back below).
  child->setGeometry(geometry);
  if (inBatch_ && stacking_.Size() >= kManyWindows) {
    // A window that stays on top is raised without Qt comparing it with
    // every window in the area for that hint, which makes a restore of
    // thousands of windows cost the cube of their number. None of them
    // stays on top, so the hint goes again at once. (Changing the hint
    // costs more than the comparison while there are few windows.)
    child->setWindowFlags(child->windowFlags() | Qt::WindowStaysOnTopHint);
    area.addSubWindow(child);
    child->setWindowFlags(child->windowFlags() & ~Qt::WindowStaysOnTopHint);
  } else {
    area.addSubWindow(child);
  }
  if (keyGuard_ == nullptr) {
    keyGuard_ = new MdiKeyGuard(area);
    qApp->installEventFilter(keyGuard_);
  }
  stacking_.Add(child);
  WatchFirstPaint(list->viewport());

  // The rectangle goes on while the subwindow is still hidden: that is the
  // normal geometry a maximized or minimized window returns to.
  child->setGeometry(geometry);
  // The caption goes on last: the subwindow shortens its title again each
  // time it works out its title bar, which a long path makes costly.
  child->setWindowTitle(FileNameText(window.Title()));
  child->restoreMinimized = minimized;
  child->restoreMaximized = maximized;
  if (inBatch_) {
    // Shown at the end of the restore: a window shown now would make Qt
    // look at every shown window to place each later one.
    unshown_.emplace_back(child);
    // Every new widget with a layout posts a layout request, and Qt looks
    // through all the events waiting to be delivered before it posts one:
    // with no event loop running between the windows of a restore, the
    // requests of a few thousand windows would make that n * n. They are
    // handed out as they build up instead; a hidden window's layout is only
    // worked out again when it is shown.
    if (unshown_.size() % kLayoutRequestsAtOnce == 0)
      QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    return list;
  }

  // A window with a stored placement (a restored desktop) keeps the state it
  // was saved in: activation would otherwise carry a maximized state over
  // from the window below to this one and take it from the one below. A new
  // window opened over a maximized one comes up maximized, as usual.
  const bool keepStates = area.testOption(QMdiArea::DontMaximizeSubWindowOnActivation);
  if (!defaultPlacement) area.setOption(QMdiArea::DontMaximizeSubWindowOnActivation, true);
  ShowRestored(child);
  Activate(child);
  area.setOption(QMdiArea::DontMaximizeSubWindowOnActivation, keepStates);
  if (!minimized) list->setFocus();
  return list;
}

void QtPlatform::ShowRestored(QMdiSubWindow* sub) {
  auto* child = dynamic_cast<MdiChildWindow*>(sub);
  if (child == nullptr) return;
  if (child->restoreMinimized)
    child->showMinimized();
  else if (child->restoreMaximized)
    child->showMaximized();
  else
    child->show();
}

void QtPlatform::BeginMdiBatch() {
  if (mdiArea_ == nullptr || inBatch_) return;
  inBatch_ = true;
  // The area works out its scroll bars from all its windows on every move
  // and resize of one of them, twice over (it watches both the window and
  // the application), which makes showing n windows cost n * n. With both
  // policies off it skips that; the bars are worked out once at the end.
  // Only while no bar shows, so that the viewport keeps its size.
  QMdiArea& area = *mdiArea_;
  if (area.horizontalScrollBar()->isVisible() || area.verticalScrollBar()->isVisible()) return;
  batchScrollBars_.emplace(area.horizontalScrollBarPolicy(), area.verticalScrollBarPolicy());
  area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void QtPlatform::RestoreBatchScrollBars() {
  if (!batchScrollBars_) return;
  const auto [horizontal, vertical] = *batchScrollBars_;
  batchScrollBars_.reset();
  if (mdiArea_ == nullptr) return;
  mdiArea_->setHorizontalScrollBarPolicy(horizontal);
  mdiArea_->setVerticalScrollBarPolicy(vertical);
}

void QtPlatform::EndMdiBatch() {
  if (!inBatch_) return;
  const std::vector<QMdiSubWindow*> made = LiveChildren(unshown_);
  unshown_.clear();
  if (mdiArea_ == nullptr) {
    inBatch_ = false;
    batchScrollBars_.reset();
    return;
  }
  QMdiArea& area = *mdiArea_;
  // Every window in the state it was saved in, bottom-most first; none is
  // activated on the way (a minimized one still takes the focus for a
  // moment, and the order does not follow it).
  const bool keepStates = area.testOption(QMdiArea::DontMaximizeSubWindowOnActivation);
  area.setOption(QMdiArea::DontMaximizeSubWindowOnActivation, true);
  for (QMdiSubWindow* sub : made) {
    auto* child = static_cast<MdiChildWindow*>(sub);
    // A maximized window puts its buttons in the menu bar as it is shown.
    child->SetShownQuietly(!child->restoreMaximized);
    ShowRestored(child);
    child->SetShownQuietly(false);
  }
  RestoreBatchScrollBars();
  inBatch_ = false;
  const std::vector<QMdiSubWindow*> order = LiveChildren(stacking_.BottomFirst());
  if (!order.empty()) {
    auto* top = static_cast<MdiChildWindow*>(order.back());
    Activate(top);
    if (!top->isMinimized())
      if (ListWidget* list = top->List()) list->setFocus();
  }
  area.setOption(QMdiArea::DontMaximizeSubWindowOnActivation, keepStates);
}

std::vector<QMdiSubWindow*> QtPlatform::LiveChildren(
    const std::vector<QPointer<QMdiSubWindow>>& list) const {
  std::vector<QMdiSubWindow*> children;
  children.reserve(list.size());
  for (const QPointer<QMdiSubWindow>& sub : list) {
    auto* child = dynamic_cast<MdiChildWindow*>(sub.data());
    if (child != nullptr && !child->Released()) children.push_back(child);
  }
  return children;
}

void QtPlatform::OnActivated(QMdiSubWindow* child) {
  if (child == nullptr || inBatch_ || removing_) return;
  stacking_.Raise(child);
}

void QtPlatform::Activate(QMdiSubWindow* child) {
  if (child == nullptr || mdiArea_ == nullptr) return;
  mdiArea_->setActiveSubWindow(child);
  // Activating the window that is active already tells nothing.
  OnActivated(child);
}

void QtPlatform::NextFromSystemMenu() {
  // As the Window menu's Next: through the frame's command.
  auto it = actions_.find(CmdNext);
  if (it != actions_.end() && it->second != nullptr)
    it->second->trigger();
  else
    MdiNext(false);
}

void QtPlatform::DestroyElement(WindowElement* element) {
  MdiChildWindow* child = ChildOf(element);
  if (child == nullptr) return;
  if (ListWidget* list = child->List()) {
    if (ScrollListWindow* window = list->Window()) window->ReleaseMouseCapture();
    list->Detach();
  }
  child->Release();
  const bool wasActive = mdiArea_ != nullptr && mdiArea_->currentSubWindow() == child;
  const bool wasMaximized = child->isMaximized();
  stacking_.Remove(child);
  std::erase(unshown_, child);
  removing_ = true;
  // Nothing is active while the window goes, or Qt would activate (and
  // raise) a window of its own choosing; the one that follows is the one
  // just below, activated further down.
  if (mdiArea_ != nullptr && mdiArea_->currentSubWindow() != nullptr && (inBatch_ || wasActive))
    mdiArea_->setActiveSubWindow(nullptr);
  child->hide();
  // Out of the area at once, so that no list or menu still shows it, unless
  // many go together: those leave the area as they are deleted, which costs
  // each less than taking it out first. Deleted once its own event handling
  // (a close box, a key) has returned.
  if (!inBatch_ && mdiArea_ != nullptr) mdiArea_->removeSubWindow(child);
  removing_ = false;
  child->deleteLater();
  if (wasActive && !inBatch_) {
    const std::vector<QMdiSubWindow*> order = LiveChildren(stacking_.BottomFirst());
    if (order.empty()) return;
    Activate(order.back());
    // The maximized state goes on to the window that follows, as when Qt
    // itself activates the next one.
    if (wasMaximized && !mdiArea_->testOption(QMdiArea::DontMaximizeSubWindowOnActivation) &&
        !order.back()->isMinimized())
      order.back()->showMaximized();
  }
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
  const std::vector<QMdiSubWindow*> order = LiveChildren(stacking_.BottomFirst());
  QMdiSubWindow* active = mdiArea_->currentSubWindow();
  const auto at = std::find(order.begin(), order.end(), active);
  const std::optional<WindowStep> step = NextWindowStep(
      order.size(), at == order.end() ? -1 : static_cast<int>(at - order.begin()), previous);
  if (!step) return;
  // The active one goes to the bottom, then the one below it is activated
  // (and so comes to the top).
  if (step->activeToBottom) stacking_.Lower(active);
  Activate(order[step->activate]);
  if (step->activeToBottom) active->lower();
}

void QtPlatform::MdiMaximize(WindowElement* child) {
  if (MdiChildWindow* sub = ChildOf(child)) sub->showMaximized();
}

void QtPlatform::MdiRestore(WindowElement* child) {
  if (MdiChildWindow* sub = ChildOf(child)) sub->showNormal();
}

void QtPlatform::MdiActivate(WindowElement* child) { Activate(ChildOf(child)); }

WindowElement* QtPlatform::MdiActive() const {
  if (mdiArea_ == nullptr) return nullptr;
  // The current subwindow stays current while a box or another program has
  // the focus; activeSubWindow() would be null then.
  return ElementOf(mdiArea_->currentSubWindow());
}

std::vector<WindowElement*> QtPlatform::MdiStackingOrder() const {
  std::vector<WindowElement*> order;
  for (QMdiSubWindow* sub : LiveChildren(stacking_.BottomFirst()))
    if (WindowElement* element = ElementOf(sub)) order.push_back(element);
  return order;
}

void QtPlatform::WakeIdleAfter(int milliseconds) {
  milliseconds = std::max(milliseconds, 0);
  if (idleWake_.isActive() && idleWake_.remainingTime() <= milliseconds) return;
  idleWake_.setSingleShot(true);
  idleWake_.start(milliseconds);
}

void QtPlatform::CloseMainWindow() {
  if (mainWindow_ == nullptr) return;
  QMetaObject::invokeMethod(mainWindow_, "close", Qt::QueuedConnection);
}

}  // namespace mirexa
