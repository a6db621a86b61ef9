// The list widget driven as a user drives it: keys, mouse, scroll bars,
// painting and the window state it reports, over a real StringListView.
#include <QAccessible>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QScrollBar>
#include <QtTest>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "entry/entry_list.h"
#include "listview/string_list_view.h"
#include "qt/list_widget.h"
#include "qt/qt_paint_context.h"
#include "qt/qt_text.h"
#include "support/accessibility_switch.h"
#include "support/gui_test_main.h"

using mirexa::EntryList;
using mirexa::ListWidget;
using mirexa::ScrollBar;
using mirexa::StringListView;

namespace {

std::unique_ptr<EntryList> MakeList(int count) {
  auto list = std::make_unique<EntryList>();
  for (int i = 0; i < count; ++i) {
    char line[64];
    std::snprintf(line, sizeof line, " K%05d  description of entry %d", i, i);
    list->InsertUnique(line);
  }
  return list;
}

// A view that records what Enter and double-clicks ask of it.
class RecordingView : public StringListView {
 public:
  explicit RecordingView(int count) : StringListView(nullptr, "list", MakeList(count)) {
    RowFont().FontSpec.height = 15;
  }
  void DefaultAction(int row) override { actions.push_back(row); }
  std::vector<int> actions;
};

// A view with a selection of its own, as a document holds one: Shift
// extends from the anchor, Ctrl flips a row, a plain move selects the row
// alone.
class SelectingView : public StringListView {
 public:
  explicit SelectingView(int count) : StringListView(nullptr, "list", MakeList(count)) {
    RowFont().FontSpec.height = 15;
  }
  void SetCurrentRow(int row) override {
    const bool wide = !SelectionIsCurrentRow();
    selected.clear();
    StringListView::SetCurrentRow(row);
    anchor = CurrentRow();
    if (wide) RedrawList();
  }
  void SelectRow(int row, mirexa::RowSelecting how) override {
    if (selected.empty()) selected.insert(CurrentRow());
    if (how == mirexa::RowSelecting::Extend) {
      selected.clear();
      for (int r = std::min(anchor, row); r <= std::max(anchor, row); ++r) selected.insert(r);
    } else if (!selected.erase(row)) {
      selected.insert(row);
    }
    currentRow_ = row;
    RedrawList();
  }
  bool IsRowSelected(int row) const override {
    return selected.empty() ? row == CurrentRow() : selected.count(row) > 0;
  }
  bool SelectionIsCurrentRow() const override {
    return selected.empty() || (selected.size() == 1 && selected.count(CurrentRow()) > 0);
  }
  std::set<int> selected;
  int anchor = 0;
};

// One view and its widget, shown and painted once.
struct Hosted {
  explicit Hosted(int count, QSize size = QSize(420, 300)) : view(count) {
    widget = std::make_unique<ListWidget>(view);
    widget->resize(size);
    widget->show();
    if (!QTest::qWaitForWindowExposed(widget.get())) qWarning("window not exposed");
    Settle();
  }
  // Lets the pending paints and the scroll-bar layout they cause run.
  void Settle() {
    for (int i = 0; i < 4; ++i) {
      QCoreApplication::processEvents();
      widget->viewport()->repaint();
    }
  }
  QWidget* Viewport() const { return widget->viewport(); }
  int CellHeight() { return view.RowFont().CharHeight(); }
  // A y inside the band of visible row `offset`.
  int RowY(int offset) { return offset * CellHeight() + CellHeight() / 2; }

  RecordingView view;
  std::unique_ptr<ListWidget> widget;  // goes first, while the view is alive
};

void SendMouse(QWidget* target, QEvent::Type type, int y, Qt::MouseButtons buttons) {
  const QPointF pos(20, y);
  QMouseEvent event(type, pos, target->mapToGlobal(pos),
                    type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(target, &event);
}

// Assistive technology switched on for one test, its events recorded: the
// event type and the row it names (-1 for the list itself).
class AccessibilityRecorder {
 public:
  AccessibilityRecorder() {
    events_ = &seen;
    previous_ = QAccessible::installUpdateHandler([](QAccessibleEvent* event) {
      if (events_ != nullptr) events_->push_back({event->type(), event->child()});
    });
    active = mirexa::test::SetAccessibilityActive(true);
  }
  ~AccessibilityRecorder() {
    mirexa::test::SetAccessibilityActive(false);
    QAccessible::installUpdateHandler(previous_);
    events_ = nullptr;
  }
  AccessibilityRecorder(const AccessibilityRecorder&) = delete;
  AccessibilityRecorder& operator=(const AccessibilityRecorder&) = delete;

  // The rows named by events of one type, in order.
  std::vector<int> RowsOf(QAccessible::Event type) const {
    std::vector<int> rows;
    for (const auto& [t, row] : seen)
      if (t == type) rows.push_back(row);
    return rows;
  }

  std::vector<std::pair<QAccessible::Event, int>> seen;
  bool active = false;

 private:
  static inline std::vector<std::pair<QAccessible::Event, int>>* events_ = nullptr;
  QAccessible::UpdateHandler previous_ = nullptr;
};

// Draws every text as list rows were drawn before their blanks were left
// to a fill: the whole padded text laid out and drawn over its cell.
class PaddedPaintContext : public mirexa::QtPaintContext {
 public:
  PaddedPaintContext(QPainter& painter, QSize size, const QPalette& palette)
      : QtPaintContext(painter, size, palette), painter_(painter) {}
  void TextOut(int x, int y, std::string_view text) override {
    if (text.empty()) return;
    const QString shown = mirexa::DisplayText(text);
    const QFontMetrics metrics(painter_.font(), painter_.device());
    const int cellHeight = GetTextExtent("").height;
    painter_.fillRect(QRect(x, y, metrics.horizontalAdvance(shown), cellHeight),
                      ToQColor(GetBkColor()));
    painter_.setPen(ToQColor(GetTextColor()));
    const int slack = cellHeight - metrics.height();
    painter_.drawText(QPoint(x, y + std::max(slack, 0) / 2 + metrics.ascent()), shown);
  }

 private:
  QPainter& painter_;
};

// The viewport as a full paint of the list draws it the padded way.
QImage PaddedPicture(ListWidget& widget, StringListView& view) {
  QWidget* area = widget.viewport();
  QImage image(area->size(), QImage::Format_RGB32);
  image.fill(widget.palette().color(QPalette::Active, QPalette::Base));
  QPainter painter(&image);
  painter.setFont(area->font());
  PaddedPaintContext context(painter, area->size(), widget.palette());
  view.Paint(context);
  return image;
}

// What the screen shows of the viewport.
QImage OnScreen(ListWidget& widget) {
  QWidget* area = widget.viewport();
  const QPoint origin = area->mapTo(&widget, QPoint(0, 0));
  return QGuiApplication::primaryScreen()
      ->grabWindow(widget.winId(), origin.x(), origin.y(), area->width(), area->height())
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}

// The union of the regions the viewport paints while it is watched.
class PaintRegions : public QObject {
 public:
  explicit PaintRegions(QWidget* area) : area_(area) { area->installEventFilter(this); }
  ~PaintRegions() override { area_->removeEventFilter(this); }
  PaintRegions(const PaintRegions&) = delete;
  PaintRegions& operator=(const PaintRegions&) = delete;
  QRegion painted;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(event)->region();
    return QObject::eventFilter(watched, event);
  }

 private:
  QWidget* area_;
};

}  // namespace

