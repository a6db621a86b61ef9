// The main window with the real frame and documents on Qt's offscreen
// platform. Settings, HOME and the XDG directories point into a temporary
// directory, so no test touches the user's files.
#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QDialog>
#include <QEventLoop>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

#include "app/list_app.h"
#include "app/main_frame.h"
#include "entry/entry_list.h"
#include "platform/program_names.h"
#include "platform/qt/list_widget.h"
#include "platform/qt/main_window.h"
#include "platform/qt/qt_platform.h"
#include "resources/commands.h"

using namespace mirexa;

namespace {

// Drives a real main window, frame and documents through commands, key clicks and direct calls,
// then compares what Qt's widgets show with what the frame and the platform report. For each test,
// init builds a temporary directory, the program names, the platform, the application and the
// window, in that order, and cleanup takes them down in reverse. A modal box blocks the call that
// opens it, so a BoxAnswerer has to exist before that call. Menu states are brought up to date by
// the idle hook, so a test runs an IdlePass before it reads them.
QTemporaryDir* gHome = nullptr;

// Answers the next modal box by pressing the button with the given
// standard role, then stops.
class BoxAnswerer : public QObject {
 public:
  // The box runs its own event loop while the test waits inside it, so a timer started beforehand
  // still fires there. After one box the timer stops; a second box needs another BoxAnswerer.
  explicit BoxAnswerer(QMessageBox::StandardButton button) : button_(button) {
    connect(&timer_, &QTimer::timeout, this, [this] {
      // No modal widget, or one that is not a message box, gives null here, and the timer simply
      // tries again 10 ms later.
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      timer_.stop();
      // The text is copied before the press, because the box may be gone by the time the test asks
      // for it.
      seen_ = box->text();
      // This is null when the box has no such button; the box is then rejected so that the test
      // does not hang.
      QAbstractButton* pressed = box->button(button_);
      // The press is queued so that it happens after this handler has returned. With the box as
      // context, Qt drops the call if the box is destroyed first.
      QMetaObject::invokeMethod(
          box, [box, pressed] { pressed != nullptr ? pressed->click() : box->reject(); },
          Qt::QueuedConnection);
    });
    timer_.start(10);
  }
  // Stays empty until a box has been found, so tests also use it to tell whether a box appeared at
  // all.
  const QString& Seen() const { return seen_; }

 private:
  QMessageBox::StandardButton button_;
  QTimer timer_;
  QString seen_;
};

// Lets the event loop run until it waits, so that the idle hook runs as it
// does in the program.
void IdlePass() {
  QEventLoop loop;
  // The loop stays open for 20 ms instead of handling the pending events once, because the
  // dispatcher has to run out of events and block before the program counts as idle.
  QTimer::singleShot(20, &loop, &QEventLoop::quit);
  loop.exec();
}

// The lines the tests pass share one layout: a blank, a word padded to nine characters, then the
// text at offset 10. In " ONE      first" that is 1 + 3 + 6 = 10.
std::unique_ptr<EntryList> ListOf(std::initializer_list<const char*> lines) {
  auto list = std::make_unique<EntryList>();
  for (const char* line : lines) list->InsertUnique(line);
  return list;
}

// Both sides hold a position and a size, not two corners, so the result compares directly with
// literals such as QRect(10, 20, 300, 200).
QRect RectOf(const WindowRect& r) { return QRect(r.left, r.top, r.width, r.height); }

// An expected menu item. The text is the raw action text, with the ampersand of the mnemonic and
// the key label after a tab, and the id is what the action carries as its data.
struct MenuLine {
  const char* text;  // null for a separator
  int id;
};

}  // namespace

