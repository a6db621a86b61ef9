// The Find in all windows dialog.
#include "qt/find_in_windows_dialog.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include "document/find_in_windows.h"
#include "entry/entry_line.h"
#include "exchange/glossary_import.h"
#include "qt/dialog_buttons.h"
#include "qt/qt_platform.h"
#include "qt/qt_text.h"

namespace mirexa {

namespace {

// The longest text the field takes: a line's length.
constexpr int MaxFindText = MaxLineLength;

// The matches: file, key, description. The search's own text decides them;
// the model only reads.
class MatchModel : public QAbstractTableModel {
 public:
  // Keeps a reference, not a copy: the search must outlive the model.
  MatchModel(const WindowSearch& search, QObject* parent)
      : QAbstractTableModel(parent), search_(search) {}

  // No rows are kept here, so there is nothing to refill: the pair of calls makes the view drop
  // its indexes and ask for counts and texts again. The view's current row is lost with them,
  // which is why ShowMatches sets it anew.
  void Reset() {
    beginResetModel();
    endResetModel();
  }

  int rowCount(const QModelIndex& parent) const override {
    // A table has no rows below a row, so a valid parent has no children.
    return parent.isValid() ? 0 : search_.MatchCount();
  }
  int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 3; }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
      case 0:
        return QStringLiteral("File");
      case 1:
        return QStringLiteral("Key");
      case 2:
        return QStringLiteral("Description");
      default:
        return {};
    }
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid()) return {};
    const WindowMatch match = search_.Match(index.row());
    // A negative source means that there is no match at this row. This has to be tested before
    // NameOf is asked for that source.
    if (match.source < 0) return {};
    // The cell shows the bare file name; the tool tip gives the name in full, which tells apart
    // files of the same name in different folders.
    if (role == Qt::ToolTipRole && index.column() == 0)
      return FileNameText(search_.NameOf(match.source));
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) return {};
    if (index.column() == 0) return SourceName(search_.NameOf(match.source));
    // A line outside the column layout is shown whole, as the description.
    if (!InColumnLayout(match.line))
      return index.column() == 1 ? QString() : DisplayText(match.line);
    // Column 0 has been answered above, so what is left is 1 for the key and 2 for the
    // description.
    const LineFieldViews fields = FieldsOfLine(match.line);
    return DisplayText(index.column() == 1 ? fields.key : fields.description);
  }

 private:
  const WindowSearch& search_;
};

QString Entries(int n) {
  return n == 1 ? QStringLiteral("1 entry") : QStringLiteral("%1 entries").arg(n);
}

}  // namespace

QString SourceName(const std::string& fileName) {
  if (fileName.empty()) return QStringLiteral("(untitled)");
  // The part after the last slash is kept: "/home/texts/a.mrx" gives "a.mrx", and a name without a
  // slash is shown whole.
  const std::size_t slash = fileName.find_last_of('/');
  return FileNameText(slash == std::string::npos ? std::string_view(fileName)
                                                 : std::string_view(fileName).substr(slash + 1));
}

QString MatchCountsText(const WindowSearch& search) {
  if (search.MatchCount() == 0) {
    // True for an empty text as well as for one of spaces only, since neither has a character
    // other than a space. The user is then asked for words instead of being told that nothing was
    // found.
    const bool noWord = search.Text().find_first_not_of(' ') == std::string::npos;
    return noWord ? QStringLiteral("Type the words to find.")
                  : QStringLiteral("No entry holds every word.");
  }
  QStringList perFile;
  // Files without a match are left out of the line, so it stays short when many documents are
  // open.
  for (int s = 0; s < search.SourceCount(); ++s)
    if (search.CountIn(s) > 0)
      perFile << QStringLiteral("%1 %2").arg(SourceName(search.NameOf(s))).arg(search.CountIn(s));
  return QStringLiteral("%1: %2").arg(Entries(search.MatchCount()),
                                      perFile.join(QStringLiteral(", ")));
}