class TestListWidget : public QObject {
  Q_OBJECT

 private slots:
  void keysMoveTheCurrentRow();
  void keysTheListIgnoresGoToTheParent();
  void enterReachesDefaultAction();
  void clickBelowTheLastRowSelectsIt();
  void dragAboveTheTopSelectsTheTopRowWithoutScrolling();
  void doubleClickActsOnTheClickedRow();
  void scrollBarStepsMoveTheList();
  void horizontalBarMovesTheColumn();
  void thumbDragMovesOnlyWhenReleased();
  void currentRowIsDrawnInSwappedColours();
  void rowsLookAsTheirPaddedText();
  void keyMovesRepaintOnlyWhatChanges();
  void cellIsTheRecordsHeight_data();
  void cellIsTheRecordsHeight();
  void emptyListHidesBothBarsAndShowsNoRows();
  void rowsReachTheScreenOnceTheBarsAreIn();
  void deletedLastRowDoesNotStayOnScreen();
  void uncoveredStripBelowTheRowsIsCleared();
  void resizeRecomputesTheSpansAtTheNextPaint();
  void thumbFollowsARowBeyondTheOldRange();
  void captionAndStateInsideAnMdiSubWindow();
  void detachedWidgetOutlivesItsWindow();
  void destroyedWidgetLeavesNoElementBehind();
  void assistiveTechnologySeesTheRows();
  void movingTheCurrentRowIsAnnouncedOnce();
  void aChangedListIsSeenAndAnnounced();
  void aSelectionIsLitFramedAndAnnounced();
};

void TestListWidget::keysMoveTheCurrentRow() {
  struct Case {
    const char* label;
    int start;  // current row before the key, with the view at the top
    int key;
    Qt::KeyboardModifiers modifiers;
    std::function<int(const StringListView&)> expected;
  };
  const std::vector<Case> cases = {
      {"Down", 0, Qt::Key_Down, Qt::NoModifier, [](auto&) { return 1; }},
      {"Up", 5, Qt::Key_Up, Qt::NoModifier, [](auto&) { return 4; }},
      {"Up at the top", 0, Qt::Key_Up, Qt::NoModifier, [](auto&) { return 0; }},
      {"Shift+Down acts as Down", 3, Qt::Key_Down, Qt::ShiftModifier, [](auto&) { return 4; }},
      {"Ctrl+Down does nothing", 3, Qt::Key_Down, Qt::ControlModifier, [](auto&) { return 3; }},
      {"Page Down", 0, Qt::Key_PageDown, Qt::NoModifier, [](auto& v) { return v.RowSpan(); }},
      {"Page Up", 40, Qt::Key_PageUp, Qt::NoModifier, [](auto& v) { return 40 - v.RowSpan(); }},
      {"Ctrl+Page Down", 3, Qt::Key_PageDown, Qt::ControlModifier, [](auto&) { return 99; }},
      {"Ctrl+Page Up", 30, Qt::Key_PageUp, Qt::ControlModifier, [](auto&) { return 0; }},
      {"Ctrl+Home: first visible row", 5, Qt::Key_Home, Qt::ControlModifier,
       [](auto& v) { return v.TopRow(); }},
      {"Ctrl+End: last whole visible row", 5, Qt::Key_End, Qt::ControlModifier,
       [](auto& v) { return v.TopRow() + v.RowSpan(); }},
      {"keypad Down", 2, Qt::Key_Down, Qt::KeypadModifier, [](auto&) { return 3; }},
  };
  Hosted h(100);
  QVERIFY(h.view.RowSpan() > 5);
  for (const Case& c : cases) {
    h.view.SetTopAndCurrentRow(0);
    h.view.SetCurrentRow(c.start);
    h.Settle();
    QTest::keyClick(h.widget.get(), static_cast<Qt::Key>(c.key), c.modifiers);
    QVERIFY2(h.view.CurrentRow() == c.expected(h.view), c.label);
  }
  // The view follows at the next paint.
  QTest::keyClick(h.widget.get(), Qt::Key_PageDown, Qt::ControlModifier);
  h.Settle();
  QCOMPARE(h.view.TopRow(), 99 - h.view.RowSpan());
}

