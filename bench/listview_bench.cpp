// The cost of painting the list widget: a paint of 100 and of 16380 rows at
// the same window size, and a key press followed by the paint it causes.
// Painting fetches only the visible rows, so both sizes should cost the
// same; the counters show how many rows each paint fetched and how many of
// them lay outside the visible span (which must be none).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "entry/entry_list.h"
#include "listview/string_list_view.h"
#include "qt/list_widget.h"

namespace {

std::unique_ptr<mirexa::EntryList> MakeList(int count) {
  auto list = std::make_unique<mirexa::EntryList>();
  for (int i = 0; i < count; ++i) {
    char line[96];
    std::snprintf(line, sizeof line, " K%05d  description of glossary entry number %d", i, i);
    list->InsertUnique(line);
  }
  return list;
}

// A view that counts the rows it is asked for and where they lie.
class CountingView : public mirexa::StringListView {
 public:
  explicit CountingView(int count) : StringListView(nullptr, "bench", MakeList(count)) {
    RowFont().FontSpec.height = 15;
  }
  mirexa::EntryLine GetLine(int row) override {
    ++fetched;
    if (row < TopRow() || row > TopRow() + RowSpan()) ++outside;
    return StringListView::GetLine(row);
  }
  long fetched = 0;
  long outside = 0;
};

// A shown widget over a view whose current row is in the middle of the list.
struct Bench {
  explicit Bench(int rows) : view(rows) {
    widget = std::make_unique<mirexa::ListWidget>(view);
    widget->resize(640, 480);
    widget->show();
    view.SetCurrentRow(rows / 2);
    for (int i = 0; i < 4; ++i) {
      QCoreApplication::processEvents();
      widget->viewport()->repaint();
    }
    view.fetched = 0;
    view.outside = 0;
  }
  void Report(benchmark::State& state, long paints) {
    state.counters["rows_per_paint"] = double(view.fetched) / double(std::max(paints, 1L));
    state.counters["visible_rows"] = view.RowSpan() + 1;
    state.counters["fetched_outside_span"] = double(view.outside);
  }
  CountingView view;
  std::unique_ptr<mirexa::ListWidget> widget;
};

// The widget's paint rendered into an image of the viewport's size: the
// list's own work without the copy to the screen.
void BM_Paint(benchmark::State& state) {
  Bench b(static_cast<int>(state.range(0)));
  QImage image(b.widget->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  long paints = 0;
  for (auto _ : state) {
    b.widget->viewport()->render(&image);
    ++paints;
  }
  b.Report(state, paints);
}

// The same paint through the widget's own repaint, screen copy included.
void BM_Repaint(benchmark::State& state) {
  Bench b(static_cast<int>(state.range(0)));
  long paints = 0;
  for (auto _ : state) {
    b.widget->Invalidate(false);
    b.widget->viewport()->repaint();
    ++paints;
  }
  b.Report(state, paints);
}

void BM_KeyDownAndPaint(benchmark::State& state) {
  Bench b(static_cast<int>(state.range(0)));
  long paints = 0;
  bool down = true;
  for (auto _ : state) {
    // Down and Up in turn, so that every press moves the row and repaints.
    QKeyEvent press(QEvent::KeyPress, down ? Qt::Key_Down : Qt::Key_Up, Qt::NoModifier);
    QCoreApplication::sendEvent(b.widget.get(), &press);
    b.widget->viewport()->repaint();
    down = !down;
    ++paints;
  }
  b.Report(state, paints);
}

BENCHMARK(BM_Paint)->Arg(100)->Arg(16380)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Repaint)->Arg(100)->Arg(16380)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeyDownAndPaint)->Arg(100)->Arg(16380)->Unit(benchmark::kMicrosecond);

}  // namespace