// Qt Test runs the private slots as tests, apart from init, cleanup and the _data slot, and calls
// init and cleanup around each run. tilingRectangles therefore gets a fresh window for each of its
// four rows.
class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void firstStartShowsOneMaximizedDocument();
  void menuBarIsMenu100();
  void acceleratorsCarryTheirCommands();
  void keysReachCommandsButNotInsideModalDialogs();
  void windowMenuListsAndActivatesDocuments();
  void ctrlF6ActivatesNextAndCtrlF4ClosesActive();
  void tilingRectangles_data();
  void tilingRectangles();
  void tilingSkipsMinimizedAndFillsArea();
  void availabilityFollowsActiveDocument();
  void closeRefusedKeepsWindowAndWritesNothing();
  void restoredStatesSurviveCreationOrder();
  void sessionEndAsksOnceAndWritesNoSettings();
  void cancelledSessionEndGivesBackTheUsualClose();

 private:
  // Creation order keeps an index on the same window while activation changes, so Children()[1]
  // remains the second one created until an earlier one is closed.
  QList<QMdiSubWindow*> Children() const {
    return window_->MdiArea()->subWindowList(QMdiArea::CreationOrder);
  }
  // The frame keeps ownership. The pointer is good until that document is destroyed, and the index
  // must be below the number of open documents.
  DocumentWindow* Document(int index) const { return app_->Frame().Documents()[index].get(); }
  bool Enabled(int commandId) const { return window_->CommandAction(commandId)->isEnabled(); }

  // Declared in the order of dependence: the application takes the platform, and the window takes
  // the application's frame and the platform.
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<QtPlatform> platform_;
  std::unique_ptr<ListApp> app_;
  std::unique_ptr<MainWindow> window_;
  // Full path of the settings file. The tests check whether it exists to learn whether a close has
  // written the settings.
  QString settingsFile_;
};

void MainWindowTest::init() {
  dir_ = std::make_unique<QTemporaryDir>();
  // A failed check returns from init at once, which leaves the members below it null.
  QVERIFY(dir_->isValid());
  ProgramNames names;
  // The trailing slash matters, since the file name is appended to the directory by plain
  // concatenation.
  names.ExeDirectory = dir_->path().toStdString() + "/";
  names.SettingsDirectory = names.ExeDirectory;
  names.SettingsFile = names.SettingsDirectory + "MIREXA.SET";
  settingsFile_ = QString::fromStdString(names.SettingsFile);
  // The names are set before the platform and the application are built, so neither can start with
  // other paths.
  SetNames(names);

  platform_ = std::make_unique<QtPlatform>();
  platform_->SetUseNativeFileDialog(false);
  app_ = std::make_unique<ListApp>(*platform_);
  window_ = std::make_unique<MainWindow>(app_->Frame(), *platform_);
  InstallIdleHook(*app_, window_.get());
  window_->show();
  // The window is shown first because the first document's normal size is measured against the MDI
  // area, which has its real size only once the window is laid out.
  app_->SetUpFrame();
  window_->activateWindow();
  // Window shortcuts fire only in the active window, so key clicks sent before this point could be
  // lost.
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
}

void MainWindowTest::cleanup() {
  // window_ is still null if init gave up at its first check.
  if (window_ != nullptr) window_->EndProgram();
  // Reverse of the order in init, so that nothing outlives an object it was given by reference.
  window_.reset();
  app_.reset();
  platform_.reset();
  dir_.reset();
  // Objects handed to deleteLater are destroyed here. Otherwise they would linger into the next
  // test, as no event loop runs in between.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QVERIFY(QApplication::topLevelWidgets().isEmpty() ||
          std::none_of(QApplication::topLevelWidgets().begin(),
                       QApplication::topLevelWidgets().end(),
                       [](QWidget* w) { return w->isVisible(); }));
}

void MainWindowTest::firstStartShowsOneMaximizedDocument() {
  QCOMPARE(window_->windowTitle(), QStringLiteral("Mirexa"));
  QVERIFY(!window_->windowIcon().isNull());
  QCOMPARE(app_->Frame().DocumentCount, 1);
  QList<QMdiSubWindow*> children = Children();
  QCOMPARE(children.size(), 1);
  QVERIFY(children[0]->isMaximized());
  QVERIFY(!children[0]->windowIcon().isNull());
  QCOMPARE(platform_->MdiActive(), Document(0)->Element());
  // Its normal size is a part of the real area.
  const QSize area = window_->MdiArea()->viewport()->size();
  const WindowRect normal = Document(0)->Element()->NormalGeometry();
  // Three quarters of the area, but at least 320 by 200: a width of 800 gives 600, while 400 would
  // give 300 and is raised to 320. Multiplying before dividing keeps the integer result exact to
  // the pixel.
  QCOMPARE(normal.width, qMax(320, area.width() * 3 / 4));
  QCOMPARE(normal.height, qMax(200, area.height() * 3 / 4));
}