void TestListWidget::keysTheListIgnoresGoToTheParent() {
  // A key the list does not handle must reach the parent, or the program's
  // shortcuts and the MDI keys never see it.
  class Parent : public QWidget {
   public:
    std::vector<int> keys;

   protected:
    void keyPressEvent(QKeyEvent* e) override { keys.push_back(e->key()); }
  };
  RecordingView view(10);
  Parent parent;
  auto* widget = new ListWidget(view, &parent);
  parent.resize(300, 200);
  widget->resize(300, 200);
  parent.show();
  QVERIFY(QTest::qWaitForWindowExposed(&parent));
  widget->setFocus();
  QTest::keyClick(widget, 'A');
  QTest::keyClick(widget, Qt::Key_F5);
  QTest::keyClick(widget, Qt::Key_Down);
  QCOMPARE(parent.keys, (std::vector<int>{Qt::Key_A, Qt::Key_F5}));
  QCOMPARE(view.CurrentRow(), 1);
  delete widget;
}

void TestListWidget::enterReachesDefaultAction() {
  Hosted h(20);
  QTest::keyClick(h.widget.get(), Qt::Key_Down);
  QTest::keyClick(h.widget.get(), Qt::Key_Down);
  QTest::keyClick(h.widget.get(), Qt::Key_Return);
  QTest::keyClick(h.widget.get(), Qt::Key_Enter, Qt::KeypadModifier);
  QTest::keyClick(h.widget.get(), Qt::Key_Return, Qt::ControlModifier);
  QCOMPARE(h.view.actions, (std::vector<int>{2, 2}));
}

void TestListWidget::clickBelowTheLastRowSelectsIt() {
  Hosted h(5);
  QVERIFY(h.view.RowSpan() > 6);
  QTest::mouseClick(h.Viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(30, h.RowY(2)));
  QCOMPARE(h.view.CurrentRow(), 2);
  QTest::mouseClick(h.Viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(30, h.RowY(6)));
  QCOMPARE(h.view.CurrentRow(), 4);
  QVERIFY(!h.view.MouseCaptured());
  QVERIFY(!h.widget->Captured());
}

void TestListWidget::dragAboveTheTopSelectsTheTopRowWithoutScrolling() {
  Hosted h(100);
  h.view.SetCurrentRow(60);
  h.Settle();
  const int top = h.view.TopRow();
  QVERIFY(top > 0);

  SendMouse(h.Viewport(), QEvent::MouseButtonPress, h.RowY(3), Qt::LeftButton);
  QCOMPARE(h.view.CurrentRow(), top + 3);
  QVERIFY(h.view.MouseCaptured());
  QVERIFY(h.widget->Captured());
  SendMouse(h.Viewport(), QEvent::MouseMove, h.RowY(1), Qt::LeftButton);
  QCOMPARE(h.view.CurrentRow(), top + 1);
  SendMouse(h.Viewport(), QEvent::MouseMove, -40, Qt::LeftButton);
  h.Settle();
  QCOMPARE(h.view.CurrentRow(), top);
  QCOMPARE(h.view.TopRow(), top);
  // Below the window: the last whole visible row, still no scrolling.
  SendMouse(h.Viewport(), QEvent::MouseMove, h.Viewport()->height() + 50, Qt::LeftButton);
  h.Settle();
  QCOMPARE(h.view.CurrentRow(), top + h.view.RowSpan());
  QCOMPARE(h.view.TopRow(), top);
  SendMouse(h.Viewport(), QEvent::MouseButtonRelease, -40, Qt::NoButton);
  QVERIFY(!h.view.MouseCaptured());
  QVERIFY(!h.widget->Captured());
  // Moving after the release selects nothing.
  SendMouse(h.Viewport(), QEvent::MouseMove, h.RowY(2), Qt::NoButton);
  QCOMPARE(h.view.CurrentRow(), top + h.view.RowSpan());
}

