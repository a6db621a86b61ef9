// The list window's screen window: translates Qt events into the list's
// handlers and the list's element calls into Qt.
#include "qt/list_widget.h"

#include <QAccessible>
#include <QApplication>
#include <QBackingStore>
#include <QBoxLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QResizeEvent>
#include <QScrollBar>
#include <QShowEvent>
#include <QWheelEvent>
#include <QWindowStateChangeEvent>
#include <algorithm>
#include <utility>
#include <vector>

#include "document/document_caption.h"
#include "entry/field_text.h"
#include "listview/scroll_list_window.h"
#include "qt/file_notice_bar.h"
#include "qt/filter_bar.h"
#include "qt/list_accessible.h"
#include "qt/qt_paint_context.h"
#include "qt/qt_text.h"

namespace mirexa {

namespace {

// The virtual key of a Qt key, or 0 for a key the list does not handle.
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
    default:
      return 0;
  }
}

// The scroll code of a scroll-bar action, or -1 for one that the list ignores.
int ScrollCodeOf(int action) {
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
      return SbLineUp;
    case QAbstractSlider::SliderSingleStepAdd:
      return SbLineDown;
    case QAbstractSlider::SliderPageStepSub:
      return SbPageUp;
    case QAbstractSlider::SliderPageStepAdd:
      return SbPageDown;
    case QAbstractSlider::SliderToMinimum:
      return SbTop;
    case QAbstractSlider::SliderToMaximum:
      return SbBottom;
    default:
      return -1;
  }
}

// The bytes that a key press types: Esc is 27; a text of characters that
// a field can hold is their bytes (entry/field_text.h); anything else, and
// keys held with Ctrl or Alt alone (accelerators and menu mnemonics),
// nothing. Ctrl with Alt is AltGr on Windows, which types characters.
std::string TypedBytes(const QKeyEvent& event) {
  const Qt::KeyboardModifiers modifiers = event.modifiers();
  const bool ctrl = (modifiers & Qt::ControlModifier) != 0;
  const bool alt = (modifiers & Qt::AltModifier) != 0;
  if (event.key() == Qt::Key_Escape) return ctrl || alt ? std::string() : std::string(1, '\x1b');
  if (ctrl != alt || (modifiers & Qt::MetaModifier) != 0) return {};
  return TypedFieldBytes(Utf16(event.text()), false).value_or(std::string());
}

// One notch of a mouse wheel.
constexpr int kWheelNotch = 120;

// Whether `painter` paints `widget` for the screen (into its window's
// backing store), not for a grab or render into an image of its own.
bool OnScreen(QPainter& painter, const QWidget& widget) {
  QBackingStore* store = widget.window()->backingStore();
  const QPaintEngine* engine = painter.paintEngine();
  return store != nullptr && engine != nullptr && engine->paintDevice() == store->paintDevice();
}

}  // namespace

ListWidget::ListWidget(ScrollListWindow& window, QWidget* parent)
    : QAbstractScrollArea(parent), window_(&window) {
  setFocusPolicy(Qt::StrongFocus);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Rows are drawn opaque over the old picture; the background is cleared
  // only where an erase is due (first paint, resize, an erasing invalidation).
  viewport()->setAutoFillBackground(false);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);

  for (ScrollBar which : {ScrollBar::Horizontal, ScrollBar::Vertical}) {
    QScrollBar* bar = Bar(which);
    bar->setRange(0, 0);
    bar->setSingleStep(1);
    // While the thumb is dragged the bar's value stays what the list set, so
    // a paint during the drag leaves the thumb where the user holds it.
    bar->setTracking(false);
    // Its "Scroll here" item would move the bar behind the list's back.
    bar->setContextMenuPolicy(Qt::NoContextMenu);
    connect(bar, &QAbstractSlider::actionTriggered, this,
            [this, which](int action) { OnBarAction(which, action); });
    connect(bar, &QAbstractSlider::sliderReleased, this, [this, which] { OnBarReleased(which); });
  }

  ListAccessible::InstallFactory();
  // Named after its document from the start: a restored window gets no
  // caption call before it is shown.
  setAccessibleName(FileNameText(SpokenCaption(window.Title())));
  FollowContainer();
  window.AttachElement(this);
}

