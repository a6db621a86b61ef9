// Find in all windows on Qt widgets: a text field and the live list of the
// matches in every document (file name, key, description) with their count
// per file. Enter or a double click on a match chooses it; Up, Down, Page
// Up and Page Down in the text field move through the list.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace mirexa {

class WindowSearch;

class FindInWindowsDialog : public QDialog {
 public:
  FindInWindowsDialog(WindowSearch& search, QWidget* parent);

  // The match chosen, or -1.
  int Chosen() const;

  QLineEdit* Text() const { return text_; }
  QTableView* Matches() const { return matches_; }
  QLabel* Counts() const { return counts_; }
  QPushButton* GoButton() const { return go_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The search's text changed: the list, its first match current, and the counts.
  void ShowMatches();
  void Choose();

  WindowSearch& search_;
  QLineEdit* text_ = nullptr;
  QTableView* matches_ = nullptr;
  QLabel* counts_ = nullptr;
  QPushButton* go_ = nullptr;
};

// The counts line: "3 entries: a.mrx 2, b.mrx 1", or why there are none.
QString MatchCountsText(const WindowSearch& search);
// The name a file shows in the list: its own name without its folder, or
// "(untitled)".
QString SourceName(const std::string& fileName);

}  // namespace mirexa