void TestListWidget::doubleClickActsOnTheClickedRow() {
  Hosted h(100);
  h.view.SetCurrentRow(50);
  h.Settle();
  const QPoint at(25, h.RowY(4));
  QTest::mouseClick(h.Viewport(), Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseDClick(h.Viewport(), Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseRelease(h.Viewport(), Qt::LeftButton, Qt::NoModifier, at);
  const int row = h.view.TopRow() + 4;
  QCOMPARE(h.view.CurrentRow(), row);
  QCOMPARE(h.view.actions, std::vector<int>{row});
  QVERIFY(!h.view.MouseCaptured());
  // The right button is not the list's.
  QTest::mouseDClick(h.Viewport(), Qt::RightButton, Qt::NoModifier, QPoint(25, h.RowY(1)));
  QCOMPARE(h.view.actions.size(), std::size_t{1});
}

void TestListWidget::scrollBarStepsMoveTheList() {
  Hosted h(100);
  QScrollBar* bar = h.widget->verticalScrollBar();
  QVERIFY(bar->isVisible());
  QCOMPARE(bar->maximum(), 99);

  bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  QCOMPARE(h.view.CurrentRow(), h.view.RowSpan());
  // The bar waits for the list: it moves at the paint, to the current row.
  QCOMPARE(bar->value(), 0);
  h.Settle();
  QCOMPARE(bar->value(), h.view.RowSpan());

  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  QCOMPARE(h.view.CurrentRow(), h.view.RowSpan() + 1);
  bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
  bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
  QCOMPARE(h.view.CurrentRow(), h.view.RowSpan() - 1);
  bar->triggerAction(QAbstractSlider::SliderToMaximum);
  QCOMPARE(h.view.CurrentRow(), 99);
  h.Settle();
  QCOMPARE(bar->value(), 99);
  QCOMPARE(h.view.TopRow(), 99 - h.view.RowSpan());
  bar->triggerAction(QAbstractSlider::SliderPageStepSub);
  QCOMPARE(h.view.CurrentRow(), 99 - h.view.RowSpan());
  bar->triggerAction(QAbstractSlider::SliderToMinimum);
  QCOMPARE(h.view.CurrentRow(), 0);
  h.Settle();
  QCOMPARE(bar->value(), 0);
  QCOMPARE(h.view.TopRow(), 0);

  // A wheel notch steps the desktop's number of lines, as the arrows do;
  // half notches add up.
  auto wheel = [&](int dy) {
    const QPointF at(20, 20);
    QWheelEvent event(at, h.Viewport()->mapToGlobal(at), QPoint(), QPoint(0, dy), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(h.Viewport(), &event);
  };
  const int lines = QApplication::wheelScrollLines();
  wheel(-120);
  QCOMPARE(h.view.CurrentRow(), lines);
  wheel(60);
  QCOMPARE(h.view.CurrentRow(), lines);
  wheel(60);
  QCOMPARE(h.view.CurrentRow(), 0);
}

void TestListWidget::horizontalBarMovesTheColumn() {
  Hosted h(100);
  QScrollBar* bar = h.widget->horizontalScrollBar();
  const int span = h.view.ColumnSpan();
  QVERIFY(span > 2 && span < 250);
  QVERIFY(bar->isVisible());
  QCOMPARE(bar->maximum(), 255 - (span + 1));

  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  QCOMPARE(h.view.LeftColumn(), 1);
  bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  QCOMPARE(h.view.LeftColumn(), 1 + span);
  bar->triggerAction(QAbstractSlider::SliderToMaximum);
  QCOMPARE(h.view.LeftColumn(), 255 - span);
  h.Settle();
  QCOMPARE(bar->value(), bar->maximum());
  QTest::keyClick(h.widget.get(), Qt::Key_Home);
  QCOMPARE(h.view.LeftColumn(), 0);
  QTest::keyClick(h.widget.get(), Qt::Key_Right, Qt::ControlModifier);
  QCOMPARE(h.view.LeftColumn(), span);
}

void TestListWidget::thumbDragMovesOnlyWhenReleased() {
  Hosted h(100);
  QScrollBar* bar = h.widget->verticalScrollBar();
  bar->setSliderDown(true);
  bar->setSliderPosition(40);
  bar->setSliderPosition(50);
  h.Settle();
  QCOMPARE(h.view.CurrentRow(), 0);
  QCOMPARE(h.view.TopRow(), 0);
  bar->setSliderDown(false);
  QCOMPARE(h.view.CurrentRow(), 50);
  h.Settle();
  QCOMPARE(bar->value(), 50);
  QVERIFY(h.view.TopRow() <= 50 && 50 <= h.view.TopRow() + h.view.RowSpan());
}

void TestListWidget::currentRowIsDrawnInSwappedColours() {
  Hosted h(100);
  QTest::keyClick(h.widget.get(), Qt::Key_Down);
  QTest::keyClick(h.widget.get(), Qt::Key_Down);
  h.Settle();
  const QImage image = h.Viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QPalette& pal = h.widget->palette();
  const QRgb text = pal.color(QPalette::Active, QPalette::Text).rgb();
  const QRgb base = pal.color(QPalette::Active, QPalette::Base).rgb();
  QVERIFY(text != base);
  const int cell = h.CellHeight();
  QCOMPARE(image.height(), h.Viewport()->height());

  // Share of pixels of a colour in the band of a visible row.
  auto share = [&](int row, QRgb colour) {
    int hits = 0;
    int all = 0;
    for (int y = row * cell; y < (row + 1) * cell; ++y) {
      for (int x = 0; x < image.width(); ++x, ++all) hits += image.pixel(x, y) == colour;
    }
    return double(hits) / all;
  };
  QVERIFY2(share(2, text) > 0.7, "the current row has the text colour as its background");
  QVERIFY2(share(1, base) > 0.7, "the row above is in the normal colours");
  QVERIFY2(share(3, base) > 0.7, "the row below is in the normal colours again");
  // The bar runs across the whole width, the partly visible column included.
  QCOMPARE(image.pixel(image.width() - 1, 2 * cell + cell / 2), text);
  QCOMPARE(image.pixel(0, 2 * cell + 1), text);
}

// Rows are drawn without their trailing blanks, the cell filled instead:
// pixel for pixel what the padded rows showed, highlight, cut lines and
// blank rows past the last one included.
void TestListWidget::rowsLookAsTheirPaddedText() {
  for (int count : {100, 5}) {
    Hosted h(count);
    QTest::keyClick(h.widget.get(), Qt::Key_Down);
    QTest::keyClick(h.widget.get(), Qt::Key_Down);
    h.Settle();
    const QImage drawn = h.Viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(drawn, PaddedPicture(*h.widget, h.view));
    // Cut at a column inside the lines.
    QTest::keyClick(h.widget.get(), Qt::Key_Right);
    QTest::keyClick(h.widget.get(), Qt::Key_Right);
    h.Settle();
    QCOMPARE(h.view.LeftColumn(), 2);
    const QImage cut = h.Viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(cut, PaddedPicture(*h.widget, h.view));
  }
}

// A key that moves the current row within the page repaints the old and the
// new current row only; one that moves the rows moves the picture. Either
// way the screen then shows what a full paint draws.
void TestListWidget::keyMovesRepaintOnlyWhatChanges() {
  Hosted h(100);
  const int cell = h.CellHeight();
  const auto press = [&](Qt::Key key) {
    PaintRegions regions(h.Viewport());
    QTest::keyClick(h.widget.get(), key);
    for (int i = 0; i < 10 && regions.painted.isEmpty(); ++i) QTest::qWait(5);
    QCoreApplication::processEvents();
    return regions.painted;
  };
  const QRegion within = press(Qt::Key_Down);
  QCOMPARE(h.view.CurrentRow(), 1);
  QCOMPARE(within, QRegion(0, 0, h.Viewport()->width(), 2 * cell));
  QCOMPARE(OnScreen(*h.widget), PaddedPicture(*h.widget, h.view));

  const int rows = h.view.RowSpan() + 1;
  QTest::keyClick(h.widget.get(), Qt::Key_End, Qt::ControlModifier);  // the last whole row
  for (int i = 0; i < 10 && h.view.CurrentRow() != rows - 1; ++i) QTest::qWait(5);
  h.Settle();
  for (Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_PageDown, Qt::Key_Up, Qt::Key_PageUp,
                      Qt::Key_PageUp, Qt::Key_Up}) {
    const int top = h.view.TopRow();
    const QRegion painted = press(key);
    QVERIFY(!painted.isEmpty());
    if (h.view.TopRow() != top && std::abs(h.view.TopRow() - top) < rows - 1) {
      // Only the rows that came into view, the two current rows and the
      // strip below the whole rows are painted (a page down keeps one row,
      // the old current one, which is painted again).
      QVERIFY2(painted != QRegion(h.Viewport()->rect()), "the picture moved, not repainted");
    }
    QCOMPARE(OnScreen(*h.widget), PaddedPicture(*h.widget, h.view));
  }
}

void TestListWidget::cellIsTheRecordsHeight_data() {
  QTest::addColumn<int>("height");
  QTest::addColumn<int>("rows");  // whole rows in a client 300 pixels high
  QTest::newRow("document font") << 15 << 20;
  QTest::newRow("restored 12") << 12 << 25;
  QTest::newRow("restored 24") << 24 << 12;
}

// The record's height is the cell: in a 640 x 300 client a 15-pixel cell
// gives 20 whole rows, and the last of them is drawn in its own band.
void TestListWidget::cellIsTheRecordsHeight() {
  QFETCH(int, height);
  QFETCH(int, rows);
  Hosted h(100);
  h.view.RowFont().FontSpec.height = static_cast<std::int16_t>(height);
  h.widget->Invalidate(true);
  h.Settle();
  // Both bars stay (100 rows, lines wider than the client): size the
  // widget so that the viewport, the client area, is 640 x 300.
  const QSize frame = h.widget->size() - h.Viewport()->size();
  h.widget->resize(QSize(640, 300) + frame);
  h.Settle();
  QCOMPARE(h.Viewport()->size(), QSize(640, 300));
  QCOMPARE(int(h.view.RowFont().CharHeight()), height);
  QCOMPARE(h.view.RowSpan(), rows - 1);
  QCOMPARE(h.view.ColumnSpan(), 641 / h.view.RowFont().CharWidth() - 1);

  // The last whole row is current without the list scrolling.
  h.view.SetCurrentRow(rows - 1);
  h.Settle();
  QCOMPARE(h.view.TopRow(), 0);
  const QImage image = h.Viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QRgb text = h.widget->palette().color(QPalette::Active, QPalette::Text).rgb();
  const int top = (rows - 1) * height;
  for (int y = top; y < top + height; ++y) QCOMPARE(image.pixel(image.width() - 1, y), text);
  QVERIFY(image.pixel(image.width() - 1, top - 1) != text);
  if (top + height < image.height()) QVERIFY(image.pixel(image.width() - 1, top + height) != text);
  // One row further scrolls by one.
  QTest::keyClick(h.widget.get(), Qt::Key_Down);
  h.Settle();
  QCOMPARE(h.view.TopRow(), 1);
}

void TestListWidget::emptyListHidesBothBarsAndShowsNoRows() {
  Hosted h(30);
  QVERIFY(h.widget->verticalScrollBar()->isVisible());
  h.view.SetList(std::make_unique<EntryList>());
  h.Settle();
  QVERIFY(!h.widget->verticalScrollBar()->isVisible());
  QVERIFY(!h.widget->horizontalScrollBar()->isVisible());
  QCOMPARE(h.view.LastRow(), -1);
  // One row: no vertical bar either.
  h.view.SetList(MakeList(1));
  h.Settle();
  QVERIFY(!h.widget->verticalScrollBar()->isVisible());
  QVERIFY(h.widget->horizontalScrollBar()->isVisible());
}

// The paint that gives a list its scroll bars is redone at the size they
// leave; whatever that first paint leaves out, the screen ends up showing
// the rows, and a grab taken before the bars are in shows them as well.
void TestListWidget::rowsReachTheScreenOnceTheBarsAreIn() {
  Hosted h(0);
  QVERIFY(!h.widget->verticalScrollBar()->isVisible());
  const QRgb base = h.widget->palette().color(QPalette::Active, QPalette::Base).rgb();
  auto inked = [&](const QImage& image) {
    int hits = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) hits += image.pixel(x, y) != base;
    return hits;
  };
  auto rows = [&](const QImage& image) {
    return image.copy(0, 0, 300, 2 * h.CellHeight()).convertToFormat(QImage::Format_RGB32);
  };

  h.view.SetList(MakeList(200));
  // Before any event runs: the ranges this paint sets have not moved a bar.
  const QImage early = rows(h.Viewport()->grab().toImage());
  QVERIFY(!h.widget->verticalScrollBar()->isVisible());

  h.Settle();
  QVERIFY(h.widget->verticalScrollBar()->isVisible());
  QVERIFY(h.widget->horizontalScrollBar()->isVisible());
  const QImage drawn = rows(h.Viewport()->grab().toImage());
  QVERIFY(inked(drawn) > 0);
  QCOMPARE(early, drawn);
  const QImage screen =
      rows(QGuiApplication::primaryScreen()
               ->grabWindow(h.widget->winId(), h.Viewport()->x(), h.Viewport()->y(),
                            h.Viewport()->width(), h.Viewport()->height())
               .toImage());
  QCOMPARE(screen, drawn);
}

void TestListWidget::deletedLastRowDoesNotStayOnScreen() {
  // Wide enough for whole rows, one row: no bar shows or hides when the row
  // goes, so no resize erases the picture; the empty list must clear it.
  Hosted h(1, QSize(2400, 200));
  QVERIFY(!h.widget->horizontalScrollBar()->isVisible());
  QVERIFY(!h.widget->verticalScrollBar()->isVisible());
  const QRgb base = h.widget->palette().color(QPalette::Active, QPalette::Base).rgb();
  auto onScreen = [&] {
    return QGuiApplication::primaryScreen()
        ->grabWindow(h.widget->winId(), h.Viewport()->x(), h.Viewport()->y(), 300, h.CellHeight())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
  };
  auto baseShare = [&](const QImage& image) {
    int hits = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) hits += image.pixel(x, y) == base;
    return double(hits) / (image.width() * image.height());
  };
  QVERIFY2(baseShare(onScreen()) < 0.5, "the only row is shown highlighted");
  h.view.SetLastRow(-1);              // as Delete does after removing the only entry
  QCoreApplication::processEvents();  // the paint it asked for, and no other
  QCOMPARE(baseShare(onScreen()), 1.0);
}

