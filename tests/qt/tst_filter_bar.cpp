// The filter bar in the real main window on Qt's offscreen platform: Ctrl+L,
// characters typed in the list (ignored), Enter and Esc, the count, the
// "Repeated keys" toggle, the keys that stay the bar's own and those that do
// their commands as from the list. Settings, HOME and the XDG directories
// point into a temporary directory.
#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "app/list_app.h"
#include "app/main_frame.h"
#include "entry/entry_list.h"
#include "modal_answerer.h"
#include "qt/entry_dialog.h"
#include "qt/filter_bar.h"
#include "qt/list_widget.h"
#include "qt/main_window.h"
#include "qt/qt_platform.h"
#include "resources/commands.h"
#include "support/gui_test_main.h"
#include "system/posix_file_ops.h"
#include "system/program_names.h"

using namespace mirexa;

namespace {

// Lets the event loop run until it waits, so that the idle hook runs.
void IdlePass() {
  QEventLoop loop;
  QTimer::singleShot(20, &loop, &QEventLoop::quit);
  loop.exec();
}

// Rows 0-5: APPLE, DOG Barking, DOG Loyal, RED blood, RED fire, ZOO.
std::unique_ptr<EntryList> Glossary() {
  auto list = std::make_unique<EntryList>();
  for (const char* line :
       {" APPLE   Red fruit", " DOG     Barking animal", " DOG     Loyal friend",
        " RED     Colour of blood", " RED     Colour of fire", " ZOO     Animal park"})
    list->InsertUnique(line);
  return list;
}

}  // namespace

class FilterBarTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void ctrlLOpensTheBarAndEscClosesIt();
  void charactersTypedInTheListChangeNothing();
  void enterAndDownGiveTheListTheNarrowedRows();
  void lineKeysEditTheTextAndTheOthersActAsInTheList();
  void afterADialogFromTheBarTheListHasTheKeyboard();
  void toggleShowsRepeatedKeysAndTheCountFollows();
  void eachDocumentHasItsOwnBar();

 private:
  DocumentWindow& Document(std::size_t index) const { return *app_->Frame().Documents()[index]; }
  ListWidget* List(std::size_t index) const {
    return qobject_cast<ListWidget*>(QtPlatform::WidgetOf(Document(index).Element()));
  }
  FilterBar* Bar(std::size_t index) const { return List(index)->FilterBarWidget(); }
  QString CurrentText(std::size_t index) const {
    return QString::fromLatin1(Document(index).GetLine(Document(index).CurrentRow()).View());
  }

  std::unique_ptr<QTemporaryDir> dir_;
  PosixFileOps files_;
  std::unique_ptr<QtPlatform> platform_;
  std::unique_ptr<ListApp> app_;
  std::unique_ptr<MainWindow> window_;
};

void FilterBarTest::init() {
  dir_ = std::make_unique<QTemporaryDir>();
  QVERIFY(dir_->isValid());
  ProgramNames names;
  names.ExeDirectory = dir_->path().toStdString() + "/";
  names.SettingsDirectory = names.ExeDirectory;
  names.SettingsFile = names.SettingsDirectory + "MIREXA.SET";
  SetNames(names);

  platform_ = std::make_unique<QtPlatform>(files_);
  platform_->SetUseNativeFileDialog(false);
  app_ = std::make_unique<ListApp>(*platform_, files_);
  window_ = std::make_unique<MainWindow>(app_->Frame(), *platform_);
  InstallIdleHook(*app_, window_.get());
  window_->show();
  app_->SetUpFrame();
  window_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  Document(0).SetList(Glossary());
  List(0)->setFocus();
  // A window that is never filtered makes no bar.
  QVERIFY(Bar(0) == nullptr);
}

