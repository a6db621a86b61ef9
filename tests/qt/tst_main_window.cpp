// The main window with the real frame and documents on Qt's offscreen
// platform. Settings, HOME and the XDG directories point into a temporary
// directory, so no test touches the user's files.
#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QActionGroup>
#include <QClipboard>
#include <QDialog>
#include <QEventLoop>
#include <QFile>
#include <QImageReader>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

#include "app/list_app.h"
#include "app/main_frame.h"
#include "app/window_layout.h"
#include "document/document_window.h"
#include "entry/entry_list.h"
#include "modal_answerer.h"
#include "qt/entry_dialog.h"
#include "qt/import_preview_dialog.h"
#include "qt/list_widget.h"
#include "qt/main_window.h"
#include "qt/qt_platform.h"
#include "resources/commands.h"
#include "support/fake_platform.h"
#include "support/qt_temp_dir.h"
#include "support/temp_dir.h"
#include "system/posix_file_ops.h"
#include "system/program_names.h"

using namespace mirexa;

namespace {

QTemporaryDir* gHome = nullptr;

// Answers the next modal box by pressing the button with the given
// standard role, then stops.
class BoxAnswerer : public QObject {
 public:
  explicit BoxAnswerer(QMessageBox::StandardButton button) : button_(button) {
    connect(&timer_, &QTimer::timeout, this, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      timer_.stop();
      seen_ = box->text();
      QAbstractButton* pressed = box->button(button_);
      QMetaObject::invokeMethod(
          box, [box, pressed] { pressed != nullptr ? pressed->click() : box->reject(); },
          Qt::QueuedConnection);
    });
    timer_.start(10);
  }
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
  QTimer::singleShot(20, &loop, &QEventLoop::quit);
  loop.exec();
}

std::unique_ptr<EntryList> ListOf(std::initializer_list<const char*> lines) {
  auto list = std::make_unique<EntryList>();
  for (const char* line : lines) list->InsertUnique(line);
  return list;
}

QRect RectOf(const WindowRect& r) { return QRect(r.left, r.top, r.width, r.height); }

// Accepts the next "Select Window" dialog with the given row chosen.
class SelectWindowAnswerer : public QObject {
 public:
  explicit SelectWindowAnswerer(int row) : row_(row) {
    connect(&timer_, &QTimer::timeout, this, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (modal == nullptr || modal->objectName() != QStringLiteral("SelectWindow")) return;
      timer_.stop();
      auto* list = modal->findChild<QListWidget*>(QStringLiteral("WindowList"));
      shown_ = list != nullptr ? list->count() : -1;
      current_ = list != nullptr ? list->currentRow() : -1;
      if (list != nullptr) list->setCurrentRow(row_);
      QMetaObject::invokeMethod(
          modal, [modal] { static_cast<QDialog*>(modal)->accept(); }, Qt::QueuedConnection);
    });
    timer_.start(10);
  }
  int Shown() const { return shown_; }
  int Current() const { return current_; }

 private:
  int row_;
  int shown_ = 0;
  int current_ = -1;
  QTimer timer_;
};

struct MenuLine {
  const char* text;  // null for a separator
  int id;
};

// A paint device that keeps the texts drawn on it, to read what a title bar
// shows.
class TextRecorder : public QPaintDevice {
 public:
  QStringList texts;
  QPaintEngine* paintEngine() const override { return &engine_; }

 protected:
  int metric(PaintDeviceMetric metric) const override {
    switch (metric) {
      case PdmWidth:
      case PdmHeight:
        return 2000;
      case PdmWidthMM:
      case PdmHeightMM:
        return 500;
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY:
        return 96;
      case PdmDepth:
        return 32;
      case PdmNumColors:
        return 1 << 24;
      case PdmDevicePixelRatio:
        return 1;
      case PdmDevicePixelRatioScaled:
        return static_cast<int>(devicePixelRatioFScale());
    }
    return 0;
  }

 private:
  class Engine : public QPaintEngine {
   public:
    explicit Engine(QStringList& texts) : QPaintEngine(AllFeatures), texts_(texts) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    // Qt's own fallbacks for these call each other.
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath&) override {}
    void drawTextItem(const QPointF&, const QTextItem& item) override { texts_ << item.text(); }
    Type type() const override { return User; }

   private:
    QStringList& texts_;
  };
  mutable Engine engine_{texts};
};

// The texts drawn when the widget paints itself.
QStringList DrawnTexts(QWidget& widget) {
  TextRecorder recorder;
  widget.render(&recorder);
  return recorder.texts;
}

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void firstStartShowsOneMaximizedDocument();
  void menuBarIsMenu100();
  void menusAreReadableByAssistiveTechnology();
  void acceleratorsCarryTheirCommands();
  void keysReachCommandsButNotInsideModalDialogs();
  void windowMenuListsAndActivatesDocuments();
  void windowMenuListsNineThenMoreWindows();
  void systemMenuIsTheClassicChildMenu();
  void keysOutsideTheTableDoNothingOfTheirOwn();
  void restartKeepsStackingStatesAndRectangles();
  void ctrlF6ActivatesNextAndCtrlF4ClosesActive();
  void tilingMakesAGridFromTheTopWindow();
  void tilingSkipsMinimizedAndFillsArea();
  void availabilityFollowsActiveDocument();
  void importAndExportAreGreyedLikeTheirDocument();
  void undoAndRedoKeysAndItemsFollowTheHistory();
  void clipboardKeysGreyingAndTheRealClipboard();
  void closeRefusedKeepsWindowAndWritesNothing();
  void restoredStatesSurviveCreationOrder();
  void restoreShowsScrollBarsForWindowsBeyondTheArea();
  void sessionEndAsksOnceAndWritesNoSettings();
  void cancelledSessionEndGivesBackTheUsualClose();
  void droppedFilesOpenInNewWindows();
  void iconsDrawAsTheirSvg();
  void longCaptionsKeepTheFileNameInView();

 private:
  QList<QMdiSubWindow*> Children() const {
    return window_->MdiArea()->subWindowList(QMdiArea::CreationOrder);
  }
  DocumentWindow* Document(int index) const {
    return app_->Frame().Documents()[static_cast<std::size_t>(index)].get();
  }
  bool Enabled(CommandId commandId) const { return window_->CommandAction(commandId)->isEnabled(); }
  bool Enabled(int commandId) const { return Enabled(CommandId{commandId}); }

  std::unique_ptr<test::QtTempDir> dir_;
  PosixFileOps files_;
  std::unique_ptr<QtPlatform> platform_;
  std::unique_ptr<ListApp> app_;
  std::unique_ptr<MainWindow> window_;
  QString settingsFile_;
};

