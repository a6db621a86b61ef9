// Message boxes, modal dialogs and the file-name dialog as QtPlatform shows
// them, answered on the real widgets.
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>
#include <cstdio>
#include <cstring>
#include <string>

#include "entry/entry_text.h"
#include "modal_answerer.h"
#include "qt/entry_dialog.h"
#include "qt/qt_platform.h"
#include "resources/commands.h"
#include "support/gui_test_main.h"
#include "support/qt_temp_dir.h"
#include "system/posix_file_ops.h"

namespace mirexa {
namespace {

// A widget that stands for a document window, as the list widget does.
class ElementWidget : public QWidget, public WindowElement {
 public:
  // The tests here need no more of a document window than its widget, so the WindowElement side
  // does nothing. The platform is handed the WindowElement, and the tests compare parents with the
  // QWidget of the same object.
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

// A copy of what the box showed, taken while it was up, because the test gets to look only after
// AppMessageBox has returned.
struct SeenBox {
  QString title;
  QString text;
  Qt::TextFormat format = Qt::AutoText;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
  QWidget* parent = nullptr;
};

// Answers the next box: a standard button, or Esc (Qt::Key_Escape), or the
// close box (NoButton).
void AnswerBox(SeenBox& seen, QMessageBox::StandardButton button, bool escape = false) {
  // Must be armed before the box is opened, since the answer runs from the event loop inside that
  // blocking call. `seen` is captured by reference and has to outlive the call.
  test::WhenModal<QMessageBox>([&seen, button, escape](QMessageBox* box) {
    seen = {box->windowTitle(),     box->text(),        box->textFormat(), box->icon(),
            box->standardButtons(), box->parentWidget()};
    // Escape is tested first, so `button` does not count when it is set. For a click the button
    // must be one that the box has: button() gives null for others.
    if (escape) {
      QTest::keyClick(box, Qt::Key_Escape);
    } else if (button == QMessageBox::NoButton) {
      box->close();
    } else {
      box->button(button)->click();
    }
  });
}

std::string Bytes(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace

class QtBoxesTest : public QObject {
  Q_OBJECT

 private:
  // Declared before platform_, which is built on it: members are initialised in the order of
  // declaration. The tests share this one platform, so a test that gives it something local has to
  // take that back.
  PosixFileOps files_;
  QtPlatform platform_{files_};
  test::ModalWatchdog watchdog_;

 private slots:
  void init() {
    // The file tests look for Qt's own QFileDialog and its child widgets, which a native dialog
    // would not offer.
    platform_.SetUseNativeFileDialog(false);
    // init() runs for each data row too, so each row gets a fresh ten seconds.
    watchdog_.Start();
  }

  void cleanup() {
    watchdog_.Stop();
    // topLevelWidgets() lists hidden windows as well, hence the look at visibility. A box left up
    // could be taken by the next test's answerer.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      QVERIFY2(!widget->isVisible(), "a window was left open");
    }
  }

  // The styles are sums, as the rows show: 35 is 32 + 3, a question with Yes, No and Cancel; 36 is
  // 32 + 4, the same icon with Yes and No; 20 is 16 + 4, the critical icon with Yes and No. 292 is
  // 256 + 36 and gives the same answers here as 36. Enums travel as int and are cast back in
  // boxAnswers().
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
    QTest::newRow("16 ok") << 16 << ok << false << int(IdOk) << int(QMessageBox::Critical) << ok;
    // With a single button Escape counts as that button, so a plain notice gives IdOk however it
    // is closed.
    QTest::newRow("16 esc") << 16 << none << true << int(IdOk) << int(QMessageBox::Critical) << ok;
    QTest::newRow("35 yes") << 35 << int(QMessageBox::Yes) << false << int(IdYes)
                            << int(QMessageBox::Question) << yesNoCancel;
    QTest::newRow("35 no") << 35 << int(QMessageBox::No) << false << int(IdNo)
                           << int(QMessageBox::Question) << yesNoCancel;
    QTest::newRow("35 cancel") << 35 << int(QMessageBox::Cancel) << false << int(IdCancel)
                               << int(QMessageBox::Question) << yesNoCancel;
    QTest::newRow("35 esc") << 35 << none << true << int(IdCancel) << int(QMessageBox::Question)
                            << yesNoCancel;
    QTest::newRow("35 close box") << 35 << none << false << int(IdCancel)
                                  << int(QMessageBox::Question) << yesNoCancel;
    QTest::newRow("48 ok") << 48 << ok << false << int(IdOk) << int(QMessageBox::Warning) << ok;
    QTest::newRow("48 close box") << 48 << none << false << int(IdOk) << int(QMessageBox::Warning)
                                  << ok;
    QTest::newRow("64 ok") << 64 << ok << false << int(IdOk) << int(QMessageBox::Information) << ok;
    QTest::newRow("64 esc") << 64 << none << true << int(IdOk) << int(QMessageBox::Information)
                            << ok;
    QTest::newRow("20 yes") << 20 << int(QMessageBox::Yes) << false << int(IdYes)
                            << int(QMessageBox::Critical) << yesNo;
    QTest::newRow("20 no") << 20 << int(QMessageBox::No) << false << int(IdNo)
                           << int(QMessageBox::Critical) << yesNo;
    // Escape means Cancel where the box has that button, as for 35; with just Yes and No it means
    // No.
    QTest::newRow("20 esc") << 20 << none << true << int(IdNo) << int(QMessageBox::Critical)
                            << yesNo;
    QTest::newRow("20 close box") << 20 << none << false << int(IdNo) << int(QMessageBox::Critical)
                                  << yesNo;
    QTest::newRow("292 yes") << 292 << int(QMessageBox::Yes) << false << int(IdYes)
                             << int(QMessageBox::Question) << yesNo;
    QTest::newRow("292 no") << 292 << int(QMessageBox::No) << false << int(IdNo)
                            << int(QMessageBox::Question) << yesNo;
    QTest::newRow("292 esc") << 292 << none << true << int(IdNo) << int(QMessageBox::Question)
                             << yesNo;
    QTest::newRow("292 close box")
        << 292 << none << false << int(IdNo) << int(QMessageBox::Question) << yesNo;
    // The question before deleting several entries.
    QTest::newRow("36 yes") << 36 << int(QMessageBox::Yes) << false << int(IdYes)
                            << int(QMessageBox::Question) << yesNo;
    QTest::newRow("36 esc") << 36 << none << true << int(IdNo) << int(QMessageBox::Question)
                            << yesNo;
  }