void FilterBarTest::cleanup() {
  if (window_ != nullptr) window_->EndProgram();
  window_.reset();
  app_.reset();
  platform_.reset();
  dir_.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void FilterBarTest::ctrlLOpensTheBarAndEscClosesIt() {
  IdlePass();
  QAction* filter = window_->CommandAction(CmdFilter);
  QVERIFY(filter != nullptr);
  QVERIFY(filter->isEnabled());
  Document(0).SetCurrentRow(2);  // DOG Loyal

  QTest::keyClick(List(0), Qt::Key_L, Qt::ControlModifier);
  QVERIFY(Bar(0)->isVisible());
  QCOMPARE(QApplication::focusWidget(), Bar(0)->TextField());
  QCOMPARE(Bar(0)->Count()->text(), QStringLiteral("6 of 6"));
  // The bar lies below the list, across the document window.
  QVERIFY(Bar(0)->geometry().top() >= List(0)->geometry().bottom());

  QTest::keyClicks(Bar(0)->TextField(), "oyal");
  QCOMPARE(Document(0).RowCount(), 1);
  QCOMPARE(Bar(0)->Count()->text(), QStringLiteral("1 of 6"));
  QCOMPARE(CurrentText(0), QStringLiteral(" DOG     Loyal friend"));
  QCOMPARE(List(0)->accessibleDescription(), QStringLiteral("1 of 6"));

  // Esc: the whole list again, the same entry current, the focus in the list.
  QTest::keyClick(Bar(0)->TextField(), Qt::Key_Escape);
  QVERIFY(!Bar(0)->isVisible());
  QCOMPARE(QApplication::focusWidget(), List(0));
  QCOMPARE(Document(0).RowCount(), 6);
  QCOMPARE(Document(0).CurrentRow(), 2);
  QVERIFY(List(0)->accessibleDescription().isEmpty());

  // Emptied and Esc closes it too; an empty text shows every entry.
  QTest::keyClick(List(0), Qt::Key_L, Qt::ControlModifier);
  QVERIFY(Bar(0)->TextField()->text().isEmpty());
  QTest::keyClicks(Bar(0)->TextField(), "z");
  QTest::keyClick(Bar(0)->TextField(), Qt::Key_Backspace);
  QCOMPARE(Bar(0)->Count()->text(), QStringLiteral("6 of 6"));
  QTest::keyClick(Bar(0)->TextField(), Qt::Key_Escape);
  QVERIFY(!Bar(0)->isVisible());
  QVERIFY(!Document(0).FilterOpen());

  // Without a document the command is greyed.
  app_->Frame().DestroyAllDocuments();
  IdlePass();
  QVERIFY(!filter->isEnabled());
}

void FilterBarTest::charactersTypedInTheListChangeNothing() {
  Document(0).SetCurrentRow(2);
  QTest::keyClick(List(0), 'r');
  QTest::keyClick(List(0), 'R');
  QTest::keyClick(List(0), Qt::Key_Space);
  QTest::keyClick(List(0), Qt::Key_Q, Qt::AltModifier);
  QTest::sendKeyEvent(QTest::KeyAction::Click, List(0), Qt::Key_unknown, QStringLiteral("\u00e9"),
                      Qt::NoModifier);
  QVERIFY(Bar(0) == nullptr);
  QVERIFY(!Document(0).FilterOpen());
  QCOMPARE(Document(0).CurrentRow(), 2);
  QCOMPARE(QApplication::focusWidget(), List(0));
  // The list's keys go on working.
  QTest::keyClick(List(0), Qt::Key_Down);
  QCOMPARE(Document(0).CurrentRow(), 3);
  QTest::keyClick(List(0), Qt::Key_Home);
  QCOMPARE(Document(0).CurrentRow(), 0);

  // With the bar open, a character typed in the list is not added to it.
  QTest::keyClick(List(0), Qt::Key_L, Qt::ControlModifier);
  QTest::keyClicks(Bar(0)->TextField(), "red");
  QTest::keyClick(Bar(0)->TextField(), Qt::Key_Return);
  QCOMPARE(QApplication::focusWidget(), List(0));
  QTest::keyClick(List(0), 'x');
  QCOMPARE(Bar(0)->TextField()->text(), QStringLiteral("red"));
  QCOMPARE(Document(0).RowCount(), 3);
  QCOMPARE(QApplication::focusWidget(), List(0));
}

void FilterBarTest::enterAndDownGiveTheListTheNarrowedRows() {
  QTest::keyClick(List(0), Qt::Key_L, Qt::ControlModifier);
  QTest::keyClicks(Bar(0)->TextField(), "al");  // DOG Barking, DOG Loyal, ZOO
  QCOMPARE(Document(0).RowCount(), 3);

  // Enter in the bar is the bar's: no Change dialog opens.
  QTest::keyClick(Bar(0)->TextField(), Qt::Key_Return);
  QVERIFY(QApplication::activeModalWidget() == nullptr);
  QCOMPARE(QApplication::focusWidget(), List(0));
  QVERIFY(Bar(0)->isVisible());

  // The list's keys move over the shown rows.
  QTest::keyClick(List(0), Qt::Key_Down);
  QTest::keyClick(List(0), Qt::Key_Down);
  QTest::keyClick(List(0), Qt::Key_Down);
  QCOMPARE(Document(0).CurrentRow(), 2);
  QCOMPARE(CurrentText(0), QStringLiteral(" ZOO     Animal park"));
  QTest::keyClick(List(0), Qt::Key_Home);
  QCOMPARE(CurrentText(0), QStringLiteral(" DOG     Barking animal"));
  QTest::keyClick(List(0), Qt::Key_Down);

  // Ctrl+L gives the bar the keyboard again; Down gives it back.
  QTest::keyClick(List(0), Qt::Key_L, Qt::ControlModifier);
  QCOMPARE(QApplication::focusWidget(), Bar(0)->TextField());
  QTest::keyClick(Bar(0)->TextField(), Qt::Key_Down);
  QCOMPARE(QApplication::focusWidget(), List(0));
  QTest::keyClick(List(0), Qt::Key_End);
  QCOMPARE(CurrentText(0), QStringLiteral(" ZOO     Animal park"));

  // Esc in the list closes the filter as well, the entry staying current.
  QTest::keyClick(List(0), Qt::Key_Escape);
  QVERIFY(!Bar(0)->isVisible());
  QCOMPARE(CurrentText(0), QStringLiteral(" ZOO     Animal park"));
  QCOMPARE(Document(0).CurrentRow(), 5);
}

void FilterBarTest::lineKeysEditTheTextAndTheOthersActAsInTheList() {
  QTest::keyClick(List(0), Qt::Key_L, Qt::ControlModifier);
  QLineEdit* text = Bar(0)->TextField();
  // Home, Delete, End, BackSpace and Shift with Left edit the text; none
  // is the accelerator it is in the list (first entry, Delete, last entry).
  QTest::keyClicks(text, "xdogz");
  QTest::keyClick(text, Qt::Key_Home);
  QTest::keyClick(text, Qt::Key_Delete);
  QTest::keyClick(text, Qt::Key_End);
  QTest::keyClick(text, Qt::Key_Backspace);
  QCOMPARE(text->text(), QStringLiteral("dog"));
  QVERIFY(QApplication::activeModalWidget() == nullptr);
  QTest::keyClick(text, Qt::Key_Left, Qt::ShiftModifier);
  QCOMPARE(text->selectedText(), QStringLiteral("g"));
  QTest::keyClick(text, Qt::Key_End);
  QCOMPARE(Document(0).RowCount(), 2);  // DOG Barking, DOG Loyal
  QCOMPARE(Document(0).CurrentRow(), 0);

  // Ctrl+Z is the glossary's Undo (nothing to undo: greyed), not the
  // text's; Ctrl+A is Find Again, not "select all".
  QTest::keyClick(text, Qt::Key_Z, Qt::ControlModifier);
  QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
  QCOMPARE(text->text(), QStringLiteral("dog"));
  QVERIFY(!text->hasSelectedText());
  // Ctrl+D is Duplicate Keys, over the shown rows: the second DOG.
  QTest::keyClick(text, Qt::Key_D, Qt::ControlModifier);
  QCOMPARE(CurrentText(0), QStringLiteral(" DOG     Loyal friend"));
  QCOMPARE(QApplication::focusWidget(), text);

  // Up, Page Up and Page Down give the list the keyboard and move its row
  // (by the page that its last paint measured).
  List(0)->viewport()->repaint();
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int from;
    int to;
  } cases[] = {
      {Qt::Key_Up, Qt::NoModifier, 1, 0},          {Qt::Key_PageDown, Qt::NoModifier, 0, 1},
      {Qt::Key_PageUp, Qt::NoModifier, 1, 0},      {Qt::Key_PageDown, Qt::ControlModifier, 0, 1},
      {Qt::Key_PageUp, Qt::ControlModifier, 1, 0}, {Qt::Key_End, Qt::ControlModifier, 0, 1},
      {Qt::Key_Down, Qt::NoModifier, 0, 0}};
  for (const Case& c : cases) {
    Document(0).SetCurrentRow(c.from);
    QTest::keyClick(List(0), Qt::Key_L, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), text);
    QTest::keyClick(text, c.key, c.modifiers);
    QCOMPARE(QApplication::focusWidget(), List(0));
    QCOMPARE(Document(0).CurrentRow(), c.to);
  }
  QCOMPARE(text->text(), QStringLiteral("dog"));

  // On the toggle, Delete is the Delete command.
  Bar(0)->RepeatedKeys()->setFocus();
  bool asked = false;
  test::WhenModal<EntryDialog>([&asked](EntryDialog* dialog) {
    asked = true;
    dialog->reject();
  });
  QTest::keyClick(Bar(0)->RepeatedKeys(), Qt::Key_Delete);
  QVERIFY(asked);
  QCOMPARE(Document(0).RowCount(), 2);
}

