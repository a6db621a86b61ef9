// The Qt implementation of the platform interface.
//
// Message boxes, dialogs and the file-name dialog are in qt_platform.cpp and
// qt_dialogs.cpp; menu state and the MDI requests in qt_mdi.cpp, over the
// main window's MDI area and the actions that it registers by command id.
#pragma once

#include <QPointer>
#include <map>

#include "platform/platform.h"

class QAction;
class QMdiArea;
class QWidget;

namespace mirexa {

class QtPlatform : public Platform {
 public:
  QtPlatform() = default;

  int AppMessageBox(WindowElement* owner, std::string_view text, std::string_view caption,
                    int style) override;
  int RunModal(WindowElement* parent, int dialogId, std::span<TransferField> fields) override;
  int FileNameDialog(WindowElement* owner, FileDialogKind kind, std::string_view caption,
                     std::string& path) override;

  void SetCommandEnabled(int commandId, bool enabled) override;
  WindowElement* CreateMdiChild(ScrollListWindow& window) override;
  void DestroyElement(WindowElement* element) override;
  void ArrangeMdi(MdiArrangement arrangement) override;
  void MdiNext(bool previous) override;
  void MdiMaximize(WindowElement* child) override;
  void MdiRestore(WindowElement* child) override;
  void MdiActivate(WindowElement* child) override;
  WindowElement* MdiActive() const override;
  std::vector<WindowElement*> MdiStackingOrder() const override;
  void CloseMainWindow() override;

  // The main window and its MDI area; boxes without an owner are centred on
  // the main window.
  void SetMainWindow(QWidget* mainWindow, QMdiArea* mdiArea);
  // The action that carries a command id (menu item and shortcut).
  void RegisterAction(int commandId, QAction* action);

  // Use Qt's own file dialog (tests cannot drive a desktop's native one).
  void SetUseNativeFileDialog(bool useNative) { useNativeFileDialog_ = useNative; }

  // The widget that stands for an element (for dialog and box parents).
  static QWidget* WidgetOf(WindowElement* element);

 private:
  QPointer<QWidget> mainWindow_;
  QPointer<QMdiArea> mdiArea_;
  std::map<int, QPointer<QAction>> actions_;
  bool useNativeFileDialog_ = true;
};

}  // namespace mirexa
