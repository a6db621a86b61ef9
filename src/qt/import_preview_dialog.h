// The import preview on Qt widgets: the counts, whether the first row is a
// header (a check box that works the preview out again), the rows of the
// four groups in a tab each (the rejected ones with their reasons), the
// choice for rows whose key is already in the glossary, what OK would do
// under that choice (and whether it all fits), OK and Cancel.
#pragma once

#include <QDialog>
#include <array>

#include "exchange/glossary_import.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class QTabWidget;
class QTableView;

namespace mirexa {

class ImportPreviewDialog : public QDialog {
 public:
  ImportPreviewDialog(const QString& fileName, TableImport& import, RepeatedKeyChoice choice,
                      QWidget* parent);

  RepeatedKeyChoice Choice() const;

  QTabWidget* Groups() const { return groups_; }
  QTableView* GroupView(ImportGroup group) const { return views_[static_cast<int>(group)]; }
  QRadioButton* ChoiceButton(RepeatedKeyChoice choice) const {
    return choices_[static_cast<int>(choice)];
  }
  QCheckBox* HeaderBox() const { return header_; }
  QLabel* Summary() const { return summary_; }
  QLabel* Outcome() const { return outcome_; }

 private:
  // Shows the preview as it is now: counts, groups, choice and outcome.
  void ShowPreview();
  void ShowOutcome();

  TableImport& import_;
  QString fileName_;
  QCheckBox* header_ = nullptr;
  QGroupBox* repeatedKeys_ = nullptr;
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