void TestListWidget::uncoveredStripBelowTheRowsIsCleared() {
  // A window over the bottom strip (below the last whole row) goes away in the
  // same pass as the list's own invalidation: the strip must not keep it.
  Hosted h(100);
  if ((h.Viewport()->height() + 1) % h.CellHeight() < 4) {
    h.widget->resize(h.widget->width(), h.widget->height() + h.CellHeight() / 2);
    h.Settle();
  }
  const int rowsBottom = (h.view.RowSpan() + 1) * h.CellHeight();
  const int strip = h.Viewport()->height() - rowsBottom;
  QVERIFY2(strip > 2, "the viewport has a partly visible bottom row");
  QWidget cover(h.widget.get());
  cover.setAutoFillBackground(true);
  QPalette red;
  red.setColor(QPalette::Window, Qt::red);
  cover.setPalette(red);
  const QPoint origin = h.Viewport()->mapTo(h.widget.get(), QPoint(0, rowsBottom));
  cover.setGeometry(QRect(origin, QSize(h.Viewport()->width(), strip)));
  cover.show();
  h.Settle();
  cover.hide();
  h.view.SetCurrentRow(1);
  QCoreApplication::processEvents();
  const QImage image =
      QGuiApplication::primaryScreen()
          ->grabWindow(h.widget->winId(), origin.x(), origin.y(), h.Viewport()->width(), strip)
          .toImage()
          .convertToFormat(QImage::Format_RGB32);
  const QRgb base = h.widget->palette().color(QPalette::Active, QPalette::Base).rgb();
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); x += 4) QCOMPARE(image.pixel(x, y), base);
  }
}