void MainWindowTest::menuBarIsMenu100() {
  const struct {
    const char* title;
    std::vector<MenuLine> items;
  } expected[] = {
      {"&File",
       {{"&New", 24329},
        {"&Open...\tF3", 24330},
        {"&Merge...", 102},
        {"&Save\tF2", 24333},
        {"Save &as...", 24334},
        {"Save a&ll", 105},
        {nullptr, 0},
        {"E&xit\tAlt+X", 24340}}},
      {"&Edit", {{"&Add\tIns", 110}, {"&Change\tEnter", 111}, {"&Delete\tDel", 112}}},
      {"&Search",
       {{"&Find Key...\tCtrl+F", 120},
        {"Find De&scription\tCtrl+S", 123},
        {"Find &Again\tCtrl+A", 121},
        {"&Duplicate Keys\tCtrl+D", 122}}},
      {"&Window",
       {{"Tile &Horizontal", 140},
        {"Tile &Vertical", 141},
        {"&Cascade", 24337},
        {"Arrange  &icons", 24335},
        {nullptr, 0},
        {"&Zoom\tF5", 144},
        {"&Next\tF6", 145},
        {"&Previous\tShift+F6", 146},
        {nullptr, 0},
        {"Cl&ose\tCtrl+F4", 24339},
        {"Close &all", 24338}}},
      {"&Help", {{"&About...\tF1", 150}, {"&Memory usage", 151}}},
  };
  // A fresh frame: every item enabled, as the menu defines it. (The window
  // under test has run idle passes already; this one has not.)
  QtPlatform platform;
  ListApp app(platform);
  // No idle hook is installed for this window, so nothing has had a chance to disable its items.
  MainWindow fresh(app.Frame(), platform);

  const QList<QAction*> popups = fresh.menuBar()->actions();
  QCOMPARE(popups.size(), qsizetype(std::size(expected)));
  for (qsizetype p = 0; p < popups.size(); ++p) {
    QCOMPARE(popups[p]->text(), QString::fromLatin1(expected[p].title));
    const QList<QAction*> items = popups[p]->menu()->actions();
    QCOMPARE(items.size(), qsizetype(expected[p].items.size()));
    for (qsizetype i = 0; i < items.size(); ++i) {
      const MenuLine& line = expected[p].items[static_cast<size_t>(i)];
      // Separators must match by position too; they have no text or id to compare, so the loop
      // then moves on.
      QCOMPARE(items[i]->isSeparator(), line.text == nullptr);
      if (line.text == nullptr) continue;
      QCOMPARE(items[i]->text(), QString::fromLatin1(line.text));
      QCOMPARE(items[i]->data().toInt(), line.id);
      QVERIFY2(items[i]->isEnabled(), line.text);
      // The menu must hold the very object that CommandAction returns. Disabling that one action
      // then greys the item and stops its key together.
      QCOMPARE(fresh.CommandAction(line.id), items[i]);
    }
  }
  // Index 3 is the Window popup, counting File, Edit and Search before it.
  QCOMPARE(fresh.WindowMenu(), popups[3]->menu());
}