void FilterBarTest::afterADialogFromTheBarTheListHasTheKeyboard() {
  QTest::keyClick(List(0), Qt::Key_L, Qt::ControlModifier);
  QTest::keyClicks(Bar(0)->TextField(), "o");
  QCOMPARE(QApplication::focusWidget(), Bar(0)->TextField());
  // Insert in the bar is Add.
  bool added = false;
  test::WhenModal<EntryDialog>([&added](EntryDialog* dialog) {
    added = dialog->windowTitle() == QStringLiteral("Add");
    dialog->reject();
  });
  QTest::keyClick(Bar(0)->TextField(), Qt::Key_Insert);
  QVERIFY(added);
  // Offscreen, the main window is not made active again by itself.
  window_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  QCOMPARE(window_->focusWidget(), List(0));
  QCOMPARE(QApplication::focusWidget(), List(0));
  QVERIFY(Bar(0)->isVisible());
}

void FilterBarTest::toggleShowsRepeatedKeysAndTheCountFollows() {
  QTest::keyClick(List(0), Qt::Key_L, Qt::ControlModifier);
  QCheckBox* toggle = Bar(0)->RepeatedKeys();
  QCOMPARE(toggle->text(), QStringLiteral("&Repeated keys"));
  QCOMPARE(Bar(0)->TextField()->accessibleName(), QStringLiteral("Filter"));
  QCOMPARE(toggle->accessibleName(), QStringLiteral("Repeated keys"));
  // Alt+R, its mnemonic, clicks it (after the button's short animation).
  QTest::keyClick(Bar(0)->TextField(), Qt::Key_R, Qt::AltModifier);
  QTRY_VERIFY(toggle->isChecked());
  QVERIFY(Document(0).FilterRepeatedKeys());
  QTest::keyClick(Bar(0)->TextField(), Qt::Key_R, Qt::AltModifier);
  QTRY_VERIFY(!toggle->isChecked());
  // The count is read by what it shows.
  QVERIFY(Bar(0)->Count()->accessibleName().isEmpty());
  QVERIFY(!Bar(0)->Count()->accessibleDescription().isEmpty());

  QTest::mouseClick(toggle, Qt::LeftButton);
  QVERIFY(toggle->isChecked());
  QCOMPARE(Bar(0)->Count()->text(), QStringLiteral("4 of 6"));
  QVERIFY(Document(0).FilterRepeatedKeys());
  QTest::keyClicks(Bar(0)->TextField(), "fire");
  QCOMPARE(Bar(0)->Count()->text(), QStringLiteral("1 of 6"));
  QCOMPARE(CurrentText(0), QStringLiteral(" RED     Colour of fire"));
  QTest::mouseClick(toggle, Qt::LeftButton);
  QCOMPARE(Bar(0)->Count()->text(), QStringLiteral("1 of 6"));
  for (int i = 0; i < 3; ++i) QTest::keyClick(Bar(0)->TextField(), Qt::Key_Backspace);
  // "f": fruit, friend, of blood, of fire.
  QCOMPARE(Bar(0)->Count()->text(), QStringLiteral("4 of 6"));

  // Closing clears the toggle with the text.
  QTest::keyClick(Bar(0)->TextField(), Qt::Key_Escape);
  QTest::keyClick(List(0), Qt::Key_L, Qt::ControlModifier);
  QVERIFY(!toggle->isChecked());
  QVERIFY(Bar(0)->TextField()->text().isEmpty());
}

