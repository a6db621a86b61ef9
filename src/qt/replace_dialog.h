// Replace on Qt widgets: the text to find and the one to put in its place,
// where to look (descriptions or whole lines), whether case counts and
// whether only the selected entries change; below them the preview of
// every line that would change, old and new, with what becomes of it
// (replaced, merging with an identical line, or left out and why), and
// what OK would do. Every change of the fields works the preview out again.
#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace mirexa {

class EntryReplace;

class ReplaceDialog : public QDialog {
 public:
  ReplaceDialog(EntryReplace& replace, QWidget* parent);

  QLineEdit* FindText() const { return find_; }
  QLineEdit* ReplaceText() const { return replaceText_; }
  QRadioButton* Descriptions() const { return descriptions_; }
  QRadioButton* WholeLines() const { return wholeLines_; }
  QCheckBox* MatchCase() const { return matchCase_; }
  QCheckBox* SelectedOnly() const { return selectedOnly_; }
  QTableView* Preview() const { return preview_; }
  QLabel* Outcome() const { return outcome_; }
  QPushButton* OkButton() const { return ok_; }

 private:
  // The fields to the replace, then the preview and what OK would do.
  void Update();

  EntryReplace& replace_;
  QLineEdit* find_ = nullptr;
  QLineEdit* replaceText_ = nullptr;
  QRadioButton* descriptions_ = nullptr;
  QRadioButton* wholeLines_ = nullptr;
  QCheckBox* matchCase_ = nullptr;
  QCheckBox* selectedOnly_ = nullptr;
  QTableView* preview_ = nullptr;
  QLabel* outcome_ = nullptr;
  QPushButton* ok_ = nullptr;
};

// What OK would do: "OK replaces the text in 3 lines.", with the entries
// that merging takes away and the lines left out.
QString ReplaceOutcomeText(const EntryReplace& replace);

}  // namespace mirexa