ListWidget::~ListWidget() {
  if (grabbed_) viewport()->releaseMouse();
  if (window_ != nullptr && window_->Element() == this) window_->DetachElement();
}

void ListWidget::Detach() {
  window_ = nullptr;
  if (grabbed_) viewport()->releaseMouse();
  grabbed_ = false;
  captured_ = false;
}

// --- Element calls -----------------------------------------------------------

void ListWidget::Invalidate(bool erase) {
  invalidated_ = true;
  if (erase) erase_ = true;
  viewport()->update();
  // Every change of the list invalidates it. A command may move the current
  // row several times; what it leaves is announced, once.
  ScheduleAnnouncement(false);
}

void ListWidget::ScrollAndInvalidate(int dy, std::span<const PixelBand> bands) {
  QWidget* area = viewport();
  if (invalidated_) {
    // A paint of the list is still due: the picture on screen is not the one
    // the bands describe.
    area->update();
    ScheduleAnnouncement(false);
    return;
  }
  invalidated_ = true;
  if (dy != 0) area->scroll(0, dy);
  const int width = area->width();
  for (const PixelBand& band : bands) {
    const QRect rect = QRect(0, band.top, width, band.bottom - band.top) & area->rect();
    if (!rect.isEmpty()) area->update(rect);
  }
  ScheduleAnnouncement(false);
}

void ListWidget::ScheduleAnnouncement(bool always) {
  if (!QAccessible::isActive()) return;
  announceAlways_ = announceAlways_ || always;
  if (announcePending_) return;
  announcePending_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        const bool repeat = announceAlways_;
        announcePending_ = false;
        announceAlways_ = false;
        AnnounceCurrentRow(repeat);
      },
      Qt::QueuedConnection);
}

void ListWidget::AnnounceSelection() {
  // The current row alone is told as the current row; a wider selection as
  // the rows that came into it or left it.
  std::vector<char> now;
  if (!window_->SelectionIsCurrentRow()) {
    now.resize(static_cast<std::size_t>(std::max(window_->LastRow() + 1, 0)));
    for (std::size_t r = 0; r < now.size(); ++r)
      now[r] = window_->IsRowSelected(static_cast<int>(r)) ? 1 : 0;
  }
  if (now == announcedSelection_) return;
  // A few rows are told one by one; a change of many (all shown) as one.
  constexpr int kRowsToldOneByOne = 32;
  if (!now.empty() && !announcedSelection_.empty() && now.size() == announcedSelection_.size()) {
    std::vector<int> changed;
    for (std::size_t r = 0; r < now.size() && changed.size() <= kRowsToldOneByOne; ++r)
      if (now[r] != announcedSelection_[r]) changed.push_back(static_cast<int>(r));
    if (changed.size() <= kRowsToldOneByOne) {
      for (int r : changed) {
        QAccessibleEvent event(this, now[static_cast<std::size_t>(r)] != 0
                                         ? QAccessible::SelectionAdd
                                         : QAccessible::SelectionRemove);
        event.setChild(r);
        QAccessible::updateAccessibility(&event);
      }
    }
  } else if (!now.empty()) {
    for (std::size_t r = 0; r < now.size() && r < static_cast<std::size_t>(kRowsToldOneByOne);
         ++r) {
      if (now[r] == 0) continue;
      QAccessibleEvent event(this, QAccessible::SelectionAdd);
      event.setChild(static_cast<int>(r));
      QAccessible::updateAccessibility(&event);
    }
  }
  announcedSelection_ = std::move(now);
  QAccessibleEvent within(this, QAccessible::SelectionWithin);
  QAccessible::updateAccessibility(&within);
}

void ListWidget::AnnounceCurrentRow(bool always) {
  if (window_ == nullptr) return;
  AnnounceSelection();
  const int row = window_->CurrentRow();
  const QString text = ListAccessible::RowText(*this, row);
  const bool valid = row >= 0 && row <= window_->LastRow();
  const bool moved = row != announcedRow_;
  const bool renamed = !moved && text != announcedText_;
  announcedRow_ = valid ? row : -1;
  announcedText_ = text;
  if (!valid || !(always || moved || renamed)) return;
  if (renamed) {
    QAccessibleEvent event(this, QAccessible::NameChanged);
    event.setChild(row);
    QAccessible::updateAccessibility(&event);
  }
  if (window_->SelectionIsCurrentRow()) {
    QAccessibleEvent selection(this, QAccessible::Selection);
    selection.setChild(row);
    QAccessible::updateAccessibility(&selection);
  }
  if (hasFocus()) {
    QAccessibleEvent focus(this, QAccessible::Focus);
    focus.setChild(row);
    QAccessible::updateAccessibility(&focus);
  }
}

