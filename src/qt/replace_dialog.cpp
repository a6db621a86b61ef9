// The Replace dialog.
#include "qt/replace_dialog.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include "document/entry_replace.h"
#include "entry/entry_line.h"
#include "qt/dialog_buttons.h"
#include "qt/qt_platform.h"
#include "qt/qt_text.h"

namespace mirexa {

namespace {

// The longest text either field takes: a line's length.
constexpr int MaxReplaceText = MaxLineLength;

// The plan's rows: old line, new line, what becomes of it.
class PlanModel : public QAbstractTableModel {
 public:
  // Keeps a reference, not a copy: cells are read from the replace at the moment the view asks, so
  // it must outlive the model.
  PlanModel(const EntryReplace& replace, QObject* parent)
      : QAbstractTableModel(parent), replace_(replace) {}

  // The model holds no rows of its own, so nothing happens between the two calls. The pair makes
  // the view forget the old rows and ask for rowCount and data again.
  void Reset() {
    beginResetModel();
    endResetModel();
  }

  // The table is flat: a cell has no children, so a valid parent has no rows. The count comes from
  // the plan as it is now.
  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(replace_.Rows().size());
  }
  int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 3; }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
      case 0:
        return QStringLiteral("Line now");
      case 1:
        return QStringLiteral("Line after");
      case 2:
        return QStringLiteral("Outcome");
      default:
        return {};
    }
  }

  // Answers for one cell, straight from the plan's row of the same number. Roles not handled here
  // give an empty QVariant, which leaves the view to its defaults.
  QVariant data(const QModelIndex& index, int role) const override {
    // Keeps the indexing below inside Rows(), also for an index that names a row the current plan
    // no longer has.
    if (!index.isValid() || index.row() >= rowCount({})) return {};
    const ReplaceRow& row = replace_.Rows()[static_cast<std::size_t>(index.row())];
    // The old and new line share the fixed font, so equal parts of them line up by character. The
    // outcome keeps the view's own font.
    if (role == Qt::FontRole && index.column() < 2)
      return QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Rows with the outcome Changes keep the normal text colour. Of the others, those that still
    // count as replaced take the link colour and the rest the placeholder colour.
    if (role == Qt::ForegroundRole && row.outcome != ReplaceOutcome::Changes)
      return QApplication::palette().color(Replaced(row.outcome) ? QPalette::Link
                                                                 : QPalette::PlaceholderText);
    // Tool tips get the full cell text too, which lets the user read a line that its column cuts
    // off.
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole && role != Qt::ToolTipRole)
      return {};
    switch (index.column()) {
      case 0:
        return DisplayText(replace_.OldLine(row));
      case 1:
        return DisplayText(replace_.NewLine(row));
      default:
        return QString::fromLatin1(OutcomeText(row.outcome));
    }
  }

 private:
  const EntryReplace& replace_;
};

QString Lines(int n) {
  return n == 1 ? QStringLiteral("1 line") : QStringLiteral("%1 lines").arg(n);
}

QString Entries(int n) {
  return n == 1 ? QStringLiteral("1 entry") : QStringLiteral("%1 entries").arg(n);
}

}  // namespace