void MainWindowTest::acceleratorsCarryTheirCommands() {
  const struct {
    QKeySequence key;
    int id;
  } table[] = {
      {QKeySequence(Qt::Key_F1), 150},
      {QKeySequence(Qt::Key_F2), 24333},
      {QKeySequence(Qt::Key_F3), 24330},
      {QKeySequence(Qt::Key_F5), 144},
      {QKeySequence(Qt::Key_F6), 145},
      {QKeySequence(Qt::SHIFT | Qt::Key_F6), 146},
      {QKeySequence(Qt::Key_End), 200},
      {QKeySequence(Qt::Key_Home), 201},
      {QKeySequence(Qt::CTRL | Qt::Key_A), 121},
      {QKeySequence(Qt::CTRL | Qt::Key_D), 122},
      {QKeySequence(Qt::CTRL | Qt::Key_F), 120},
      {QKeySequence(Qt::CTRL | Qt::Key_S), 123},
      {QKeySequence(Qt::ALT | Qt::Key_X), 24340},
      // A character entry is the character a keystroke makes: Shift with
      // Ctrl+A makes the same control character, Shift with Alt+X the "X".
      {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A), 121},
      {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D), 122},
      {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F), 120},
      {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), 123},
      {QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_X), 24340},
      {QKeySequence(Qt::Key_Insert), 110},
      {QKeySequence(Qt::Key_Return), 111},
      {QKeySequence(Qt::Key_Enter), 111},
      {QKeySequence(Qt::Key_Delete), 112},
  };
  // Every key is bound exactly once, to its command's action.
  QMap<QKeySequence, int> bound;
  // Looks only at actions whose parent is the window itself, not at those owned by widgets inside
  // it.
  for (QAction* action : window_->findChildren<QAction*>(Qt::FindDirectChildrenOnly))
    for (const QKeySequence& key : action->shortcuts()) {
      // Qt treats a key bound to two enabled actions as ambiguous and triggers neither, so one
      // duplicate would disable both commands.
      QVERIFY2(!bound.contains(key), qPrintable(key.toString()));
      bound[key] = action->data().toInt();
    }
  for (const auto& row : table) {
    QVERIFY2(bound.contains(row.key), qPrintable(row.key.toString()));
    QCOMPARE(bound.value(row.key), row.id);
    // With this context the key works wherever the focus is in the main window, but not while a
    // modal dialog is the active window.
    QCOMPARE(window_->CommandAction(row.id)->shortcutContext(), Qt::WindowShortcut);
  }
  // Home and End have no menu item; Ctrl+F6 is the MDI key added to Qt's.
  for (int id : {CmdHome, CmdEnd}) {
    QAction* action = window_->CommandAction(id);
    // An action in no menu has to be added to the window itself, or its shortcut would never be
    // matched.
    QVERIFY(window_->actions().contains(action));
    // The window is that single object, which shows that no menu or tool bar holds the action.
    QVERIFY(action->associatedObjects().size() == 1);
  }
  QVERIFY(bound.contains(QKeySequence(Qt::CTRL | Qt::Key_F6)));
  QVERIFY(bound.contains(QKeySequence(Qt::CTRL | Qt::Key_F4)));
  // The 22 rows plus Ctrl+F6 and Ctrl+F4 make 24. A key bound by mistake would raise the count
  // even though no row names it.
  QCOMPARE(bound.size(), qsizetype(std::size(table)) + 2);
}

void MainWindowTest::keysReachCommandsButNotInsideModalDialogs() {
  app_->Frame().Command(CmdFileNew);
  QCOMPARE(Children().size(), 2);
  QMdiSubWindow* second = Children()[1];
  QCOMPARE(window_->MdiArea()->currentSubWindow(), second);

  {
    QDialog dialog(window_.get());
    dialog.setModal(true);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // F6 is Next; with two documents it would switch to the first one if the dialog let it
    // through.
    QTest::keyClick(&dialog, Qt::Key_F6);
    // Gives a queued activation time to happen, so that the check below cannot pass merely by
    // being early.
    IdlePass();
    QCOMPARE(window_->MdiArea()->currentSubWindow(), second);
  }
  window_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  QTest::keyClick(second->widget(), Qt::Key_F6);
  // The same key now works, and Next goes round from the last document to the first.
  QCOMPARE(window_->MdiArea()->currentSubWindow(), Children()[0]);

  // Alt+X is Exit: the frame closes and writes the settings file.
  QTest::keyClick(Children()[0]->widget(), Qt::Key_X, Qt::AltModifier);
  // Waits for the window to disappear, since the close may finish after the key click has
  // returned.
  QTRY_VERIFY(!window_->isVisible());
  QVERIFY(QFile::exists(settingsFile_));
  QCOMPARE(app_->Frame().DocumentCount, 0);
}

