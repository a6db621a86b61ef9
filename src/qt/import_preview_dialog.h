// The import preview on Qt widgets: the counts, the rows of the four groups
// in a tab each (the rejected ones with their reasons), the choice for rows
// whose key is already in the glossary, what OK would do under that choice
// (and whether it all fits), OK and Cancel.
#pragma once

#include <QDialog>
#include <array>

#include "exchange/glossary_import.h"

class QButtonGroup;
class QLabel;
class QRadioButton;
class QTabWidget;
class QTableView;

namespace mirexa {

class ImportPreviewDialog : public QDialog {
 public:
  ImportPreviewDialog(const QString& fileName, const ImportPreview& preview,
                      RepeatedKeyChoice choice, QWidget* parent);

  RepeatedKeyChoice Choice() const;

  QTabWidget* Groups() const { return groups_; }
  QTableView* GroupView(ImportGroup group) const { return views_[static_cast<int>(group)]; }
  QRadioButton* ChoiceButton(RepeatedKeyChoice choice) const {
    return choices_[static_cast<int>(choice)];
  }
  QLabel* Summary() const { return summary_; }
  QLabel* Outcome() const { return outcome_; }

 private:
  void ShowOutcome();

  const ImportPreview& preview_;
  QTabWidget* groups_ = nullptr;
  std::array<QTableView*, ImportGroupCount> views_{};
  std::array<QRadioButton*, RepeatedKeyChoiceCount> choices_{};
  QButtonGroup* choiceGroup_ = nullptr;
  QLabel* summary_ = nullptr;
  QLabel* outcome_ = nullptr;
};

// The texts of the tabs and of the summary, for the tests as for the dialog.
QString GroupTitle(ImportGroup group, int count);

}  // namespace mirexa