void FilterBarTest::eachDocumentHasItsOwnBar() {
  QTest::keyClick(List(0), Qt::Key_L, Qt::ControlModifier);
  QTest::keyClicks(Bar(0)->TextField(), "z");
  QCOMPARE(Document(0).RowCount(), 1);
  app_->Frame().Command(CmdFileNew);
  QCOMPARE(app_->Frame().Documents().size(), size_t(2));
  Document(1).SetList(Glossary());
  QVERIFY(Bar(1) == nullptr);
  QCOMPARE(Document(1).RowCount(), 6);
  QTest::keyClick(List(1), Qt::Key_L, Qt::ControlModifier);
  QVERIFY(Bar(1)->isVisible());
  QCOMPARE(Bar(1)->TextField()->text(), QString());
  QCOMPARE(Bar(0)->TextField()->text(), QStringLiteral("z"));
  QCOMPARE(Document(0).RowCount(), 1);

  // Alt+R, the toggle's mnemonic, is the active document's bar's only.
  QVERIFY(Bar(0)->isVisible());
  QTest::keyClick(Bar(1)->TextField(), Qt::Key_R, Qt::AltModifier);
  QTRY_VERIFY(Bar(1)->RepeatedKeys()->isChecked());
  QVERIFY(!Bar(0)->RepeatedKeys()->isChecked());
  QCOMPARE(Document(1).RowCount(), 4);
  QCOMPARE(Document(0).RowCount(), 1);
}

MIREXA_GUI_TEST_MAIN(FilterBarTest)

#include "tst_filter_bar.moc"
