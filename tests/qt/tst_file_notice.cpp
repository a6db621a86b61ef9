// Following files in the real main window on Qt's offscreen platform: the
// watch over a real folder (a rename over the file is followed within a
// second), the bar of a modified window with its accessible name and its
// buttons, and the preview of the other version's groups. Settings, HOME
// and the state folder point into a temporary directory.
#include <QCheckBox>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <cstdio>
#include <memory>

#include "app/list_app.h"
#include "app/main_frame.h"
#include "qt/changes_preview_dialog.h"
#include "qt/file_notice_bar.h"
#include "qt/list_widget.h"
#include "qt/main_window.h"
#include "qt/qt_platform.h"
#include "support/gui_test_main.h"
#include "system/posix_file_ops.h"
#include "system/program_names.h"

using namespace mirexa;

namespace {

// Runs a nested event loop for about 20 ms so that posted events, due timers and the idle hook get
// their turn. The single-shot timer is what ends exec(); without it the call would not return.
void IdlePass() {
  QEventLoop loop;
  QTimer::singleShot(20, &loop, &QEventLoop::quit);
  loop.exec();
}

// Truncates and rewrites the file in place, unlike the rename in the first test. Binary mode keeps
// the \r\n of the test lines as given.
bool WriteFile(const std::string& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose() comes first in the condition, so the file is closed even after a short write, and a
  // failed final flush counts as a failure.
  return std::fclose(file) == 0 && written;
}

}  // namespace

// Qt Test runs init() before and cleanup() after each test slot, so the tests share no folder,
// application or window.
class FileNoticeTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void aRenameOverTheFileIsFollowedWithinASecond();
  void aModifiedWindowShowsTheBarAndItsButtonsAnswer();
  void thePreviewShowsTheGroupsAndReturnsTheirBoxes();

 private:
  // Needs at least one document, since back() on an empty container is undefined; init() opens one
  // through SetUpFrame().
  DocumentWindow& Document() const { return *app_->Frame().Documents().back(); }
  ListWidget* List() const {
    return qobject_cast<ListWidget*>(QtPlatform::WidgetOf(Document().Element()));
  }
  QString FirstLine() const {
    const EntryList* list = Document().OwnedList();
    return list == nullptr || list->LineCount() == 0 ? QString()
                                                     : QString::fromLatin1(list->LineAt(0));
  }

  // The order matters: the application is built on the platform and the files, the window on the
  // application's frame and the platform. Members are destroyed in reverse, the order that
  // cleanup() follows by hand.
  std::unique_ptr<QTemporaryDir> dir_;
  std::string glossary_;
  PosixFileOps files_;
  std::unique_ptr<QtPlatform> platform_;
  std::unique_ptr<ListApp> app_;
  std::unique_ptr<MainWindow> window_;
};

void FileNoticeTest::init() {
  dir_ = std::make_unique<QTemporaryDir>();
  QVERIFY(dir_->isValid());
  const std::string path = dir_->path().toStdString();
  ProgramNames names;
  names.ExeDirectory = path + "/";
  names.SettingsDirectory = names.ExeDirectory;
  names.SettingsFile = names.SettingsDirectory + "MIREXA.SET";
  names.StateDirectory = path + "/state/";
  // Set before the platform and the application are built, so that they start with paths inside
  // the temporary directory.
  SetNames(names);
  glossary_ = path + "/g.mrx";
  QVERIFY(WriteFile(glossary_, " OLD     ENTRY\r\n"));

  platform_ = std::make_unique<QtPlatform>(files_);
  platform_->SetUseNativeFileDialog(false);
  app_ = std::make_unique<ListApp>(*platform_, files_);
  window_ = std::make_unique<MainWindow>(app_->Frame(), *platform_);
  InstallIdleHook(*app_, window_.get());
  window_->show();
  app_->SetUpFrame({glossary_});
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  QCOMPARE(FirstLine(), QStringLiteral(" OLD     ENTRY"));
  // Lets work queued by opening the file finish before a test changes the file.
  IdlePass();
}

void FileNoticeTest::cleanup() {
  // The window is null when init() gave up at one of its early checks.
  if (window_ != nullptr) window_->EndProgram();
  window_.reset();
  app_.reset();
  platform_.reset();
  dir_.reset();
  SetNames(ProgramNames{});
  // Plain event processing can leave deleteLater() objects waiting for their loop level; asking
  // for DeferredDelete by type destroys them before the next test.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void FileNoticeTest::aRenameOverTheFileIsFollowedWithinASecond() {
  const std::string replacement = dir_->path().toStdString() + "/g.tmp";
  QVERIFY(WriteFile(replacement, " NEW     ENTRY\r\n"));
  // Started before the rename, so the measured time cannot come out shorter than the real delay.
  QElapsedTimer clock;
  clock.start();
  QVERIFY(std::rename(replacement.c_str(), glossary_.c_str()) == 0);
  QTRY_COMPARE_WITH_TIMEOUT(FirstLine(), QStringLiteral(" NEW     ENTRY"), 1000);
  // Settled for 300 ms first.
  QVERIFY(clock.elapsed() >= FileWatch::SettleMilliseconds);
  QVERIFY(!Document().IsModified());
  // The replaced file is watched in its turn: a write in place follows too.
  QVERIFY(WriteFile(glossary_, " THIRD   ENTRY\r\n"));
  QTRY_COMPARE_WITH_TIMEOUT(FirstLine(), QStringLiteral(" THIRD   ENTRY"), 1000);
}