FindInWindowsDialog::FindInWindowsDialog(WindowSearch& search, QWidget* parent)
    : QDialog(parent), search_(search) {
  setWindowTitle(QStringLiteral("Find in all windows"));
  setObjectName(QStringLiteral("FindInWindows"));
  auto* layout = new QVBoxLayout(this);

  auto* row = new QHBoxLayout;
  auto* label = new QLabel(QStringLiteral("&Words to find:"), this);
  text_ = new QLineEdit(this);
  text_->setObjectName(QStringLiteral("FindText"));
  text_->setMaxLength(MaxFindText);
  // Filled before textChanged is connected below, so this does not run the slot while the table
  // and the button are still missing. The words of the last search come back selected, and typing
  // replaces them.
  text_->setText(DisplayText(search.Text()));
  text_->selectAll();
  text_->installEventFilter(this);
  label->setBuddy(text_);
  row->addWidget(label);
  row->addWidget(text_, 1);
  layout->addLayout(row);

  counts_ = new QLabel(this);
  counts_->setObjectName(QStringLiteral("Counts"));
  // File names appear in this label; as plain text, one with angle brackets in it is not read as
  // markup.
  counts_->setTextFormat(Qt::PlainText);
  counts_->setWordWrap(true);
  layout->addWidget(counts_);

  matches_ = new QTableView(this);
  matches_->setObjectName(QStringLiteral("Matches"));
  matches_->setAccessibleName(QStringLiteral("Matches"));
  // The view is the model's parent and deletes it. ShowMatches relies on the model being a
  // MatchModel when it casts.
  matches_->setModel(new MatchModel(search_, matches_));
  matches_->verticalHeader()->hide();
  matches_->setSelectionBehavior(QAbstractItemView::SelectRows);
  matches_->setSelectionMode(QAbstractItemView::SingleSelection);
  matches_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  matches_->setWordWrap(false);
  matches_->horizontalHeader()->setStretchLastSection(true);
  // Fixed widths from the font: sizing to the contents would read every match.
  const QFontMetrics metrics = matches_->fontMetrics();
  // Room for 16 wide letters of the view's own font, so the column grows with the font size.
  matches_->setColumnWidth(0, metrics.horizontalAdvance(QString(16, u'W')));
  matches_->setColumnWidth(1, metrics.horizontalAdvance(QStringLiteral("WWWWWWW")) + 12);
  matches_->verticalHeader()->setDefaultSectionSize(metrics.height() + 4);
  layout->addWidget(matches_, 1);

  go_ = AddCancelAndConfirm(*this, *layout, QStringLiteral("&Go to entry"));
  connect(go_, &QPushButton::clicked, this, &FindInWindowsDialog::Choose);

  // The search must have the new text before ShowMatches runs, because the model, the counts and
  // the button all read their state from it.
  connect(text_, &QLineEdit::textChanged, this, [this](const QString& text) {
    search_.SetText(TextToBytes(text));
    ShowMatches();
  });
  // Which clicks count as activating a row depends on the desktop's style, so the double click is
  // connected as well and works under each of them. Enter on a row of the list arrives as
  // activated.
  connect(matches_, &QAbstractItemView::doubleClicked, this, &FindInWindowsDialog::Choose);
  connect(matches_, &QAbstractItemView::activated, this, &FindInWindowsDialog::Choose);
  // Nothing has called it so far, as the field was filled before the connection: this shows the
  // matches of the text the search came with.
  ShowMatches();
  resize(640, 420);
}

int FindInWindowsDialog::Chosen() const {
  const QModelIndex current = matches_->currentIndex();
  // The row number is the match's index in the search, as MatchModel maps rows one to one. With no
  // matches there is no current index, hence -1.
  return current.isValid() ? current.row() : -1;
}

void FindInWindowsDialog::ShowMatches() {
  static_cast<MatchModel*>(matches_->model())->Reset();
  // Set after the reset, which clears the current row. Enter can then go to the first match at
  // once, without the user having to pick one.
  if (search_.MatchCount() > 0) matches_->setCurrentIndex(matches_->model()->index(0, 0));
  counts_->setText(MatchCountsText(search_));
  go_->setEnabled(search_.MatchCount() > 0);
}

void FindInWindowsDialog::Choose() {
  // Without a current row the dialog stays open, so accepting through here means that Chosen gives
  // a row.
  if (Chosen() >= 0) accept();
}

bool FindInWindowsDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == text_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
      case Qt::Key_Up:
      case Qt::Key_Down:
      case Qt::Key_PageUp:
      case Qt::Key_PageDown:
        // The list moves; the text keeps the keyboard.
        QApplication::sendEvent(matches_, event);
        return true;
      default:
        break;
    }
  }
  return QDialog::eventFilter(watched, event);
}

DialogResult QtPlatform::FindInWindowsDialog(WindowElement* owner, WindowSearch& search,
                                             int& chosen) {
  QWidget* parent = WidgetOf(owner);
  if (parent == nullptr) parent = mainWindow_;
  // The qualified name is needed: inside this method the plain one means the method itself. The
  // dialog works on the caller's search directly, so the words typed stay in it even after Cancel.
  mirexa::FindInWindowsDialog dialog(search, parent);
  // Chosen is asked again because a dialog can be accepted by another way than Choose. On IdCancel
  // the caller's chosen is left as it was.
  if (dialog.exec() != QDialog::Accepted || dialog.Chosen() < 0) return IdCancel;
  chosen = dialog.Chosen();
  return IdOk;
}

}  // namespace mirexa
