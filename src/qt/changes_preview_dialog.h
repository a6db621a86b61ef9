// The preview of another version of a glossary against its window (the
// file as another program left it, or a version kept earlier): the entries
// it adds, those it removes and those whose description changes, each
// group in a tab of its own and with a check box that says whether OK
// takes it; and the list of a file's kept versions to choose one from.
#pragma once

#include <QDialog>
#include <array>
#include <span>

#include "document/glossary_diff.h"
#include "platform/platform.h"

class QCheckBox;
class QLabel;
class QTabWidget;
class QTableWidget;

namespace mirexa {

class ChangesPreviewDialog : public QDialog {
 public:
  ChangesPreviewDialog(const QString& source, const GlossaryDiff& diff, QWidget* parent);

  // The check boxes as the user left them.
  std::array<bool, DiffGroupCount> Taken() const;

  QCheckBox* GroupBox(DiffGroup group) const { return boxes_[static_cast<std::size_t>(group)]; }
  QTableWidget* GroupView(DiffGroup group) const { return views_[static_cast<std::size_t>(group)]; }
  QTabWidget* Groups() const { return groups_; }

 private:
  std::array<QCheckBox*, DiffGroupCount> boxes_{};
  std::array<QTableWidget*, DiffGroupCount> views_{};
  QTabWidget* groups_ = nullptr;
};

class VersionsDialog : public QDialog {
 public:
  VersionsDialog(const QString& fileName, std::span<const VersionRow> rows, QWidget* parent);
  // The chosen row, or -1.
  int Chosen() const;
  QTableWidget* Rows() const { return rows_; }

 private:
  QTableWidget* rows_ = nullptr;
};

// The group's title with its count ("Added entries (3)").
QString DiffGroupTitle(DiffGroup group, int count);

}  // namespace mirexa
