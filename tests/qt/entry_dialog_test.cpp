// The entry and search dialogs on real widgets: capitals, limits, the field
// checks and their timing, and what goes back into the transfer record.
#include "qt/entry_dialog.h"

#include <QAccessible>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "modal_answerer.h"
#include "resources/commands.h"
#include "support/fake_platform.h"
#include "support/gui_test_main.h"

namespace mirexa {
namespace {

// A transfer record the shape that each dialog expects.
struct Record {
  // The arrays are zeroed before this body runs, and copying at most 7 or 69 bytes leaves the last
  // byte 0, so the text stays terminated. The list of fields must match the dialog: both for Add,
  // Change and Delete, one for each Find dialog.
  explicit Record(DialogId dialogId, const std::string& keyText = "",
                  const std::string& descriptionText = "") {
    std::memcpy(key, keyText.data(), std::min<size_t>(keyText.size(), 7));
    std::memcpy(description, descriptionText.data(), std::min<size_t>(descriptionText.size(), 69));
    if (dialogId != DlgFindDescription) fields.push_back({this->key, 8});
    if (dialogId != DlgFindKey) fields.push_back({this->description, 70});
  }
  // The entries in fields point into this object's own arrays. A copy would carry pointers to the
  // arrays of the original.
  Record(const Record&) = delete;
  Record& operator=(const Record&) = delete;

  // strnlen stops at the end of the array, so a dialog that filled all 8 bytes without a
  // terminator would give a wrong text and not an overrun.
  std::string Key() const { return {key, strnlen(key, 8)}; }
  std::string Description() const { return {description, strnlen(description, 70)}; }

  char key[8] = {};
  char description[70] = {};
  std::vector<TransferField> fields;
};

}  // namespace

// Qt Test runs the private slots as tests, with init before and cleanup after each run, and a slot
// ending in _data supplies rows to the slot of the same name. The tests open a real dialog, send
// it key and mouse events, and then compare three things: the widgets, the transfer record and the
// message boxes that the fake platform collected.
class EntryDialogTest : public QObject {
  Q_OBJECT

 private:
  // The dialogs are created with this object, so it has to outlive them. They are locals of the
  // test slots and are gone before init assigns a new value.
  test::FakePlatform platform_;

  // Gives null when the dialog is refused or its window does not become active. QVERIFY returns
  // without a value and cannot be used here, so callers check the result themselves. The active
  // window matters because the focus tests depend on real focus changes.
  std::unique_ptr<EntryDialog> Open(DialogId dialogId, Record& record) {
    std::unique_ptr<EntryDialog> dialog =
        EntryDialog::Create(dialogId, record.fields, platform_, nullptr);
    if (!dialog) return nullptr;
    dialog->show();
    dialog->activateWindow();
    if (!QTest::qWaitForWindowActive(dialog.get())) return nullptr;
    return dialog;
  }

  // A box counts only if owner, text, caption and style all match. Anything else the dialog shows
  // makes the total differ from this count, which cleanup checks.
  int Reports() const {
    int count = 0;
    for (const test::MessageBoxCall& box : platform_.messageBoxes) {
      if (box.owner == nullptr && box.text == "Invalid character in input" &&
          box.caption == "Validator" && box.style == MbExclamation) {
        ++count;
      }
    }
    return count;
  }

  // Sends each character as the text of a key event. QTest::keyClicks goes through Latin-1 key
  // codes and is no use for accented letters; this way they arrive unchanged.
  static void TypeText(QWidget* widget, const QString& text) {
    for (QChar c : text)
      QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, c, Qt::NoModifier);
  }

 private slots:
  void init() { platform_ = test::FakePlatform(); }

  void cleanup() {
    // Runs after each test row, so a test need not look for unexpected boxes itself.
    QVERIFY2(platform_.messageBoxes.size() == static_cast<size_t>(Reports()),
             "a box other than the field report was shown");
    QVERIFY(QApplication::topLevelWidgets().size() <= 1 ||
            std::none_of(QApplication::topLevelWidgets().begin(),
                         QApplication::topLevelWidgets().end(),
                         [](QWidget* w) { return w->isVisible(); }));
  }

