// The import preview dialog.
#include "qt/import_preview_dialog.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFile>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <vector>

#include "entry/entry_line.h"
#include "qt/qt_platform.h"
#include "qt/qt_text.h"

namespace mirexa {

namespace {

// A table's own text as UTF-8, with its control characters made visible.
QString ShownText(std::string_view utf8) {
  QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
  for (QChar& c : text) {
    // Each control character is replaced by one visible character, so the length stays the same. A
    // tab, 0x09, becomes U+2409; 0x7F becomes U+2421; those from 0x80 to 0x9F, which have no
    // picture of their own, become a middle dot.
    const char16_t u = c.unicode();
    if (u < 0x20)
      c = QChar(static_cast<char16_t>(0x2400 + u));  // the control pictures
    else if (u == 0x7F)
      c = QChar(static_cast<char16_t>(0x2421));
    else if (u >= 0x80 && u < 0xA0)
      c = QChar(static_cast<char16_t>(0x00B7));
  }
  return text;
}

// The rows of one group: number, key, description and, for the rejected
// ones, the reason.
class GroupModel : public QAbstractTableModel {
 public:
  GroupModel(const ImportPreview& preview, ImportGroup group, QObject* parent)
      : QAbstractTableModel(parent), preview_(preview), group_(group) {
    // The rows are found at once, so a view that is given this model has them without a Reset.
    FindRows();
  }

  // The preview has been worked out again.
  void Reset() {
    beginResetModel();
    // Between the two calls, because the number of rows may change: views must not use old indexes
    // while rows_ is being rebuilt.
    FindRows();
    endResetModel();
  }

  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
  }
  int columnCount(const QModelIndex& parent) const override {
    // Only rejected rows have a reason, so the fourth column exists for that group alone.
    return parent.isValid() ? 0 : (group_ == ImportGroup::Rejected ? 4 : 3);
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
      case 0:
        return QStringLiteral("Row");
      case 1:
        return QStringLiteral("Key");
      case 2:
        return QStringLiteral("Description");
      case 3:
        return QStringLiteral("Reason");
      default:
        return {};
    }
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= static_cast<int>(rows_.size())) return {};
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) return {};
    // rows_ leads from the view's row to the preview's: if the group holds preview rows 0, 3 and
    // 4, then row 1 of the view shows preview row 3.
    const ImportRow& row = preview_.rows[rows_[static_cast<std::size_t>(index.row())]];
    // The row's own number in the import, not its place in this group, so that the user can find
    // it in the table.
    if (index.column() == 0) return row.number;
    if (index.column() == 3) return QString::fromLatin1(ReasonText(row.reason));
    // A rejected row is shown from the key and description as they were read, through ShownText,
    // since control characters may be among them. The other groups show the entry line made from
    // the row.
    if (row.group == ImportGroup::Rejected)
      return ShownText(index.column() == 1 ? row.key : row.description);
    // A line outside the column layout is shown whole, as the description.
    if (!InColumnLayout(row.line)) return index.column() == 1 ? QString() : DisplayText(row.line);
    // The line is cut into its fields, so the cells show what the glossary would hold and not the
    // table's raw text.
    const LineFieldViews fields = FieldsOfLine(row.line);
    return DisplayText(index.column() == 1 ? fields.key : fields.description);
  }

 private:
  void FindRows() {
    // Indexes are kept instead of copies of the rows, in the order of the preview. They hold only
    // until the preview is worked out again, after which Reset must run before the view reads a
    // cell.
    rows_.clear();
    for (std::size_t i = 0; i < preview_.rows.size(); ++i)
      if (preview_.rows[i].group == group_) rows_.push_back(i);
  }

  const ImportPreview& preview_;
  ImportGroup group_;
  std::vector<std::size_t> rows_;
};

const char* GroupName(ImportGroup group) {
  // These names serve as tab titles and also as the object and accessible names of the tables.
  switch (group) {
    case ImportGroup::New:
      return "New entries";
    case ImportGroup::Present:
      return "Already in the glossary";
    case ImportGroup::SameKey:
      return "Key already in the glossary";
    case ImportGroup::Rejected:
      return "Cannot be imported";
  }
  return "";
}