void MainWindowTest::init() {
  dir_ = std::make_unique<test::QtTempDir>();
  QVERIFY(dir_->isValid());
  ProgramNames names;
  names.ExeDirectory = dir_->path().toStdString() + "/";
  names.SettingsDirectory = names.ExeDirectory;
  names.SettingsFile = names.SettingsDirectory + "MIREXA.SET";
  settingsFile_ = QString::fromStdString(names.SettingsFile);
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
}

void MainWindowTest::cleanup() {
  if (window_ != nullptr) window_->EndProgram();
  window_.reset();
  app_.reset();
  platform_.reset();
  dir_.reset();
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
        {"&Import...", 320},
        {"Ex&port...", 321},
        {"&Versions...", 340},
        {nullptr, 0},
        {"E&xit\tAlt+X", 24340}}},
      {"&Edit",
       {{"&Add\tIns", 110},
        {"&Change\tEnter", 111},
        {"&Delete\tDel", 112},
        {nullptr, 0},
        {"&Undo", 300},
        {"&Redo", 301},
        {nullptr, 0},
        {"Cu&t\tCtrl+X", 350},
        {"C&opy\tCtrl+C", 351},
        {"&Paste\tCtrl+V", 352},
        {"Select a&ll shown", 353}}},
      {"&Search",
       {{"&Find Key...\tCtrl+F", 120},
        {"Find De&scription\tCtrl+S", 123},
        {"Find &Again\tCtrl+A", 121},
        {"&Duplicate Keys\tCtrl+D", 122},
        {nullptr, 0},
        {"Fi&lter\tCtrl+L", 310}}},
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
  PosixFileOps files;
  QtPlatform platform(files);
  ListApp app(platform, files);
  MainWindow fresh(app.Frame(), platform);

  const QList<QAction*> popups = fresh.menuBar()->actions();
  QCOMPARE(popups.size(), qsizetype(std::size(expected)));
  for (qsizetype p = 0; p < popups.size(); ++p) {
    QCOMPARE(popups[p]->text(), QString::fromLatin1(expected[p].title));
    const QList<QAction*> items = popups[p]->menu()->actions();
    QCOMPARE(items.size(), qsizetype(expected[p].items.size()));
    for (qsizetype i = 0; i < items.size(); ++i) {
      const MenuLine& line = expected[p].items[static_cast<size_t>(i)];
      QCOMPARE(items[i]->isSeparator(), line.text == nullptr);
      if (line.text == nullptr) continue;
      QCOMPARE(items[i]->text(), QString::fromLatin1(line.text));
      QCOMPARE(items[i]->data().toInt(), line.id);
      QVERIFY2(items[i]->isEnabled(), line.text);
      QCOMPARE(fresh.CommandAction(CommandId{line.id}), items[i]);
    }
  }
  QCOMPARE(fresh.WindowMenu(), popups[3]->menu());
}