void MainWindowTest::windowMenuListsAndActivatesDocuments() {
  app_->Frame().Command(CmdFileNew);
  app_->Frame().Command(CmdFileNew);
  QCOMPARE(Children().size(), 3);
  QMenu* menu = window_->WindowMenu();
  // The Window menu's own items: eight commands and two separators come before Close all, which
  // makes 11. What follows them is the document list.
  const qsizetype fixed = 11;

  auto listed = [&] {
    // Emits the signal that precedes showing the menu, so the list is rebuilt without opening a
    // popup, which would wait for input.
    QMetaObject::invokeMethod(menu, "aboutToShow");
    return menu->actions().mid(fixed);
  };
  QList<QAction*> items = listed();
  // One separator and three documents.
  QCOMPARE(items.size(), 4);
  QVERIFY(items[0]->isSeparator());
  for (int i = 1; i <= 3; ++i) {
    // The ids count up from the first one: i = 1 gives CmdFirstWindowListItem itself, i = 3 gives
    // that plus 2.
    QCOMPARE(items[i]->data().toInt(), CmdFirstWindowListItem + i - 1);
    QVERIFY(items[i]->text().startsWith(QStringLiteral("&%1 ").arg(i)));
    // The document created last is the active one, so only the third item is checked.
    QCOMPARE(items[i]->isChecked(), i == 3);
  }

  items[1]->trigger();
  QCOMPARE(window_->MdiArea()->currentSubWindow(), Children()[0]);
  // Fetched again because building the list may replace the actions, so the old pointers must not
  // be used.
  items = listed();
  QCOMPARE(items.size(), 4);
  QVERIFY(items[1]->isChecked());
  QVERIFY(!items[3]->isChecked());
  // Rebuilding does not pile up actions or groups.
  const qsizetype actionsBefore = window_->findChildren<QAction*>().size();
  listed();
  listed();
  QCOMPARE(window_->findChildren<QAction*>().size(), actionsBefore);
  QCOMPARE(window_->findChildren<QActionGroup*>().size(), 1);

  // A closed document leaves the list.
  app_->Frame().DestroyDocument(Document(1));
  items = listed();
  // The separator and the two documents left.
  QCOMPARE(items.size(), 3);
  app_->Frame().DestroyAllDocuments();
  // With no documents the separator goes too, leaving just the fixed items.
  QCOMPARE(listed().size(), 0);
}

void MainWindowTest::ctrlF6ActivatesNextAndCtrlF4ClosesActive() {
  app_->Frame().Command(CmdFileNew);
  QMdiArea* area = window_->MdiArea();
  QCOMPARE(area->currentSubWindow(), Children()[1]);
  QTest::keyClick(Children()[1]->widget(), Qt::Key_F6, Qt::ControlModifier);
  // The second window was the last one, so the step forward wraps to the first.
  QCOMPARE(area->currentSubWindow(), Children()[0]);
  QTest::keyClick(Children()[0]->widget(), Qt::Key_F6, Qt::ControlModifier);
  QCOMPARE(area->currentSubWindow(), Children()[1]);

  // Ctrl+F4 asks a modified document first: Cancel keeps it.
  DocumentWindow* active = app_->Frame().ActiveDocument();
  active->SetList(ListOf({" A        one"}));
  active->SetModified(true);
  {
    BoxAnswerer cancel(QMessageBox::Cancel);
    // Wherever the focus is inside the main window.
    QTest::keyClick(window_.get(), Qt::Key_F4, Qt::ControlModifier);
    // The text is recorded before the button is pressed, so this says only that the box was found,
    // not that it has closed.
    QTRY_VERIFY(!cancel.Seen().isEmpty());
  }
  // Lets the queued press and the end of the close request run before the documents are counted.
  IdlePass();
  QCOMPARE(app_->Frame().DocumentCount, 2);
  QCOMPARE(area->subWindowList().size(), 2);
  // Offscreen, the main window is not made active again after a box.
  window_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  {
    BoxAnswerer no(QMessageBox::No);
    QTest::keyClick(area->currentSubWindow()->widget(), Qt::Key_F4, Qt::ControlModifier);
    // Waiting inside the block keeps the answerer alive until the document has really gone.
    QTRY_COMPARE(app_->Frame().DocumentCount, 1);
  }
  QCOMPARE(area->subWindowList().size(), 1);
  QCOMPARE(platform_->MdiActive(), Document(0)->Element());
  // A closed subwindow leaves the area's list at once but may remain a child object until its
  // deferred deletion, hence the wait.
  QTRY_COMPARE(window_->findChildren<QMdiSubWindow*>().size(), 1);
}

// The rows pick sizes that do not divide evenly: 601 by 3 leaves 1 over, 333 by 7 leaves 4. With 5
// windows in 3 by 3 pixels, some rectangles must be empty.
void MainWindowTest::tilingRectangles_data() {
  QTest::addColumn<int>("count");
  QTest::addColumn<QRect>("area");
  QTest::newRow("one") << 1 << QRect(0, 0, 600, 400);
  QTest::newRow("three, uneven") << 3 << QRect(0, 0, 601, 400);
  QTest::newRow("seven, offset area") << 7 << QRect(10, 20, 500, 333);
  QTest::newRow("more than pixels") << 5 << QRect(0, 0, 3, 3);
}

