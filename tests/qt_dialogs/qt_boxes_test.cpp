// Message boxes, modal dialogs and the file-name dialog as QtPlatform shows
// them, answered on the real widgets.
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>
#include <cstring>
#include <string>

#include "modal_answerer.h"
#include "support/gui_test_main.h"
#include "platform/qt/entry_dialog.h"
#include "platform/qt/qt_platform.h"
#include "resources/commands.h"

namespace mirexa {
namespace {

// A widget that stands for a document window, as the list widget does.
class ElementWidget : public QWidget, public WindowElement {
 public:
  // These overrides do nothing or return neutral values, since the tests below use the widget just
  // for its address as the parent of a box or dialog.
  void Invalidate(bool) override {}
  void SetCaption(std::string_view) override {}
  int GetScrollPos(ScrollBar) const override { return 0; }
  void SetScrollPos(ScrollBar, int) override {}
  ScrollRange GetScrollRange(ScrollBar) const override { return {}; }
  void SetScrollRange(ScrollBar, int, int) override {}
  void SetCapture() override {}
  void ReleaseCapture() override {}
  bool IsMinimized() const override { return false; }
  bool IsMaximized() const override { return false; }
  WindowRect NormalGeometry() const override { return {}; }
};

// A copy of what the box showed, taken while it is open, so the checks can run after the call that
// opened it has returned. AnswerBox fills the fields by position, so their order here must match
// the list there.
struct SeenBox {
  QString title;
  QString text;
  // Starts as a format other than the expected PlainText, so a box that was never seen fails the
  // check.
  Qt::TextFormat format = Qt::AutoText;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
  QWidget* parent = nullptr;
};

// Answers the next box: a standard button, or Esc (Qt::Key_Escape), or the
// close box (NoButton).
void AnswerBox(SeenBox& seen, QMessageBox::StandardButton button, bool escape = false) {
  // The handler runs later, inside the call that opens the box. The button and the flag are
  // therefore captured by value, while seen is a reference and must outlive that call.
  test::WhenModal<QMessageBox>([&seen, button, escape](QMessageBox* box) {
    seen = {box->windowTitle(),     box->text(),        box->textFormat(), box->icon(),
            box->standardButtons(), box->parentWidget()};
    // Esc is tested before the button, because the Esc rows also pass NoButton and would otherwise
    // take the close box path.
    if (escape) {
      QTest::keyClick(box, Qt::Key_Escape);
    } else if (button == QMessageBox::NoButton) {
      box->close();
    } else {
      // The box must actually show this button: button() returns null for one it does not have.
      box->button(button)->click();
    }
  });
}

// The dialog's path is a byte string in the file system's encoding. The starting path and the
// expected one both go through here, so they compare in the same form.
std::string Bytes(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace

class QtBoxesTest : public QObject {
  Q_OBJECT

 private:
  // Shared by all the test functions, so whatever one of them sets on it stays set for the next.
  QtPlatform platform_;
  test::ModalWatchdog watchdog_;

 private slots:
  void init() {
    // The file dialog tests look up child widgets of Qt's own dialog by object name, and a native
    // dialog would not have them.
    platform_.SetUseNativeFileDialog(false);
    watchdog_.Start();
  }

  void cleanup() {
    // Stopped before the checks, because a failing QVERIFY2 returns from the function at once.
    watchdog_.Stop();
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      QVERIFY2(!widget->isVisible(), "a window was left open");
    }
  }

  void boxAnswers_data() {
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("button");  // QMessageBox::StandardButton; NoButton: close box
    QTest::addColumn<bool>("escape");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("buttons");
    const int ok = QMessageBox::Ok;
    const int yesNo = QMessageBox::Yes | QMessageBox::No;
    const int yesNoCancel = yesNo | QMessageBox::Cancel;
    const int none = QMessageBox::NoButton;
    QTest::newRow("16 ok") << 16 << ok << false << IdOk << int(QMessageBox::Critical) << ok;
    // Esc on a box with a single button counts as that button, so the result is IdOk and not
    // IdCancel.
    QTest::newRow("16 esc") << 16 << none << true << IdOk << int(QMessageBox::Critical) << ok;
    QTest::newRow("35 yes") << 35 << int(QMessageBox::Yes) << false << IdYes
                            << int(QMessageBox::Question) << yesNoCancel;
    QTest::newRow("35 no") << 35 << int(QMessageBox::No) << false << IdNo
                           << int(QMessageBox::Question) << yesNoCancel;
    QTest::newRow("35 cancel") << 35 << int(QMessageBox::Cancel) << false << IdCancel
                               << int(QMessageBox::Question) << yesNoCancel;
    QTest::newRow("35 esc") << 35 << none << true << IdCancel << int(QMessageBox::Question)
                            << yesNoCancel;
    QTest::newRow("35 close box") << 35 << none << false << IdCancel << int(QMessageBox::Question)
                                  << yesNoCancel;
    QTest::newRow("48 ok") << 48 << ok << false << IdOk << int(QMessageBox::Warning) << ok;
    QTest::newRow("48 close box") << 48 << none << false << IdOk << int(QMessageBox::Warning) << ok;
    QTest::newRow("64 ok") << 64 << ok << false << IdOk << int(QMessageBox::Information) << ok;
    QTest::newRow("64 esc") << 64 << none << true << IdOk << int(QMessageBox::Information) << ok;
    // Style 20 shows the icon of 16 but with Yes and No, so the icon and the buttons are checked
    // separately.
    QTest::newRow("20 yes") << 20 << int(QMessageBox::Yes) << false << IdYes
                            << int(QMessageBox::Critical) << yesNo;
    QTest::newRow("20 no") << 20 << int(QMessageBox::No) << false << IdNo
                           << int(QMessageBox::Critical) << yesNo;
    // With no Cancel button to fall back on, Esc and the close box both answer No.
    QTest::newRow("20 esc") << 20 << none << true << IdNo << int(QMessageBox::Critical) << yesNo;
    QTest::newRow("20 close box") << 20 << none << false << IdNo << int(QMessageBox::Critical)
                                  << yesNo;
  }
  void boxAnswers() {
    QFETCH(int, style);
    QFETCH(int, button);
    QFETCH(bool, escape);
    QFETCH(int, result);
    QFETCH(int, icon);
    QFETCH(int, buttons);
    SeenBox seen;
    // Armed before the box is opened: AppMessageBox does not return until the box is answered, so
    // nothing after it could supply the answer.
    AnswerBox(seen, QMessageBox::StandardButton(button), escape);
    QCOMPARE(platform_.AppMessageBox(nullptr, "Save changes?", "MIREXA", style), result);
    QCOMPARE(seen.title, QString("MIREXA"));
    QCOMPARE(seen.text, QString("Save changes?"));
    QCOMPARE(int(seen.icon), icon);
    QCOMPARE(int(seen.buttons), buttons);
  }

  void boxTextIsPlainWithCarriageReturnBreaks() {
    SeenBox seen;
    AnswerBox(seen, QMessageBox::Ok);
    // The tags must come through as typed. With automatic format detection Qt could take them for
    // markup and drop them from the display. The leading carriage return becomes a line feed.
    platform_.AppMessageBox(nullptr, "\rNo entries matching \"<b>x</b>\" found", "MIREXA", 64);
    QCOMPARE(seen.text, QString("\nNo entries matching \"<b>x</b>\" found"));
    QCOMPARE(seen.format, Qt::PlainText);

    AnswerBox(seen, QMessageBox::Ok);
    platform_.AppMessageBox(nullptr, "a\rb", "MIREXA", 16);
    QCOMPARE(seen.text.split(u'\n'), QStringList({"a", "b"}));
  }

  void boxOwnerIsTheElementOrTheMainWindow() {
    QWidget main;
    ElementWidget document;
    platform_.SetMainWindow(&main, nullptr);
    SeenBox seen;
    AnswerBox(seen, QMessageBox::Ok);
    platform_.AppMessageBox(&document, "x", "MIREXA", 64);
    QCOMPARE(seen.parent, static_cast<QWidget*>(&document));
    AnswerBox(seen, QMessageBox::Ok);
    platform_.AppMessageBox(nullptr, "x", "MIREXA", 64);
    QCOMPARE(seen.parent, &main);
    // The platform outlives the local main window, so the pointer is cleared before the widget is
    // destroyed.
    platform_.SetMainWindow(nullptr, nullptr);
  }

  void runModalReportsThroughARealBox() {
    char key[8] = {};
    char description[70] = {};
    // The order of the entries is the order of the dialog's fields: the key is Field(0) and the
    // description Field(1).
    TransferField fields[] = {{key, 8}, {description, 70}};
    ElementWidget document;
    QWidget* parentSeen = nullptr;
    SeenBox seen;
    // The first OK is refused and leaves the dialog open with "words" kept. After the validator's
    // box is answered, "k1" is typed and the second OK closes the dialog, which gives IdOk.
    test::WhenModal<EntryDialog>([&](EntryDialog* dialog) {
      parentSeen = dialog->parentWidget();
      QTest::keyClicks(dialog->Field(1), "words");
      // OK with the key empty: the validator's box comes up over the dialog.
      AnswerBox(seen, QMessageBox::Ok);
      QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
      QTest::keyClicks(dialog->Field(0), "k1");
      QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
    });
    QCOMPARE(platform_.RunModal(&document, DlgAdd, fields), IdOk);
    QCOMPARE(parentSeen, static_cast<QWidget*>(&document));
    QCOMPARE(seen.title, QString("Validator"));
    QCOMPARE(seen.text, QString("Invalid character in input"));
    QCOMPARE(int(seen.icon), int(QMessageBox::Warning));
    // Typed as "k1" and "words", the entries arrive in the buffers in upper case.
    QCOMPARE(std::string(key), std::string("K1"));
    QCOMPARE(std::string(description), std::string("WORDS"));
  }

  void runModalEscapeAndUnknownDialogGiveCancel() {
    char text[70] = "OLD";
    TransferField field[] = {{text, 70}};
    test::WhenModal<EntryDialog>([](EntryDialog* dialog) {
      QTest::keyClicks(dialog->Field(0), "new");
      QTest::keyClick(dialog->Field(0), Qt::Key_Escape);
    });
    QCOMPARE(platform_.RunModal(nullptr, DlgFindDescription, field), IdCancel);
    // The typed "new" stays in the widget: the caller's buffer is not written when the dialog is
    // cancelled.
    QCOMPARE(std::string(text), std::string("OLD"));
    // No answer is armed for this call, so an id without a dialog has to return by itself.
    QCOMPARE(platform_.RunModal(nullptr, 160, field), IdCancel);
  }

  void fileDialog_data() {
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("start");  // relative to the directory
    // Empty means the name the dialog proposes is left as it is.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("open keeps the case") << false << "*.MRX"
                                         << "Alpha.MRX"
                                         << "Alpha.MRX";
    QTest::newRow("open adds .mrx") << false << "*.MRX"
                                    << "beta"
                                    << "beta.mrx";
    // A name that does not exist yet opens an empty glossary under it.
    QTest::newRow("open of a new name") << false << "*.MRX"
                                        << "gamma"
                                        << "gamma.mrx";
    QTest::newRow("save adds .mrx") << true << "*.MRX"
                                    << "New"
                                    << "New.mrx";
    // The extension is added to a name without one, so "New" becomes "New.mrx", but "n.txt" stays
    // unchanged.
    QTest::newRow("save keeps another extension") << true << "*.MRX"
                                                  << "n.txt"
                                                  << "n.txt";
    // The start names a file instead of a pattern, so the dialog opens with that name already
    // filled in.
    QTest::newRow("save over a preselected file") << true << "beta.mrx"
                                                  << ""
                                                  << "beta.mrx";
  }
  void fileDialog() {
    QFETCH(bool, save);
    QFETCH(QString, start);
    QFETCH(QString, typed);
    QFETCH(QString, chosen);
    QTemporaryDir dir;
    // notes.txt is there to be filtered out; the expected listing holds just the other two.
    for (const char* name : {"Alpha.MRX", "beta.mrx", "notes.txt"}) {
      QFile file(dir.filePath(name));
      QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QString directorySeen;
    QStringList filtersSeen;
    QStringList listed;
    // The handler only collects values, and the checks follow once the dialog has closed. A
    // failing check in here would return from the lambda alone and leave the dialog open.
    test::WhenModal<QFileDialog>([&](QFileDialog* dialog) {
      directorySeen = dialog->directory().absolutePath();
      filtersSeen = dialog->nameFilters();
      // The glossary pattern lists both cases of the extension.
      if (auto* view = dialog->findChild<QListView*>("listView")) {
        (void)QTest::qWaitFor([&] { return view->model()->rowCount(view->rootIndex()) >= 2; },
                              2000);
        // The model covers a whole file tree, so rows are counted and read under the view's root
        // index, which is the directory shown.
        for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row) {
          listed << view->model()->index(row, 0, view->rootIndex()).data().toString();
        }
        // Sorted so that the comparison does not depend on the order of the view.
        listed.sort();
      }
      auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
      // Rejecting ends the dialog, so the test fails on the result instead of waiting for an
      // answer.
      if (name == nullptr) {
        dialog->reject();
        return;
      }
      if (!typed.isEmpty()) name->setText(typed);
      // Armed before accept, since the question comes up during it. The other save rows name files
      // that do not exist, so no question is expected there.
      if (save && typed.isEmpty()) {
        // Saving over a file: Qt asks first; say yes.
        test::WhenModal<QMessageBox>(
            [](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
      }
      // Invoked by name because accept is protected in QFileDialog, and queued so that this
      // handler returns before the dialog closes or asks its question.
      QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    });
    // Both input and output: it goes in as the directory with a pattern or file name and comes
    // back as the chosen file.
    std::string path = Bytes(dir.filePath(start));
    const int result = platform_.FileNameDialog(
        nullptr, save ? FileDialogKind::Save : FileDialogKind::Open, "Open a glossary", path);
    QCOMPARE(result, IdOk);
    QCOMPARE(path, Bytes(dir.filePath(chosen)));
    QCOMPARE(directorySeen, QDir(dir.path()).absolutePath());
    QVERIFY(filtersSeen.contains("*.MRX"));
    if (start == u"*.MRX") QCOMPARE(listed, QStringList({"Alpha.MRX", "beta.mrx"}));
  }

  void fileDialogCancelLeavesThePath() {
    std::string path = "/nowhere/in/particular/*.MRX";
    test::WhenModal<QFileDialog>(
        [](QFileDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
    QCOMPARE(platform_.FileNameDialog(nullptr, FileDialogKind::Open, "Open", path), IdCancel);
    // After a cancel the path still ends in its pattern, exactly as passed in.
    QCOMPARE(path, std::string("/nowhere/in/particular/*.MRX"));
  }
};

}  // namespace mirexa

MIREXA_GUI_TEST_MAIN(mirexa::QtBoxesTest)
#include "qt_boxes_test.moc"