void TestListWidget::resizeRecomputesTheSpansAtTheNextPaint() {
  Hosted h(100, QSize(420, 400));
  h.view.SetCurrentRow(h.view.RowSpan());  // the last whole visible row
  h.Settle();
  QCOMPARE(h.view.TopRow(), 0);
  auto expectSpans = [&] {
    const QWidget* vp = h.Viewport();
    QCOMPARE(h.view.RowSpan(), (vp->height() + 1) / h.CellHeight() - 1);
    QCOMPARE(h.view.ColumnSpan(), (vp->width() + 1) / h.view.RowFont().CharWidth() - 1);
  };
  expectSpans();
  const int tallSpan = h.view.RowSpan();

  h.widget->resize(300, 160);
  h.Settle();
  expectSpans();
  QVERIFY(h.view.RowSpan() < tallSpan);
  // The current row fell out of view: it is now the last whole visible row.
  QCOMPARE(h.view.TopRow(), h.view.CurrentRow() - h.view.RowSpan());

  // Enlarged again: the top row stays where it is.
  const int top = h.view.TopRow();
  h.widget->resize(420, 400);
  h.Settle();
  expectSpans();
  QCOMPARE(h.view.TopRow(), top);
}

void TestListWidget::thumbFollowsARowBeyondTheOldRange() {
  // The list sets a bar's position before its range; a list that grows
  // from 5 to 100 rows with row 70 current must show its thumb on row 70
  // after one paint, not on the old maximum.
  Hosted h(5);
  QScrollBar* bar = h.widget->verticalScrollBar();
  QCOMPARE(bar->maximum(), 4);
  // As a merge does: lines added to the list, then the new last and current row.
  for (int i = 5; i < 100; ++i) h.view.OwnedList()->InsertUnique(" Z" + std::to_string(i));
  h.view.SetLastRow(99);
  h.view.SetCurrentRow(70);
  h.widget->viewport()->repaint();
  QCOMPARE(bar->maximum(), 99);
  QCOMPARE(bar->value(), 70);
}

