// The yardstick for the program's start-up figures: the least a Qt program
// with a main window and an MDI area does before its first document paints.
// It shows one maximized child and quits after that child's first paint;
// with the argument --stay it keeps running (for the idle CPU figure), with
// --stop it stops itself (SIGSTOP) after that paint and quits once
// continued (for the memory figure, as mirexa with
// MIREXA_QUIT_AFTER_FIRST_PAINT=stop).
//
// With --windows N it is handed N shown subwindows instead, one after the
// other as a program restoring a desktop would add them, each with the
// rectangle that bench/desktop_writer.cpp stores for it (cascaded, 400 x
// 300), and quits after the first paint of the last one.
#include <QApplication>
#include <QCoreApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMetaObject>
#include <QWidget>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace {

bool stopAtPaint = false;

class QuitAfterPaint : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    if (done_) return;
    done_ = true;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
          if (stopAtPaint) std::raise(SIGSTOP);
          QCoreApplication::exit(0);
        },
        Qt::QueuedConnection);
  }

 private:
  bool done_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const bool stay = argc > 1 && std::strcmp(argv[1], "--stay") == 0;
  stopAtPaint = argc > 1 && std::strcmp(argv[1], "--stop") == 0;
  const int windows = argc > 2 && std::strcmp(argv[1], "--windows") == 0 ? std::atoi(argv[2]) : 0;
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Minimal MDI"));
  auto* area = new QMdiArea(&window);
  window.setCentralWidget(area);
  window.resize(768, 576);
  window.show();
  if (windows > 0) {
    for (int i = 0; i < windows; ++i) {
      QWidget* content = i + 1 == windows ? new QuitAfterPaint : new QWidget;
      QMdiSubWindow* sub = area->addSubWindow(content);
      sub->setWindowTitle(QStringLiteral("g%1.mrx").arg(i, 5, 10, QLatin1Char('0')));
      sub->setGeometry(i % 20 * 20, i % 20 * 20, 400, 300);
      sub->show();
    }
    return QApplication::exec();
  }
  QWidget* child = stay ? new QWidget : new QuitAfterPaint;
  QMdiSubWindow* sub = area->addSubWindow(child);
  sub->showMaximized();
  return QApplication::exec();
}