// A screen reader reads each menu item by its text without the mnemonic
// mark, and its key from the item's shortcut.
void MainWindowTest::menusAreReadableByAssistiveTechnology() {
  QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(window_->menuBar());
  QVERIFY(bar != nullptr);
  const QList<QAction*> popups = window_->menuBar()->actions();
  QCOMPARE(bar->childCount(), int(popups.size()));
  int named = 0;
  for (int p = 0; p < bar->childCount(); ++p) {
    QAccessibleInterface* popup = bar->child(p);
    QCOMPARE(popup->text(QAccessible::Name), popups[p]->text().remove(QLatin1Char('&')));
    QMenu* menu = popups[p]->menu();
    QAccessibleInterface* items = QAccessible::queryAccessibleInterface(menu);
    QCOMPARE(items->childCount(), int(menu->actions().size()));
    for (int i = 0; i < items->childCount(); ++i) {
      QAction* action = menu->actions()[i];
      QAccessibleInterface* item = items->child(i);
      if (action->isSeparator()) {
        QCOMPARE(item->role(), QAccessible::Separator);
        continue;
      }
      const QString label = action->text().section(QLatin1Char('\t'), 0, 0);
      QCOMPARE(item->role(), QAccessible::MenuItem);
      QCOMPARE(item->text(QAccessible::Name).section(QLatin1Char('\t'), 0, 0),
               QString(label).remove(QLatin1Char('&')));
      if (action->text().contains(QLatin1Char('\t')))
        QVERIFY2(!item->text(QAccessible::Accelerator).isEmpty(), qPrintable(label));
      ++named;
    }
  }
  QVERIFY(named >= 25);  // every item of menu 100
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
      {QKeySequence(Qt::CTRL | Qt::Key_L), 310},
      {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L), 310},
      // Undo and redo are keys, not characters, so Shift keeps them apart.
      {QKeySequence(Qt::CTRL | Qt::Key_Z), 300},
      {QKeySequence(Qt::CTRL | Qt::Key_Y), 301},
      {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), 301},
      // The clipboard's keys, Ctrl with a letter and the classic ones.
      {QKeySequence(Qt::CTRL | Qt::Key_X), 350},
      {QKeySequence(Qt::SHIFT | Qt::Key_Delete), 350},
      {QKeySequence(Qt::CTRL | Qt::Key_C), 351},
      {QKeySequence(Qt::CTRL | Qt::Key_Insert), 351},
      {QKeySequence(Qt::CTRL | Qt::Key_V), 352},
      {QKeySequence(Qt::SHIFT | Qt::Key_Insert), 352},
  };
  // Every key is bound exactly once, to its command's action.
  QMap<QKeySequence, int> bound;
  for (QAction* action : window_->findChildren<QAction*>(Qt::FindDirectChildrenOnly))
    for (const QKeySequence& key : action->shortcuts()) {
      QVERIFY2(!bound.contains(key), qPrintable(key.toString()));
      bound[key] = action->data().toInt();
    }
  for (const auto& row : table) {
    QVERIFY2(bound.contains(row.key), qPrintable(row.key.toString()));
    QCOMPARE(bound.value(row.key), row.id);
    QCOMPARE(window_->CommandAction(CommandId{row.id})->shortcutContext(), Qt::WindowShortcut);
  }
  // Home and End have no menu item; Ctrl+F6 is the MDI key added to Qt's.
  for (CommandId id : {CmdHome, CmdEnd}) {
    QAction* action = window_->CommandAction(id);
    QVERIFY(window_->actions().contains(action));
    QVERIFY(action->associatedObjects().size() == 1);
  }
  // Ctrl+W is the desktop's second Close key.
  QVERIFY(bound.contains(QKeySequence(Qt::CTRL | Qt::Key_F6)));
  QVERIFY(bound.contains(QKeySequence(Qt::CTRL | Qt::Key_F4)));
  QVERIFY(bound.contains(QKeySequence(Qt::CTRL | Qt::Key_W)));
  // The MDI keys are keys of their commands, greyed with them.
  QCOMPARE(bound.value(QKeySequence(Qt::CTRL | Qt::Key_F6)), 145);
  QCOMPARE(bound.value(QKeySequence(Qt::CTRL | Qt::Key_F4)), 24339);
  QCOMPARE(bound.value(QKeySequence(Qt::CTRL | Qt::Key_W)), 24339);
  QCOMPARE(bound.size(), qsizetype(std::size(table)) + 3);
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
    QTest::keyClick(&dialog, Qt::Key_F6);
    IdlePass();
    QCOMPARE(window_->MdiArea()->currentSubWindow(), second);
  }
  window_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  QTest::keyClick(second->widget(), Qt::Key_F6);
  QCOMPARE(window_->MdiArea()->currentSubWindow(), Children()[0]);

  // Alt+X is Exit: the frame closes and writes the settings file.
  QTest::keyClick(Children()[0]->widget(), Qt::Key_X, Qt::AltModifier);
  QTRY_VERIFY(!window_->isVisible());
  QVERIFY(QFile::exists(settingsFile_));
  QCOMPARE(app_->Frame().DocumentCount, 0);
}

void MainWindowTest::windowMenuListsAndActivatesDocuments() {
  app_->Frame().Command(CmdFileNew);
  app_->Frame().Command(CmdFileNew);
  QCOMPARE(Children().size(), 3);
  QMenu* menu = window_->WindowMenu();
  const qsizetype fixed = 11;

  auto listed = [&] {
    QMetaObject::invokeMethod(menu, "aboutToShow");
    return menu->actions().mid(fixed);
  };
  QList<QAction*> items = listed();
  QCOMPARE(items.size(), 4);
  QVERIFY(items[0]->isSeparator());
  for (int i = 1; i <= 3; ++i) {
    QCOMPARE(items[i]->data().toInt(), static_cast<int>(WindowListCommand(i - 1)));
    QVERIFY(items[i]->text().startsWith(QStringLiteral("&%1 ").arg(i)));
    QCOMPARE(items[i]->isChecked(), i == 3);
  }

  items[1]->trigger();
  QCOMPARE(window_->MdiArea()->currentSubWindow(), Children()[0]);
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
  QCOMPARE(items.size(), 3);
  app_->Frame().DestroyAllDocuments();
  QCOMPARE(listed().size(), 0);
}

void MainWindowTest::windowMenuListsNineThenMoreWindows() {
  for (int i = 0; i < 10; ++i) app_->Frame().Command(CmdFileNew);
  QCOMPARE(Children().size(), 11);
  QMenu* menu = window_->WindowMenu();
  const qsizetype fixed = 11;
  auto listed = [&] {
    QMetaObject::invokeMethod(menu, "aboutToShow");
    return menu->actions().mid(fixed);
  };
  QList<QAction*> items = listed();
  // A separator, nine documents numbered 1 to 9, then "&More windows...".
  QCOMPARE(items.size(), 11);
  QVERIFY(items[0]->isSeparator());
  for (int i = 1; i <= 9; ++i) {
    QCOMPARE(items[i]->data().toInt(), static_cast<int>(WindowListCommand(i - 1)));
    QVERIFY(items[i]->text().startsWith(QStringLiteral("&%1 ").arg(i)));
    // The active one, the eleventh, takes the ninth place.
    QCOMPARE(items[i]->isChecked(), i == 9);
  }
  QCOMPARE(items[10]->text(), QStringLiteral("&More windows..."));
  QCOMPARE(items[10]->data().toInt(), 3850);
  // Each place activates the window it shows.
  const auto activatedBy = [&](QAction* item) {
    item->trigger();
    return platform_->MdiActive();
  };
  QCOMPARE(activatedBy(items[9]), Document(10)->Element());

  // Activation moves the check mark, and the ninth place gives the active
  // window's place back to the ninth window: the same actions stay.
  platform_->MdiActivate(Document(2)->Element());
  QList<QAction*> again = listed();
  QCOMPARE(again, items);
  QVERIFY(again[3]->isChecked());
  QVERIFY(!again[9]->isChecked());
  QCOMPARE(activatedBy(items[9]), Document(8)->Element());
  QVERIFY(items[9]->isChecked());
  platform_->MdiActivate(Document(9)->Element());
  QVERIFY(items[9]->isChecked());
  QCOMPARE(listed(), items);
  QCOMPARE(activatedBy(items[9]), Document(9)->Element());
  platform_->MdiActivate(Document(4)->Element());
  QVERIFY(items[5]->isChecked());
  QVERIFY(!items[3]->isChecked());
  QVERIFY(!items[9]->isChecked());
  QCOMPARE(listed(), items);

  // A caption that changes makes the list again, once.
  Document(0)->SetModified(true);
  items = listed();
  QVERIFY(items[1]->text().contains(u'<'));
  QCOMPARE(listed(), items);

  // More windows lists all of them, the active one chosen; OK activates
  // the one picked.
  {
    SelectWindowAnswerer pick(10);
    items[10]->trigger();
    QCOMPARE(pick.Shown(), 11);
    QCOMPARE(pick.Current(), 4);
  }
  QCOMPARE(platform_->MdiActive(), Document(10)->Element());
  QVERIFY(items[9]->isChecked());

  // With nine windows there is no "&More windows...".
  app_->Frame().DestroyDocument(Document(10));
  app_->Frame().DestroyDocument(Document(9));
  items = listed();
  QCOMPARE(items.size(), 10);
  QVERIFY(!items.back()->text().contains(QStringLiteral("More")));
}

