// The preview of another version and the list of kept versions.
#include "qt/changes_preview_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "entry/entry_line.h"
#include "qt/qt_platform.h"
#include "qt/qt_text.h"

namespace mirexa {

namespace {

// Builds two dialogs, one comparing another version of a glossary with the window and one listing
// earlier versions, and runs them for the platform layer. Both fill read-only tables through
// MakeTable and SetCell from data the caller has already worked out; nothing here compares texts
// or opens a file. The QtPlatform methods at the end construct a dialog on the stack, block in
// exec and write to the caller's diff or index only after OK, so Cancel leaves these as they were.
QTableWidget* MakeTable(const QStringList& headers, QWidget* parent) {
  auto* table = new QTableWidget(0, static_cast<int>(headers.size()), parent);
  table->setHorizontalHeaderLabels(headers);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setSelectionMode(QAbstractItemView::SingleSelection);
  table->verticalHeader()->hide();
  table->horizontalHeader()->setStretchLastSection(true);
  table->setWordWrap(false);
  return table;
}

// The table takes ownership of the item. The row must already exist, so callers set the row count
// before they fill cells.
void SetCell(QTableWidget* table, int row, int column, const QString& text) {
  table->setItem(row, column, new QTableWidgetItem(text));
}

QString KeyText(const std::string& line) { return DisplayText(FieldViewsOf(line).key); }
QString DescriptionText(const std::string& line) {
  return DisplayText(FieldViewsOf(line).description);
}

// The length comes from the view, which need not end in a NUL, and the bytes are decoded by Qt's
// rule for file names.
QString FromBytes(std::string_view bytes) {
  return QFile::decodeName(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

}  // namespace

// For Changed and 3 this gives "C&hanged descriptions (3)"; on a check box the ampersand makes
// Alt+H its shortcut.
QString DiffGroupTitle(DiffGroup group, int count) {
  switch (group) {
    case DiffGroup::Added:
      return QStringLiteral("&Added entries (%1)").arg(count);
    case DiffGroup::Removed:
      return QStringLiteral("&Removed entries (%1)").arg(count);
    case DiffGroup::Changed:
      return QStringLiteral("C&hanged descriptions (%1)").arg(count);
  }
  // A value outside the three groups ends here with a null string.
  return {};
}

// Copies the texts it shows out of `diff` and keeps no reference to it; the user's choices come
// back through Taken.
ChangesPreviewDialog::ChangesPreviewDialog(const QString& source, const GlossaryDiff& diff,
                                           QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(QStringLiteral("Changes"));
  setObjectName(QStringLiteral("ChangesPreview"));
  auto* layout = new QVBoxLayout(this);
  auto* intro = new QLabel(
      QStringLiteral("What %1 holds against the window. OK takes the checked groups.").arg(source),
      this);
  intro->setWordWrap(true);
  layout->addWidget(intro);

  groups_ = new QTabWidget(this);
  auto* boxes = new QHBoxLayout;
  // The group's number is at once the index into `take`, `boxes_` and `views_` and the position of
  // its tab, so the tabs must be added in this order.
  for (int g = 0; g < DiffGroupCount; ++g) {
    const auto group = static_cast<DiffGroup>(g);
    const auto at = static_cast<std::size_t>(g);
    const int count = diff.Count(group);
    auto* box = new QCheckBox(DiffGroupTitle(group, count), this);
    // An empty group is unchecked and disabled whatever `take` says. With `take` true and a count
    // of 0, the box stays off, and OK later stores false for that group.
    box->setChecked(diff.take[at] && count > 0);
    box->setEnabled(count > 0);
    boxes->addWidget(box);
    boxes_[at] = box;
    QTableWidget* view =
        group == DiffGroup::Changed
            ? MakeTable({QStringLiteral("Key"), QStringLiteral("In the window"),
                         QStringLiteral("In the other version")},
                        groups_)
            : MakeTable({QStringLiteral("Key"), QStringLiteral("Description")}, groups_);
    view->setRowCount(count);
    for (int row = 0; row < count; ++row) {
      const auto r = static_cast<std::size_t>(row);
      if (group == DiffGroup::Changed) {
        // `before` is the window's line and `after` the other version's; the key shown is taken
        // from `after`.
        const ChangedLine& change = diff.changed[r];
        SetCell(view, row, 0, KeyText(change.after));
        SetCell(view, row, 1, DescriptionText(change.before));
        SetCell(view, row, 2, DescriptionText(change.after));
      } else {
        const std::string& line = group == DiffGroup::Added ? diff.added[r] : diff.removed[r];
        SetCell(view, row, 0, KeyText(line));
        SetCell(view, row, 1, DescriptionText(line));
      }
    }
    views_[at] = view;
    // The ampersand is dropped because a tab would claim the same Alt letter as its check box and
    // make the shortcut ambiguous.
    groups_->addTab(view, DiffGroupTitle(group, count).remove(QLatin1Char('&')));
  }
  layout->addLayout(boxes);
  layout->addWidget(groups_, 1);
  // Opens on the first group that has entries: with counts 0, 2 and 5 the second tab is shown. If
  // all are empty, the first tab stays current.
  for (int g = 0; g < DiffGroupCount; ++g)
    if (diff.Count(static_cast<DiffGroup>(g)) > 0) {
      groups_->setCurrentIndex(g);
      break;
    }

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);
  layout->addWidget(buttons);
  resize(640, 420);
}

// Reads the boxes live, so it has to be called while the dialog still exists, as QtPlatform does
// after exec.
std::array<bool, DiffGroupCount> ChangesPreviewDialog::Taken() const {
  std::array<bool, DiffGroupCount> taken{};
  for (std::size_t g = 0; g < taken.size(); ++g) taken[g] = boxes_[g]->isChecked();
  return taken;
}

VersionsDialog::VersionsDialog(const QString& fileName, std::span<const VersionRow> rows,
                               QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(QStringLiteral("Versions"));
  setObjectName(QStringLiteral("Versions"));
  auto* layout = new QVBoxLayout(this);
  auto* intro = new QLabel(
      QStringLiteral("Earlier versions of %1, newest first; against the window, each adds and "
                     "removes entries:")
          .arg(fileName),
      this);
  intro->setWordWrap(true);
  layout->addWidget(intro);
  rows_ = MakeTable({QStringLiteral("Date and time"), QStringLiteral("Entries"),
                     QStringLiteral("Added"), QStringLiteral("Removed")},
                    this);
  rows_->setRowCount(static_cast<int>(rows.size()));
  // Table rows keep the order of `rows`, so a row number can be handed back as an index into the
  // caller's span. Sorting the table would break that.
  for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
    const VersionRow& version = rows[static_cast<std::size_t>(row)];
    SetCell(rows_, row, 0, QString::fromStdString(version.when));
    SetCell(rows_, row, 1, QString::number(version.entries));
    SetCell(rows_, row, 2, QString::number(version.added));
    SetCell(rows_, row, 3, QString::number(version.removed));
  }
  rows_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  // Selecting a row also makes it current, so OK without a click chooses the first version. An
  // empty list leaves the current row at -1.
  if (!rows.empty()) rows_->selectRow(0);
  layout->addWidget(rows_, 1);
  // The double click has already made its row current, so accepting here returns that row through
  // Chosen.
  connect(rows_, &QTableWidget::cellDoubleClicked, this, &QDialog::accept);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);
  layout->addWidget(buttons);
  rows_->setFocus();
  resize(520, 360);
}