void MainWindowTest::tilingRectangles() {
  QFETCH(int, count);
  QFETCH(QRect, area);
  // Stacked: full width, one above the other, covering the area exactly.
  QVector<QRect> stacked = StackedRects(area, count);
  QCOMPARE(stacked.size(), count);
  // Running edge where the next rectangle has to begin, so a gap or an overlap shows up at the
  // first wrong rectangle.
  int y = area.top();
  for (const QRect& r : stacked) {
    QCOMPARE(r.left(), area.left());
    QCOMPARE(r.width(), area.width());
    QCOMPARE(r.top(), y);
    y += r.height();
  }
  // Computed from top and height because QRect::bottom() is the last row inside, one less than
  // this edge.
  QCOMPARE(y, area.top() + area.height());
  // Side by side: full height, left to right.
  QVector<QRect> side = SideBySideRects(area, count);
  int x = area.left();
  for (const QRect& r : side) {
    QCOMPARE(r.top(), area.top());
    QCOMPARE(r.height(), area.height());
    QCOMPARE(r.left(), x);
    x += r.width();
  }
  QCOMPARE(x, area.left() + area.width());
  // Cascade: each one step further, all inside the area.
  const QVector<QRect> cascade = CascadeRects(area, count, 20);
  QCOMPARE(cascade.size(), count);
  // In the 3 by 3 area a plain step of 20 would leave it at once, so the offsets have to be
  // limited. QRect::contains() is also false for a null rectangle, so each one must keep some
  // size.
  for (const QRect& r : cascade) QVERIFY(area.contains(r));
  QVERIFY(StackedRects(area, 0).isEmpty());
}

void MainWindowTest::tilingSkipsMinimizedAndFillsArea() {
  app_->Frame().Command(CmdFileNew);
  app_->Frame().Command(CmdFileNew);
  QList<QMdiSubWindow*> children = Children();
  // New windows over a maximized one come up maximized; only one is.
  QVERIFY(children[2]->isMaximized());
  QVERIFY(!children[0]->isMaximized() && !children[1]->isMaximized());
  window_->MdiArea()->setActiveSubWindow(children[0]);
  children[0]->showMinimized();
  // Makes the third window active again, because the checks expect the active window to take the
  // first place in the tiling.
  window_->MdiArea()->setActiveSubWindow(children[2]);

  app_->Frame().Command(CmdTileHorizontal);
  const QRect viewport = window_->MdiArea()->viewport()->rect();
  QRect top = children[2]->geometry();
  QRect below = children[1]->geometry();
  QVERIFY(!children[2]->isMaximized());
  QVERIFY(children[0]->isMinimized());
  // The active window at the top, both at full width, the icon below them.
  QCOMPARE(top.top(), 0);
  QCOMPARE(top.width(), viewport.width());
  QCOMPARE(below.width(), viewport.width());
  // bottom() is the last row that belongs to the upper window, so a neighbour without gap or
  // overlap starts one row further.
  QCOMPARE(below.top(), top.bottom() + 1);
  QCOMPARE(children[0]->geometry().bottom(), viewport.bottom());
  QVERIFY(children[0]->geometry().top() > below.bottom());

  app_->Frame().Command(CmdTileVertical);
  top = children[2]->geometry();
  below = children[1]->geometry();
  QCOMPARE(top.left(), 0);
  QCOMPARE(below.left(), top.right() + 1);
  QCOMPARE(top.height(), below.height());
  QCOMPARE(below.right(), viewport.right());

  app_->Frame().Command(CmdCascadeChildren);
  // In a cascade the active window comes last, on top, and so lies further right than the other
  // one.
  QVERIFY(children[2]->geometry().topLeft().x() > children[1]->geometry().topLeft().x());
  QVERIFY(children[0]->isMinimized());
}

