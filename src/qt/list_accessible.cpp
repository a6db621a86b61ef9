// The accessible list and its rows.
#include "qt/list_accessible.h"

#include <QWindow>

#include "listview/scroll_list_window.h"
#include "qt/list_widget.h"
#include "qt/qt_text.h"

namespace mirexa {

namespace {

// The band of a row in global coordinates, or an empty rectangle when the
// row is not in view.
QRect RowRect(const ListWidget& list, int row) {
  // Without a window there is no picture, and rows above the top row are scrolled out, so both
  // give an empty rectangle.
  const ScrollListWindow* window = list.Window();
  if (window == nullptr || row < window->TopRow()) return {};
  const int cell = window->RowFont().CharHeight();
  const QWidget* viewport = list.viewport();
  // Rows share one height, so the band follows from the distance to the top row: with top row 10
  // and a cell of 16 pixels, row 12 starts at y 32.
  const QRect band(0, (row - window->TopRow()) * cell, viewport->width(), cell);
  // Clipping keeps the visible part of a cut-off bottom row; a row wholly below the viewport
  // becomes empty here.
  const QRect shown = band.intersected(viewport->rect());
  if (shown.isEmpty()) return {};
  return QRect(viewport->mapToGlobal(shown.topLeft()), shown.size());
}

// One row as a virtual child. It holds only the list and an index, so after rows are inserted or
// removed it speaks for whatever row now has that index. child() below creates it and registers it
// with Qt.
class RowAccessible : public QAccessibleInterface {
 public:
  RowAccessible(ListWidget* list, int row) : list_(list), row_(row) {}

  int Row() const { return row_; }

  bool isValid() const override {
    // No lower bound is tested because child() makes rows only for indexes from 0 up.
    return list_ != nullptr && list_->Window() != nullptr && row_ <= list_->Window()->LastRow();
  }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override {
    return list_ != nullptr ? list_->window()->windowHandle() : nullptr;
  }
  QAccessibleInterface* parent() const override {
    // Asks Qt for the list's registered interface instead of making one; indexOfChild() compares
    // this pointer with itself.
    return list_ != nullptr ? QAccessible::queryAccessibleInterface(list_.data()) : nullptr;
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* focusChild() const override { return nullptr; }

  QString text(QAccessible::Text t) const override {
    if (t != QAccessible::Name || !isValid()) return {};
    return ListAccessible::RowText(*list_, row_);
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override { return isValid() ? RowRect(*list_, row_) : QRect(); }
  QAccessible::Role role() const override { return QAccessible::ListItem; }

  QAccessible::State state() const override {
    QAccessible::State state;
    // This check comes first because the code below dereferences the list and its window.
    if (!isValid()) {
      state.invalid = true;
      return state;
    }
    state.focusable = true;
    state.selectable = true;
    state.readOnly = true;
    const ScrollListWindow& window = *list_->Window();
    state.selected = window.IsRowSelected(row_);
    // The current row stays active when the list loses the keyboard, but is focused only while the
    // list has it.
    if (row_ == window.CurrentRow()) {
      state.active = true;
      state.focused = list_->hasFocus();
    }
    if (rect().isEmpty()) {
      state.invisible = true;
      state.offscreen = true;
    }
    return state;
  }

 private:
  // Becomes null when the widget is destroyed, which turns the row invalid instead of leaving it a
  // dangling pointer.
  QPointer<ListWidget> list_;
  int row_;
};

QAccessibleInterface* MakeListAccessible(const QString& /*className*/, QObject* object) {
  if (auto* list = qobject_cast<ListWidget*>(object)) return new ListAccessible(list);
  // Null tells Qt that this factory does not serve the object, so other factories get their turn.
  return nullptr;
}

}  // namespace

ListAccessible::ListAccessible(ListWidget* list) : QAccessibleWidget(list, QAccessible::List) {}

QAccessible::State ListAccessible::state() const {
  QAccessible::State state = QAccessibleWidget::state();
  // Shift and Ctrl select several rows.
  state.multiSelectable = true;
  state.extSelectable = true;
  return state;
}

ListAccessible::~ListAccessible() {
  // Qt's registry owns the row interfaces, so they are released through it by id, not with delete.
  for (const auto& [row, id] : rows_) QAccessible::deleteAccessibleInterface(id);
}

void ListAccessible::InstallFactory() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  QAccessible::installFactory(MakeListAccessible);
}

QString ListAccessible::RowText(const ListWidget& list, int row) {
  ScrollListWindow* window = list.Window();
  if (window == nullptr || row < 0 || row > window->LastRow()) return {};
  // The columns of blanks between key and description mean nothing read aloud.
  return DisplayText(window->GetLine(row).View()).trimmed();
}

ListWidget* ListAccessible::List() const { return static_cast<ListWidget*>(widget()); }

int ListAccessible::childCount() const {
  const ScrollListWindow* window = List()->Window();
  // LastRow() is an index: 4 means five children, and -1 means none.
  return window != nullptr ? window->LastRow() + 1 : 0;
}

QAccessibleInterface* ListAccessible::child(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  // Asking again for a row yields the same interface. Entries stay when the list shrinks and
  // become valid again if it grows back.
  auto found = rows_.find(index);
  if (found != rows_.end()) return QAccessible::accessibleInterface(found->second);
  auto* row = new RowAccessible(List(), index);
  rows_.emplace(index, QAccessible::registerAccessibleInterface(row));
  return row;
}

int ListAccessible::indexOfChild(const QAccessibleInterface* child) const {
  const auto* row = dynamic_cast<const RowAccessible*>(child);
  // Another list's row fails the parent test, and a row past the end has no index.
  if (row == nullptr || !row->isValid() || row->parent() != this) return -1;
  return row->Row();
}

QAccessibleInterface* ListAccessible::focusChild() const {
  const ScrollListWindow* window = List()->Window();
  if (window == nullptr || !List()->hasFocus()) return nullptr;
  return child(window->CurrentRow());
}

QAccessibleInterface* ListAccessible::childAt(int x, int y) const {
  const ScrollListWindow* window = List()->Window();
  if (window == nullptr) return nullptr;
  const QWidget* viewport = List()->viewport();
  const QPoint local = viewport->mapFromGlobal(QPoint(x, y));
  if (!viewport->rect().contains(local)) return nullptr;
  // With top row 10, a cell of 16 and y 40, this is 10 + 2 = row 12. Blank space under the last
  // row gives an index that child() turns into null.
  return child(window->TopRow() + local.y() / window->RowFont().CharHeight());
}

}  // namespace mirexa
