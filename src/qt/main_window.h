// The program's main window: the frame's menu bar (menu 100) and its keys
// (accelerator table 100 and the MDI keys), both from the command table,
// the MDI area that holds the document windows, closing and the desktop
// session's end.
#pragma once

#include <QIcon>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QRect>
#include <QVector>
#include <span>

#include "qt/program_icons.h"
#include "resources/command_table.h"

class QActionGroup;
class QCloseEvent;
class QDragEnterEvent;
class QDropEvent;
class QKeySequence;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QSessionManager;

namespace mirexa {

class ListApp;
class MainFrame;
class QtPlatform;

// The Qt keys that a command key stands for (Enter is both the main Return
// key and the keypad's Enter).
QList<QKeySequence> KeysOf(const CommandKey& key);

// Arrangement of an MDI area's children, as the Window menu asks for it,
// in the rectangles of app/window_layout.h. Tiling and cascading leave
// minimized children where they are and restore maximized ones; minimized
// children keep their rows at the bottom free.
void TileMdiChildren(QMdiArea& area, bool horizontal);
void CascadeMdiChildren(QMdiArea& area);
// Minimized children in rows along the bottom edge, left to right.
void ArrangeMdiIcons(QMdiArea& area);

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  // Builds the menu bar and the keys from `commands` (before the window is
  // shown, or Qt never shows the bar) and hands the window and its MDI area
  // to the platform, registering every command's action.
  MainWindow(MainFrame& frame, QtPlatform& platform,
             std::span<const CommandEntry> commands = CommandTable(), QWidget* parent = nullptr);
  ~MainWindow() override;

  QMdiArea* MdiArea() const { return mdiArea_; }
  // The action that carries a command id, or null.
  QAction* CommandAction(CommandId commandId) const;
  QMenu* WindowMenu() const { return windowMenu_; }

  // Runs after the event loop has ended: a program ended other than by
  // closing this window (for example after the "Application Error" box)
  // still writes the settings file and destroys its documents while this
  // window and its children exist.
  void EndProgram();

  // The desktop session is ending: asks the documents (when the session
  // allows questions) and returns whether the session may end. After an
  // agreement the settings file is not written, and the close that follows
  // asks nothing again; any key or click afterwards (a session end that
  // another program cancelled) brings the usual close back.
  bool EndSession(bool mayAsk);

 protected:
  void closeEvent(QCloseEvent* event) override;
  // Glossaries dropped on the window open as those named on the command line.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;

 private:
  // Gives the keyboard to the active document's list, as the classic
  // program does when a dialog or a message box has closed: not to the
  // menu bar, whose keyboard mode the dialog ended, nor to a filter bar
  // that had it before.
  void KeyboardToActiveList();
  void BuildMenus(std::span<const CommandEntry> commands);
  QAction* MakeCommandAction(const CommandEntry& command);
  void RunCommand(CommandId commandId);
  void RebuildWindowList();
  // Puts `child` into the list's `place` (0 the first), after its number.
  void ShowInPlace(qsizetype place, QMdiSubWindow* child, const QString& number);
  // After an activation: the check mark, and the active window in the
  // ninth place when it lies beyond it.
  void FollowActiveWindow();
  void CheckActiveWindow();
  // The documents' subwindows that are open, oldest first.
  QList<QMdiSubWindow*> DocumentWindows() const;
  bool ListedWindowsGone() const;
  void ActivateListed(QMdiSubWindow* child);
  // "&More windows...": a list of every document to choose the one to activate.
  void SelectWindow();
  // Marks the window list stale on a change of the windows or a caption.
  void WatchWindowList(QObject* watched, QEvent* event);
  void OnCommitData(QSessionManager& manager);
  // Watches the application's input while a session end is in force, to
  // hear when the user works on.
  void WatchForWorkAfterSessionEnd();

  MainFrame& frame_;
  QtPlatform& platform_;
  QMdiArea* mdiArea_ = nullptr;
  QMenu* windowMenu_ = nullptr;
  // The Window menu's list: a separator, up to nine windows, "&More windows...".
  QList<QAction*> windowList_;
  QList<QPointer<QMdiSubWindow>> listed_;
  QPointer<QActionGroup> windowListGroup_;
  bool windowListStale_ = true;
  QList<QAction*> commandActions_;
  bool watchingInput_ = false;
};

// Runs the application's idle hook once each time the event loop is about to
// wait, outside modal dialogs. It posts nothing, so an idle program sleeps.
void InstallIdleHook(ListApp& app, QObject* context);

}  // namespace mirexa
