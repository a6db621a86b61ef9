// The screen window of a list window: a scroll area that shows the rows of
// one ScrollListWindow (or descendant) and forwards its keys, mouse and
// scroll-bar actions to it.
//
// The widget holds no list state of its own. Every paint hands a
// QtPaintContext to the window's Paint; invalidation, caption, scroll bars
// and mouse capture are the WindowElement calls the window makes. The window
// is not owned: whoever deletes the window first calls Detach(), after which
// the widget never calls into it again.
//
// Assistive technology sees the widget as a list of its rows (see
// list_accessible.h); a change of the current row, or of its text, and of
// the rows selected is announced once the command that made it has
// returned.
//
// Inside a QMdiSubWindow the window state and the normal geometry are the
// subwindow's (in the MDI area's viewport coordinates); standalone they are
// the widget's own top-level window's.
#pragma once

#include <QAbstractScrollArea>
#include <QPointer>
#include <QRect>
#include <QString>
#include <span>
#include <string>
#include <vector>

#include "platform/platform.h"

class QScrollBar;

namespace mirexa {

class FileNoticeBar;
class FilterBar;
class ScrollListWindow;

class ListWidget : public QAbstractScrollArea, public WindowElement {
  Q_OBJECT

 public:
  // Shows `window` and attaches itself to it as its element.
  explicit ListWidget(ScrollListWindow& window, QWidget* parent = nullptr);
  // Detaches itself from a window that still names it as its element.
  ~ListWidget() override;

  ListWidget(const ListWidget&) = delete;
  ListWidget& operator=(const ListWidget&) = delete;

  // The hosted window, or null once detached.
  ScrollListWindow* Window() const { return window_; }
  // Forgets the window: no later event, paint or destruction calls into it.
  // Drops a mouse grab still held for it.
  void Detach();

  // WindowElement.
  void Invalidate(bool erase) override;
  // Moves the viewport's pixels (QWidget::scroll, which repaints the whole
  // viewport where the backing store cannot move them) and updates the bands.
  void ScrollAndInvalidate(int dy, std::span<const PixelBand> bands) override;
  void SetCaption(std::string_view caption) override;
  int GetScrollPos(ScrollBar bar) const override;
  void SetScrollPos(ScrollBar bar, int pos) override;
  ScrollRange GetScrollRange(ScrollBar bar) const override;
  void SetScrollRange(ScrollBar bar, int min, int max) override;
  void SetCapture() override;
  void ReleaseCapture() override;
  bool IsMinimized() const override;
  bool IsMaximized() const override;
  WindowRect NormalGeometry() const override;
  // Inside the MDI area always; as a top-level window only where the
  // window system tells windows their place (not on Wayland).
  bool KnowsPosition() const override;
  // Shows the filter bar given to AttachFilterBar; without one, nothing.
  void ShowFilter(const FilterState& state, bool focusBar) override;

  // The bar that shows this window's filter; its edits go to the window
  // when the window takes filter input.
  void AttachFilterBar(FilterBar* bar);
  // The widget whose layout takes a filter bar when the filter first opens
  // (windows that are never filtered make none).
  void SetFilterBarHost(QWidget* host) { filterBarHost_ = host; }
  // The filter bar, or null while none was needed.
  FilterBar* FilterBarWidget() const;
  // Shows the bar about the window's file (made when first needed, below
  // the filter bar in the same host); its buttons go to the window when the
  // window takes them.
  void ShowFileNotice(FileNotice notice) override;
  FileNoticeBar* FileNoticeBarWidget() const;

  // True while the window holds the mouse capture through this widget.
  bool Captured() const { return captured_; }

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  // The scroll bars never move the viewport: the list moves it itself when
  // its rows move (ScrollAndInvalidate), else repaints them.
  void scrollContentsBy(int dx, int dy) override;

 private:
  struct BarState {
    // A position that the bar clamped because its range was still too small;
    // applied once the range that follows has been set.
    int pendingPos = 0;
    bool pending = false;
  };

  QScrollBar* Bar(ScrollBar bar) const;
  BarState& StateOf(ScrollBar bar);
  void OnBarAction(ScrollBar bar, int action);
  void OnBarReleased(ScrollBar bar);
  void SendScroll(ScrollBar bar, int code, int position);
  // The window whose state and geometry this element reports: the enclosing
  // QMdiSubWindow, else the top-level window.
  QWidget* Container() const;
  void FollowContainer();
  void RememberNormalGeometry();
  void TrackContainer(QEvent* event);
  // Whether the ranges just set will show or hide a scroll bar, which
  // resizes the viewport and paints it again.
  bool BarsAboutToChange() const;
  // Tells assistive technology about a new current row or a changed text of
  // it; with `always`, also about an unchanged one.
  void AnnounceCurrentRow(bool always);
  // Tells assistive technology which rows entered or left a selection of
  // more than the current row.
  void AnnounceSelection();
  // Announces once the current events have been handled.
  void ScheduleAnnouncement(bool always);

  ScrollListWindow* window_;
  QPointer<QWidget> container_;
  QPointer<FilterBar> filterBar_;
  QPointer<FileNoticeBar> noticeBar_;
  QPointer<QWidget> filterBarHost_;
  bool filterOpen_ = false;  // the bar shows unless the window is minimized
  QRect normalGeometry_;
  bool wasNormal_ = true;  // the container's state at its last state change
  std::string caption_;
  bool captionSet_ = false;
  BarState horizontal_;
  BarState vertical_;
  bool invalidated_ = false;  // an Invalidate is waiting for its paint
  bool erase_ = true;         // clear the background at the next paint
  bool captured_ = false;
  bool grabbed_ = false;  // grabMouse was needed for the capture
  bool inPress_ = false;  // a left press is being handled
  int wheelRemainder_[2] = {0, 0};
  QSize skippedAt_;  // the viewport size of a paint whose rows were left out
  bool announcePending_ = false;
  bool announceAlways_ = false;
  int announcedRow_ = -1;
  QString announcedText_;
  // The selection as last told, a mark per row; empty while it was the
  // current row alone.
  std::vector<char> announcedSelection_;
};

}  // namespace mirexa
