// The import preview dialog on real widgets: its groups, rows and reasons,
// the choice for repeated keys and what OK would do, OK and Cancel through
// QtPlatform.
#include <QAbstractItemModel>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>
#include <memory>

#include "entry/entry_line.h"
#include "exchange/glossary_import.h"
#include "modal_answerer.h"
#include "qt/import_preview_dialog.h"
#include "qt/qt_platform.h"
#include "support/entry_lines.h"
#include "support/gui_test_main.h"
#include "system/posix_file_ops.h"

namespace mirexa {
namespace {

using test::Line;

QString Cell(QTableView* view, int row, int column) {
  return view->model()->index(row, column).data().toString();
}

// Qt Test runs each private slot as a test of its own, with init() before it, so a test may change
// the import without disturbing the next.
class ImportPreviewTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    glossary_ = std::make_unique<EntryList>();
    // Two entries share the key ABC. The table repeats this one exactly and brings "two" as a
    // further description, so one row is already present and another only has the same key. Both
    // entries must be in before the import is made from the list.
    glossary_->InsertUnique(Line("ABC", "ONE"));
    glossary_->InsertUnique(Line("ABC", "OLD"));
    // New, present, same key and two rejected rows, one with a tab.
    import_ = std::make_unique<TableImport>(Table, std::nullopt, *glossary_);
  }