  void fieldsTakeCapitalsUpToTheirLimit_data() {
    QTest::addColumn<int>("dialogNumber");
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("limit");
    QTest::newRow("add key") << int(DlgAdd) << 0 << 7;
    QTest::newRow("add description") << int(DlgAdd) << 1 << 69;
    QTest::newRow("change key") << int(DlgChange) << 0 << 7;
    QTest::newRow("change description") << int(DlgChange) << 1 << 69;
    QTest::newRow("find key") << int(DlgFindKey) << 0 << 7;
    // Find Description has a single field, so its description is field 0, while in Add and Change
    // it is field 1.
    QTest::newRow("find description") << int(DlgFindDescription) << 0 << 69;
  }
  void fieldsTakeCapitalsUpToTheirLimit() {
    QFETCH(int, dialogNumber);
    const DialogId dialogId{dialogNumber};
    QFETCH(int, field);
    QFETCH(int, limit);
    Record record(dialogId);
    auto dialog = Open(dialogId, record);
    QVERIFY(dialog);
    QLineEdit* edit = dialog->Field(field);
    QVERIFY(edit);
    // Eighty characters exceed both limits. Of these, 7 leave XYXYXYX and 69 leave a text that
    // ends in X, so the excess is cut off and the typing before it is kept.
    QTest::keyClicks(edit, QString("xy").repeated(40));
    QCOMPARE(edit->text(), QString("XY").repeated(40).left(limit));
    // The field is wide enough to show all of it, even in wide capitals.
    QVERIFY(edit->contentsRect().width() >=
            edit->fontMetrics().horizontalAdvance(QString(limit, u'W')));
    // The other field of Add and Change must hold something for OK.
    if (dialog->FieldCount() == 2) QTest::keyClick(dialog->Field(1 - field), 'x');
    QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    const std::string expected = QString("XY").repeated(40).left(limit).toStdString();
    // The field number alone does not tell which buffer to read, because field 0 is the key in
    // some dialogs and the description in Find Description.
    QCOMPARE(dialogId == DlgFindDescription || field == 1 ? record.Description() : record.Key(),
             expected);
    QCOMPARE(Reports(), 0);
  }