void TestListWidget::captionAndStateInsideAnMdiSubWindow() {
  RecordingView view(10);
  RecordingView second(3);
  QMdiArea area;  // deletes the widgets while their views still exist
  area.resize(800, 600);
  auto* widget = new ListWidget(view);
  QMdiSubWindow* sub = area.addSubWindow(widget);
  area.show();
  QVERIFY(QTest::qWaitForWindowExposed(&area));
  const QRect normal(30, 40, 320, 240);
  sub->setGeometry(normal);
  sub->show();
  QCoreApplication::processEvents();

  // Captions are file names: UTF-8 shows as its characters, a byte that is
  // no UTF-8 as the replacement character (not as its Windows-1252 one).
  view.SetWindowCaption("/tmp/caf\xc3\xa9.MRX");
  QCOMPARE(sub->windowTitle(), QString::fromUtf8("/tmp/caf\u00e9.MRX"));
  view.SetWindowCaption("<A\x80.MRX>");
  QCOMPARE(sub->windowTitle(), QString::fromUtf8("<A\uFFFD.MRX>"));
  const mirexa::WindowRect expected{30, 40, 320, 240};
  QVERIFY(!widget->IsMaximized() && !widget->IsMinimized());
  QCOMPARE(widget->NormalGeometry(), expected);

  sub->showMaximized();
  QCoreApplication::processEvents();
  QVERIFY(widget->IsMaximized());
  QCOMPARE(widget->NormalGeometry(), expected);
  sub->showMinimized();
  QCoreApplication::processEvents();
  QVERIFY(widget->IsMinimized());
  QVERIFY(!widget->IsMaximized());
  QCOMPARE(widget->NormalGeometry(), expected);
  sub->showNormal();
  QCoreApplication::processEvents();
  QCOMPARE(sub->geometry(), normal);
  sub->move(50, 60);
  QCoreApplication::processEvents();
  QCOMPARE(widget->NormalGeometry(), (mirexa::WindowRect{50, 60, 320, 240}));

  // Geometry set while hidden, then shown maximized: the set geometry is the
  // normal one.
  auto* hidden = new ListWidget(second);
  QMdiSubWindow* sub2 = area.addSubWindow(hidden);
  sub2->setGeometry(QRect(70, 80, 300, 200));
  sub2->showMaximized();
  QCoreApplication::processEvents();
  QVERIFY(hidden->IsMaximized());
  QCOMPARE(hidden->NormalGeometry(), (mirexa::WindowRect{70, 80, 300, 200}));
}

void TestListWidget::detachedWidgetOutlivesItsWindow() {
  auto view = std::make_unique<RecordingView>(50);
  ListWidget widget(*view);
  widget.resize(300, 200);
  widget.show();
  QVERIFY(QTest::qWaitForWindowExposed(&widget));
  SendMouse(widget.viewport(), QEvent::MouseButtonPress, 10, Qt::LeftButton);
  QVERIFY(widget.Captured());
  widget.Detach();
  view->DetachElement();
  view.reset();
  QVERIFY(!widget.Captured());
  QVERIFY(widget.Window() == nullptr);
  // Nothing below may reach the destroyed view (the sanitizer build sees it).
  QTest::keyClick(&widget, Qt::Key_Down);
  SendMouse(widget.viewport(), QEvent::MouseMove, 30, Qt::LeftButton);
  SendMouse(widget.viewport(), QEvent::MouseButtonRelease, 30, Qt::NoButton);
  widget.verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
  widget.viewport()->repaint();
  QCoreApplication::processEvents();
}

void TestListWidget::destroyedWidgetLeavesNoElementBehind() {
  RecordingView view(10);
  auto widget = std::make_unique<ListWidget>(view);
  QVERIFY(view.Element() == widget.get());
  widget.reset();
  QVERIFY(view.Element() == nullptr);
  view.SetCurrentRow(3);  // no element left to invalidate
  QCOMPARE(view.CurrentRow(), 3);
}

void TestListWidget::assistiveTechnologySeesTheRows() {
  Hosted h(30);
  h.widget->setFocus();
  h.view.SetCurrentRow(2);
  h.Settle();
  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(h.widget.get());
  QVERIFY(list != nullptr);
  QCOMPARE(list->role(), QAccessible::List);
  QCOMPARE(list->childCount(), 30);
  QAccessibleInterface* row = list->child(3);
  QVERIFY(row != nullptr && row->isValid());
  QCOMPARE(row->role(), QAccessible::ListItem);
  QCOMPARE(row->text(QAccessible::Name), QStringLiteral("K00003  description of entry 3"));
  QCOMPARE(row->parent(), list);
  QCOMPARE(list->indexOfChild(row), 3);
  QCOMPARE(list->child(3), row);  // one interface per row
  QVERIFY(list->child(30) == nullptr);
  QVERIFY(list->child(-1) == nullptr);
  QVERIFY(!row->state().selected);

  // The current row is the focused, selected child.
  QAccessibleInterface* current = list->focusChild();
  QVERIFY(current != nullptr);
  QCOMPARE(list->indexOfChild(current), 2);
  QVERIFY(current->state().selected && current->state().focused);

  // Rows in view have their band on screen; one below the view has none.
  const int cell = h.CellHeight();
  const QRect band = current->rect();
  QCOMPARE(band.height(), cell);
  QCOMPARE(band.topLeft(), h.Viewport()->mapToGlobal(QPoint(0, 2 * cell)));
  QCOMPARE(list->childAt(band.center().x(), band.center().y()), current);
  QAccessibleInterface* below = list->child(h.view.RowSpan() + 2);
  QVERIFY(below->rect().isEmpty() && below->state().offscreen);

  // A list that lost its window has no rows.
  h.widget->Detach();
  h.view.DetachElement();
  QCOMPARE(list->childCount(), 0);
  QVERIFY(!row->isValid());
  QVERIFY(list->focusChild() == nullptr);
}