  void groupsShowTheirRows() {
    ImportPreviewDialog dialog("/some/words.csv", *import_, RepeatedKeyChoice::AddBeside, nullptr);
    QTabWidget* tabs = dialog.Groups();
    QCOMPARE(tabs->count(), 4);
    // The six lines of Table less the header are the five rows of the summary: 1 + 1 + 1 + 2.
    QCOMPARE(tabs->tabText(0), QStringLiteral("New entries (1)"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("Already in the glossary (1)"));
    QCOMPARE(tabs->tabText(2), QStringLiteral("Key already in the glossary (1)"));
    QCOMPARE(tabs->tabText(3), QStringLiteral("Cannot be imported (2)"));
    QVERIFY(dialog.Summary()->text().contains(u"/some/words.csv"));
    QVERIFY(dialog.Summary()->text().contains(u"5 rows read (CSV, UTF-8, header row skipped)"));

    // Accepted rows show what goes into the glossary, as the table has it.
    QTableView* added = dialog.GroupView(ImportGroup::New);
    QCOMPARE(added->model()->rowCount(), 1);
    // Rows are numbered by their place in the table with the header as 1, so the first data row
    // shows 2.
    QCOMPARE(Cell(added, 0, 0), QStringLiteral("2"));
    QCOMPARE(Cell(added, 0, 1), QString::fromUtf8("déjà"));
    QCOMPARE(Cell(added, 0, 2), QStringLiteral("vu"));
    QCOMPARE(Cell(dialog.GroupView(ImportGroup::SameKey), 0, 2), QStringLiteral("two"));

    // Rejected rows show the table's own text, controls made visible, and why.
    QTableView* rejected = dialog.GroupView(ImportGroup::Rejected);
    QCOMPARE(rejected->model()->columnCount(), 4);
    QCOMPARE(Cell(rejected, 0, 1), QStringLiteral("only"));
    QCOMPARE(Cell(rejected, 0, 3), QStringLiteral("fewer than two columns"));
    // U+2409 is the visible symbol for a tab; the raw character would look like a gap.
    QCOMPARE(Cell(rejected, 1, 2), QString::fromUtf8("a\u2409b"));
    QCOMPARE(Cell(rejected, 1, 3), QStringLiteral("control character"));
    QVERIFY(!rejected->accessibleName().isEmpty());
  }

  void theChoiceChangesWhatOkWouldDo() {
    ImportPreviewDialog dialog("words.csv", *import_, RepeatedKeyChoice::AddBeside, nullptr);
    QVERIFY(dialog.ChoiceButton(RepeatedKeyChoice::AddBeside)->isChecked());
    QVERIFY(dialog.ChoiceButton(RepeatedKeyChoice::Replace)->isEnabled());
    QCOMPARE(dialog.Outcome()->text(), QStringLiteral("OK adds 2 entries."));
    dialog.ChoiceButton(RepeatedKeyChoice::Replace)->click();
    QCOMPARE(dialog.Choice(), RepeatedKeyChoice::Replace);
    // Replace still adds both rows but removes one entry, although two have the key ABC: "ABC,ONE"
    // is itself a row of the table.
    QCOMPARE(dialog.Outcome()->text(), QStringLiteral("OK adds 2 entries and removes 1 entry."));
    dialog.ChoiceButton(RepeatedKeyChoice::Skip)->click();
    QCOMPARE(dialog.Outcome()->text(), QStringLiteral("OK adds 1 entry."));
  }

  void theHeaderBoxWorksThePreviewOutAgain() {
    // "Term,Meaning" is not recognised as a header, so it counts as an entry at first. "abc" is
    // new although the glossary has "ABC", since case matters, and "ABC,ONE" is already present:
    // two new rows.
    TableImport import("Term,Meaning\r\nabc,one\r\nABC,ONE\r\n", std::nullopt, *glossary_);
    ImportPreviewDialog dialog("t.csv", import, RepeatedKeyChoice::AddBeside, nullptr);
    QCheckBox* header = dialog.HeaderBox();
    QVERIFY(header->isEnabled());
    QVERIFY(!header->isChecked());
    QCOMPARE(dialog.Groups()->tabText(0), QStringLiteral("New entries (2)"));
    QCOMPARE(dialog.Outcome()->text(), QStringLiteral("OK adds 2 entries."));

    // The click reaches the import itself through the dialog, as the next check shows, so the
    // import must outlive the dialog.
    header->click();
    QVERIFY(import.Preview().header);
    QCOMPARE(dialog.Groups()->tabText(0), QStringLiteral("New entries (1)"));
    QCOMPARE(dialog.GroupView(ImportGroup::New)->model()->rowCount(), 1);
    QCOMPARE(Cell(dialog.GroupView(ImportGroup::New), 0, 1), QStringLiteral("abc"));
    QVERIFY(dialog.Summary()->text().contains(u"2 rows read (CSV, UTF-8, header row skipped)"));
    QCOMPARE(dialog.Outcome()->text(), QStringLiteral("OK adds 1 entry."));

    // A recognised header row is ticked from the start.
    ImportPreviewDialog detected("t.csv", *import_, RepeatedKeyChoice::AddBeside, nullptr);
    QVERIFY(detected.HeaderBox()->isChecked());
  }

  void linesOutsideTheLayoutShowWhole() {
    const EntryList empty;
    TableImport import("key,description,line\r\n,,\"no layout, here\"\r\n,,\" K       x\"\r\n",
                       std::nullopt, empty);
    ImportPreviewDialog dialog("t.csv", import, RepeatedKeyChoice::AddBeside, nullptr);
    QTableView* added = dialog.GroupView(ImportGroup::New);
    // "no layout, here" does not split into key and text, so the key cell stays empty and the
    // description cell takes the whole line. The next row, a space, the key, padding and the text,
    // splits into "K" and "x".
    QCOMPARE(Cell(added, 0, 1), QString());
    QCOMPARE(Cell(added, 0, 2), QStringLiteral("no layout, here"));
    QCOMPARE(Cell(added, 1, 1), QStringLiteral("K"));
    QCOMPARE(Cell(added, 1, 2), QStringLiteral("x"));
  }

  void aSpreadsheetShowsItsValueCellsAsShown() {
    // A spreadsheet's rows: the header, a text row and one whose key the
    // spreadsheet made a number.
    const TableRows rows = [](const std::function<void(const TableRow&)>& row) {
      // One row object is reused: its number goes up before each call, so the header is row 1.
      TableRow r;
      r.columns = 2;
      r.blank = false;
      const std::pair<const char*, const char*> cells[] = {
          {"key", "description"}, {"0012", "text"}, {"12", "number"}};
      for (const auto& [key, description] : cells) {
        ++r.number;
        r.first = key;
        r.second = description;
        // The third row alone has a value cell; "0012" arrives as text and keeps its zeros.
        r.valueCells = r.number == 3 ? 1u : 0u;
        row(r);
      }
      return true;
    };
    const EntryList empty;
    // Rows from a callback carry no file bytes to tell a format from, so it is named here; the
    // text tables pass nullopt.
    TableImport import(rows, TableFormat::Xlsx, empty);
    ImportPreviewDialog dialog("t.xlsx", import, RepeatedKeyChoice::AddBeside, nullptr);
    QVERIFY(dialog.Summary()->text().contains(
        u"2 rows read (XLSX spreadsheet, first sheet, header row skipped)"));
    QTableView* refused = dialog.GroupView(ImportGroup::Rejected);
    QCOMPARE(refused->model()->rowCount(), 1);
    // "12" is refused for the type of its cell, not for its characters: a number cell cannot tell
    // whether leading zeros were lost.
    QCOMPARE(Cell(refused, 0, 1), QStringLiteral("12"));
    QCOMPARE(Cell(refused, 0, 3),
             QStringLiteral("a number or date cell: format the column as text"));
  }

  void withoutRepeatedKeysThereIsNothingToChoose() {
    const EntryList empty;
    TableImport import("a,1\r\n", std::nullopt, empty);
    ImportPreviewDialog dialog("t.csv", import, RepeatedKeyChoice::AddBeside, nullptr);
    QVERIFY(!dialog.ChoiceButton(RepeatedKeyChoice::Replace)->isEnabled());
  }

  void capacityIsSaid() {
    EntryList nearlyFull;
    // Distinct keys fill the list to one short of MaxEntryLines, which leaves room for one of the
    // three rows below. The expected text spells the limit as 16380, so a change of the constant
    // has to be made there too.
    for (int i = 0; i < MaxEntryLines - 1; ++i)
      nearlyFull.InsertUnique(Line(std::to_string(i), "X"));
    TableImport import("a,1\r\nb,1\r\nc,1\r\n", std::nullopt, nearlyFull);
    ImportPreviewDialog dialog("t.csv", import, RepeatedKeyChoice::AddBeside, nullptr);
    QCOMPARE(dialog.Outcome()->text(),
             QStringLiteral("OK adds 1 entry.\nA glossary holds at most 16380 entries: only the "
                            "first 1 of the 3 to add fit, in the order of the table; the other 2 "
                            "are left out."));
  }

  void buttonsAreCancelThenOkAsInTheEntryDialogs() {
    ImportPreviewDialog dialog("t.csv", *import_, RepeatedKeyChoice::AddBeside, nullptr);
    // The positions are compared below, and the layout places the buttons when the dialog is
    // shown.
    dialog.show();
    auto* cancel = dialog.findChild<QPushButton*>(QStringLiteral("CancelButton"));
    auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("OkButton"));
    QVERIFY(cancel != nullptr && ok != nullptr);
    QVERIFY(cancel->geometry().right() < ok->geometry().left());
    QCOMPARE(cancel->geometry().top(), ok->geometry().top());
    QVERIFY(ok->isDefault());
    QVERIFY(!cancel->isDefault());
  }

