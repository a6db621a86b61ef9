// Find in all windows and Replace on real widgets: the dialogs' live lists
// and previews, Enter and the double click, and in the main window their
// keys and their greying.
#include <QAbstractItemModel>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "app/list_app.h"
#include "app/main_frame.h"
#include "document/document.h"
#include "document/entry_replace.h"
#include "document/find_in_windows.h"
#include "entry/entry_list.h"
#include "modal_answerer.h"
#include "qt/entry_dialog.h"
#include "qt/find_in_windows_dialog.h"
#include "qt/main_window.h"
#include "qt/qt_platform.h"
#include "qt/replace_dialog.h"
#include "resources/commands.h"
#include "support/entry_lines.h"
#include "support/gui_test_main.h"
#include "support/memory_file_ops.h"
#include "support/qt_temp_dir.h"
#include "system/posix_file_ops.h"
#include "system/program_names.h"

namespace mirexa {
namespace {

using test::Line;

// Reads the display text from the model behind the view, so it works on a dialog that was never
// shown. A row or column out of range gives an empty string.
QString Cell(QTableView* view, int row, int column) {
  return view->model()->index(row, column).data().toString();
}

// The tests write their lines in key order, so the row numbers they expect can be read straight
// from the order of the arguments.
std::unique_ptr<EntryList> ListOf(const std::vector<std::string>& lines) {
  auto list = std::make_unique<EntryList>();
  for (const std::string& line : lines) list->InsertUnique(line);
  return list;
}

// Runs a real event loop for about 20 ms, so that it can fall idle and the hook installed in
// init() gets a turn. The tests call this before they read whether a command is greyed.
void IdlePass() {
  QEventLoop loop;
  QTimer::singleShot(20, &loop, &QEventLoop::quit);
  loop.exec();
}

// Qt Test calls init() and cleanup() around every test function, so each starts with new
// documents, a new folder and a new main window. The dialog tests work on a_ and b_ directly; the
// last two go through the frame and its own documents.
class FindReplaceTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void findListsTheMatchesAsTyped();
  void findChoosesWithEnterOrADoubleClick();
  void replacePreviewsEveryLineThatChanges();
  void replaceOkOnlyWhenSomethingChanges();
  void keysOpenTheDialogsAndTheItemsAreGreyed();
  void aMinimizedWindowComesBackWithTheEntry();

 private:
  DocumentWindow* Active() const { return app_->Frame().ActiveDocument(); }

  // Declared before a_ and b_, which are built on it, so it is destroyed after them.
  test::MemoryFileOps memory_;
  std::unique_ptr<Document> a_;
  std::unique_ptr<Document> b_;