  // The overwrite question: Return takes No, its default; the first button
  // is the default of the other Yes/No boxes.
  void yesNoQuestionReturnGivesItsDefault() {
    for (const auto& [style, expected] :
         {std::pair{MbQuestionYesNoNoDefault, IdNo}, std::pair{MbStopYesNo, IdYes},
          std::pair{MbQuestionYesNo, IdYes}}) {
      bool noIsDefault = false;
      test::WhenModal<QMessageBox>([&noIsDefault](QMessageBox* box) {
        // defaultButton() is null when none was set, so false says no more than "not No". That Yes
        // is taken in the other rounds is shown by what Return gives.
        noIsDefault = box->defaultButton() == box->button(QMessageBox::No);
        QTest::keyClick(box, Qt::Key_Return);
      });
      QCOMPARE(platform_.AppMessageBox(
                   nullptr, "Changed by another program since it was opened. Overwrite?\r\rf.mrx",
                   "MIREXA", style),
               expected);
      QCOMPARE(noIsDefault, expected == IdNo);
    }
  }
  void boxAnswers() {
    QFETCH(int, style);
    QFETCH(int, button);
    QFETCH(bool, escape);
    QFETCH(int, result);
    QFETCH(int, icon);
    QFETCH(int, buttons);
    SeenBox seen;
    AnswerBox(seen, QMessageBox::StandardButton(button), escape);
    QCOMPARE(static_cast<int>(
                 platform_.AppMessageBox(nullptr, "Save changes?", "MIREXA", BoxStyle{style})),
             result);
    QCOMPARE(seen.title, QString("MIREXA"));
    QCOMPARE(seen.text, QString("Save changes?"));
    QCOMPARE(int(seen.icon), icon);
    QCOMPARE(int(seen.buttons), buttons);
  }

