// What assistive technology sees of a list window: the list widget as a
// list whose children are its rows, the current row as the focused one, the
// selected rows (the current row alone unless Shift or Ctrl chose more) as
// selected, each row named by its text.
//
// The rows are virtual children: an interface is made for a row when a
// screen reader first asks for it and lives as long as the list widget's
// own interface. A row's text and state are read from the list each time,
// so an interface never shows stale text; a row beyond the last one is no
// longer valid.
#pragma once

#include <QAccessibleWidget>
#include <QPointer>
#include <QString>
#include <unordered_map>

namespace mirexa {

class ListWidget;

class ListAccessible : public QAccessibleWidget {
 public:
  explicit ListAccessible(ListWidget* list);
  ~ListAccessible() override;

  ListAccessible(const ListAccessible&) = delete;
  ListAccessible& operator=(const ListAccessible&) = delete;

  // Makes Qt use this interface for every ListWidget. Safe to call often.
  static void InstallFactory();

  // The shown text of a row, or an empty string for no such row.
  static QString RowText(const ListWidget& list, int row);

  QAccessible::State state() const override;
  int childCount() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* focusChild() const override;
  QAccessibleInterface* childAt(int x, int y) const override;

 private:
  ListWidget* List() const;

  mutable std::unordered_map<int, QAccessible::Id> rows_;
};

}  // namespace mirexa