void TestListWidget::movingTheCurrentRowIsAnnouncedOnce() {
  Hosted h(100);
  h.widget->setFocus();
  AccessibilityRecorder recorder;
  QVERIFY(recorder.active);
  QTest::keyClick(h.widget.get(), Qt::Key_Down);
  QCoreApplication::processEvents();
  QCOMPARE(recorder.RowsOf(QAccessible::Focus), std::vector<int>{1});
  QCOMPARE(recorder.RowsOf(QAccessible::Selection), std::vector<int>{1});

  // Page Down moves the view and the row in one command: one announcement.
  recorder.seen.clear();
  QTest::keyClick(h.widget.get(), Qt::Key_PageDown);
  h.Settle();
  QTest::keyClick(h.widget.get(), Qt::Key_PageDown, Qt::ControlModifier);
  h.Settle();
  QCOMPARE(recorder.RowsOf(QAccessible::Focus), (std::vector<int>{1 + h.view.RowSpan(), 99}));

  // A key that leaves the row where it is says nothing.
  recorder.seen.clear();
  QTest::keyClick(h.widget.get(), Qt::Key_Down);
  QTest::keyClick(h.widget.get(), Qt::Key_Right);
  h.Settle();
  QVERIFY(recorder.RowsOf(QAccessible::Focus).empty());

  // Without the focus the row is still selected, but not focused.
  h.widget->clearFocus();
  recorder.seen.clear();
  h.view.SetCurrentRow(5);
  h.Settle();
  QVERIFY(recorder.RowsOf(QAccessible::Focus).empty());
  QCOMPARE(recorder.RowsOf(QAccessible::Selection), std::vector<int>{5});
  // Coming back, the list names its current row.
  recorder.seen.clear();
  h.widget->setFocus();
  QCoreApplication::processEvents();
  QCOMPARE(recorder.RowsOf(QAccessible::Focus).back(), 5);
}

// A new list under the same current row (an edited entry, a merge) changes
// the row's text: the row is announced again, by its new name.
void TestListWidget::aChangedListIsSeenAndAnnounced() {
  AccessibilityRecorder recorder;
  Hosted h(30);
  h.widget->setFocus();
  h.Settle();
  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(h.widget.get());
  QAccessibleInterface* last = list->child(29);
  QVERIFY(last->isValid());
  recorder.seen.clear();
  auto changed = std::make_unique<EntryList>();
  changed->InsertUnique(" AAA     FIRST");
  changed->InsertUnique(" BBB     SECOND");
  h.view.SetList(std::move(changed));
  h.Settle();
  QCOMPARE(recorder.RowsOf(QAccessible::NameChanged), std::vector<int>{0});
  QCOMPARE(recorder.RowsOf(QAccessible::Focus), std::vector<int>{0});
  QCOMPARE(list->childCount(), 2);
  QVERIFY(!last->isValid());
  QCOMPARE(list->focusChild()->text(QAccessible::Name), QStringLiteral("AAA     FIRST"));
}

// Shift+Down lights the rows it selects in the current row's colours, the
// current one framed; assistive technology hears which rows came in and
// which went, and reads them as selected.
void TestListWidget::aSelectionIsLitFramedAndAnnounced() {
  SelectingView view(30);
  ListWidget widget(view);
  widget.resize(420, 300);
  widget.show();
  QVERIFY(QTest::qWaitForWindowExposed(&widget));
  widget.setFocus();
  QCoreApplication::processEvents();
  const int cell = view.RowFont().CharHeight();
  const QRgb text = widget.palette().color(QPalette::Active, QPalette::Text).rgb();
  const QRgb base = widget.palette().color(QPalette::Active, QPalette::Base).rgb();

  AccessibilityRecorder recorder;
  QVERIFY(recorder.active);
  QTest::keyClick(&widget, Qt::Key_Down, Qt::ShiftModifier);
  QCoreApplication::processEvents();
  QCOMPARE(recorder.RowsOf(QAccessible::SelectionAdd), (std::vector<int>{0, 1}));
  // No single row is the selection.
  QVERIFY(recorder.RowsOf(QAccessible::Selection).empty());
  QCOMPARE(recorder.RowsOf(QAccessible::Focus), std::vector<int>{1});
  recorder.seen.clear();
  QTest::keyClick(&widget, Qt::Key_Down, Qt::ShiftModifier);
  QCoreApplication::processEvents();
  QCOMPARE(recorder.RowsOf(QAccessible::SelectionAdd), std::vector<int>{2});
  QVERIFY(recorder.RowsOf(QAccessible::SelectionWithin) == std::vector<int>{-1});
  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&widget);
  QVERIFY(list->state().multiSelectable);
  QVERIFY(list->child(0)->state().selected);
  QVERIFY(list->child(2)->state().selected);
  QVERIFY(!list->child(3)->state().selected);

  const QImage image = widget.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  // Inside the first (blank) character of each row, clear of the frame.
  for (int row = 0; row < 4; ++row)
    QCOMPARE(image.pixel(cell / 3 + 2, row * cell + cell / 2), row < 3 ? text : base);
  // The frame: dots down the left edge of the current row only.
  const auto dotsAtLeft = [&](int row) {
    int dots = 0;
    for (int y = row * cell + 1; y < (row + 1) * cell - 1; ++y) dots += image.pixel(0, y) == base;
    return dots;
  };
  QVERIFY(dotsAtLeft(2) > 0);
  QCOMPARE(dotsAtLeft(1), 0);

  // A plain move: the current row alone again, told as before.
  recorder.seen.clear();
  QTest::keyClick(&widget, Qt::Key_Down);
  QCoreApplication::processEvents();
  QCOMPARE(recorder.RowsOf(QAccessible::Selection), std::vector<int>{3});
  QVERIFY(!list->child(0)->state().selected);
  QVERIFY(list->child(3)->state().selected);
  widget.Detach();
  view.DetachElement();
}

MIREXA_GUI_TEST_MAIN(TestListWidget)

#include "tst_list_widget.moc"