void ListWidget::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  // The widget's own focus event, which names the list, comes after this
  // handler; the row follows it.
  ScheduleAnnouncement(true);
}

void ListWidget::AttachFilterBar(FilterBar* bar) {
  filterBar_ = bar;
  if (bar == nullptr) return;
  const auto input = [this]() -> FilterInput* { return dynamic_cast<FilterInput*>(window_); };
  connect(bar, &FilterBar::TextEdited, this, [input](const std::string& bytes) {
    if (FilterInput* filter = input()) filter->FilterTextEdited(bytes);
  });
  connect(bar, &FilterBar::RepeatedKeysToggled, this, [input](bool on) {
    if (FilterInput* filter = input()) filter->FilterRepeatedKeysToggled(on);
  });
  connect(bar, &FilterBar::CloseRequested, this, [input] {
    if (FilterInput* filter = input()) filter->FilterClosed();
  });
  connect(bar, &FilterBar::ListKeyRequested, this, [this](int virtualKey, bool ctrl) {
    setFocus(Qt::OtherFocusReason);
    if (virtualKey != 0 && window_ != nullptr) window_->OnKeyDown(virtualKey, ctrl);
  });
}

FilterBar* ListWidget::FilterBarWidget() const { return filterBar_.data(); }

void ListWidget::ShowFilter(const FilterState& state, bool focusBar) {
  if (filterBar_ == nullptr) {
    QLayout* layout = filterBarHost_ != nullptr ? filterBarHost_->layout() : nullptr;
    if (!state.open || layout == nullptr) return;
    auto* bar = new FilterBar(filterBarHost_);
    // Above the bar about the file, when that came first.
    auto* box = qobject_cast<QBoxLayout*>(layout);
    const int at = box != nullptr && noticeBar_ != nullptr ? box->indexOf(noticeBar_.data()) : -1;
    if (at >= 0)
      box->insertWidget(at, bar);
    else
      layout->addWidget(bar);
    AttachFilterBar(bar);
  }
  const bool barHadFocus = filterBar_->HasFocusInside();
  filterOpen_ = state.open;
  filterBar_->ShowState(state);
  // A minimized subwindow shows only its title bar.
  if (IsMinimized()) filterBar_->hide();
  if (state.open && focusBar) {
    if (IsMinimized())
      if (QWidget* container = Container()) container->showNormal();
    filterBar_->show();
    filterBar_->FocusText();
  }
  if (!state.open && barHadFocus) setFocus(Qt::OtherFocusReason);
  // The count goes with the list: a screen reader reads it with the
  // current entry.
  const QString description =
      state.open ? FilterBar::CountText(state.shown, state.total) : QString();
  if (accessibleDescription() != description) {
    setAccessibleDescription(description);
    if (QAccessible::isActive()) {
      QAccessibleEvent event(this, QAccessible::DescriptionChanged);
      QAccessible::updateAccessibility(&event);
    }
    ScheduleAnnouncement(true);
  }
}

FileNoticeBar* ListWidget::FileNoticeBarWidget() const { return noticeBar_.data(); }

void ListWidget::ShowFileNotice(FileNotice notice) {
  if (noticeBar_ == nullptr) {
    QLayout* layout = filterBarHost_ != nullptr ? filterBarHost_->layout() : nullptr;
    if (notice == FileNotice::None || layout == nullptr) return;
    noticeBar_ = new FileNoticeBar(filterBarHost_);
    layout->addWidget(noticeBar_);
    const auto input = [this]() -> FileNoticeInput* {
      return dynamic_cast<FileNoticeInput*>(window_);
    };
    // Each button gives the keyboard back to the list before the window acts.
    connect(noticeBar_, &FileNoticeBar::ShowChangesRequested, this, [this, input] {
      setFocus(Qt::OtherFocusReason);
      if (FileNoticeInput* target = input()) target->ShowOutsideChanges();
    });
    connect(noticeBar_, &FileNoticeBar::ReloadRequested, this, [this, input] {
      setFocus(Qt::OtherFocusReason);
      if (FileNoticeInput* target = input()) target->ReloadFromFile();
    });
    connect(noticeBar_, &FileNoticeBar::KeepMineRequested, this, [this, input] {
      setFocus(Qt::OtherFocusReason);
      if (FileNoticeInput* target = input()) target->KeepMine();
    });
  }
  noticeBar_->ShowNotice(notice);
  if (IsMinimized()) noticeBar_->hide();
}