void MainWindowTest::systemMenuIsTheClassicChildMenu() {
  app_->Frame().Command(CmdFileNew);
  app_->Frame().Command(CmdFileNew);
  QMdiSubWindow* active = window_->MdiArea()->currentSubWindow();
  QVERIFY(active != nullptr);
  QStringList texts;
  for (QAction* action : active->systemMenu()->actions()) {
    if (!action->isVisible()) continue;
    texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    // The keys it shows are the main window's; none is bound here twice.
    QVERIFY2(action->shortcuts().isEmpty(), qPrintable(action->text()));
  }
  QCOMPARE(texts, QStringList({"&Restore", "&Move", "&Size", "Mi&nimize", "Ma&ximize", "-",
                               "&Close\tCtrl+F4", "-", "Nex&t\tCtrl+F6"}));
  // Next there is the Window menu's Next: the one just below comes up.
  const std::vector<WindowElement*> before = platform_->MdiStackingOrder();
  active->systemMenu()->actions().back()->trigger();
  QCOMPARE(platform_->MdiActive(), before[1]);
  QCOMPARE(platform_->MdiStackingOrder().front(), before[2]);
}

void MainWindowTest::keysOutsideTheTableDoNothingOfTheirOwn() {
  app_->Frame().Command(CmdFileNew);
  app_->Frame().Command(CmdFileNew);
  const std::vector<WindowElement*> order = platform_->MdiStackingOrder();
  QWidget* list = window_->MdiArea()->currentSubWindow()->widget();
  // Qt's own window switching.
  QTest::keyClick(list, Qt::Key_Tab, Qt::ControlModifier);
  QTest::keyClick(list, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
  QTest::keyClick(list, Qt::Key_Tab, Qt::ControlModifier);
  IdlePass();
  QCOMPARE(platform_->MdiStackingOrder(), order);
  QCOMPARE(platform_->MdiActive(), order.back());

  // Ctrl+W is a second Close: the same question as Ctrl+F4.
  DocumentWindow* active = app_->Frame().ActiveDocument();
  active->SetList(ListOf({" A        one"}));
  active->SetModified(true);
  {
    BoxAnswerer cancel(QMessageBox::Cancel);
    QTest::keyClick(list, Qt::Key_W, Qt::ControlModifier);
    QTRY_VERIFY(cancel.Seen().contains(QStringLiteral("Save changes")));
  }
  IdlePass();
  QCOMPARE(app_->Frame().DocumentCount, 3);
  window_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  {
    BoxAnswerer no(QMessageBox::No);
    QTest::keyClick(list, Qt::Key_W, Qt::ControlModifier);
    QTRY_COMPARE(app_->Frame().DocumentCount, 2);
  }
}

void MainWindowTest::restartKeepsStackingStatesAndRectangles() {
  // A desktop of six glossaries written by the program: stacking order
  // A B D E F C, D minimized in the middle, C on top and maximized, each
  // with a rectangle of its own.
  const char* const names[] = {"a.mrx", "b.mrx", "c.mrx", "d.mrx", "e.mrx", "f.mrx"};
  const std::string folder = dir_->path().toStdString() + "/";
  // The first start's window goes first: its exit writes a settings file.
  window_->EndProgram();
  window_.reset();
  app_.reset();
  {
    test::FakePlatform fake;
    ListApp first(fake, files_);
    for (int i = 0; i < 6; ++i) {
      const std::string path = folder + names[i];
      QVERIFY(test::WriteFileBytes(path, " K        one\r\n"));
      fake.fileDialogAnswers.push_back({IdOk, path});
      first.Frame().Command(CmdFileOpen);
      auto* element = fake.ElementOf(*first.Frame().Documents().back());
      element->normalGeometry = {10 + 30 * i, 5 + 20 * i, 260 + 10 * i, 150 + 5 * i};
      element->maximized = false;
    }
    fake.MdiActivate(first.Frame().Documents()[2]->Element());
    fake.ElementOf(*first.Frame().Documents()[3])->minimized = true;
    fake.ElementOf(*first.Frame().Documents()[2])->maximized = true;
    first.Frame().SaveDesktop();
    QCOMPARE(fake.messageBoxes.size(), size_t(0));
  }
  // What a reader of the settings file finds: per document in the file's
  // order, its name, stacking number, style word and rectangle.
  auto records = [this] {
    test::FakePlatform reader;
    ListApp app(reader, files_);
    QStringList lines;
    if (!app.Frame().LoadDesktop()) return lines;
    for (const auto& d : app.Frame().Documents())
      lines << QStringLiteral("%1 #%2 style %3 at %4,%5 %6x%7")
                   .arg(QString::fromStdString(d->FileName()).section(u'/', -1))
                   .arg(d->StackingNumber)
                   .arg(d->Attr.style, 8, 16, QLatin1Char('0'))
                   .arg(d->Attr.x)
                   .arg(d->Attr.y)
                   .arg(d->Attr.w)
                   .arg(d->Attr.h);
    return lines;
  };
  const QStringList written = records();
  QCOMPARE(written.size(), 6);
  QCOMPARE(written[2], QStringLiteral("c.mrx #6 style 05300000 at 70,45 280x160"));
  QCOMPARE(written[3], QStringLiteral("d.mrx #3 style 24300000 at 100,65 290x165"));

  // The real program restores it and exits without anything being touched.
  platform_ = std::make_unique<QtPlatform>(files_);
  platform_->SetUseNativeFileDialog(false);
  app_ = std::make_unique<ListApp>(*platform_, files_);
  window_ = std::make_unique<MainWindow>(app_->Frame(), *platform_);
  InstallIdleHook(*app_, window_.get());
  window_->show();
  app_->SetUpFrame();
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  IdlePass();
  QCOMPARE(app_->Frame().DocumentCount, 6);
  QCOMPARE(app_->Frame().ActiveDocument(), Document(2));
  QVERIFY(Document(2)->Element()->IsMaximized());
  QVERIFY(Document(3)->Element()->IsMinimized());
  window_->EndProgram();
  QCOMPARE(records(), written);
}

void MainWindowTest::ctrlF6ActivatesNextAndCtrlF4ClosesActive() {
  app_->Frame().Command(CmdFileNew);
  QMdiArea* area = window_->MdiArea();
  QCOMPARE(area->currentSubWindow(), Children()[1]);
  QTest::keyClick(Children()[1]->widget(), Qt::Key_F6, Qt::ControlModifier);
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
    QTRY_VERIFY(!cancel.Seen().isEmpty());
  }
  IdlePass();
  QCOMPARE(app_->Frame().DocumentCount, 2);
  QCOMPARE(area->subWindowList().size(), 2);
  // Offscreen, the main window is not made active again after a box.
  window_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  {
    BoxAnswerer no(QMessageBox::No);
    QTest::keyClick(area->currentSubWindow()->widget(), Qt::Key_F4, Qt::ControlModifier);
    QTRY_COMPARE(app_->Frame().DocumentCount, 1);
  }
  QCOMPARE(area->subWindowList().size(), 1);
  QCOMPARE(platform_->MdiActive(), Document(0)->Element());
  QTRY_COMPARE(window_->findChildren<QMdiSubWindow*>().size(), 1);
}