  void typedLeadingBlankIsUndoneSilently() {
    Record record(DlgAdd);
    auto dialog = Open(DlgAdd, record);
    QVERIFY(dialog);
    QLineEdit* key = dialog->Field(0);
    QTest::keyClick(key, ' ');
    QCOMPARE(key->text(), QString());
    // Only a blank in first place is refused. The one after the A stays.
    QTest::keyClicks(key, "a b");
    QCOMPARE(key->text(), QString("A B"));
    QTest::keyClick(key, Qt::Key_Home);
    // The field would become a blank followed by A B. The whole change is undone, but the cursor
    // stays behind the place of the refused blank.
    QTest::keyClick(key, ' ');
    QCOMPARE(key->text(), QString("A B"));
    QCOMPARE(key->cursorPosition(), 1);  // where the blank would have put it
    // A typed character outside 32-126 is refused the same way.
    TypeText(key, QString(u'\u00e9'));
    QCOMPARE(key->text(), QString("A B"));
    // AltGr arrives as Ctrl+Alt on Windows: its characters are typed too.
    QTest::keyClick(key, Qt::Key_End);
    // A handler that skipped keys with Ctrl held as shortcuts would let this letter in unchecked.
    // The q sent next shows that an allowed character still passes with the same modifiers and is
    // made a capital.
    QTest::sendKeyEvent(QTest::Click, key, Qt::Key_unknown, QString(u'\u00e9'),
                        Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(key->text(), QString("A B"));
    QTest::sendKeyEvent(QTest::Click, key, Qt::Key_unknown, QString(u'q'),
                        Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(key->text(), QString("A BQ"));
    // So are characters composed through an input method.
    for (const QString& composed : {QString(u'\u00e9'), QString(u'r')}) {
      // A commit string reaches the field without a key press, so a check tied to key events alone
      // would miss it. The accented letter is refused and r is added as R.
      QInputMethodEvent event;
      event.setCommitString(composed);
      QApplication::sendEvent(key, &event);
    }
    QCOMPARE(key->text(), QString("A BQR"));
    QCOMPARE(Reports(), 0);
  }

  void loadedLeadingBlankRefusesTypingUntilRemoved() {
    Record record(DlgChange, " K", "DESC");
    auto dialog = Open(DlgChange, record);
    QVERIFY(dialog);
    QLineEdit* key = dialog->Field(0);
    QCOMPARE(key->text(), QString(" K"));
    QTest::keyClick(key, Qt::Key_End);
    // The typed text would be a blank, K and X. It still starts with a blank, so the X is taken
    // out again although the X itself is allowed, and the cursor returns to position 2.
    QTest::keyClick(key, 'x');
    QCOMPARE(key->text(), QString(" K"));
    QCOMPARE(key->cursorPosition(), 2);
    // Delete is not tested on the spot; afterwards typing works.
    QTest::keyClick(key, Qt::Key_Home);
    // Removes the loaded blank and leaves K, after which the X typed at the end is accepted.
    QTest::keyClick(key, Qt::Key_Delete);
    QTest::keyClick(key, Qt::Key_End);
    QTest::keyClick(key, 'x');
    QCOMPARE(key->text(), QString("KX"));
    // The blank as loaded would have passed OK.
    QCOMPARE(Reports(), 0);
  }

  void backspaceAndDeleteAreNotTestedOnTheSpot() {
    Record record(DlgChange, "A", "B");
    auto dialog = Open(DlgChange, record);
    QVERIFY(dialog);
    QLineEdit* key = dialog->Field(0);
    QTest::keyClick(key, Qt::Key_End);
    // The key is empty now, which would be reported on leaving the field, but the deletion itself
    // causes no report and is not undone.
    QTest::keyClick(key, Qt::Key_Backspace);
    QCOMPARE(key->text(), QString());
    QCOMPARE(Reports(), 0);
  }

  void tabOutOfAFailingFieldReportsAndKeepsTheFocus() {
    Record record(DlgAdd);
    auto dialog = Open(DlgAdd, record);
    QVERIFY(dialog);
    QLineEdit* key = dialog->Field(0);
    QLineEdit* description = dialog->Field(1);
    QCOMPARE(dialog->focusWidget(), key);
    // The key is still empty, so the first Tab reports and the focus does not move. With one K in
    // the field the next Tab passes and adds no report.
    QTest::keyClick(key, Qt::Key_Tab);
    QCOMPARE(Reports(), 1);
    QCOMPARE(dialog->focusWidget(), key);
    QTest::keyClick(key, 'k');
    QTest::keyClick(key, Qt::Key_Tab);
    QCOMPARE(Reports(), 1);
    QCOMPARE(dialog->focusWidget(), description);
    // Moving backwards is checked like moving forwards: it is the empty description being left
    // that fails, not the valid key being entered.
    QTest::keyClick(description, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(Reports(), 2);
    QCOMPARE(dialog->focusWidget(), description);
    // Lets queued events run, so that a check posted by the focus change would show up as a third
    // report.
    QTest::qWait(50);
    QCOMPARE(Reports(), 2);  // no report queued on top
  }

  void mouseFocusElsewhereTakesItBackAndReportsOnce_data() {
    QTest::addColumn<QString>("descriptionText");
    QTest::newRow("to a valid field") << "TEXT";
    // Taking the focus back leaves the failing description: no second report.
    QTest::newRow("to another failing field") << "";
  }
  void mouseFocusElsewhereTakesItBackAndReportsOnce() {
    QFETCH(QString, descriptionText);
    Record record(DlgChange, "", descriptionText.toStdString());
    auto dialog = Open(DlgChange, record);
    QVERIFY(dialog);
    QLineEdit* key = dialog->Field(0);
    QLineEdit* description = dialog->Field(1);
    // Unlike with Tab, the focus has already moved when the key is found empty. The dialog has to
    // take it back, and the report may come only after events are processed, hence the waiting
    // comparison below.
    QTest::mouseClick(description, Qt::LeftButton);
    QTRY_COMPARE(Reports(), 1);
    QCOMPARE(dialog->focusWidget(), key);
    QTest::qWait(50);
    QCOMPARE(Reports(), 1);
    QVERIFY(dialog->isVisible());
    // Clicking Cancel is not a move that is tested: the dialog just closes.
    QTest::mouseClick(dialog->CancelButton(), Qt::LeftButton);
    // Gives a check that the click might have queued the time to run before the reports are
    // counted.
    QTest::qWait(20);
    QCOMPARE(Reports(), 1);
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    // A rejected dialog leaves the transfer record as it was loaded.
    QCOMPARE(record.Description(), descriptionText.toStdString());
  }

  // The last column is the number of the field that should be reported. With both fields empty it
  // is 0, since the check stops at the first failure.
  void okTestsTheFieldsInOrder_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("description");
    QTest::addColumn<int>("failing");  // -1: accepted
    QTest::newRow("both empty: key first") << ""
                                           << "" << 0;
    QTest::newRow("empty key") << ""
                               << "words" << 0;
    QTest::newRow("empty description") << "k"
                                       << "" << 1;
    QTest::newRow("both filled") << "k"
                                 << "words here" << -1;
  }
  void okTestsTheFieldsInOrder() {
    QFETCH(QString, key);
    QFETCH(QString, description);
    QFETCH(int, failing);
    Record record(DlgAdd);
    auto dialog = Open(DlgAdd, record);
    QVERIFY(dialog);
    QTest::keyClicks(dialog->Field(0), key);
    // The events go straight to the widget and do not move the focus there, so no field is left
    // and checked before the click on OK.
    QTest::keyClicks(dialog->Field(1), description);
    QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
    if (failing < 0) {
      QCOMPARE(dialog->result(), int(QDialog::Accepted));
      QVERIFY(!dialog->isVisible());
      QCOMPARE(record.Key(), key.toUpper().toStdString());
      QCOMPARE(record.Description(), description.toUpper().toStdString());
      QCOMPARE(Reports(), 0);
      return;
    }
    QCOMPARE(Reports(), 1);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->focusWidget(), dialog->Field(failing));
    // A refused OK leaves the typed text in the fields for correction.
    QCOMPARE(dialog->Field(0)->text(), key.toUpper());
    QCOMPARE(dialog->Field(1)->text(), description.toUpper());
    // With k typed and no description, the key field holds K and passes, yet the record's key is
    // still empty. Nothing is copied back until both fields have passed.
    QCOMPARE(record.Key(), std::string());
    QTest::qWait(50);
    QCOMPARE(Reports(), 1);
  }

  void enterInAFieldIsOk() {
    Record record(DlgAdd);
    auto dialog = Open(DlgAdd, record);
    QVERIFY(dialog);
    QTest::keyClicks(dialog->Field(0), "ab");
    // The key holds AB and passes, so the report is for the description, and the focus goes there
    // although Return was pressed in the key.
    QTest::keyClick(dialog->Field(0), Qt::Key_Return);
    QCOMPARE(Reports(), 1);  // the empty description
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->focusWidget(), dialog->Field(1));

    // OK from a failing description with the key emptied meanwhile: one
    // report for the key, and moving the focus there tests nothing more.
    dialog->Field(0)->clear();
    // Both fields are empty and the focus is in the description, but the check still starts at
    // field 0.
    QTest::keyClick(dialog->Field(1), Qt::Key_Return);
    QCOMPARE(Reports(), 2);
    QCOMPARE(dialog->focusWidget(), dialog->Field(0));
    QTest::qWait(50);
    QCOMPARE(Reports(), 2);
  }

