// The filter bar at the bottom of a document window: the filter's text, the
// "Repeated keys" toggle and how many entries are shown, "N of M".
//
// It shows what its document last told it (ShowState) and reports the
// user's edits as signals; the list widget passes them on to the document.
// Its keys follow document/filter_bar_keys.h: the text keeps the keys that
// edit a line; Enter and Down give the focus back to the list, Up, Page Up
// and Page Down also act there as in the list; Esc closes the filter; every
// other key does what it does in the list (its command, or nothing).
#pragma once

#include <QWidget>

#include "platform/platform.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace mirexa {

class FilterBar : public QWidget {
  Q_OBJECT

 public:
  explicit FilterBar(QWidget* parent = nullptr);

  // Shows the state (hides the bar when closed). The text is replaced only
  // when it differs from the typed one, so the caret stays where it is.
  void ShowState(const FilterState& state);
  // Focus in the text, the caret after it.
  void FocusText();
  // True when the focus is in the bar.
  bool HasFocusInside() const;

  QLineEdit* TextField() const { return text_; }
  QCheckBox* RepeatedKeys() const { return repeated_; }
  QLabel* Count() const { return count_; }

  // "N of M".
  static QString CountText(int shown, int total);

 signals:
  void TextEdited(const std::string& bytes);
  void RepeatedKeysToggled(bool on);
  void CloseRequested();
  // The list is to take the keyboard and then, unless `virtualKey` is 0,
  // act on that key as its own.
  void ListKeyRequested(int virtualKey, bool ctrl);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLineEdit* text_;
  QCheckBox* repeated_;
  QLabel* count_;
};

}  // namespace mirexa
