// CPU per key press: the list widget over 16380 lines against a bare
// QListView over the same lines, both shown at the same size in one run.
//
// Each round sends a run of presses of one key to one of the two widgets and
// waits after each press until the widget has painted (waiting costs no CPU);
// the process CPU time of the round divided by its presses is one sample.
// Rounds of the two widgets alternate, so that both see the same machine.
// Printed: per key and widget the median, the quartiles and the extremes of
// the samples, and the ratio of the medians.
//
// Run under Xvfb (xvfb-run -a build/ci/bench/mirexa_keys_bench); without a
// display it runs offscreen. Options: --rounds N (odd is best), --keys N.
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QListView>
#include <QScrollBar>
#include <QStringList>
#include <QStringListModel>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "entry/entry_list.h"
#include "listview/string_list_view.h"
#include "qt/list_widget.h"
#include "qt/qt_paint_context.h"

namespace {

constexpr int kLines = 16380;
constexpr int kWidth = 640;
constexpr int kHeight = 480;

std::string LineText(int i) {
  char line[96];
  std::snprintf(line, sizeof line, " K%05d  description of glossary entry number %d", i, i);
  return line;
}

double CpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Counts the paints of a viewport.
class PaintCounter : public QObject {
 public:
  long paints = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return QObject::eventFilter(watched, event);
  }
};

// One side of the comparison: a shown widget that takes key presses.
struct Side {
  const char* name;
  QWidget* target;    // gets the key events
  QWidget* viewport;  // paints
  std::function<void(int)> setRow;
  PaintCounter counter;
};

// Sends `keys` presses of `key` and waits for each one's paint; the CPU
// seconds per press.
double Round(Side& side, Qt::Key key, int keys) {
  side.viewport->installEventFilter(&side.counter);
  const double start = CpuSeconds();
  for (int i = 0; i < keys; ++i) {
    const long before = side.counter.paints;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(side.target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(side.target, &release);
    QElapsedTimer wait;
    wait.start();
    while (side.counter.paints == before && wait.elapsed() < 200)
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    // What the paint itself set off (a second paint, bar updates).
    QCoreApplication::processEvents();
  }
  const double seconds = CpuSeconds() - start;
  side.viewport->removeEventFilter(&side.counter);
  return seconds / keys;
}

struct Summary {
  double median, q1, q3, min, max;
};

Summary Summarise(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  const auto at = [&](double f) {
    const double pos = f * static_cast<double>(samples.size() - 1);
    const auto lo = static_cast<std::size_t>(pos);
    const std::size_t hi = std::min(lo + 1, samples.size() - 1);
    return samples[lo] + (samples[hi] - samples[lo]) * (pos - static_cast<double>(lo));
  };
  return {at(0.5), at(0.25), at(0.75), samples.front(), samples.back()};
}

void Settle() {
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 15;
  int keys = 120;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--rounds") == 0) rounds = std::max(1, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--keys") == 0) keys = std::max(1, std::atoi(argv[i + 1]));
  }
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir home;
  qputenv("HOME", home.path().toLocal8Bit());
  qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
  qputenv("XDG_RUNTIME_DIR", home.path().toLocal8Bit());
  QApplication app(argc, argv);

  auto list = std::make_unique<mirexa::EntryList>();
  QStringList lines;
  for (int i = 0; i < kLines; ++i) {
    const std::string text = LineText(i);
    list->InsertUnique(text);
    lines << QString::fromLatin1(text.c_str());
  }

  mirexa::StringListView view(nullptr, "bench", std::move(list));
  view.RowFont().FontSpec.height = 15;
  mirexa::ListWidget widget(view);
  widget.setWindowTitle(QStringLiteral("list widget"));
  widget.resize(kWidth, kHeight);
  widget.move(0, 0);
  widget.show();

  QStringListModel model(lines);
  QListView peer;
  peer.setWindowTitle(QStringLiteral("QListView"));
  peer.setModel(&model);
  peer.setFont(mirexa::QtPaintContext::FontFromLogFont(view.RowFont().FontSpec));
  peer.resize(kWidth, kHeight);
  peer.move(kWidth + 20, 0);
  peer.show();
  Settle();

  Side sides[2] = {
      {"list widget", &widget, widget.viewport(), [&](int row) { view.SetCurrentRow(row); }, {}},
      {"QListView",
       &peer,
       peer.viewport(),
       [&](int row) { peer.setCurrentIndex(model.index(row, 0)); },
       {}},
  };

  struct Key {
    const char* name;
    Qt::Key key;
    int startRow;
  };
  const Key tests[] = {{"Down", Qt::Key_Down, 2000},
                       {"Up", Qt::Key_Up, 2000 + keys},
                       {"Page Down", Qt::Key_PageDown, 1000}};

  std::printf("platform %s, %d lines, %dx%d, %d rounds of %d keys per key and widget\n",
              qPrintable(QGuiApplication::platformName()), kLines, kWidth, kHeight, rounds, keys);
  std::printf("%-10s %-12s %9s %9s %9s %9s %9s   (ms CPU per key)\n", "key", "widget", "median",
              "q1", "q3", "min", "max");
  for (const Key& test : tests) {
    std::vector<double> samples[2];
    // One unmeasured round each, so that fonts and caches are warm.
    for (int round = -1; round < rounds; ++round) {
      for (Side& side : sides) {
        side.setRow(test.startRow);
        side.target->setFocus();
        Settle();
        const double perKey = Round(side, test.key, keys);
        if (round >= 0) samples[&side - sides].push_back(perKey * 1e3);
      }
    }
    Summary summary[2];
    for (int s = 0; s < 2; ++s) {
      summary[s] = Summarise(samples[s]);
      std::printf("%-10s %-12s %9.3f %9.3f %9.3f %9.3f %9.3f\n", test.name, sides[s].name,
                  summary[s].median, summary[s].q1, summary[s].q3, summary[s].min, summary[s].max);
    }
    std::printf("%-10s ratio of medians %.2fx\n", test.name, summary[0].median / summary[1].median);
  }
  return 0;
}