  // The three ways of leaving are told apart by number: 0 clicks the button, 1 sends Escape, 2
  // calls close().
  void cancelEscAndCloseTestNothing_data() {
    QTest::addColumn<int>("how");
    QTest::newRow("cancel button") << 0;
    QTest::newRow("escape key") << 1;
    QTest::newRow("close box") << 2;
  }
  void cancelEscAndCloseTestNothing() {
    QFETCH(int, how);
    Record record(DlgChange, "OLD", "OLD TEXT");
    auto dialog = Open(DlgChange, record);
    QVERIFY(dialog);
    QLineEdit* key = dialog->Field(0);
    key->selectAll();
    QTest::keyClick(key, Qt::Key_Delete);  // an empty key, never tested
    // Changes the second field as well, so the comparison at the end shows that neither edit
    // reaches the record.
    QTest::keyClicks(dialog->Field(1), "MORE");
    if (how == 0) QTest::mouseClick(dialog->CancelButton(), Qt::LeftButton);
    if (how == 1) QTest::keyClick(key, Qt::Key_Escape);
    if (how == 2) dialog->close();
    // A check queued by closing would run here and be counted as a report.
    QTest::qWait(20);
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    QVERIFY(!dialog->isVisible());
    QCOMPARE(Reports(), 0);
    QCOMPARE(record.Key(), std::string("OLD"));
    QCOMPARE(record.Description(), std::string("OLD TEXT"));
  }