void FileNoticeTest::aModifiedWindowShowsTheBarAndItsButtonsAnswer() {
  // The modified flag makes the difference to the test above: the change is announced in the bar
  // and the list keeps its old line until a button is clicked.
  Document().SetModified(true);
  QVERIFY(WriteFile(glossary_, " OTHER   PROGRAM\r\n"));
  QTRY_VERIFY_WITH_TIMEOUT(
      List()->FileNoticeBarWidget() != nullptr && List()->FileNoticeBarWidget()->isVisible(), 1000);
  // The same bar object serves the later notices, so this pointer is used to the end of the test.
  FileNoticeBar* bar = List()->FileNoticeBarWidget();
  QCOMPARE(bar->accessibleName(), QStringLiteral("Changed by another program."));
  QCOMPARE(bar->Text()->text(), QStringLiteral("Changed by another program."));
  QCOMPARE(bar->ShowChangesButton()->accessibleName(), QStringLiteral("Show changes"));
  QCOMPARE(bar->KeepMineButton()->accessibleName(), QStringLiteral("Keep mine"));
  // At the bottom of the document window, below the list.
  QVERIFY(bar->geometry().top() >= List()->geometry().bottom());
  QCOMPARE(FirstLine(), QStringLiteral(" OLD     ENTRY"));

  QTest::mouseClick(bar->KeepMineButton(), Qt::LeftButton);
  QVERIFY(!bar->isVisible());
  QVERIFY(Document().IsModified());

  // "Keep mine" answers only for the change it was shown for; the next write brings the bar back.
  QVERIFY(WriteFile(glossary_, " LATER   CHANGE\r\n"));
  QTRY_VERIFY_WITH_TIMEOUT(bar->isVisible(), 1000);
  QTest::mouseClick(bar->ReloadButton(), Qt::LeftButton);
  QVERIFY(!bar->isVisible());
  QCOMPARE(FirstLine(), QStringLiteral(" LATER   CHANGE"));
  QVERIFY(!Document().IsModified());

  // A file that went: the bar says so and only closes.
  QVERIFY(std::remove(glossary_.c_str()) == 0);
  // The reload cleared the modified flag, yet a vanished file still raises the bar, and the list
  // keeps its last lines.
  QTRY_VERIFY_WITH_TIMEOUT(bar->isVisible(), 1000);
  QCOMPARE(bar->Notice(), FileNotice::Vanished);
  QVERIFY(!bar->ReloadButton()->isVisible());
  QCOMPARE(FirstLine(), QStringLiteral(" LATER   CHANGE"));
}

// The diff is filled by hand and the dialog is never run, so labels and boxes are read straight
// from its widgets.
void FileNoticeTest::thePreviewShowsTheGroupsAndReturnsTheirBoxes() {
  GlossaryDiff diff;
  diff.added = {" NEW     one", " NEW2    two"};
  // One changed entry is a pair of whole lines, old then new; the table shows their texts without
  // the key in columns 1 and 2.
  diff.changed = {{" KEY     before", " KEY     after"}};
  ChangesPreviewDialog dialog(QStringLiteral("g.mrx"), diff, window_.get());
  QCOMPARE(dialog.GroupBox(DiffGroup::Added)->text(), QStringLiteral("&Added entries (2)"));
  // A group that holds nothing has nothing to take.
  QVERIFY(!dialog.GroupBox(DiffGroup::Removed)->isEnabled());
  QCOMPARE(dialog.GroupView(DiffGroup::Changed)->item(0, 1)->text(), QStringLiteral("before"));
  QCOMPARE(dialog.GroupView(DiffGroup::Changed)->item(0, 2)->text(), QStringLiteral("after"));
  QCOMPARE(dialog.Groups()->currentIndex(), 0);
  dialog.GroupBox(DiffGroup::Added)->setChecked(false);
  const std::array<bool, DiffGroupCount> taken = dialog.Taken();
  QVERIFY(!taken[0]);
  // Nobody touched this box, so it shows that a group with entries starts out taken.
  QVERIFY(taken[2]);
}

MIREXA_GUI_TEST_MAIN(FileNoticeTest)
#include "tst_file_notice.moc"
