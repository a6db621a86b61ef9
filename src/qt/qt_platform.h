// The Qt implementation of the platform interface.
//
// Message boxes, dialogs and the file-name dialog are in qt_platform.cpp and
// qt_dialogs.cpp; menu state and the MDI requests in qt_mdi.cpp, over the
// main window's MDI area and the actions that it registers by command id.
#pragma once

#include <QIcon>
#include <QMetaObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "app/window_order.h"
#include "platform/file_ops.h"
#include "platform/platform.h"
#include "qt/file_watch.h"

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QWidget;

namespace mirexa {

class QtPlatform : public Platform {
 public:
  // The file-name dialog maps what it shows back to the bytes of names by
  // reading folders through `files`.
  explicit QtPlatform(FileOps& files) : files_(files) {}
  ~QtPlatform() override;
  QtPlatform(const QtPlatform&) = delete;
  QtPlatform& operator=(const QtPlatform&) = delete;

  DialogResult AppMessageBox(WindowElement* owner, std::string_view text, std::string_view caption,
                             BoxStyle style) override;
  DialogResult RunModal(WindowElement* parent, DialogId dialogId,
                        std::span<TransferField> fields) override;
  DialogResult FileNameDialog(WindowElement* owner, FileDialogKind kind, std::string_view caption,
                              std::string& path, std::string_view patterns = {}) override;
  DialogResult ImportPreviewDialog(WindowElement* owner, std::string_view fileName,
                                   TableImport& import, RepeatedKeyChoice& choice) override;
  DialogResult ChangesPreviewDialog(WindowElement* owner, std::string_view source,
                                    GlossaryDiff& diff) override;
  DialogResult VersionsDialog(WindowElement* owner, std::string_view fileName,
                              std::span<const VersionRow> rows, int& chosen) override;
  void WatchFiles(std::span<const std::string> paths) override;
  // What the watch calls once changes of the watched files settled.
  void SetFilesChanged(std::function<void()> changed);

  // The clipboard is the desktop's (QClipboard): the entry lines under
  // their own MIME type beside the text; whether it holds something to
  // read is worked out once after each change of its content, which
  // QClipboard signals (qt_clipboard.cpp). The text is made when another
  // program asks for it.
  bool SetClipboard(std::string_view lines, std::function<std::string()> text) override;
  bool ClipboardReadable() const override;
  ClipboardContent ReadClipboard() const override;

  void SetCommandEnabled(CommandId commandId, bool enabled) override;
  void SetCommandItem(CommandId commandId, std::string_view text, bool enabled) override;
  void SetCommandChecked(CommandId commandId, bool checked) override;
  WindowElement* CreateMdiChild(ScrollListWindow& window) override;
  void DestroyElement(WindowElement* element) override;
  void BeginMdiBatch() override;
  void EndMdiBatch() override;
  void ArrangeMdi(MdiArrangement arrangement) override;
  void MdiNext(bool previous) override;
  void MdiMaximize(WindowElement* child) override;
  void MdiRestore(WindowElement* child) override;
  // Activates a child, which comes to the top of the stacking order, as the
  // user's click on it does (for the tests of the shell).
  void MdiActivate(WindowElement* child);
  WindowElement* MdiActive() const override;
  std::vector<WindowElement*> MdiStackingOrder() const override;
  void CloseMainWindow() override;
  // A single-shot timer that only wakes the event loop: its idle hook then runs.
  void WakeIdleAfter(int milliseconds) override;

  // The main window and its MDI area; boxes without an owner are centred on
  // the main window.
  void SetMainWindow(QWidget* mainWindow, QMdiArea* mdiArea);
  // The action that carries a command id (menu item and shortcut).
  void RegisterAction(CommandId commandId, QAction* action);

  // Use Qt's own file dialog (tests cannot drive a desktop's native one).
  void SetUseNativeFileDialog(bool useNative) { useNativeFileDialog_ = useNative; }

  // The widget that stands for an element (for dialog and box parents).
  static QWidget* WidgetOf(WindowElement* element);

 private:
  // The document subwindows that still exist, in call order.
  std::vector<QMdiSubWindow*> LiveChildren(const std::vector<QPointer<QMdiSubWindow>>& list) const;
  // Keeps the stacking order as the classic MDI client has it: an activated
  // window comes to the top.
  void OnActivated(QMdiSubWindow* child);
  void Activate(QMdiSubWindow* child);
  void ShowRestored(QMdiSubWindow* child);
  void RestoreBatchScrollBars();
  void NextFromSystemMenu();

  FileOps& files_;
  QPointer<QWidget> mainWindow_;
  QPointer<QMdiArea> mdiArea_;
  std::map<CommandId, QPointer<QAction>> actions_;
  bool useNativeFileDialog_ = true;
  // The stacking order, bottom-most first. Qt's own order does not serve:
  // every activation sends the minimized windows to the bottom of it.
  StackingOrder<QPointer<QMdiSubWindow>> stacking_;
  // Windows made during a batch, shown at its end.
  std::vector<QPointer<QMdiSubWindow>> unshown_;
  bool inBatch_ = false;
  // The area's scroll bar policies while a batch has them off (see
  // BeginMdiBatch).
  std::optional<std::pair<Qt::ScrollBarPolicy, Qt::ScrollBarPolicy>> batchScrollBars_;
  // Set while a subwindow goes: Qt then activates a window of its own choice,
  // which is not the classic one below.
  bool removing_ = false;
  QMetaObject::Connection activation_;
  QIcon documentIcon_;
  // Keeps the MDI area's own Ctrl+Tab switching away (owned by the area).
  QPointer<QObject> keyGuard_;
  // Whether the clipboard holds something to read: -1 until it is looked
  // at after a change, then 0 or 1; the watcher hears of the changes.
  mutable int clipboardReadable_ = -1;
  mutable std::unique_ptr<QObject> clipboardWatcher_;
  std::unique_ptr<FileWatch> watch_;
  std::function<void()> filesChanged_;
  QTimer idleWake_;
};

}  // namespace mirexa
