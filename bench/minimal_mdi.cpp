// The yardstick for the program's start-up figures: the least a Qt program
// with a main window and an MDI area does before its first document paints.
// It shows one maximized child and quits after that child's first paint;
// with the argument --stay it keeps running (for the idle CPU figure).
#include <QApplication>
#include <QCoreApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMetaObject>
#include <QWidget>
#include <cstring>

namespace {

class QuitAfterPaint : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    if (done_) return;
    done_ = true;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
  }

 private:
  bool done_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const bool stay = argc > 1 && std::strcmp(argv[1], "--stay") == 0;
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Minimal MDI"));
  auto* area = new QMdiArea(&window);
  window.setCentralWidget(area);
  window.resize(768, 576);
  window.show();
  QWidget* child = stay ? new QWidget : new QuitAfterPaint;
  QMdiSubWindow* sub = area->addSubWindow(child);
  sub->showMaximized();
  return QApplication::exec();
}
