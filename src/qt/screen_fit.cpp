// Top-level windows kept on their screens.
#include "qt/screen_fit.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QMetaObject>
#include <QPointer>
#include <QScreen>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include "app/window_layout.h"

namespace mirexa {

namespace {

// What the window manager adds around a window. Known only once it has
// framed the window; until then the frame of another window of the
// program's (the same manager frames them alike) stands in for it.
QMargins FrameOf(const QWidget& window) {
  const QMargins own =
      window.windowHandle() != nullptr ? window.windowHandle()->frameMargins() : QMargins();
  if (!own.isNull()) return own;
  for (const QWidget* other : QApplication::topLevelWidgets()) {
    if (other == &window || !other->isVisible() || other->windowHandle() == nullptr) continue;
    const QMargins margins = other->windowHandle()->frameMargins();
    if (!margins.isNull()) return margins;
  }
  return {};
}

bool IsFitted(const QWidget& widget) {
  if (!widget.isWindow()) return false;
  switch (widget.windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Drawer:
      return true;
    default:
      return false;  // menus, tool tips and such place themselves
  }
}

// Set on a window between its show and its first activation.
constexpr char kFitPending[] = "mirexaFitPending";

class ScreenFit : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if ((type != QEvent::Show && type != QEvent::WindowActivate) || !watched->isWidgetType())
      return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (!IsFitted(*widget)) return false;
    if (type == QEvent::Show) {
      // The size before the window maps; the place once it has been placed
      // (a dialog centres itself over its parent as it is shown) and framed
      // (the first window's frame is known only then).
      FitToScreen(*widget, false);
      widget->setProperty(kFitPending, true);
      QPointer<QWidget> guarded(widget);
      QMetaObject::invokeMethod(
          this,
          [guarded] {
            if (guarded != nullptr && guarded->isVisible()) FitToScreen(*guarded, true);
          },
          Qt::QueuedConnection);
    } else if (widget->property(kFitPending).toBool()) {
      widget->setProperty(kFitPending, false);
      FitToScreen(*widget, true);
    }
    return false;
  }
};

WindowRect RectOf(const QRect& rect) {
  return WindowRect{rect.x(), rect.y(), rect.width(), rect.height()};
}

}  // namespace

void KeepWindowsOnScreen(QWidget& context) {
  auto* fit = new ScreenFit(&context);
  qApp->installEventFilter(fit);
}

void FitToScreen(QWidget& window, bool place) {
  const QScreen* screen = window.screen();
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen == nullptr || window.isMaximized() || window.isFullScreen()) return;
  const QMargins frame = FrameOf(window);
  const QRect outer = window.geometry().marginsAdded(frame);
  const WindowRect fitted = FitWithin(RectOf(outer), RectOf(screen->availableGeometry()));
  const QSize inner = QSize(fitted.width, fitted.height).shrunkBy(frame);
  if (inner != window.size())
    window.resize(inner.expandedTo(window.minimumSize()).boundedTo(window.size()));
  // Placed through the platform window, which knows the frame as the
  // window manager drew it (the widget may not know it yet).
  QWindow* handle = window.windowHandle();
  const QPoint corner(fitted.left, fitted.top);
  if (place && handle != nullptr && corner != outer.topLeft()) handle->setFramePosition(corner);
}

}  // namespace mirexa