  void deleteShowsTheEntryReadOnly() {
    Record record(DlgDelete, "KEY", "desc in lower case");
    auto dialog = Open(DlgDelete, record);
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), QString("Delete"));
    for (int i = 0; i < 2; ++i) QVERIFY(dialog->Field(i)->isReadOnly());
    // A read-only field ignores the typing. The text also stays in lower case: capitals are made
    // from input and not from what was loaded.
    QTest::keyClicks(dialog->Field(0), "zz");
    QCOMPARE(dialog->Field(0)->text(), QString("KEY"));
    QCOMPARE(dialog->Field(1)->text(), QString("desc in lower case"));
    QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(record.Description(), std::string("desc in lower case"));
    QCOMPARE(Reports(), 0);
  }

  void bytesOutsidePrintableOpenSafely() {
    // A line read from a file may hold a tab, a control byte or a 1252 letter.
    Record change(DlgChange, "A\tB", std::string("X\x01Y\xe9"));
    auto dialog = Open(DlgChange, change);
    QVERIFY(dialog);
    // Only the lengths are compared, because a control byte is shown as some other character. One
    // byte gives one character: three for the key, and four for X, the control byte, Y and the
    // accented letter.
    QCOMPARE(dialog->Field(0)->text().size(), 3);
    QCOMPARE(dialog->Field(1)->text().size(), 4);
    // The tab in the key lies outside 32 to 126, so OK fails at field 0. The description is just
    // as invalid but is not reported until the key has been replaced.
    QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
    QCOMPARE(Reports(), 1);
    QCOMPARE(dialog->focusWidget(), dialog->Field(0));
    // Typing over the selection replaces the whole text with the first letter, so the unprintable
    // character is gone at once and the typing is not refused.
    dialog->Field(0)->selectAll();
    QTest::keyClicks(dialog->Field(0), "ab");
    QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
    QCOMPARE(Reports(), 2);
    QCOMPARE(dialog->focusWidget(), dialog->Field(1));
    dialog->Field(1)->selectAll();
    QTest::keyClicks(dialog->Field(1), "xy");
    QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(change.Key(), std::string("AB"));
    QCOMPARE(change.Description(), std::string("XY"));

    // Where nothing was edited the bytes come back as they were, not as the
    // characters that stand in for them on screen.
    Record erase(DlgDelete, "A\tB", std::string("X\x01Y\xe9"));
    auto deleting = Open(DlgDelete, erase);
    QVERIFY(deleting);
    // Delete accepts the same bytes that Change refused, because its fields cannot be edited and
    // are not checked.
    QTest::mouseClick(deleting->OkButton(), Qt::LeftButton);
    QCOMPARE(deleting->result(), int(QDialog::Accepted));
    QCOMPARE(erase.Key(), std::string("A\tB"));
    QCOMPARE(erase.Description(), std::string("X\x01Y\xe9"));
  }

  void findDialogsTakeAnyText_data() {
    QTest::addColumn<int>("dialogNumber");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("find key empty") << int(DlgFindKey) << ""
                                    << "";
    // Leading and trailing blanks come back unchanged, whereas Add refuses a leading one.
    QTest::newRow("find key blanks") << int(DlgFindKey) << "  a "
                                     << "  A ";
    QTest::newRow("find description empty") << int(DlgFindDescription) << ""
                                            << "";
    QTest::newRow("find description blank first") << int(DlgFindDescription) << " list x"
                                                  << " LIST X";
    QTest::newRow("find description accented")
        << int(DlgFindDescription) << QString::fromUtf16(u"caf\u00e9")
        << QString::fromUtf16(u"CAF\u00c9");
  }
  void findDialogsTakeAnyText() {
    QFETCH(int, dialogNumber);
    const DialogId dialogId{dialogNumber};
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    Record record(dialogId);
    auto dialog = Open(dialogId, record);
    QVERIFY(dialog);
    QCOMPARE(dialog->FieldCount(), 1);
    // Tab and back in the empty field would cause a report in Add. Here it must not, and the count
    // below covers it.
    QTest::keyClick(dialog->Field(0), Qt::Key_Tab);
    QTest::keyClick(dialog->Field(0), Qt::Key_Backtab, Qt::ShiftModifier);
    TypeText(dialog->Field(0), typed);
    QCOMPARE(dialog->Field(0)->text(), expected);
    QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(Reports(), 0);
    const std::string bytes = dialogId == DlgFindKey ? record.Key() : record.Description();
    // The accented capital is the single byte 0xC9 in the record. Reading it as Latin-1 turns it
    // back into the character that was typed, in its capital form.
    QCOMPARE(QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size())), expected);
  }

  void pasteIsOneLineInCapitals() {
    Record record(DlgAdd);
    auto dialog = Open(DlgAdd, record);
    QVERIFY(dialog);
    // Only the text before the line break is kept. QLineEdit on its own would join the lines, so
    // the cut must come from the dialog.
    QGuiApplication::clipboard()->setText("pasted words\nsecond line");
    QTest::keyClick(dialog->Field(1), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(dialog->Field(1)->text(), QString("PASTED WORDS"));
  }

  void assistiveTechnologyNamesEveryControl_data() {
    QTest::addColumn<int>("dialogNumber");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("fieldNames");
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("add") << int(DlgAdd) << "Add" << QStringList{"Key", "Description"} << false;
    QTest::newRow("change") << int(DlgChange) << "Change" << QStringList{"Key", "Description"}
                            << false;
    QTest::newRow("delete") << int(DlgDelete) << "Delete" << QStringList{"Key", "Description"}
                            << true;
    QTest::newRow("find key") << int(DlgFindKey) << "Find" << QStringList{"Key to find"} << false;
    QTest::newRow("find description")
        << int(DlgFindDescription) << "Find Description" << QStringList{"String to find"} << false;
  }
  void assistiveTechnologyNamesEveryControl() {
    QFETCH(int, dialogNumber);
    const DialogId dialogId{dialogNumber};
    QFETCH(QString, caption);
    QFETCH(QStringList, fieldNames);
    QFETCH(bool, readOnly);
    Record record(dialogId, "KEY", "SOME TEXT");
    auto dialog = Open(dialogId, record);
    QVERIFY(dialog);
    // Qt caches these interfaces and owns them, so the test does not free them.
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(dialog.get());
    QCOMPARE(window->role(), QAccessible::Dialog);
    QCOMPARE(window->text(QAccessible::Name), caption);
    QCOMPARE(dialog->FieldCount(), int(fieldNames.size()));
    for (int i = 0; i < dialog->FieldCount(); ++i) {
      QAccessibleInterface* field = QAccessible::queryAccessibleInterface(dialog->Field(i));
      QCOMPARE(field->role(), QAccessible::EditableText);
      QCOMPARE(field->text(QAccessible::Name), fieldNames[i]);
      QCOMPARE(field->state().readOnly, readOnly);
      // The record was filled with both texts, so an empty value would mean that the field hides
      // its content from a screen reader.
      QVERIFY(!field->text(QAccessible::Value).isEmpty());
      // The Find dialogs' fields carry the label that stands before them.
      const auto labels = field->relations(QAccessible::Label);
      if (dialogId == DlgFindKey || dialogId == DlgFindDescription) {
        QCOMPARE(labels.size(), 1);
        // The relation is a pair whose first part is the label itself. Its name must equal that of
        // the field.
        QCOMPARE(labels.front().first->text(QAccessible::Name), fieldNames[i]);
      }
    }
    QCOMPARE(QAccessible::queryAccessibleInterface(dialog->OkButton())->text(QAccessible::Name),
             QStringLiteral("OK"));
    QCOMPARE(QAccessible::queryAccessibleInterface(dialog->CancelButton())->text(QAccessible::Name),
             QStringLiteral("Cancel"));
    dialog->reject();
  }

  // A refused dialog gives a null pointer from Create and IdCancel from RunEntryDialog, so a
  // caller that only looks at the result takes it for a cancelled one. No modal loop may start, or
  // the test would wait for input.
  void unknownDialogOrMismatchedRecordIsNotShown() {
    Record record(DlgAdd);
    QVERIFY(!EntryDialog::Create(DialogId{999}, record.fields, platform_, nullptr));
    // The record has two fields, as Add expects, while Find Key takes one.
    QVERIFY(!EntryDialog::Create(DlgFindKey, record.fields, platform_, nullptr));
    QCOMPARE(RunEntryDialog(platform_, nullptr, DialogId{999}, record.fields), IdCancel);
    // The number of fields and their sizes fit Add here. The null buffer alone is the reason for
    // the refusal.
    std::vector<TransferField> broken = {{nullptr, 8}, {record.description, 70}};
    QCOMPARE(RunEntryDialog(platform_, nullptr, DlgAdd, broken), IdCancel);
  }
};

}  // namespace mirexa

// The class is declared in a .cpp with Q_OBJECT, so the generated code has to be included below,
// after the class is complete.
MIREXA_GUI_TEST_MAIN(mirexa::EntryDialogTest)
#include "entry_dialog_test.moc"