void MainWindowTest::availabilityFollowsActiveDocument() {
  // Commands that need just an open document, even an empty one.
  const int documentSet[] = {24335, 140,   141,   24337, 144, 145, 146,
                             24339, 24338, 24333, 24334, 105, 102, 110};
  // Commands that depend on what the active document's list holds.
  const int entrySet[] = {111, 112, 120, 123, 121, 122};
  // Commands that stay enabled with no document open.
  const int always[] = {24329, 24330, 24340, 150, 151};

  IdlePass();  // one empty, untitled document
  for (int id : documentSet) QVERIFY2(Enabled(id), qPrintable(QString::number(id)));
  for (int id : entrySet) QVERIFY2(!Enabled(id), qPrintable(QString::number(id)));

  Document(0)->SetList(ListOf({" ONE      first"}));
  IdlePass();
  for (int id : {111, 112, 120, 123}) QVERIFY(Enabled(id));
  // No search has been made yet, so there is nothing to repeat.
  QVERIFY(!Enabled(CmdFindAgain));
  // One entry cannot have a duplicate. Two are enough to enable the command below, even though ONE
  // and TWO differ: the state does not depend on finding real duplicates.
  QVERIFY(!Enabled(CmdDuplicateKeys));

  // A second, empty document: the Edit and Search states follow the active one.
  app_->Frame().Command(CmdFileNew);
  IdlePass();
  // The first document still has its entry, so this shows that the state comes from the active
  // document and not from any open one.
  QVERIFY(!Enabled(CmdChange));
  platform_->MdiActivate(Document(0)->Element());
  Document(0)->SetList(ListOf({" ONE      first", " TWO      second"}));
  IdlePass();
  QVERIFY(Enabled(CmdChange));
  QVERIFY(Enabled(CmdDuplicateKeys));

  app_->Frame().DestroyAllDocuments();
  IdlePass();
  for (int id : documentSet) QVERIFY(!Enabled(id));
  for (int id : entrySet) QVERIFY(!Enabled(id));
  for (int id : always) QVERIFY(Enabled(id));
  // A greyed command's key does nothing either.
  QTest::keyClick(window_.get(), Qt::Key_Insert);
  QVERIFY(QApplication::activeModalWidget() == nullptr);
}

void MainWindowTest::closeRefusedKeepsWindowAndWritesNothing() {
  Document(0)->SetList(ListOf({" KEY      text"}));
  Document(0)->SetModified(true);
  {
    BoxAnswerer cancel(QMessageBox::Cancel);
    // The box opens and is answered inside close(), so its text can be read right afterwards
    // without waiting.
    QVERIFY(!window_->close());
    QVERIFY(cancel.Seen().contains(QStringLiteral("Save changes")));
  }
  QVERIFY(window_->isVisible());
  QCOMPARE(app_->Frame().DocumentCount, 1);
  // The settings are written only by a close that goes through, as the second attempt below shows.
  QVERIFY(!QFile::exists(settingsFile_));

  BoxAnswerer no(QMessageBox::No);
  QVERIFY(window_->close());
  QCOMPARE(app_->Frame().DocumentCount, 0);
  QVERIFY(QFile::exists(settingsFile_));
}

void MainWindowTest::restoredStatesSurviveCreationOrder() {
  // A maximized window below a normal one keeps its state when the normal
  // one is created on top of it, and the normal one keeps its rectangle.
  app_->Frame().DestroyAllDocuments();
  std::unique_ptr<DocumentWindow> below = app_->Frame().MakeDocument();
  below->Attr.style = DocumentWindowStyle | WsMaximize;
  below->Attr.x = 10, below->Attr.y = 20, below->Attr.w = 300, below->Attr.h = 200;
  // The frame takes ownership and below is empty afterwards, so the test goes on with the returned
  // reference.
  DocumentWindow& first = app_->Frame().AdoptDocument(std::move(below));
  QVERIFY(platform_->CreateMdiChild(first) != nullptr);
  std::unique_ptr<DocumentWindow> top = app_->Frame().MakeDocument();
  top->Attr.style = DocumentWindowStyle;
  top->Attr.x = 40, top->Attr.y = 30, top->Attr.w = 250, top->Attr.h = 150;
  DocumentWindow& second = app_->Frame().AdoptDocument(std::move(top));
  QVERIFY(platform_->CreateMdiChild(second) != nullptr);

  // New documents made by command over a maximized one come up maximized and take that state away
  // from it. Here each window keeps the state that its own style asked for.
  QVERIFY(first.Element()->IsMaximized());
  // While maximized, the window still reports the rectangle from Attr as its normal one, ready for
  // a later restore.
  QCOMPARE(RectOf(first.Element()->NormalGeometry()), QRect(10, 20, 300, 200));
  QVERIFY(!second.Element()->IsMaximized());
  QCOMPARE(RectOf(second.Element()->NormalGeometry()), QRect(40, 30, 250, 150));
  QCOMPARE(platform_->MdiActive(), second.Element());
  const std::vector<WindowElement*> order = platform_->MdiStackingOrder();
  QCOMPARE(order.size(), size_t(2));
  // The stacking order runs from bottom to top, so the last element is the topmost window.
  QCOMPARE(order[1], second.Element());

  // Afterwards, maximized state follows activation again, as usual, and a
  // restored window gets its stored rectangle back.
  platform_->MdiActivate(first.Element());
  QVERIFY(first.Element()->IsMaximized());
  platform_->MdiRestore(first.Element());
  // The element's widget sits inside the MDI subwindow, and it is the subwindow that carries the
  // position and size.
  QCOMPARE(QtPlatform::WidgetOf(first.Element())->parentWidget()->geometry(),
           QRect(10, 20, 300, 200));

  platform_->MdiActivate(second.Element());
  platform_->MdiMaximize(second.Element());
  QVERIFY(second.Element()->IsMaximized());
  // Maximizing a window that was normal must not overwrite the rectangle it will return to.
  QCOMPARE(RectOf(second.Element()->NormalGeometry()), QRect(40, 30, 250, 150));

  // A minimized one likewise.
  std::unique_ptr<DocumentWindow> icon = app_->Frame().MakeDocument();
  icon->Attr.style = DocumentWindowStyle | WsMinimize;
  icon->Attr.x = 50, icon->Attr.y = 60, icon->Attr.w = 200, icon->Attr.h = 100;
  DocumentWindow& third = app_->Frame().AdoptDocument(std::move(icon));
  QVERIFY(platform_->CreateMdiChild(third) != nullptr);
  QVERIFY(third.Element()->IsMinimized());
  QCOMPARE(RectOf(third.Element()->NormalGeometry()), QRect(50, 60, 200, 100));
}