  void okAndCancelThroughThePlatform() {
    PosixFileOps files;
    QtPlatform platform(files);
    RepeatedKeyChoice choice = RepeatedKeyChoice::AddBeside;
    // The answer is armed first, because the platform call below runs the dialog modally and
    // returns when it closes.
    test::WhenModal<ImportPreviewDialog>([](ImportPreviewDialog* dialog) {
      dialog->ChoiceButton(RepeatedKeyChoice::Skip)->click();
      dialog->findChild<QPushButton*>(QStringLiteral("OkButton"))->click();
    });
    QCOMPARE(platform.ImportPreviewDialog(nullptr, "t.csv", *import_, choice), IdOk);
    QCOMPARE(choice, RepeatedKeyChoice::Skip);

    // This time the dialog is given Skip. Replace is picked and then dropped with Escape, so
    // `choice` must stay as the first round left it: OK writes it, Cancel does not.
    test::WhenModal<ImportPreviewDialog>([](ImportPreviewDialog* dialog) {
      dialog->ChoiceButton(RepeatedKeyChoice::Replace)->click();
      QTest::keyClick(dialog, Qt::Key_Escape);
    });
    QCOMPARE(platform.ImportPreviewDialog(nullptr, "t.csv", *import_, choice), IdCancel);
    QCOMPARE(choice, RepeatedKeyChoice::Skip);
  }

 private:
  // A hex escape takes in all hex digits that follow it; here "j" and "," end it, but a letter
  // from a to f would change the bytes. After the header come a new row, a present one, one with a
  // repeated key, one with a single column and one with a tab.
  static constexpr std::string_view Table =
      "key,description\r\nd\xC3\xA9j\xC3\xA0,vu\r\nABC,ONE\r\nABC,two\r\nonly\r\nk,a\tb\r\n";
  // Declared before the import so that it is destroyed after it: members go in reverse order.
  std::unique_ptr<EntryList> glossary_;
  std::unique_ptr<TableImport> import_;
};

}  // namespace
}  // namespace mirexa

MIREXA_GUI_TEST_MAIN(mirexa::ImportPreviewTest)
#include "import_preview_test.moc"