  // The order matters: the application is built from the platform and files_, and the window from
  // the application's frame and the platform. Members are destroyed in reverse, users before what
  // they use.
  std::unique_ptr<test::QtTempDir> dir_;
  PosixFileOps files_;
  std::unique_ptr<QtPlatform> platform_;
  std::unique_ptr<ListApp> app_;
  std::unique_ptr<MainWindow> window_;
};

void FindReplaceTest::init() {
  a_ = std::make_unique<Document>(memory_);
  // "fire" is in ASH and PIT, in different case, and not in OAK. With EMBER in b_ that makes three
  // matches over two documents.
  a_->SetList(ListOf({Line("ASH", "GREY FIRE"), Line("OAK", "WOOD"), Line("PIT", "fire pit")}));
  b_ = std::make_unique<Document>(memory_);
  b_->SetList(ListOf({Line("EMBER", "FIRE LEFT")}));

  dir_ = std::make_unique<test::QtTempDir>();
  QVERIFY(dir_->isValid());
  // The names are set before the platform and the application are built, so that both start with
  // the temporary folder. The directory needs its closing slash because the settings file name is
  // simply appended to it.
  ProgramNames names;
  names.ExeDirectory = dir_->path().toStdString() + "/";
  names.SettingsDirectory = names.ExeDirectory;
  names.SettingsFile = names.SettingsDirectory + "MIREXA.SET";
  SetNames(names);
  platform_ = std::make_unique<QtPlatform>(files_);
  app_ = std::make_unique<ListApp>(*platform_, files_);
  window_ = std::make_unique<MainWindow>(app_->Frame(), *platform_);
  InstallIdleHook(*app_, window_.get());
  window_->show();
  app_->SetUpFrame();
  window_->activateWindow();
  // Qt matches a window's shortcuts only while that window is active, so the key tests depend on
  // this wait.
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
}

// Takes things down in the reverse of the order init() built them. A failed check in init()
// returns early, so the window may not exist yet.
void FindReplaceTest::cleanup() {
  if (window_ != nullptr) window_->EndProgram();
  window_.reset();
  app_.reset();
  platform_.reset();
  dir_.reset();
  a_.reset();
  b_.reset();
  // The names are global to the program; resetting them keeps the next test from seeing a folder
  // that is gone.
  SetNames(ProgramNames{});
}

void FindReplaceTest::findListsTheMatchesAsTyped() {
  // One document has a full path and the other an empty one: the list shows the bare file name
  // with the path as its tool tip, and "(untitled)" for the empty path.
  WindowSearch search({{"/work/a.mrx", a_.get()}, {"", b_.get()}});
  FindInWindowsDialog dialog(search, nullptr);
  QCOMPARE(dialog.Counts()->text(), QStringLiteral("Type the words to find."));
  QVERIFY(!dialog.GoButton()->isEnabled());
  QTest::keyClicks(dialog.Text(), "fire");
  QTableView* matches = dialog.Matches();
  QCOMPARE(matches->model()->rowCount(), 3);
  QCOMPARE(Cell(matches, 0, 0), QStringLiteral("a.mrx"));
  QCOMPARE(Cell(matches, 0, 1), QStringLiteral("ASH"));
  QCOMPARE(Cell(matches, 0, 2), QStringLiteral("GREY FIRE"));
  QCOMPARE(matches->model()->index(0, 0).data(Qt::ToolTipRole).toString(),
           QStringLiteral("/work/a.mrx"));
  QCOMPARE(Cell(matches, 2, 0), QStringLiteral("(untitled)"));
  QCOMPARE(Cell(matches, 2, 1), QStringLiteral("EMBER"));
  QCOMPARE(dialog.Counts()->text(), QStringLiteral("3 entries: a.mrx 2, (untitled) 1"));
  // The first match is current without a key or click, so Enter has an entry to choose at once.
  QCOMPARE(matches->currentIndex().row(), 0);
  // The text is now "fire pit". An entry must hold both words, which leaves PIT; the count line
  // drops the document without matches.
  QTest::keyClicks(dialog.Text(), " pit");
  QCOMPARE(matches->model()->rowCount(), 1);
  QCOMPARE(dialog.Counts()->text(), QStringLiteral("1 entry: a.mrx 1"));
  QTest::keyClicks(dialog.Text(), "x");
  QCOMPARE(dialog.Counts()->text(), QStringLiteral("No entry holds every word."));
  QVERIFY(!dialog.GoButton()->isEnabled());
  // The documents are as they were.
  QCOMPARE(a_->List()->LineCount(), 3);
  QVERIFY(!a_->Modified());
}

void FindReplaceTest::findChoosesWithEnterOrADoubleClick() {
  WindowSearch search({{"a.mrx", a_.get()}, {"b.mrx", b_.get()}});
  // The text is kept in the search, not in a dialog, which is how both dialogs below open with
  // their matches listed.
  search.SetText("fire");
  {
    FindInWindowsDialog dialog(search, nullptr);
    // The text comes back, and Down in it moves through the list.
    QCOMPARE(dialog.Text()->text(), QStringLiteral("fire"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    dialog.Text()->setFocus();
    // Two steps from row 0 reach row 2, the entry of b.mrx: Chosen() counts through the matches of
    // all windows, not within one document.
    QTest::keyClick(dialog.Text(), Qt::Key_Down);
    QTest::keyClick(dialog.Text(), Qt::Key_Down);
    QVERIFY(dialog.Text()->hasFocus());
    QTest::keyClick(dialog.Text(), Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.Chosen(), 2);
  }
  {
    FindInWindowsDialog dialog(search, nullptr);
    dialog.show();
    QTableView* matches = dialog.Matches();
    // An item view takes its mouse events on the viewport, and visualRect() is in viewport
    // coordinates. The cell is in the description column, yet the choice is the row.
    const QRect cell = matches->visualRect(matches->model()->index(1, 2));
    QTest::mouseClick(matches->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(matches->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseRelease(matches->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.Chosen(), 1);
  }
}

void FindReplaceTest::replacePreviewsEveryLineThatChanges() {
  // 64 characters, a blank and "fire" make 69, just at the limit. "FLAME" is one letter longer
  // than "fire", so the replaced description would have 70 and is left out.
  const std::string room(64, 'x');
  const auto list =
      ListOf({Line("A", "FIRE"), Line("A", "FLAME"), Line("B", room + " fire"), Line("C", "WOOD")});
  // Row 3, the WOOD line, is the selection. An empty selection, as in the next test, greys the
  // "selected only" box.
  EntryReplace replace(*list, {3});
  ReplaceDialog dialog(replace, nullptr);
  QCOMPARE(dialog.Outcome()->text(), QStringLiteral("Type the text to find."));
  QVERIFY(!dialog.OkButton()->isEnabled());
  QVERIFY(dialog.Descriptions()->isChecked());
  QVERIFY(!dialog.MatchCase()->isChecked());
  QVERIFY(dialog.SelectedOnly()->isEnabled());

  QTest::keyClicks(dialog.FindText(), "fire");
  QTest::keyClicks(dialog.ReplaceText(), "FLAME");
  QTableView* preview = dialog.Preview();
  QCOMPARE(preview->model()->rowCount(), 2);
  QCOMPARE(Cell(preview, 0, 0), QString::fromStdString(Line("A", "FIRE")));
  QCOMPARE(Cell(preview, 0, 1), QString::fromStdString(Line("A", "FLAME")));
  // The first line becomes identical to the second, which is already there. So one line is
  // replaced and the list ends up one entry shorter.
  QCOMPARE(Cell(preview, 0, 2), QStringLiteral("Merges with an identical line"));
  QCOMPARE(Cell(preview, 1, 2), QStringLiteral("Left out: description over 69 characters"));
  QCOMPARE(dialog.Outcome()->text(),
           QStringLiteral("OK replaces the text in 1 line. Identical lines merge into one: the "
                          "glossary has 1 entry fewer.\n1 line is left out (the list says why)."));

  // Case, the whole line and the selected entries change the preview.
  dialog.MatchCase()->click();
  // With case matched, "fire" no longer finds FIRE. The line that remains is the one too long to
  // replace: the preview keeps such lines, with their reason.
  QCOMPARE(preview->model()->rowCount(), 1);
  QCOMPARE(Cell(preview, 0, 0), QString::fromStdString(Line("B", room + " fire")));
  dialog.MatchCase()->click();
  dialog.FindText()->setText(QStringLiteral("A"));
  dialog.ReplaceText()->setText(QStringLiteral("Z"));
  QCOMPARE(preview->model()->rowCount(), 1);  // FLAME
  // Searching the whole line brings in the keys, so the "A" of the first line now matches although
  // FIRE has none. The expected text is a blank, the key padded to eight characters, then the
  // description.
  dialog.WholeLines()->click();
  QCOMPARE(replace.Query().where, ReplaceWhere::WholeLine);
  QCOMPARE(Cell(preview, 0, 1), QString::fromStdString(" Z       FIRE"));
  // The selected line, C with WOOD, has no "A" in key or description, so nothing is left.
  dialog.SelectedOnly()->click();
  QCOMPARE(preview->model()->rowCount(), 0);
  QCOMPARE(dialog.Outcome()->text(), QStringLiteral("No line holds the text."));
}

void FindReplaceTest::replaceOkOnlyWhenSomethingChanges() {
  const auto list = ListOf({Line("A", "FIRE")});
  EntryReplace replace(*list, {});
  // A query set beforehand fills the dialog's fields, and OK is enabled from the start because
  // FIRE would change.
  replace.SetQuery({"FIRE", "ICE", ReplaceWhere::Descriptions, true});
  ReplaceDialog dialog(replace, nullptr);
  QCOMPARE(dialog.FindText()->text(), QStringLiteral("FIRE"));
  QCOMPARE(dialog.ReplaceText()->text(), QStringLiteral("ICE"));
  QVERIFY(dialog.MatchCase()->isChecked());
  QVERIFY(!dialog.SelectedOnly()->isEnabled());
  QVERIFY(dialog.OkButton()->isEnabled());
  // The text is still found, but replacing it with itself changes no line. OK follows the changes,
  // not the matches.
  dialog.ReplaceText()->setText(QStringLiteral("FIRE"));
  QVERIFY(!dialog.OkButton()->isEnabled());
  dialog.show();
  QVERIFY(QTest::qWaitForWindowActive(&dialog));
  // With OK greyed, Enter must leave the dialog open. Once a change is possible again, the same
  // key accepts it, which needs OK to be the default button.
  QTest::keyClick(dialog.ReplaceText(), Qt::Key_Return);
  QVERIFY(dialog.isVisible());
  dialog.ReplaceText()->setText(QStringLiteral("ICE"));
  QVERIFY(dialog.OkButton()->isDefault());
  QTest::keyClick(dialog.ReplaceText(), Qt::Key_Return);
  QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void FindReplaceTest::keysOpenTheDialogsAndTheItemsAreGreyed() {
  const auto enabled = [this](CommandId id) { return window_->CommandAction(id)->isEnabled(); };
  IdlePass();  // one empty, untitled document
  // Find in all windows needs an open document, even an empty one; Replace needs an entry to work
  // on.
  QVERIFY(enabled(CmdFindInWindows));
  QVERIFY(!enabled(CmdReplace));
  DocumentWindow* document = Active();
  document->SetList(ListOf({Line("A", "FIRE"), Line("B", "WOOD")}));
  IdlePass();
  QVERIFY(enabled(CmdFindInWindows));
  QVERIFY(enabled(CmdReplace));

  QWidget* list = window_->MdiArea()->currentSubWindow()->widget();
  // Ctrl+H: Replace, confirmed with Enter, one step.
  test::WhenModal<ReplaceDialog>([](ReplaceDialog* dialog) {
    QTest::keyClicks(dialog->FindText(), "fire");
    QTest::keyClicks(dialog->ReplaceText(), "ICE");
    QTest::keyClick(dialog->ReplaceText(), Qt::Key_Return);
  });
  // The answer is set up before the key is sent, because the dialog runs inside this call: when it
  // returns, the replacement is already in the list.
  QTest::keyClick(list, Qt::Key_H, Qt::ControlModifier);
  QCOMPARE(document->OwnedList()->LineAt(0), std::string_view(Line("A", "ICE")));
  QVERIFY(document->IsModified());
  window_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));

  // Find in all windows from its menu item; Ctrl+F and Ctrl+Shift+F,
  // which make the same character, stay Find Key's.
  test::WhenModal<FindInWindowsDialog>([](FindInWindowsDialog* dialog) {
    QTest::keyClicks(dialog->Text(), "wood");
    QTest::keyClick(dialog->Text(), Qt::Key_Return);
  });
  window_->CommandAction(CmdFindInWindows)->trigger();
  QCOMPARE(document->CurrentRow(), 1);
  window_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  // Both elements must have the same type for the braced list, hence the explicit conversion of
  // the single modifier.
  for (const Qt::KeyboardModifiers modifiers :
       {Qt::KeyboardModifiers(Qt::ControlModifier), Qt::ControlModifier | Qt::ShiftModifier}) {
    // Starts empty on each pass, so if no dialog opens the comparison fails instead of seeing the
    // previous title.
    QString title;
    test::WhenModal<EntryDialog>([&title](EntryDialog* dialog) {
      title = dialog->windowTitle();
      dialog->reject();
    });
    QTest::keyClick(list, Qt::Key_F, modifiers);
    QCOMPARE(title, QStringLiteral("Find"));
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  }

  app_->Frame().DestroyAllDocuments();
  IdlePass();
  QVERIFY(!enabled(CmdFindInWindows));
  QVERIFY(!enabled(CmdReplace));
}

void FindReplaceTest::aMinimizedWindowComesBackWithTheEntry() {
  DocumentWindow* first = Active();
  first->SetList(ListOf({Line("A", "ONE"), Line("B", "TWO"), Line("C", "THREE")}));
  app_->Frame().Command(CmdFileNew);
  // Creation order keeps index 0 on the first document, however the activations below reorder the
  // windows.
  const QList<QMdiSubWindow*> windows = window_->MdiArea()->subWindowList(QMdiArea::CreationOrder);
  QMdiSubWindow* firstWindow = windows[0];
  window_->MdiArea()->setActiveSubWindow(firstWindow);
  firstWindow->showMinimized();
  // The entry to find must be in a window that is both minimized and not active, so the new, empty
  // document is brought forward first.
  window_->MdiArea()->setActiveSubWindow(windows[1]);
  QVERIFY(firstWindow->isMinimized());
  QCOMPARE(Active(), app_->Frame().Documents()[1].get());
  test::WhenModal<FindInWindowsDialog>([](FindInWindowsDialog* dialog) {
    QTest::keyClicks(dialog->Text(), "three");
    QTest::keyClick(dialog->Text(), Qt::Key_Return);
  });
  window_->CommandAction(CmdFindInWindows)->trigger();
  // Choosing the match must do three things: restore the window, make it the active one and move
  // its current row to THREE, row 2.
  QVERIFY(!firstWindow->isMinimized());
  QCOMPARE(window_->MdiArea()->currentSubWindow(), firstWindow);
  QCOMPARE(Active(), first);
  QCOMPARE(first->CurrentRow(), 2);
}

}  // namespace
}  // namespace mirexa

MIREXA_GUI_TEST_MAIN(mirexa::FindReplaceTest)

#include "tst_find_replace.moc"