  void boxTextIsPlainWithCarriageReturnBreaks() {
    SeenBox seen;
    AnswerBox(seen, QMessageBox::Ok);
    platform_.AppMessageBox(nullptr, "\rNo entries matching \"<b>x</b>\" found", "MIREXA",
                            BoxStyle{64});
    // The leading carriage return becomes a line feed instead of being dropped, and the tags in
    // the quoted text stay as typed.
    QCOMPARE(seen.text, QString("\nNo entries matching \"<b>x</b>\" found"));
    // Under AutoText, Qt's default, "<b>x</b>" could be taken for markup and shown as a bold x
    // without its tags.
    QCOMPARE(seen.format, Qt::PlainText);

    AnswerBox(seen, QMessageBox::Ok);
    platform_.AppMessageBox(nullptr, "a\rb", "MIREXA", BoxStyle{16});
    QCOMPARE(seen.text.split(u'\n'), QStringList({"a", "b"}));
  }

  void boxTextsShowFileNamesAsTheSystemSpellsThem() {
    // A UTF-8 name reads as its characters, a byte that is no UTF-8 as the
    // replacement character; entry text comes in converted from 1252.
    struct {
      const char* text;
      const char16_t* shown;
    } cases[] = {
        {"Error reading file\r/tmp/caf\xc3\xa9.mrx", u"Error reading file\n/tmp/caf\u00e9.mrx"},
        {"Save changes?\r\r/tmp/caf\xe9.MRX", u"Save changes?\n\n/tmp/caf\uFFFD.MRX"},
    };
    for (const auto& c : cases) {
      SeenBox seen;
      AnswerBox(seen, QMessageBox::Ok);
      platform_.AppMessageBox(nullptr, c.text, "MIREXA", BoxStyle{16});
      // C3 A9 reads as one "é". E9 alone is no complete UTF-8 sequence before the ".", so it shows
      // as U+FFFD.
      QCOMPARE(seen.text, QString::fromUtf16(c.shown));
    }
    SeenBox seen;
    AnswerBox(seen, QMessageBox::Ok);
    // Converted first, the same byte E9 gives "é" and 80 gives the euro sign; sent as they are,
    // both would show as replacement characters.
    platform_.AppMessageBox(nullptr, "\"" + EntryTextAsUtf8("caf\xe9 \x80") + "\"", "MIREXA",
                            BoxStyle{64});
    QCOMPARE(seen.text, QString::fromUtf16(u"\"caf\u00e9 \u20ac\""));
  }

  void boxOwnerIsTheElementOrTheMainWindow() {
    QWidget main;
    ElementWidget document;
    platform_.SetMainWindow(&main, nullptr);
    SeenBox seen;
    AnswerBox(seen, QMessageBox::Ok);
    platform_.AppMessageBox(&document, "x", "MIREXA", BoxStyle{64});
    QCOMPARE(seen.parent, static_cast<QWidget*>(&document));
    AnswerBox(seen, QMessageBox::Ok);
    platform_.AppMessageBox(nullptr, "x", "MIREXA", BoxStyle{64});
    QCOMPARE(seen.parent, &main);
    // `main` goes away with this function while platform_ stays, so the platform must not keep
    // pointing at it.
    platform_.SetMainWindow(nullptr, nullptr);
  }

  void runModalReportsThroughARealBox() {
    char key[8] = {};
    char description[70] = {};
    // The fields go by position: the first buffer belongs to Field(0), the key, and the second to
    // Field(1), the description. The sizes given are those of the buffers.
    TransferField fields[] = {{key, 8}, {description, 70}};
    ElementWidget document;
    QWidget* parentSeen = nullptr;
    SeenBox seen;
    test::WhenModal<EntryDialog>([&](EntryDialog* dialog) {
      parentSeen = dialog->parentWidget();
      QTest::keyClicks(dialog->Field(1), "words");
      // OK with the key empty: the validator's box comes up over the dialog.
      AnswerBox(seen, QMessageBox::Ok);
      // This click brings up the validator's box, which is modal and runs its own event loop, so
      // its answerer had to be armed beforehand. The dialog stays open afterwards and takes the
      // key; the second OK then ends it.
      QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
      QTest::keyClicks(dialog->Field(0), "k1");
      QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
    });
    QCOMPARE(platform_.RunModal(&document, DlgAdd, fields), IdOk);
    QCOMPARE(parentSeen, static_cast<QWidget*>(&document));
    QCOMPARE(seen.title, QString("Validator"));
    QCOMPARE(seen.text, QString("Invalid character in input"));
    QCOMPARE(int(seen.icon), int(QMessageBox::Warning));
    // What was typed as "k1" and "words" reaches the buffers in capitals.
    QCOMPARE(std::string(key), std::string("K1"));
    QCOMPARE(std::string(description), std::string("WORDS"));
  }

