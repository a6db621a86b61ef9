#include "qt/timing_diagnostic.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include "qt/main_window.h"

namespace mirexa {

namespace {

bool QuitAfterFirstPaint() {
  static const bool quit = qgetenv("MIREXA_QUIT_AFTER_FIRST_PAINT") == "1";
  return quit;
}

class FirstPaintQuitter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !done_) {
      done_ = true;
      // After this paint has been drawn.
      QPointer<MainWindow> main =
          qobject_cast<MainWindow*>(static_cast<QWidget*>(watched)->window());
      QMetaObject::invokeMethod(
          QCoreApplication::instance(),
          [main] {
            if (main != nullptr) main->EndSession(false);
            QCoreApplication::exit(0);
          },
          Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  bool done_ = false;
};

}  // namespace

void WatchFirstPaint(QWidget* viewport) {
  if (QuitAfterFirstPaint()) viewport->installEventFilter(new FirstPaintQuitter(viewport));
}

}  // namespace mirexa