QString Entries(int n) {
  return n == 1 ? QStringLiteral("1 entry") : QStringLiteral("%1 entries").arg(n);
}

}  // namespace

QString GroupTitle(ImportGroup group, int count) {
  return QStringLiteral("%1 (%2)").arg(QString::fromLatin1(GroupName(group))).arg(count);
}

ImportPreviewDialog::ImportPreviewDialog(const QString& fileName, TableImport& import,
                                         RepeatedKeyChoice choice, QWidget* parent)
    : QDialog(parent), import_(import), fileName_(fileName) {
  setWindowTitle(QStringLiteral("Import preview"));
  setObjectName(QStringLiteral("ImportPreview"));
  // Everything but the buttons scrolls inside the dialog when the screen
  // has no room for all of it (a large scale factor): the buttons stay in
  // view and the dialog never grows past the screen.
  auto* outer = new QVBoxLayout(this);
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName(QStringLiteral("PreviewScroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  // Lets the content take the width and height of the scroll area, so the tables grow with the
  // dialog; scroll bars appear only below the content's smallest size.
  scroll->setWidgetResizable(true);
  auto* content = new QWidget(scroll);
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(0, 0, 0, 0);
  const ImportPreview& preview = import.Preview();

  summary_ = new QLabel(this);
  summary_->setObjectName(QStringLiteral("Summary"));
  summary_->setTextFormat(Qt::PlainText);
  summary_->setWordWrap(true);
  layout->addWidget(summary_);

  header_ = new QCheckBox(QStringLiteral("&First row is a header"), this);
  header_->setObjectName(QStringLiteral("Header"));
  header_->setChecked(preview.header);
  // When the first row was not read there is nothing to treat as a header, so the box cannot be
  // changed. Its toggled signal is connected only near the end, so setting the box here does not
  // work out the preview again.
  header_->setEnabled(preview.firstRowRead);
  layout->addWidget(header_);

  groups_ = new QTabWidget(this);
  groups_->setObjectName(QStringLiteral("Groups"));
  // A group's number is also its tab's index and its place in views_. ShowPreview counts on this
  // when it sets titles and picks a tab, so the tabs must be added in this order and none left
  // out.
  for (int g = 0; g < ImportGroupCount; ++g) {
    const auto group = static_cast<ImportGroup>(g);
    auto* view = new QTableView(groups_);
    view->setObjectName(QString::fromLatin1(GroupName(group)));
    view->setAccessibleName(QString::fromLatin1(GroupName(group)));
    // The model keeps a reference to the preview and is reset after SetHeader, so the import has
    // to go on using the same preview object. The view owns the model.
    view->setModel(new GroupModel(preview, group, view));
    view->verticalHeader()->hide();
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setWordWrap(false);
    view->horizontalHeader()->setStretchLastSection(true);
    // Fixed widths from the font: sizing a column to its contents would ask
    // every one of up to tens of thousands of rows for its text.
    const QFontMetrics metrics = view->fontMetrics();
    view->setColumnWidth(0, metrics.horizontalAdvance(QStringLiteral("000000")) + 12);
    view->setColumnWidth(1, metrics.horizontalAdvance(QStringLiteral("WWWWWWW")) + 12);
    // Only here is the description not the last column, the one that stretches, so it needs a
    // width of its own; the reason takes the rest.
    if (group == ImportGroup::Rejected)
      view->setColumnWidth(2, metrics.horizontalAdvance(QString(30, u'W')));
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 4);
    views_[static_cast<std::size_t>(g)] = view;
    // The title stays empty until ShowPreview sets it together with the count.
    groups_->addTab(view, QString());
  }
  layout->addWidget(groups_, 1);

  repeatedKeys_ = new QGroupBox(QStringLiteral("Rows whose key is already in the glossary"), this);
  repeatedKeys_->setObjectName(QStringLiteral("RepeatedKeys"));
  auto* boxLayout = new QVBoxLayout(repeatedKeys_);
  choiceGroup_ = new QButtonGroup(this);
  // The order must be that of RepeatedKeyChoice: each button's id is its index here, and Choice
  // casts the id straight back to the enum. A text moved on its own would make a button stand for
  // another choice.
  const char* texts[] = {"&Add them beside the existing entries",
                         "&Replace the existing entries of their keys", "&Skip them"};
  for (int c = 0; c < RepeatedKeyChoiceCount; ++c) {
    auto* button = new QRadioButton(QString::fromLatin1(texts[c]), repeatedKeys_);
    choices_[static_cast<std::size_t>(c)] = button;
    choiceGroup_->addButton(button, c);
    boxLayout->addWidget(button);
  }
  // Checked before idToggled is connected, as the slot writes to outcome_, which does not exist
  // yet. ShowPreview shows the outcome of this choice later.
  ChoiceButton(choice)->setChecked(true);
  layout->addWidget(repeatedKeys_);

  outcome_ = new QLabel(this);
  outcome_->setObjectName(QStringLiteral("Outcome"));
  outcome_->setTextFormat(Qt::PlainText);
  outcome_->setWordWrap(true);
  layout->addWidget(outcome_);
  connect(choiceGroup_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
    // Moving the choice sends two signals, one for the button that goes off and one for the button
    // that goes on. Only the second needs the text worked out.
    if (checked) ShowOutcome();
  });

  // Cancel, then OK, as in the entry dialogs, whatever order the desktop
  // gives a button box.
  auto* buttons = new QHBoxLayout;
  auto* cancel = new QPushButton(QApplication::translate("QPlatformTheme", "Cancel"), this);
  cancel->setObjectName(QStringLiteral("CancelButton"));
  cancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
  // A push button in a dialog becomes the default while it has the focus, unless this is off. OK
  // thus stays the default button throughout.
  cancel->setAutoDefault(false);
  auto* ok = new QPushButton(QStringLiteral("O&K"), this);
  ok->setObjectName(QStringLiteral("OkButton"));
  ok->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
  ok->setDefault(true);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  buttons->addStretch(1);
  buttons->addWidget(cancel);
  buttons->addWidget(ok);
  // Set only now that the content has its layout, as a scroll area expects. The scroll area owns
  // the content from here on, and the buttons are outside it, in the outer layout.
  scroll->setWidget(content);
  outer->addWidget(scroll, 1);
  outer->addLayout(buttons);

  // Fills in the summary, tab titles and outcome, which are all still empty at this point.
  ShowPreview();
  connect(header_, &QCheckBox::toggled, this, [this](bool checked) {
    // The order matters: SetHeader changes the preview, then every table finds its rows again, and
    // only then are the counts and texts renewed. Until its Reset a model holds row indexes of the
    // old preview.
    import_.SetHeader(checked);
    for (QTableView* view : views_) static_cast<GroupModel*>(view->model())->Reset();
    ShowPreview();
  });
  // The size it asks for; a screen without room for it gets less
  // (qt/screen_fit.h).
  resize(720, 520);
}