void ListWidget::SetCaption(std::string_view caption) {
  caption_ = std::string(caption);
  captionSet_ = true;
  setAccessibleName(FileNameText(SpokenCaption(caption)));
  if (QWidget* container = Container()) container->setWindowTitle(FileNameText(caption));
}

QScrollBar* ListWidget::Bar(ScrollBar bar) const {
  return bar == ScrollBar::Horizontal ? horizontalScrollBar() : verticalScrollBar();
}

ListWidget::BarState& ListWidget::StateOf(ScrollBar bar) {
  return bar == ScrollBar::Horizontal ? horizontal_ : vertical_;
}

int ListWidget::GetScrollPos(ScrollBar bar) const { return Bar(bar)->value(); }

void ListWidget::SetScrollPos(ScrollBar bar, int pos) {
  QScrollBar* scrollBar = Bar(bar);
  scrollBar->setValue(pos);
  // The list sets the position before the range: a position beyond the old
  // range is held back until the new range is there.
  BarState& state = StateOf(bar);
  state.pending = scrollBar->value() != pos;
  state.pendingPos = pos;
}

ScrollRange ListWidget::GetScrollRange(ScrollBar bar) const {
  const QScrollBar* scrollBar = Bar(bar);
  return ScrollRange{scrollBar->minimum(), scrollBar->maximum()};
}

void ListWidget::SetScrollRange(ScrollBar bar, int min, int max) {
  QScrollBar* scrollBar = Bar(bar);
  scrollBar->setRange(min, max);
  BarState& state = StateOf(bar);
  if (state.pending) scrollBar->setValue(state.pendingPos);
  state.pending = false;
}

void ListWidget::SetCapture() {
  captured_ = true;
  // During a press Qt already sends every move and the release here.
  if (!inPress_ && !grabbed_) {
    viewport()->grabMouse();
    grabbed_ = true;
  }
}

void ListWidget::ReleaseCapture() {
  captured_ = false;
  if (grabbed_) viewport()->releaseMouse();
  grabbed_ = false;
}

// --- Window state ------------------------------------------------------------

QWidget* ListWidget::Container() const {
  for (QWidget* w = parentWidget(); w != nullptr; w = w->parentWidget()) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) return sub;
    if (w->isWindow()) break;
  }
  return window();
}

void ListWidget::FollowContainer() {
  QWidget* container = Container();
  if (container == container_.data()) return;
  if (container_ != nullptr && container_.data() != this) container_->removeEventFilter(this);
  container_ = container;
  normalGeometry_ = QRect();
  wasNormal_ = !container->isMinimized() && !container->isMaximized();
  if (container != this) container->installEventFilter(this);
  RememberNormalGeometry();
  if (captionSet_) container->setWindowTitle(FileNameText(caption_));
}

void ListWidget::RememberNormalGeometry() {
  if (container_ == nullptr) return;
  if (!container_->isMinimized() && !container_->isMaximized()) {
    normalGeometry_ = container_->geometry();
  }
}

bool ListWidget::IsMinimized() const {
  const QWidget* container = Container();
  return container != nullptr && container->isMinimized();
}

bool ListWidget::IsMaximized() const {
  const QWidget* container = Container();
  return container != nullptr && container->isMaximized();
}

WindowRect ListWidget::NormalGeometry() const {
  const QWidget* container = Container();
  QRect rect = normalGeometry_;
  if (container != nullptr && !container->isMinimized() && !container->isMaximized()) {
    rect = container->geometry();
  } else if (!rect.isValid() && container != nullptr) {
    rect = container->geometry();
  }
  return WindowRect{rect.x(), rect.y(), rect.width(), rect.height()};
}