// The cases that replace nothing come first and return at once, in the order in which the user can
// mend them. Otherwise the sentences add up: with 3 lines replaced, 1 merged away and 2 left out,
// the text is "OK replaces the text in 3 lines. Identical lines merge into one: the glossary has 1
// entry fewer." and, on a new line, "2 lines are left out (the list says why)."
QString ReplaceOutcomeText(const EntryReplace& replace) {
  const ReplaceQuery& query = replace.Query();
  if (query.find.empty()) return QStringLiteral("Type the text to find.");
  if (query.ReplacementHoldsLineEnd())
    return QStringLiteral("A line cannot hold a line end: the replacement replaces nothing.");
  // No rows means no match. Rows with a ReplacedCount() of 0 are a different case, handled below:
  // lines matched, but none of them is replaced.
  if (replace.Rows().empty()) return QStringLiteral("No line holds the text.");
  QString text =
      replace.ReplacedCount() == 0
          ? QStringLiteral("OK changes nothing in the glossary.")
          : QStringLiteral("OK replaces the text in %1.").arg(Lines(replace.ReplacedCount()));
  if (replace.MergedAway() > 0)
    text += QStringLiteral(" Identical lines merge into one: the glossary has %1 fewer.")
                .arg(Entries(replace.MergedAway()));
  const int leftOut = replace.LeftOutCount();
  if (leftOut == 1) text += QStringLiteral("\n1 line is left out (the list says why).");
  if (leftOut > 1)
    text += QStringLiteral("\n%1 lines are left out (the list says why).").arg(leftOut);
  return text;
}