void ImportPreviewDialog::ShowPreview() {
  const ImportPreview& preview = import_.Preview();
  // The facts are joined by commas inside the brackets of the summary: a Windows-1252 CSV file
  // with a header gives "CSV, Windows-1252, header row skipped".
  QStringList facts;
  // For entry lines neither a table format nor an encoding is told; the header and blank rows
  // below are still added if there are any.
  if (preview.entryLines) {
    facts << QStringLiteral("entry lines");
  } else {
    switch (preview.format) {
      case TableFormat::Csv:
        facts << QStringLiteral("CSV");
        break;
      case TableFormat::Semicolon:
        facts << QStringLiteral("CSV with semicolons");
        break;
      case TableFormat::Tsv:
        facts << QStringLiteral("TSV");
        break;
      case TableFormat::Xlsx:
        facts << QStringLiteral("XLSX spreadsheet, first sheet");
        break;
    }
    // A spreadsheet's cells are Unicode text: it has no encoding to tell.
    if (preview.format != TableFormat::Xlsx)
      facts << (preview.encoding == TextEncoding::Utf8 ? QStringLiteral("UTF-8")
                                                       : QStringLiteral("Windows-1252"));
  }
  if (preview.header) facts << QStringLiteral("header row skipped");
  if (preview.blankRows > 0)
    facts << QStringLiteral("%1 blank rows passed over").arg(preview.blankRows);
  const int rows = static_cast<int>(preview.rows.size());
  summary_->setText(QStringLiteral("%1\n%2 %3 read (%4).")
                        .arg(fileName_)
                        .arg(rows)
                        .arg(rows == 1 ? QStringLiteral("row") : QStringLiteral("rows"))
                        .arg(facts.join(QStringLiteral(", "))));

  for (int g = 0; g < ImportGroupCount; ++g)
    groups_->setTabText(
        g, GroupTitle(static_cast<ImportGroup>(g), preview.Count(static_cast<ImportGroup>(g))));
  // With no such rows the choice makes no difference, so the whole box is greyed. The checked
  // button stays checked and comes back into use if switching the header brings such a row.
  repeatedKeys_->setEnabled(preview.Count(ImportGroup::SameKey) > 0);
  ShowOutcome();

  // The first group that holds rows is the one shown first.
  for (int g = 0; g < ImportGroupCount; ++g) {
    // With counts of 0, 4, 0 and 2 the second tab is opened. This also happens after the header
    // box is switched, so the tab the user was on may change; if all groups are empty the current
    // tab stays.
    if (preview.counts[static_cast<std::size_t>(g)] > 0) {
      groups_->setCurrentIndex(g);
      break;
    }
  }
}