void MainWindowTest::sessionEndAsksOnceAndWritesNoSettings() {
  Document(0)->SetList(ListOf({" KEY      text"}));
  Document(0)->SetModified(true);
  {
    BoxAnswerer cancel(QMessageBox::Cancel);
    QVERIFY(!window_->EndSession(true));
    QVERIFY(!cancel.Seen().isEmpty());
  }
  {
    // Agreed ("No": do not save); the close that ends the session asks
    // nothing more and leaves the settings file unwritten.
    BoxAnswerer no(QMessageBox::No);
    // Agreement discards the changes without closing anything yet; the close is a separate step.
    QVERIFY(window_->EndSession(true));
  }
  // No answerer is alive any more, so a second question would block here. Coming back from close()
  // already shows that none was asked.
  QVERIFY(window_->close());
  QVERIFY(QApplication::activeModalWidget() == nullptr);
  QCOMPARE(app_->Frame().DocumentCount, 0);
  QVERIFY(!QFile::exists(settingsFile_));
}

void MainWindowTest::cancelledSessionEndGivesBackTheUsualClose() {
  Document(0)->SetList(ListOf({" KEY      text"}));
  Document(0)->SetModified(true);
  {
    BoxAnswerer no(QMessageBox::No);
    QVERIFY(window_->EndSession(true));
  }
  // Another program cancelled the session's end and the user works on.
  window_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  // A key press is the sign that work has resumed, which must cancel the agreement given to the
  // session's end.
  QTest::keyClick(window_->MdiArea()->currentSubWindow()->widget(), Qt::Key_Down);
  {
    BoxAnswerer cancel(QMessageBox::Cancel);
    // The close asks about the modified document again instead of relying on the earlier answer.
    QVERIFY(!window_->close());
    QVERIFY(!cancel.Seen().isEmpty());
  }
  BoxAnswerer no(QMessageBox::No);
  QVERIFY(window_->close());
  // A usual close writes the settings again, unlike one that ends the session.
  QVERIFY(QFile::exists(settingsFile_));
}

int main(int argc, char** argv) {
  // Declared before the application object, so the directory is removed only after the application
  // has been destroyed.
  QTemporaryDir home;
  gHome = &home;
  // The environment is changed before QApplication is constructed, since Qt may read these
  // variables from then on.
  qputenv("HOME", home.path().toLocal8Bit());
  qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit());
  qputenv("XDG_DATA_HOME", (home.path() + "/data").toLocal8Bit());
  qputenv("XDG_CACHE_HOME", (home.path() + "/cache").toLocal8Bit());
  qputenv("SETTING", home.path().toLocal8Bit());
  QApplication app(argc, argv);
  MainWindowTest test;
  // qExec returns the number of failed tests, so the exit code is zero only when all of them pass.
  return QTest::qExec(&test, argc, argv);
}

#include "tst_main_window.moc"
