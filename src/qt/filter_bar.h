// The filter bar at the bottom of a document window: the filter's text, the
// "Repeated keys" toggle and how many entries are shown, "N of M".
//
// It shows what its document last told it (ShowState) and reports the
// user's edits as signals; the list widget passes them on to the document.
// Enter and Down give the focus back to the list, Esc closes the filter;
// inside the bar these keys are the bar's, not the menu's accelerators.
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
  void ListFocusRequested();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLineEdit* text_;
  QCheckBox* repeated_;
  QLabel* count_;
};

}  // namespace mirexa