int VersionsDialog::Chosen() const { return rows_->currentRow(); }

DialogResult QtPlatform::ChangesPreviewDialog(WindowElement* owner, std::string_view source,
                                              GlossaryDiff& diff) {
  QWidget* parent = WidgetOf(owner);
  if (parent == nullptr) parent = mainWindow_;
  // The qualified name is needed because inside this method the plain name means the QtPlatform
  // member, not the dialog class.
  mirexa::ChangesPreviewDialog dialog(FromBytes(source), diff, parent);
  if (dialog.exec() != QDialog::Accepted) return IdCancel;
  diff.take = dialog.Taken();
  return IdOk;
}

DialogResult QtPlatform::VersionsDialog(WindowElement* owner, std::string_view fileName,
                                        std::span<const VersionRow> rows, int& chosen) {
  QWidget* parent = WidgetOf(owner);
  if (parent == nullptr) parent = mainWindow_;
  mirexa::VersionsDialog dialog(FromBytes(fileName), rows, parent);
  // OK on an empty list gives -1 and counts as Cancel, so `chosen` is written only with a valid
  // row.
  if (dialog.exec() != QDialog::Accepted || dialog.Chosen() < 0) return IdCancel;
  chosen = dialog.Chosen();
  return IdOk;
}

}  // namespace mirexa