bool ListWidget::KnowsPosition() const {
  const QWidget* container = Container();
  if (container == nullptr || !container->isWindow()) return true;
  return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void ListWidget::TrackContainer(QEvent* event) {
  switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
      RememberNormalGeometry();
      break;
    case QEvent::WindowStateChange: {
      // The container sends several of these per change; the first that
      // leaves the normal state still sees the normal geometry (a window
      // placed while hidden reports no move or resize before it is shown).
      const bool normal = !container_->isMinimized() && !container_->isMaximized();
      if (wasNormal_ && !normal) normalGeometry_ = container_->geometry();
      wasNormal_ = normal;
      if (filterBar_ != nullptr) filterBar_->setVisible(filterOpen_ && !container_->isMinimized());
      if (noticeBar_ != nullptr)
        noticeBar_->setVisible(noticeBar_->Notice() != FileNotice::None &&
                               !container_->isMinimized());
      break;
    }
    default:
      break;
  }
}

bool ListWidget::eventFilter(QObject* watched, QEvent* event) {
  if (watched == container_.data() && container_.data() != this) TrackContainer(event);
  return QAbstractScrollArea::eventFilter(watched, event);
}

bool ListWidget::event(QEvent* event) {
  if (event->type() == QEvent::ParentChange) FollowContainer();
  if (container_.data() == this) TrackContainer(event);
  return QAbstractScrollArea::event(event);
}

// --- Painting ----------------------------------------------------------------

void ListWidget::paintEvent(QPaintEvent* event) {
  QWidget* area = viewport();
  QPainter painter(area);
  // A paint that no invalidation of the list asked for comes from the system
  // (exposure, style change, grab) and starts from a clear background, as
  // does a list without rows, which draws nothing over what was shown before.
  const bool clear = erase_ || !invalidated_ || window_ == nullptr || window_->LastRow() < 0;
  erase_ = false;
  invalidated_ = false;
  const QPalette& pal = palette();
  const QColor base = pal.color(QPalette::Active, QPalette::Base);
  if (clear) painter.fillRect(area->rect(), base);
  if (window_ == nullptr) return;
  QtPaintContext context(painter, area->size(), pal);
  // Rows outside the region being painted would be clipped away: they are
  // not drawn at all.
  context.SetExposed(event->region());
  // A paint whose ranges show or hide a scroll bar is followed at once by
  // one at the size that the bars leave (the first paint of a list that
  // already has rows always is): its rows are not drawn twice. A grab or
  // render of the widget is drawn in full, and so is a second paint at the
  // same size (should the bars take no room after all).
  const bool maySkip = OnScreen(painter, *area) && area->size() != skippedAt_;
  if (maySkip) context.Defer();
  window_->Paint(context);
  if (maySkip && BarsAboutToChange()) {
    skippedAt_ = area->size();
    area->update();
    return;
  }
  skippedAt_ = QSize();
  context.Flush();
  if (clear) return;
  // The rows cover all but a partly visible bottom row and what lies right of
  // the longest line. Those strips are cleared as well, since an exposure
  // that arrives together with an invalidation would leave whatever covered
  // them before (another document window) on screen.
  const QRegion rest = QRegion(area->rect()).subtracted(context.DrawnBounds());
  for (const QRect& strip : rest) painter.fillRect(strip, base);
}

bool ListWidget::BarsAboutToChange() const {
  for (ScrollBar which : {ScrollBar::Horizontal, ScrollBar::Vertical}) {
    const Qt::ScrollBarPolicy policy =
        which == ScrollBar::Horizontal ? horizontalScrollBarPolicy() : verticalScrollBarPolicy();
    if (policy != Qt::ScrollBarAsNeeded) continue;
    const QScrollBar* bar = Bar(which);
    if ((bar->minimum() < bar->maximum()) != bar->isVisible()) return true;
  }
  return false;
}

void ListWidget::resizeEvent(QResizeEvent* event) {
  erase_ = true;
  QAbstractScrollArea::resizeEvent(event);
}

void ListWidget::showEvent(QShowEvent* event) {
  erase_ = true;
  QAbstractScrollArea::showEvent(event);
}

void ListWidget::scrollContentsBy(int /*dx*/, int /*dy*/) {}