// Fills the fields from the replace's current query. Edits go straight back into the same object
// through Update, so after Cancel it still holds the last query typed. It must outlive the dialog.
ReplaceDialog::ReplaceDialog(EntryReplace& replace, QWidget* parent)
    : QDialog(parent), replace_(replace) {
  setWindowTitle(QStringLiteral("Replace"));
  setObjectName(QStringLiteral("Replace"));
  auto* layout = new QVBoxLayout(this);
  const ReplaceQuery& query = replace.Query();

  auto* form = new QFormLayout;
  find_ = new QLineEdit(DisplayText(query.find), this);
  find_->setObjectName(QStringLiteral("FindText"));
  find_->setMaxLength(MaxReplaceText);
  find_->selectAll();
  replaceText_ = new QLineEdit(DisplayText(query.replace), this);
  replaceText_->setObjectName(QStringLiteral("ReplaceText"));
  replaceText_->setMaxLength(MaxReplaceText);
  form->addRow(QStringLiteral("Fi&nd:"), find_);
  form->addRow(QStringLiteral("Re&place with:"), replaceText_);
  layout->addLayout(form);

  auto* options = new QHBoxLayout;
  auto* where = new QGroupBox(QStringLiteral("Look"), this);
  auto* whereLayout = new QVBoxLayout(where);
  descriptions_ = new QRadioButton(QStringLiteral("In &descriptions"), where);
  descriptions_->setObjectName(QStringLiteral("Descriptions"));
  wholeLines_ = new QRadioButton(QStringLiteral("In &whole lines"), where);
  wholeLines_->setObjectName(QStringLiteral("WholeLines"));
  auto* whereGroup = new QButtonGroup(this);
  whereGroup->addButton(descriptions_);
  whereGroup->addButton(wholeLines_);
  (query.where == ReplaceWhere::WholeLine ? wholeLines_ : descriptions_)->setChecked(true);
  whereLayout->addWidget(descriptions_);
  whereLayout->addWidget(wholeLines_);
  options->addWidget(where);

  auto* checks = new QVBoxLayout;
  matchCase_ = new QCheckBox(QStringLiteral("Match &case"), this);
  matchCase_->setObjectName(QStringLiteral("MatchCase"));
  matchCase_->setChecked(query.matchCase);
  selectedOnly_ = new QCheckBox(QStringLiteral("&Selected entries only"), this);
  selectedOnly_->setObjectName(QStringLiteral("SelectedOnly"));
  selectedOnly_->setChecked(replace.ScopeOnly());
  // Without a selection to limit the replace to, the box stays visible but cannot be switched.
  selectedOnly_->setEnabled(replace.ScopeSize() > 0);
  checks->addWidget(matchCase_);
  checks->addWidget(selectedOnly_);
  checks->addStretch(1);
  options->addLayout(checks);
  options->addStretch(1);
  layout->addLayout(options);

  preview_ = new QTableView(this);
  preview_->setObjectName(QStringLiteral("Preview"));
  preview_->setAccessibleName(QStringLiteral("Lines that change"));
  // setModel takes no ownership, so the view is also made the model's parent and deletes it.
  preview_->setModel(new PlanModel(replace_, preview_));
  preview_->verticalHeader()->hide();
  preview_->setSelectionBehavior(QAbstractItemView::SelectRows);
  preview_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  preview_->setWordWrap(false);
  preview_->horizontalHeader()->setStretchLastSection(true);
  // Fixed widths from the font: sizing to the contents would read every row.
  const QFontMetrics fixed(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  // In a fixed font one letter is as wide as another, so this is room for 30 characters. The
  // Outcome column stretches over what is left.
  preview_->setColumnWidth(0, fixed.horizontalAdvance(QString(30, u'W')));
  preview_->setColumnWidth(1, fixed.horizontalAdvance(QString(30, u'W')));
  // A row mixes both fonts, so its height follows the taller one plus 4 pixels: heights of 17 and
  // 19 give 23.
  preview_->verticalHeader()->setDefaultSectionSize(
      qMax(fixed.height(), preview_->fontMetrics().height()) + 4);
  layout->addWidget(preview_, 1);

  outcome_ = new QLabel(this);
  outcome_->setObjectName(QStringLiteral("Outcome"));
  outcome_->setTextFormat(Qt::PlainText);
  outcome_->setWordWrap(true);
  layout->addWidget(outcome_);

  ok_ = AddCancelAndConfirm(*this, *layout, QStringLiteral("O&K"));
  // Tests the count itself as well as relying on the button's enabled state, so this click does
  // not accept a plan that replaces nothing.
  connect(ok_, &QPushButton::clicked, this, [this] {
    if (replace_.ReplacedCount() > 0) accept();
  });

  // Connected only after the fields have their first values: Update uses preview_, outcome_ and
  // ok_, which are still null while the fields are being filled.
  connect(find_, &QLineEdit::textChanged, this, &ReplaceDialog::Update);
  connect(replaceText_, &QLineEdit::textChanged, this, &ReplaceDialog::Update);
  // One radio button is enough, since choosing either of the two toggles this one as well.
  connect(wholeLines_, &QRadioButton::toggled, this, &ReplaceDialog::Update);
  connect(matchCase_, &QCheckBox::toggled, this, &ReplaceDialog::Update);
  connect(selectedOnly_, &QCheckBox::toggled, this, &ReplaceDialog::Update);
  // Setting the first values triggered no signal handler, so this call works out the opening
  // preview, the text and the state of OK.
  Update();
  resize(760, 480);
}

// Scope and query go in before anything is read back, because the model, the outcome text and the
// button all draw on the same replace_ and have to show the same plan.
void ReplaceDialog::Update() {
  replace_.SetScopeOnly(selectedOnly_->isChecked());
  replace_.SetQuery(
      {TextToBytes(find_->text()), TextToBytes(replaceText_->text()),
       wholeLines_->isChecked() ? ReplaceWhere::WholeLine : ReplaceWhere::Descriptions,
       matchCase_->isChecked()});
  // The cast holds as long as the constructor gives the view a PlanModel and nothing puts another
  // model, such as a sorting proxy, in its place.
  static_cast<PlanModel*>(preview_->model())->Reset();
  outcome_->setText(ReplaceOutcomeText(replace_));
  ok_->setEnabled(replace_.ReplacedCount() > 0);
}

// Runs the dialog modally and applies nothing itself: on IdOk the caller finds the accepted query
// and plan in `replace`. Any other way of closing gives IdCancel.
DialogResult QtPlatform::ReplaceDialog(WindowElement* owner, EntryReplace& replace) {
  QWidget* parent = WidgetOf(owner);
  if (parent == nullptr) parent = mainWindow_;
  // The namespace is spelled out because inside this method the plain name ReplaceDialog means the
  // method itself.
  mirexa::ReplaceDialog dialog(replace, parent);
  return dialog.exec() == QDialog::Accepted ? IdOk : IdCancel;
}

}  // namespace mirexa
