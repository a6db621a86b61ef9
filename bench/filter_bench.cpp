// The cost of the live filter over a full glossary (16380 entries whose
// descriptions have one to three words):
//
// - BM_FilterStep: one keystroke's work as the document does it (parse the
//   text and hand it to the view, which narrows within its previous rows
//   when the text only grew and keeps the current entry), over a text typed
//   letter by letter up to three words ("grow") and erased again ("shrink");
// - BM_PlainScan: the yardstick, a plain case-folding substring scan of
//   every line for the same texts, each taken as one string;
// - BM_Paint: a paint of the list widget showing all rows in list order and
//   showing them in another order (last entry first), so through the view's
//   map, at the same window size.
//
// Run both pairs in one run and compare: FilterStep / PlainScan for each
// sequence, Paint/mapped / Paint/full.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "document/document.h"
#include "document/entry_filter.h"
#include "document/entry_view.h"
#include "entry/entry_list.h"
#include "entry/windows_1252.h"
#include "listview/scroll_list_window.h"
#include "qt/list_widget.h"

namespace {

constexpr int kEntries = 16380;

const char* const kWords[] = {"Alpha",  "bridge", "Colour", "delta",  "Entry",  "fire",
                              "garden", "House",  "island", "jungle", "Kettle", "lemon",
                              "market", "Night",  "ocean",  "paper",  "quartz", "River",
                              "stone",  "Tower",  "under",  "valley", "window", "yellow"};
constexpr int kWordCount = static_cast<int>(std::size(kWords));

// A fixed pseudo-random glossary: keys K00000 up, one to three words each.
std::unique_ptr<mirexa::EntryList> MakeGlossary() {
  auto list = std::make_unique<mirexa::EntryList>();
  unsigned state = 12345;
  const auto next = [&state] {
    state = state * 1103515245u + 12345u;
    return static_cast<int>((state >> 16) & 0x7FFF);
  };
  for (int i = 0; i < kEntries; ++i) {
    std::string line = " K" + std::to_string(100000 + i).substr(1) + "  ";
    const int words = 1 + next() % 3;
    for (int w = 0; w < words; ++w) {
      if (w > 0) line += ' ';
      line += kWords[next() % kWordCount];
    }
    list->InsertUnique(line);
  }
  return list;
}

// The texts typed letter by letter, up to three words.
std::vector<std::string> Growing() {
  const std::string full = "colour fire house";
  std::vector<std::string> texts;
  for (std::size_t n = 1; n <= full.size(); ++n) texts.push_back(full.substr(0, n));
  return texts;
}

std::vector<std::string> Shrinking() {
  std::vector<std::string> texts = Growing();
  std::reverse(texts.begin(), texts.end());
  texts.erase(texts.begin());  // the full text is where erasing starts
  return texts;
}

const std::vector<std::string>& Sequence(int which) {
  static const std::vector<std::string> grow = Growing();
  static const std::vector<std::string> shrink = Shrinking();
  return which == 0 ? grow : shrink;
}

// A document over the glossary and a view of it, as a document window
// holds them.
struct Glossary {
  Glossary() { document.SetList(MakeGlossary()); }
  mirexa::Document document;
  mirexa::EntryView view{document};
};

// One keystroke in the filter, as the document window takes it.
void FilterStep(Glossary& g, const std::string& text) {
  g.view.SetFilter(mirexa::FilterQuery::Parse(text, false));
}

void BM_FilterStep(benchmark::State& state) {
  const std::vector<std::string>& texts = Sequence(static_cast<int>(state.range(0)));
  Glossary g;
  long steps = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Every round starts where the sequence does: grown from the whole
    // list, or erased from the full text.
    g.view.ClearFilter();
    g.view.SetCurrentRow(g.view.RowCount() / 2);
    if (state.range(0) == 1) FilterStep(g, Growing().back());
    state.ResumeTiming();
    for (const std::string& text : texts) FilterStep(g, text);
    steps += static_cast<long>(texts.size());
  }
  state.counters["steps"] = benchmark::Counter(
      static_cast<double>(steps), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["rows_left"] = g.view.RowCount();
}

// Case folding the plain way: a table of capitals, every position compared.
const std::array<unsigned char, 256>& Capitals() {
  static const std::array<unsigned char, 256> table = [] {
    std::array<unsigned char, 256> t{};
    for (std::size_t b = 0; b < t.size(); ++b)
      t[b] = mirexa::UpperCase1252(static_cast<unsigned char>(b));
    return t;
  }();
  return table;
}

bool PlainContains(std::string_view line, const std::string& needle) {
  const auto& up = Capitals();
  if (needle.size() > line.size()) return false;
  for (std::size_t i = 0; i + needle.size() <= line.size(); ++i) {
    std::size_t k = 0;
    while (k < needle.size() &&
           up[static_cast<unsigned char>(line[i + k])] == up[static_cast<unsigned char>(needle[k])])
      ++k;
    if (k == needle.size()) return true;
  }
  return false;
}

void BM_PlainScan(benchmark::State& state) {
  const std::vector<std::string>& texts = Sequence(static_cast<int>(state.range(0)));
  Glossary g;
  const mirexa::EntryList& list = *g.document.List();
  long steps = 0;
  std::size_t hits = 0;
  for (auto _ : state) {
    for (const std::string& text : texts) {
      std::vector<int> rows;
      rows.reserve(static_cast<std::size_t>(list.LineCount()));
      for (int i = 0; i < list.LineCount(); ++i)
        if (PlainContains(list.LineAt(i), text)) rows.push_back(i);
      hits += rows.size();
      benchmark::DoNotOptimize(rows.data());
    }
    steps += static_cast<long>(texts.size());
  }
  state.counters["steps"] = benchmark::Counter(
      static_cast<double>(steps), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  benchmark::DoNotOptimize(hits);
}

BENCHMARK(BM_FilterStep)->ArgName("shrink")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainScan)->ArgName("shrink")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The list window over a view, as the document window shows it.
class ViewWindow : public mirexa::ScrollListWindow {
 public:
  explicit ViewWindow(mirexa::EntryView& view) : ScrollListWindow(nullptr, "bench"), view_(view) {
    SetLastRow(view_.RowCount() - 1);
  }
  mirexa::EntryLine GetLine(int row) override { return mirexa::EntryLine(view_.LineAt(row)); }

 private:
  mirexa::EntryView& view_;
};

// A paint of all 16380 rows in list order (0) and last entry first (1),
// the current row in the middle either way.
void BM_Paint(benchmark::State& state) {
  Glossary g;
  if (state.range(0) == 1)
    g.view.SetOrder([](std::string_view a, std::string_view b) { return a > b; });
  ViewWindow window(g.view);
  window.RowFont().FontSpec.height = 15;
  window.SetCurrentRow(g.view.RowCount() / 2);
  mirexa::ListWidget widget(window);
  widget.resize(640, 480);
  widget.show();
  for (int i = 0; i < 4; ++i) {
    QCoreApplication::processEvents();
    widget.viewport()->repaint();
  }
  QImage image(widget.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) widget.viewport()->render(&image);
  state.counters["rows"] = g.view.RowCount();
}

BENCHMARK(BM_Paint)->ArgName("mapped")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