// Six documents, one minimized: both tilings make the classic grid of the
// other five above the icon, filled from the top of the stacking order.
void MainWindowTest::tilingMakesAGridFromTheTopWindow() {
  for (int i = 0; i < 5; ++i) app_->Frame().Command(CmdFileNew);
  QMdiArea* area = window_->MdiArea();
  QList<QMdiSubWindow*> children = Children();
  QCOMPARE(children.size(), 6);
  area->setActiveSubWindow(children[3]);
  children[3]->showMinimized();
  area->setActiveSubWindow(children[1]);
  area->setActiveSubWindow(children[4]);

  for (const bool horizontal : {false, true}) {
    app_->Frame().Command(horizontal ? CmdTileHorizontal : CmdTileVertical);
    QVERIFY(children[3]->isMinimized());
    QList<QMdiSubWindow*> fromTop = area->subWindowList(QMdiArea::StackingOrder);
    std::reverse(fromTop.begin(), fromTop.end());
    fromTop.removeAll(children[3]);
    QCOMPARE(fromTop.front(), children[4]);  // the active one
    QCOMPARE(fromTop[1], children[1]);
    // The area above the icon row.
    QRect free = area->viewport()->rect();
    free.setBottom(children[3]->geometry().top() - 1);
    QVERIFY(free.height() > area->viewport()->height() / 2);
    const std::vector<WindowRect> cells =
        TileRects(WindowRect{free.x(), free.y(), free.width(), free.height()}, 5, horizontal);
    for (int i = 0; i < 5; ++i) {
      QVERIFY(!fromTop[i]->isMaximized());
      QCOMPARE(fromTop[i]->geometry(), RectOf(cells[static_cast<size_t>(i)]));
    }
    // Two columns: the active window and the next at the left, three at the right.
    QCOMPARE(children[4]->geometry().topLeft(), QPoint(0, 0));
    QCOMPARE(children[1]->geometry().left(), 0);
    QCOMPARE(children[1]->geometry().top(), children[4]->geometry().bottom() + 1);
  }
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
  QVERIFY(children[2]->geometry().topLeft().x() > children[1]->geometry().topLeft().x());
  QVERIFY(children[0]->isMinimized());
}