RepeatedKeyChoice ImportPreviewDialog::Choice() const {
  const int id = choiceGroup_->checkedId();
  // The button group gives -1 when no button is checked; adding beside is then assumed, which
  // removes nothing.
  return id < 0 ? RepeatedKeyChoice::AddBeside : static_cast<RepeatedKeyChoice>(id);
}

void ImportPreviewDialog::ShowOutcome() {
  const ImportOutcome& o = import_.Preview().Outcome(Choice());
  QString text;
  // The cases run from nothing to both: 0 added and 0 removed, then 3 added as "OK adds 3
  // entries.", then 3 added and 1 removed as "OK adds 3 entries and removes 1 entry."
  if (o.added == 0 && o.removed == 0) {
    text = QStringLiteral("OK changes nothing in the glossary.");
  } else if (o.removed == 0) {
    text = QStringLiteral("OK adds %1.").arg(Entries(o.added));
  } else {
    text = QStringLiteral("OK adds %1 and removes %2.").arg(Entries(o.added), Entries(o.removed));
  }
  // added counts only what fits. With 5 added and 3 left out, the text speaks of the first 5 of
  // the 8 to add and of the other 3.
  if (o.leftOut > 0) {
    text += QStringLiteral(
                "\nA glossary holds at most %1 entries: only the first %2 of the %3 to add fit, "
                "in the order of the table; the other %4 are left out.")
                .arg(MaxEntryLines)
                .arg(o.added)
                .arg(o.added + o.leftOut)
                .arg(o.leftOut);
  }
  outcome_->setText(text);
}

DialogResult QtPlatform::ImportPreviewDialog(WindowElement* owner, std::string_view fileName,
                                             TableImport& import, RepeatedKeyChoice& choice) {
  QWidget* parent = WidgetOf(owner);
  if (parent == nullptr) parent = mainWindow_;
  // File names are bytes; they are shown in the system's file-name encoding.
  const QString name =
      QFile::decodeName(QByteArray(fileName.data(), static_cast<qsizetype>(fileName.size())));
  // The qualified name is needed, as the plain one means this method here. The caller's choice
  // decides which button is checked at the start.
  mirexa::ImportPreviewDialog dialog(name, import, choice, parent);
  // Cancel leaves the caller's choice as it was. The header setting is different: the dialog
  // passes it straight to import, where it stays after Cancel too.
  if (dialog.exec() != QDialog::Accepted) return IdCancel;
  choice = dialog.Choice();
  return IdOk;
}

}  // namespace mirexa
