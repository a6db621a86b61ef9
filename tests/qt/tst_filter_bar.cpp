// The filter bar in the real main window on Qt's offscreen platform: Ctrl+L,
// typing in the list, Enter and Esc, the count, the "Repeated keys" toggle,
// and the keys that stay the bar's own. Settings, HOME and the XDG
// directories point into a temporary directory.
#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "app/list_app.h"
#include "app/main_frame.h"
#include "entry/entry_list.h"
#include "qt/filter_bar.h"
#include "qt/list_widget.h"
#include "qt/main_window.h"
#include "qt/qt_platform.h"
#include "resources/commands.h"
#include "support/gui_test_main.h"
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
  void typingInTheListOpensTheBarWithTheCharacter();
  void enterAndDownGiveTheListTheNarrowedRows();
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

  platform_ = std::make_unique<QtPlatform>();
  platform_->SetUseNativeFileDialog(false);
  app_ = std::make_unique<ListApp>(*platform_);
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

void FilterBarTest::typingInTheListOpensTheBarWithTheCharacter() {
  // Keys held with Ctrl or Alt, and a blank, leave the list as it was.
  QTest::keyClick(List(0), Qt::Key_Q, Qt::AltModifier);
  QTest::keyClick(List(0), Qt::Key_Space);
  QVERIFY(Bar(0) == nullptr);
  QVERIFY(!Document(0).FilterOpen());

  QTest::keyClick(List(0), 'r');
  QVERIFY(Bar(0)->isVisible());
  QCOMPARE(Bar(0)->TextField()->text(), QStringLiteral("r"));
  QCOMPARE(QApplication::focusWidget(), Bar(0)->TextField());
  // The caret after the character, nothing selected: typing goes on.
  QVERIFY(!Bar(0)->TextField()->hasSelectedText());
  QTest::keyClicks(Bar(0)->TextField(), "ed f");
  QCOMPARE(Bar(0)->TextField()->text(), QStringLiteral("red f"));
  // "red" and "f": APPLE Red fruit, RED Colour of blood, RED Colour of fire.
  QCOMPARE(Document(0).RowCount(), 3);
  QCOMPARE(Bar(0)->Count()->text(), QStringLiteral("3 of 6"));

  // A Windows-1252 letter typed in the list opens the bar the same way.
  QTest::keyClick(Bar(0)->TextField(), Qt::Key_Escape);
  QTest::sendKeyEvent(QTest::KeyAction::Click, List(0), Qt::Key_unknown, QStringLiteral("\u00e9"),
                      Qt::NoModifier);
  QVERIFY(Bar(0)->isVisible());
  QCOMPARE(Bar(0)->TextField()->text(), QStringLiteral("\u00e9"));
  QCOMPARE(Document(0).FilterText(), std::string("\xE9"));
}

void FilterBarTest::enterAndDownGiveTheListTheNarrowedRows() {
  QTest::keyClick(List(0), 'a');
  QTest::keyClick(Bar(0)->TextField(), 'l');  // "al": DOG Barking, DOG Loyal, ZOO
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

  // Typing in the list again goes on after the text in the bar.
  QTest::keyClick(List(0), 'y');
  QCOMPARE(Bar(0)->TextField()->text(), QStringLiteral("aly"));
  QCOMPARE(Document(0).RowCount(), 0);
  QCOMPARE(QApplication::focusWidget(), Bar(0)->TextField());
  QTest::keyClick(Bar(0)->TextField(), Qt::Key_Backspace);
  QCOMPARE(Document(0).RowCount(), 3);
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

void FilterBarTest::toggleShowsRepeatedKeysAndTheCountFollows() {
  QTest::keyClick(List(0), Qt::Key_L, Qt::ControlModifier);
  QCheckBox* toggle = Bar(0)->RepeatedKeys();
  QCOMPARE(toggle->text(), QStringLiteral("Repeated keys"));
  QCOMPARE(Bar(0)->TextField()->accessibleName(), QStringLiteral("Filter"));
  QCOMPARE(toggle->accessibleName(), QStringLiteral("Repeated keys"));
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
  QTest::keyClick(List(0), 'z');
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
}

MIREXA_GUI_TEST_MAIN(FilterBarTest)

#include "tst_filter_bar.moc"