  void runModalEscapeAndUnknownDialogGiveCancel() {
    // The old text shows that Escape copies nothing back: the typing changes the field, not this
    // buffer.
    char text[70] = "OLD";
    TransferField field[] = {{text, 70}};
    test::WhenModal<EntryDialog>([](EntryDialog* dialog) {
      QTest::keyClicks(dialog->Field(0), "new");
      QTest::keyClick(dialog->Field(0), Qt::Key_Escape);
    });
    QCOMPARE(platform_.RunModal(nullptr, DlgFindDescription, field), IdCancel);
    QCOMPARE(std::string(text), std::string("OLD"));
    // No answerer is armed, because an id with no dialog must return without opening a window.
    QCOMPARE(platform_.RunModal(nullptr, DialogId{160}, field), IdCancel);
  }

  void fileDialog_data() {
    QTest::addColumn<bool>("save");
    // Either a pattern, which lists the matching files, or a file name, which comes up
    // preselected. With an empty `typed` the dialog is accepted as it stands.
    QTest::addColumn<QString>("start");  // relative to the directory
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
    // The added extension is in lower case although the pattern is "*.MRX".
    QTest::newRow("save adds .mrx") << true << "*.MRX"
                                    << "New"
                                    << "New.mrx";
    QTest::newRow("save keeps another extension") << true << "*.MRX"
                                                  << "n.txt"
                                                  << "n.txt";
    // "beta.mrx" exists and nothing is typed, so this is the row that also gets the overwrite
    // question.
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
    // Two glossaries whose extensions differ in case, and a text file that the pattern must leave
    // out.
    for (const char* name : {"Alpha.MRX", "beta.mrx", "notes.txt"}) {
      QFile file(dir.filePath(name));
      QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QString directorySeen;
    QStringList typesSeen;
    QStringList listed;
    test::WhenModal<QFileDialog>([&](QFileDialog* dialog) {
      directorySeen = dialog->directory().absolutePath();
      // The object names are those inside Qt's own dialog. If this one is not found, `typesSeen`
      // stays empty and the comparison after the dialog fails.
      if (auto* types = dialog->findChild<QComboBox*>("fileTypeCombo"))
        for (int i = 0; i < types->count(); ++i) typesSeen << types->itemText(i);
      // The glossary pattern lists both cases of the extension.
      if (auto* view = dialog->findChild<QListView*>("listView")) {
        (void)QTest::qWaitFor([&] { return view->model()->rowCount(view->rootIndex()) >= 2; },
                              2000);
        // The file system model reads the folder in the background, hence the wait of up to two
        // seconds for two rows. The result of the wait is ignored, since the comparison of
        // `listed` tells more. Rows are read under the view's root index because the model covers
        // the whole file system.
        for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row) {
          listed << view->model()->index(row, 0, view->rootIndex()).data().toString();
        }
        listed.sort();
      }
      auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
      if (name == nullptr) {
        // Closing the dialog lets FileNameDialog return, so the test fails on the result instead
        // of hanging.
        dialog->reject();
        return;
      }
      if (!typed.isEmpty()) name->setText(typed);
      if (save && typed.isEmpty()) {
        // Saving over a file: Qt asks first; say yes.
        test::WhenModal<QMessageBox>(
            [](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
      }
      // accept() is protected in QFileDialog, so it is called by name. Being queued, it runs after
      // this function has returned, and the overwrite question then finds its answerer already
      // armed.
      QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    });
    std::string path = Bytes(dir.filePath(start));
    const DialogResult result = platform_.FileNameDialog(
        nullptr, save ? FileDialogKind::Save : FileDialogKind::Open, "Open a glossary", path);
    QCOMPARE(result, IdOk);
    QCOMPARE(path, Bytes(dir.filePath(chosen)));
    QCOMPARE(directorySeen, QDir(dir.path()).absolutePath());
    // The list of types shows the pattern as written, whatever it matches.
    QCOMPARE(typesSeen, QStringList({"*.MRX", "All files"}));
    if (start == u"*.MRX") QCOMPARE(listed, QStringList({"Alpha.MRX", "beta.mrx"}));
  }

  // Qt's own dialog knows names only as text: one that is no UTF-8 still
  // comes back as its own bytes.
  void fileDialogKeepsTheBytesOfNames_data() {
    QTest::addColumn<bool>("save");
    // Names travel as bytes, because decoding a lone E9 into a QString would turn it into U+FFFD
    // for good.
    QTest::addColumn<QByteArray>("start");  // in the folder
    QTest::addColumn<QString>("typed");     // empty: accepted as it was
    QTest::addColumn<QByteArray>("chosen");
    // The dialog can show the byte E9 only as U+FFFD, and encoding that text again would name
    // another file. An unchanged name must therefore bring back the original byte.
    QTest::newRow("save as, the name accepted unchanged")
        << true << QByteArray("caf\xe9.MRX") << QString() << QByteArray("caf\xe9.MRX");
    // A name typed over the old one is new text, so its "é" is written as C3 A9.
    QTest::newRow("save as, a new UTF-8 name typed")
        << true << QByteArray("caf\xe9.MRX") << QString::fromUtf16(u"caf\u00e9.mrx")
        << QByteArray("caf\xc3\xa9.mrx");
    // FF occurs in no valid UTF-8, and there is no such file in the folder to find the byte from:
    // it has to come from the path passed in.
    QTest::newRow("save as, the unchanged name of a file not there yet")
        << true << QByteArray("new\xff.MRX") << QString() << QByteArray("new\xff.MRX");
    // The shown name has to be matched with the file in the folder to get its byte E9 back.
    QTest::newRow("open, the name as the dialog shows it")
        << false << QByteArray("*.MRX") << QString::fromUtf16(u"caf\uFFFD.MRX")
        << QByteArray("caf\xe9.MRX");
  }
  void fileDialogKeepsTheBytesOfNames() {
    QFETCH(bool, save);
    QFETCH(QByteArray, start);
    QFETCH(QString, typed);
    QFETCH(QByteArray, chosen);
    test::QtTempDir dir;
    const std::string folder = Bytes(dir.path()) + "/";
    const std::string latin = folder + "caf\xe9.MRX";
    // fopen takes the bytes as they are, where a QFile name would pass through QString. On a file
    // system that refuses such names the next check fails.
    FILE* file = std::fopen(latin.c_str(), "w");
    QVERIFY(file != nullptr);
    std::fclose(file);

    test::WhenModal<QFileDialog>([&](QFileDialog* dialog) {
      auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
      if (name == nullptr) {
        dialog->reject();
        return;
      }
      if (!typed.isEmpty()) name->setText(typed);
      // Of the rows that save, just the first meets an existing file. An answerer armed with no
      // question to come would go on polling and after ten seconds reject whatever modal dialog
      // was up, even one of a later test.
      if (save && typed.isEmpty() && !start.startsWith("new")) {
        test::WhenModal<QMessageBox>(
            [](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
      }
      QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    });
    std::string path = folder + start.toStdString();
    QCOMPARE(platform_.FileNameDialog(nullptr, save ? FileDialogKind::Save : FileDialogKind::Open,
                                      "File", path),
             IdOk);
    QCOMPARE(QByteArray::fromStdString(path), QByteArray::fromStdString(folder) + chosen);
  }

  void fileDialogCancelLeavesThePath() {
    // The folder does not exist; the dialog still has to come up, and Escape must leave this
    // string as it is.
    std::string path = "/nowhere/in/particular/*.MRX";
    test::WhenModal<QFileDialog>(
        [](QFileDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
    QCOMPARE(platform_.FileNameDialog(nullptr, FileDialogKind::Open, "Open", path), IdCancel);
    QCOMPARE(path, std::string("/nowhere/in/particular/*.MRX"));
  }
};

}  // namespace mirexa

MIREXA_GUI_TEST_MAIN(mirexa::QtBoxesTest)
#include "qt_boxes_test.moc"