void MainWindowTest::availabilityFollowsActiveDocument() {
  const int documentSet[] = {24335, 140,   141,   24337, 144, 145, 146,
                             24339, 24338, 24333, 24334, 105, 102, 110};
  const int entrySet[] = {111, 112, 120, 123, 121, 122};
  const int always[] = {24329, 24330, 24340, 150, 151};

  IdlePass();  // one empty, untitled document
  for (int id : documentSet) QVERIFY2(Enabled(id), qPrintable(QString::number(id)));
  for (int id : entrySet) QVERIFY2(!Enabled(id), qPrintable(QString::number(id)));

  Document(0)->SetList(ListOf({" ONE      first"}));
  IdlePass();
  for (int id : {111, 112, 120, 123}) QVERIFY(Enabled(id));
  QVERIFY(!Enabled(CmdFindAgain));
  QVERIFY(!Enabled(CmdDuplicateKeys));

  // A second, empty document: the Edit and Search states follow the active one.
  app_->Frame().Command(CmdFileNew);
  IdlePass();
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

void MainWindowTest::importAndExportAreGreyedLikeTheirDocument() {
  IdlePass();  // one empty, untitled document
  QVERIFY(Enabled(CmdImport));
  QVERIFY(!Enabled(CmdExport));
  Document(0)->SetList(ListOf({" ONE      first"}));
  IdlePass();
  QVERIFY(Enabled(CmdImport));
  QVERIFY(Enabled(CmdExport));
  app_->Frame().DestroyAllDocuments();
  IdlePass();
  QVERIFY(!Enabled(CmdImport));
  QVERIFY(!Enabled(CmdExport));
}

void MainWindowTest::undoAndRedoKeysAndItemsFollowTheHistory() {
  const auto item = [this](CommandId id) {
    QAction* action = window_->CommandAction(id);
    return action->text() + (action->isEnabled() ? " on" : " off");
  };
  IdlePass();  // one empty, untitled document: nothing to undo
  QCOMPARE(item(CmdUndo), QString("&Undo off"));
  QCOMPARE(item(CmdRedo), QString("&Redo off"));

  DocumentWindow& document = *Document(0);
  document.SetList(ListOf({" A        ONE", " B        TWO", " C        THREE"}));
  QWidget* list = Children()[0]->widget();
  document.SetCurrentRow(1);
  IdlePass();
  // Delete through its key and the real dialog, confirmed by OK.
  test::WhenModal<EntryDialog>(
      [](EntryDialog* dialog) { QTest::mouseClick(dialog->OkButton(), Qt::LeftButton); });
  QTest::keyClick(list, Qt::Key_Delete);
  QCOMPARE(document.OwnedList()->LineCount(), 2);
  window_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  IdlePass();
  QCOMPARE(item(CmdUndo), QString("&Undo Delete\tCtrl+Z on"));
  QCOMPARE(item(CmdRedo), QString("&Redo off"));
  QCOMPARE(Children()[0]->windowTitle(), QString("<>"));

  QTest::keyClick(list, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(document.OwnedList()->LineCount(), 3);
  QCOMPARE(document.CurrentRow(), 1);
  QCOMPARE(Children()[0]->windowTitle(), QString(""));
  IdlePass();
  QCOMPARE(item(CmdUndo), QString("&Undo off"));
  QCOMPARE(item(CmdRedo), QString("&Redo Delete\tCtrl+Y on"));

  // Each key is followed by an idle pass, as in the program.
  QTest::keyClick(list, Qt::Key_Y, Qt::ControlModifier);
  QCOMPARE(document.OwnedList()->LineCount(), 2);
  IdlePass();
  QTest::keyClick(list, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(document.OwnedList()->LineCount(), 3);
  IdlePass();
  QTest::keyClick(list, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);  // redo too
  QCOMPARE(document.OwnedList()->LineCount(), 2);
  QCOMPARE(document.OwnedList()->LineAt(1), std::string_view(" C        THREE"));
  IdlePass();

  // The menu items do the same as the keys.
  window_->CommandAction(CmdUndo)->trigger();
  QCOMPARE(document.OwnedList()->LineCount(), 3);

  app_->Frame().DestroyAllDocuments();
  IdlePass();
  QCOMPARE(item(CmdUndo), QString("&Undo off"));
  QCOMPARE(item(CmdRedo), QString("&Redo off"));
}

void MainWindowTest::clipboardKeysGreyingAndTheRealClipboard() {
  const QString own = QStringLiteral("application/x-mirexa-lines");
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->clear();
  IdlePass();  // one empty document: nothing to copy, nothing to paste
  for (CommandId id : {CmdCut, CmdCopy, CmdSelectAllShown, CmdPaste}) QVERIFY(!Enabled(id));

  DocumentWindow& document = *Document(0);
  document.SetList(ListOf({" A       ONE", " B       TWO", " C       caf\xE9"}));
  QWidget* list = Children()[0]->widget();
  IdlePass();
  for (CommandId id : {CmdCut, CmdCopy, CmdSelectAllShown}) QVERIFY(Enabled(id));
  QVERIFY(!Enabled(CmdPaste));

  // Shift+Down selects two rows; Ctrl+C puts them on the clipboard twice.
  QTest::keyClick(list, Qt::Key_Down, Qt::ShiftModifier);
  QCOMPARE(document.View().SelectedCount(), 2);
  QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
  const QMimeData* data = clipboard->mimeData();
  QVERIFY(data != nullptr);
  QCOMPARE(data->data(own), QByteArray(" A       ONE\r\n B       TWO\r\n"));
  QCOMPARE(data->text(), QStringLiteral("A\tONE\r\nB\tTWO\r\n"));
  IdlePass();
  QVERIFY(Enabled(CmdPaste));

  // Another program's text: Paste stays; its bytes are read as they are.
  auto* other = new QMimeData;
  other->setData(QStringLiteral("text/plain"), QByteArray("D\tcaf\xE9\n"));
  clipboard->setMimeData(other);
  IdlePass();
  QVERIFY(Enabled(CmdPaste));
  const ClipboardContent read = platform_->ReadClipboard();
  QVERIFY(!read.hasLines);
  QCOMPARE(QByteArray::fromStdString(read.text), QByteArray("D\tcaf\xE9\n"));

  // Select all shown and the classic Ctrl+Insert: every entry, the text in UTF-8.
  window_->CommandAction(CmdSelectAllShown)->trigger();
  QTest::keyClick(list, Qt::Key_Insert, Qt::ControlModifier);
  QCOMPARE(clipboard->mimeData()->data(own),
           QByteArray(" A       ONE\r\n B       TWO\r\n C       caf\xE9\r\n"));
  QCOMPARE(clipboard->mimeData()->text(), QStringLiteral("A\tONE\r\nB\tTWO\r\nC\tcaf\u00E9\r\n"));

  // Shift+Delete cuts them as one step; Shift+Insert pastes them back
  // through the preview.
  QTest::keyClick(list, Qt::Key_Delete, Qt::ShiftModifier);
  QCOMPARE(document.OwnedList()->LineCount(), 0);
  QCOMPARE(document.History().UndoName(), std::string("Cut"));
  IdlePass();
  QVERIFY(!Enabled(CmdCopy));
  QVERIFY(Enabled(CmdPaste));
  test::WhenModal<ImportPreviewDialog>([](ImportPreviewDialog* dialog) { dialog->accept(); });
  QTest::keyClick(list, Qt::Key_Insert, Qt::ShiftModifier);
  QCOMPARE(document.OwnedList()->LineCount(), 3);
  QCOMPARE(document.OwnedList()->LineAt(2), std::string_view(" C       caf\xE9"));
  QCOMPARE(document.History().UndoName(), std::string("Paste"));

  clipboard->clear();
  IdlePass();
  QVERIFY(!Enabled(CmdPaste));
}

void MainWindowTest::closeRefusedKeepsWindowAndWritesNothing() {
  Document(0)->SetList(ListOf({" KEY      text"}));
  Document(0)->SetModified(true);
  {
    BoxAnswerer cancel(QMessageBox::Cancel);
    QVERIFY(!window_->close());
    QVERIFY(cancel.Seen().contains(QStringLiteral("Save changes")));
  }
  QVERIFY(window_->isVisible());
  QCOMPARE(app_->Frame().DocumentCount, 1);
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
  DocumentWindow& first = app_->Frame().AdoptDocument(std::move(below));
  QVERIFY(platform_->CreateMdiChild(first) != nullptr);
  std::unique_ptr<DocumentWindow> top = app_->Frame().MakeDocument();
  top->Attr.style = DocumentWindowStyle;
  top->Attr.x = 40, top->Attr.y = 30, top->Attr.w = 250, top->Attr.h = 150;
  DocumentWindow& second = app_->Frame().AdoptDocument(std::move(top));
  QVERIFY(platform_->CreateMdiChild(second) != nullptr);

  QVERIFY(first.Element()->IsMaximized());
  QCOMPARE(RectOf(first.Element()->NormalGeometry()), QRect(10, 20, 300, 200));
  QVERIFY(!second.Element()->IsMaximized());
  QCOMPARE(RectOf(second.Element()->NormalGeometry()), QRect(40, 30, 250, 150));
  QCOMPARE(platform_->MdiActive(), second.Element());
  const std::vector<WindowElement*> order = platform_->MdiStackingOrder();
  QCOMPARE(order.size(), size_t(2));
  QCOMPARE(order[1], second.Element());

  // Afterwards, maximized state follows activation again, as usual, and a
  // restored window gets its stored rectangle back.
  platform_->MdiActivate(first.Element());
  QVERIFY(first.Element()->IsMaximized());
  platform_->MdiRestore(first.Element());
  QCOMPARE(QtPlatform::WidgetOf(first.Element())->parentWidget()->geometry(),
           QRect(10, 20, 300, 200));

  platform_->MdiActivate(second.Element());
  platform_->MdiMaximize(second.Element());
  QVERIFY(second.Element()->IsMaximized());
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

// A restore works the area's scroll bars out once, at its end: windows
// beyond the area's edges show them as windows opened one by one do, and
// the bars follow later windows as usual.
void MainWindowTest::restoreShowsScrollBarsForWindowsBeyondTheArea() {
  app_->Frame().DestroyAllDocuments();
  QMdiArea& area = *window_->MdiArea();
  QApplication::processEvents();
  QVERIFY(!area.horizontalScrollBar()->isVisible() && !area.verticalScrollBar()->isVisible());
  const QSize room = area.viewport()->size();
  platform_->BeginMdiBatch();
  for (int i = 0; i < 3; ++i) {
    std::unique_ptr<DocumentWindow> document = app_->Frame().MakeDocument();
    document->Attr.style = DocumentWindowStyle;
    document->Attr.x = static_cast<std::int16_t>(10 + i * 20);
    document->Attr.y = static_cast<std::int16_t>(10 + i * 20);
    document->Attr.w = static_cast<std::int16_t>(room.width() + 200);
    document->Attr.h = 100;
    QVERIFY(platform_->CreateMdiChild(app_->Frame().AdoptDocument(std::move(document))) != nullptr);
  }
  platform_->EndMdiBatch();
  QApplication::processEvents();
  QCOMPARE(area.horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
  QCOMPARE(area.verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
  QVERIFY(area.horizontalScrollBar()->isVisible());
  QVERIFY(!area.verticalScrollBar()->isVisible());

  // One more window, below the bottom edge, outside a batch.
  std::unique_ptr<DocumentWindow> low = app_->Frame().MakeDocument();
  low->Attr.style = DocumentWindowStyle;
  low->Attr.x = 10, low->Attr.y = static_cast<std::int16_t>(room.height() + 50);
  low->Attr.w = 100, low->Attr.h = 100;
  QVERIFY(platform_->CreateMdiChild(app_->Frame().AdoptDocument(std::move(low))) != nullptr);
  QApplication::processEvents();
  QVERIFY(area.verticalScrollBar()->isVisible());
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
    QVERIFY(window_->EndSession(true));
  }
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
  QTest::keyClick(window_->MdiArea()->currentSubWindow()->widget(), Qt::Key_Down);
  {
    BoxAnswerer cancel(QMessageBox::Cancel);
    QVERIFY(!window_->close());
    QVERIFY(!cancel.Seen().isEmpty());
  }
  BoxAnswerer no(QMessageBox::No);
  QVERIFY(window_->close());
  QVERIFY(QFile::exists(settingsFile_));
}

// Files dropped from a file manager open as those named on the command line:
// local files only, their names' bytes kept, the last one active; dropped on
// the first start's untouched document, they replace it.
void MainWindowTest::droppedFilesOpenInNewWindows() {
  const QByteArray folder = QFile::encodeName(dir_->path());
  const QByteArray plain = folder + "/dropped.mrx";
  const QByteArray latin = folder + "/caf\xe9.MRX";
  // Written by their bytes: a name that is not UTF-8 cannot go through QFile.
  const auto write = [](const QByteArray& name, const char* lines) {
    FILE* file = std::fopen(name.constData(), "wb");
    QVERIFY(file != nullptr);
    std::fputs(lines, file);
    std::fclose(file);
  };
  write(plain, " A       ONE\r\n B       TWO\r\n");
  write(latin, " K       LATIN\r\n");

  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QFile::decodeName(plain)),
                QUrl::fromEncoded("file://" + latin.toPercentEncoding("/")),
                QUrl(QStringLiteral("https://example.org/remote.mrx"))});
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window_.get(), &enter);
  QVERIFY(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window_.get(), &drop);
  QVERIFY(drop.isAccepted());
  // They take the place of the untouched start-up document, maximized as it was.
  QTRY_COMPARE(app_->Frame().DocumentCount, 2);
  QCOMPARE(Children().size(), 2);

  QCOMPARE(Document(0)->FileName(), plain.toStdString());
  QCOMPARE(Document(0)->OwnedList()->LineCount(), 2);
  QCOMPARE(Document(1)->FileName(), latin.toStdString());
  QCOMPARE(Document(1)->OwnedList()->LineCount(), 1);
  QCOMPARE(platform_->MdiActive(), Document(1)->Element());
  QVERIFY(window_->MdiArea()->currentSubWindow() != nullptr &&
          window_->MdiArea()->currentSubWindow()->isMaximized());

  // Nothing local: the drop is refused.
  QMimeData remote;
  remote.setUrls({QUrl(QStringLiteral("https://example.org/remote.mrx"))});
  QDragEnterEvent refused(QPoint(10, 10), Qt::CopyAction, &remote, Qt::LeftButton, Qt::NoModifier);
  refused.ignore();
  QApplication::sendEvent(window_.get(), &refused);
  QVERIFY(!refused.isAccepted());
}

// The icons give the pixels that Qt's SVG icon engine draws from their
// files: at the sizes drawn ahead at build time and at others, in every mode,
// as pixmaps and painted at device pixel ratios of 1, 1.25 and 1.5.
void MainWindowTest::iconsDrawAsTheirSvg() {
  QVERIFY(QImageReader::supportedImageFormats().contains("svg"));
  const std::pair<QIcon, QString> icons[] = {
      {FrameIcon(), QStringLiteral(":/icons/mirexa.svg")},
      {DocumentIcon(), QStringLiteral(":/icons/mirexa-document.svg")}};
  for (const auto& [icon, file] : icons) {
    const QIcon svg(file);
    QVERIFY(!icon.isNull());
    QCOMPARE(icon.availableSizes(), svg.availableSizes());
    for (int side : {16, 17, 20, 24, 32, 40, 48, 64, 100, 128, 256}) {
      const QSize size(side, side);
      for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected}) {
        QCOMPARE(icon.actualSize(size, mode), svg.actualSize(size, mode));
        QCOMPARE(icon.pixmap(size, 1.0, mode).toImage(), svg.pixmap(size, 1.0, mode).toImage());
      }
      QCOMPARE(icon.actualSize(QSize(side, side + 5)), svg.actualSize(QSize(side, side + 5)));
    }
    for (qreal ratio : {1.0, 1.25, 1.5}) {
      for (int side : {16, 19, 32}) {
        QImage drawn(80, 80, QImage::Format_ARGB32_Premultiplied);
        drawn.setDevicePixelRatio(ratio);
        drawn.fill(Qt::white);
        QImage expected = drawn;
        {
          QPainter painter(&drawn);
          icon.paint(&painter, QRect(2, 3, side, side));
        }
        {
          QPainter painter(&expected);
          svg.paint(&painter, QRect(2, 3, side, side));
        }
        QCOMPARE(drawn, expected);
      }
    }
    // Most of the square is drawn, and not all of it.
    const QImage image = icon.pixmap(48).toImage();
    int opaque = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) opaque += qAlpha(image.pixel(x, y)) == 255;
    QVERIFY2(opaque > 48 * 48 / 3 && opaque < 48 * 48, qPrintable(QString::number(opaque)));
  }
  QVERIFY(FrameIcon().pixmap(32).toImage() != DocumentIcon().pixmap(32).toImage());
}

