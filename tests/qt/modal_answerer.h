// Helpers for the dialog tests: a main that points HOME and the settings
// directory at a temporary directory, and a poller that answers the next
// modal window of a given type from the event loop.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QtTest>
#include <functional>

namespace mirexa::test {

// Calls `action` once, queued, with the first active modal widget that is a
// T. The poller stops after that one use (or after ten seconds, when it
// rejects whatever modal dialog is up so that the test cannot hang).
template <class T>
void WhenModal(std::function<void(T*)> action) {
  auto* timer = new QTimer;
  auto* clock = new QElapsedTimer;
  clock->start();
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, clock, action] {
    QWidget* modal = QApplication::activeModalWidget();
    if (T* found = dynamic_cast<T*>(modal)) {
      timer->stop();
      timer->deleteLater();
      delete clock;
      QPointer<QWidget> guarded(found);
      QMetaObject::invokeMethod(
          found,
          [guarded, action] {
            if (guarded) action(static_cast<T*>(guarded.data()));
          },
          Qt::QueuedConnection);
      return;
    }
    if (clock->elapsed() > 10000) {
      timer->stop();
      timer->deleteLater();
      delete clock;
      if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
      qWarning("no modal window of the expected kind appeared");
    }
  });
  timer->start();
}

// Closes whatever modal windows are still up when a test has run too long,
// so that a box nobody answers fails the test instead of hanging it.
class ModalWatchdog {
 public:
  ModalWatchdog() {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [] {
      for (int i = 0; i < 10; ++i) {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr) break;
        qWarning("closing a modal window that nobody answered: %s",
                 qPrintable(modal->windowTitle()));
        if (auto* dialog = qobject_cast<QDialog*>(modal)) {
          dialog->reject();
        } else {
          modal->close();
        }
      }
    });
  }
  void Start(int milliseconds = 10000) { timer_.start(milliseconds); }
  void Stop() { timer_.stop(); }

 private:
  QTimer timer_;
};

}  // namespace mirexa::test