// --- Scroll bars -------------------------------------------------------------

void ListWidget::SendScroll(ScrollBar bar, int code, int position) {
  if (window_ == nullptr) return;
  if (bar == ScrollBar::Vertical) {
    window_->OnVScroll(code, position);
  } else {
    window_->OnHScroll(code, position);
  }
}

void ListWidget::OnBarAction(ScrollBar bar, int action) {
  QScrollBar* scrollBar = Bar(bar);
  if (action == QAbstractSlider::SliderMove) {
    // Dragging the thumb: the list follows only when it is released. A move
    // without the thumb held (the wheel over the bar) is a release at once.
    if (!scrollBar->isSliderDown()) SendScroll(bar, SbThumbPosition, scrollBar->sliderPosition());
    return;
  }
  const int code = ScrollCodeOf(action);
  if (code < 0) return;
  // The bar does not step by itself: the list moves and the next paint puts
  // the thumb where the list says.
  scrollBar->setSliderPosition(scrollBar->value());
  SendScroll(bar, code, scrollBar->value());
}

void ListWidget::OnBarReleased(ScrollBar bar) {
  SendScroll(bar, SbThumbPosition, Bar(bar)->sliderPosition());
}

// --- Keys and mouse ----------------------------------------------------------

void ListWidget::keyPressEvent(QKeyEvent* event) {
  const int vk = VirtualKeyOf(event->key());
  if (vk == 0 && window_ != nullptr) {
    // Characters typed in the list: the window decides (a document closes
    // its filter on Esc and ignores the rest).
    const std::string typed = TypedBytes(*event);
    if (!typed.empty() && window_->OnCharacters(typed)) {
      event->accept();
      return;
    }
  }
  if (vk == 0 || window_ == nullptr) {
    // Not a list key: left for the base and the parents (shortcuts and such).
    QAbstractScrollArea::keyPressEvent(event);
    return;
  }
  window_->OnKeyDown(vk, (event->modifiers() & Qt::ControlModifier) != 0,
                     (event->modifiers() & Qt::ShiftModifier) != 0);
  event->accept();
}

void ListWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || window_ == nullptr) {
    event->ignore();
    return;
  }
  inPress_ = true;
  window_->OnLButtonDown(qRound(event->position().y()),
                         (event->modifiers() & Qt::ControlModifier) != 0,
                         (event->modifiers() & Qt::ShiftModifier) != 0);
  inPress_ = false;
  event->accept();
}

void ListWidget::mouseMoveEvent(QMouseEvent* event) {
  if (window_ == nullptr) return;
  if (!(event->buttons() & Qt::LeftButton)) {
    // The release went elsewhere (a box opened during the drag): end the
    // drag instead of selecting rows under a free mouse.
    if (window_->MouseCaptured()) window_->OnLButtonUp();
    return;
  }
  window_->OnMouseMove(qRound(event->position().y()));
}

void ListWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || window_ == nullptr) {
    event->ignore();
    return;
  }
  window_->OnLButtonUp();
  event->accept();
}

void ListWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || window_ == nullptr) {
    event->ignore();
    return;
  }
  window_->OnLButtonDblClk(qRound(event->position().y()));
  event->accept();
}

void ListWidget::wheelEvent(QWheelEvent* event) {
  if (window_ == nullptr) return;
  // A notch steps as many lines as the desktop says, as the bar's arrows do.
  const QPoint delta = event->angleDelta();
  const int lines = std::max(1, QApplication::wheelScrollLines());
  for (ScrollBar bar : {ScrollBar::Vertical, ScrollBar::Horizontal}) {
    int& remainder = wheelRemainder_[bar == ScrollBar::Vertical ? 1 : 0];
    remainder += bar == ScrollBar::Vertical ? delta.y() : delta.x();
    while (remainder >= kWheelNotch || remainder <= -kWheelNotch) {
      const bool back = remainder > 0;  // away from the user: up or left
      remainder += back ? -kWheelNotch : kWheelNotch;
      for (int i = 0; i < lines && window_ != nullptr; ++i) {
        SendScroll(bar, back ? SbLineUp : SbLineDown, Bar(bar)->value());
      }
    }
  }
  event->accept();
}

}  // namespace mirexa