void MainWindowTest::longCaptionsKeepTheFileNameInView() {
  // A caption that no title bar here has room for.
  const std::string folders = "/home/someone/" + std::string(120, 'f') + "/caf\xc3\xa9";
  const std::string path = folders + "/medicine.mrx";
  Document(0)->OpenNamedFile(path);
  QMdiSubWindow* child = Children()[0];
  child->showNormal();
  child->resize(360, 240);
  QCoreApplication::processEvents();
  // The caption itself stays whole: the settings file and the Window menu's
  // text come from it.
  QCOMPARE(child->windowTitle(), QFile::decodeName(QByteArray::fromStdString(path)));
  const QString ellipsis(QChar(0x2026));

  for (bool minimized : {false, true}) {
    if (minimized) child->showMinimized();
    QCoreApplication::processEvents();
    const QStringList drawn = DrawnTexts(*child);
    // A normal window keeps the start of the path as well; an icon has room
    // for the name only, its start and its end.
    const bool nameShown = std::any_of(drawn.begin(), drawn.end(), [&](const QString& text) {
      return minimized ? text.startsWith(ellipsis + QStringLiteral("medi")) && text.endsWith(".mrx")
                       : text.startsWith(QStringLiteral("/home")) &&
                             text.endsWith(ellipsis + QStringLiteral("/medicine.mrx"));
    });
    QVERIFY2(nameShown, qPrintable(drawn.join(u'|')));
  }

  QMenu* menu = window_->WindowMenu();
  QMetaObject::invokeMethod(menu, "aboutToShow");
  const QList<QAction*> items = menu->actions();
  const bool listed = std::any_of(items.begin(), items.end(), [&](QAction* action) {
    return action->text().startsWith(QStringLiteral("&1 /home")) &&
           action->text().endsWith(ellipsis + QStringLiteral("/medicine.mrx"));
  });
  QVERIFY(listed);
}

int main(int argc, char** argv) {
  QTemporaryDir home;
  gHome = &home;
  qputenv("HOME", home.path().toLocal8Bit());
  qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit());
  qputenv("XDG_DATA_HOME", (home.path() + "/data").toLocal8Bit());
  qputenv("XDG_CACHE_HOME", (home.path() + "/cache").toLocal8Bit());
  qputenv("SETTING", home.path().toLocal8Bit());
  qputenv("XDG_RUNTIME_DIR", home.path().toLocal8Bit());
  QApplication app(argc, argv);
  MainWindowTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_main_window.moc"
