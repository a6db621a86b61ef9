// Replace against the Find Description scan, in a document window of 16380
// entries on a platform that answers every dialog at once.
//
// - BM_FindDescriptionScan: Find Description from the first row for a text
//   that no description holds, so that the scan visits every entry (and
//   ends with its message, answered at once): the yardstick;
// - BM_Replace/none: Replace for a text that no description holds (the
//   plan looks at every entry and finds nothing to do);
// - BM_Replace/some: a text that 1111 descriptions hold ("ENTRY 12": 12,
//   120-129, 1200-1299, 12000-12999), replaced as one step;
// - BM_Replace/all: a text that every description holds, replaced in all
//   16380 entries as one step.
// Each Replace is the command from the dialog's answer to the step applied
// and recorded, with nothing selected but the current entry; the undo that
// puts the glossary back between rounds is not timed. BM_ReplaceSelected
// replaces the text in all 16380 entries selected, and keeps them selected. At the end the figures
// are printed as ratios measured in this run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "document/document_frame.h"
#include "document/document_window.h"
#include "document/entry_replace.h"
#include "entry/entry_line.h"
#include "quiet_client.h"
#include "ratio_reporter.h"
#include "resources/commands.h"

namespace {

using namespace mirexa;

// Answers Find Description with `text` and Replace with `query`.
class BenchPlatform : public bench::NullPlatform {
 public:
  DialogResult RunModal(WindowElement*, DialogId, std::span<TransferField> transfer) override {
    std::memset(transfer[0].buffer, 0, static_cast<std::size_t>(transfer[0].size));
    text.copy(transfer[0].buffer, static_cast<std::size_t>(transfer[0].size - 1));
    return IdOk;
  }
  DialogResult ReplaceDialog(WindowElement*, EntryReplace& replace) override {
    replace.SetQuery(query);
    return IdOk;
  }

  std::string text;
  ReplaceQuery query;
};

std::string LineOf(int i) {
  EntryFields fields;
  std::snprintf(fields.key, sizeof fields.key, "K%05d", i);
  std::snprintf(fields.description, sizeof fields.description, "DESCRIPTION OF ENTRY %d", i);
  return std::string(FieldsToLine(fields).View());
}

struct Desk {
  Desk() {
    DocumentWindow& d = frame.AdoptDocument(std::make_unique<DocumentWindow>(frame));
    auto list = std::make_unique<EntryList>();
    for (int i = 0; i < MaxEntryLines; ++i) list->InsertUnique(LineOf(i));
    d.SetList(std::move(list));
    document = &d;
  }
  BenchPlatform platform;
  PosixFileOps files;
  DocumentFrame frame{platform, files};
  DocumentWindow* document = nullptr;
};

void BM_FindDescriptionScan(benchmark::State& state) {
  Desk desk;
  desk.platform.text = "NOWHERE";
  for (auto _ : state) {
    desk.document->SetCurrentRow(0);
    desk.document->FindDescription();
  }
  if (desk.document->CurrentRow() != 0) state.SkipWithError("the scan found something");
}

void BM_Replace(benchmark::State& state) {
  static const char* const finds[] = {"NOWHERE", "ENTRY 12", "DESCRIPTION"};
  const int which = static_cast<int>(state.range(0));
  Desk desk;
  desk.platform.query = {finds[which], "TEXT", ReplaceWhere::Descriptions, true};
  DocumentWindow& document = *desk.document;
  for (auto _ : state) {
    document.ReplaceText();
    state.PauseTiming();
    if (document.History().CanUndo()) document.Undo();
    // The undo selects the entries it put back; a user's replace starts
    // from the current entry alone.
    document.SetCurrentRow(0);
    state.ResumeTiming();
  }
  document.ReplaceText();
  int changed = 0;
  for (int i = 0; i < document.OwnedList()->LineCount(); ++i)
    if (document.OwnedList()->LineAt(i).find("TEXT") != std::string_view::npos) ++changed;
  state.counters["changed"] = changed;
  static const int expected[] = {0, 1111, MaxEntryLines};
  if (changed != expected[which]) state.SkipWithError("unexpected number of changes");
}

// Every entry selected (Select all shown), the text replaced in the
// selection, which stays selected; the undo between rounds selects them all
// again.
void BM_ReplaceSelected(benchmark::State& state) {
  Desk desk;
  desk.platform.query = {"DESCRIPTION", "TEXT", ReplaceWhere::Descriptions, true};
  DocumentWindow& document = *desk.document;
  document.HandleCommand(CmdSelectAllShown);
  for (auto _ : state) {
    document.ReplaceText();
    state.PauseTiming();
    document.Undo();
    state.ResumeTiming();
  }
  if (document.View().SelectedCount() != MaxEntryLines) state.SkipWithError("selection lost");
}

BENCHMARK(BM_FindDescriptionScan)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReplaceSelected)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Replace)
    ->ArgName("none_some_all")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nRatios, measured side by side in this run\n");
  for (const char* which : {"0", "1", "2"})
    reporter.PrintRatioSpread(std::string("BM_Replace/none_some_all:") + which,
                              "BM_FindDescriptionScan", "<= 2");
  reporter.PrintRatioSpread("BM_ReplaceSelected", "BM_FindDescriptionScan", "<= 2");
  benchmark::Shutdown();
  return 0;
}
