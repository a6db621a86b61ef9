#include "qt/timing_diagnostic.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <csignal>

#include "qt/main_window.h"

namespace mirexa {

namespace {

// "1": end after the first paint; "stop": stop the process there first
// (SIGSTOP), for a benchmark to read its memory, and end once continued.
QByteArray FirstPaintDiagnostic() {
  static const QByteArray value = qgetenv("MIREXA_QUIT_AFTER_FIRST_PAINT");
  return value;
}

bool QuitAfterFirstPaint() {
  return FirstPaintDiagnostic() == "1" || FirstPaintDiagnostic() == "stop";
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
            if (FirstPaintDiagnostic() == "stop") std::raise(SIGSTOP);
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
