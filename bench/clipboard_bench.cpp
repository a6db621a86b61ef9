// The clipboard and the selection over a full glossary of 16380 entries, in
// document windows on a platform that answers at once and keeps the
// clipboard in memory:
//
//   - every entry copied and pasted into an empty window, the preview
//     worked out, against loading the same glossary from its file (target:
//     at most 2x); the text for other programs is made when one asks for
//     it, which is measured on its own;
//   - Select all shown, the Delete of that selection and the undo of the
//     delete, each against a Merge of the same 16380 lines into an empty
//     glossary (target: at most 1x).
//
// 15 repetitions of each by default, interleaved at random; the ratios are
// printed at the end as medians of the ratio of each repetition to the same
// repetition of its base, with their spread.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/document_frame.h"
#include "document/document_window.h"
#include "entry/entry_line.h"
#include "exchange/glossary_import.h"
#include "quiet_client.h"
#include "ratio_reporter.h"

namespace {

using namespace mirexa;

// Answers the file dialog with `path`, a question with Yes, the preview
// with OK; the clipboard is a string in memory.
class BenchPlatform : public bench::NullPlatform {
 public:
  DialogResult AppMessageBox(WindowElement*, std::string_view, std::string_view,
                             BoxStyle) override {
    return IdYes;
  }
  DialogResult FileNameDialog(WindowElement*, FileDialogKind, std::string_view, std::string& chosen,
                              std::string_view) override {
    chosen = path;
    return IdOk;
  }
  DialogResult ImportPreviewDialog(WindowElement*, std::string_view, TableImport&,
                                   RepeatedKeyChoice&) override {
    return IdOk;
  }
  // As the desktop's clipboard: the text is made only when asked for.
  bool SetClipboard(std::string_view lines, std::function<std::string()> text) override {
    clipboard = {true, std::string(lines), false, {}};
    makeText = std::move(text);
    return true;
  }
  bool ClipboardReadable() const override { return clipboard.hasLines; }
  ClipboardContent ReadClipboard() const override { return clipboard; }

  std::string path;
  ClipboardContent clipboard;
  std::function<std::string()> makeText;
};

std::string LineOf(int i) {
  EntryFields fields;
  std::snprintf(fields.key, sizeof fields.key, "K%05d", i % 100000);
  std::snprintf(fields.description, sizeof fields.description, "DESCRIPTION OF ENTRY %d", i);
  return std::string(FieldsToLine(fields).View());
}

struct Files {
  std::string directory;
  std::string all;  // entries 0 .. 16379
};

const Files& TheFiles() {
  static const Files files = [] {
    Files f;
    std::string pattern =
        (std::filesystem::temp_directory_path() / "mirexa-clipboard-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    f.directory = pattern;
    f.all = f.directory + "/all.mrx";
    std::string bytes;
    for (int i = 0; i < MaxEntryLines; ++i) bytes += LineOf(i) + "\r\n";
    FILE* out = std::fopen(f.all.c_str(), "wb");
    if (out == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size())
      std::abort();
    std::fclose(out);
    return f;
  }();
  return files;
}

// A frame with an empty document and one of `count` entries.
struct Desk {
  explicit Desk(int count) {
    target = &frame.AdoptDocument(std::make_unique<DocumentWindow>(frame));
    source = &frame.AdoptDocument(std::make_unique<DocumentWindow>(frame));
    auto list = std::make_unique<EntryList>();
    for (int i = 0; i < count; ++i) list->InsertUnique(LineOf(i));
    source->SetList(std::move(list));
    platform.path = TheFiles().all;
  }
  BenchPlatform platform;
  PosixFileOps files;
  DocumentFrame frame{platform, files};
  DocumentWindow* target = nullptr;
  DocumentWindow* source = nullptr;
};

void BM_LoadFile(benchmark::State& state) {
  Desk desk(0);
  for (auto _ : state) desk.target->OpenNamedFile(TheFiles().all);
  if (desk.target->OwnedList()->LineCount() != MaxEntryLines) state.SkipWithError("no load");
}

void BM_MergeAll(benchmark::State& state) {
  Desk desk(0);
  for (auto _ : state) {
    state.PauseTiming();
    desk.target->Undo();
    state.ResumeTiming();
    desk.target->MergeFile();
  }
  if (desk.target->OwnedList()->LineCount() != MaxEntryLines) state.SkipWithError("no merge");
}

void BM_CopyPasteAll(benchmark::State& state) {
  Desk desk(MaxEntryLines);
  for (auto _ : state) {
    state.PauseTiming();
    desk.target->Undo();  // the empty window again
    desk.platform.clipboard = {};
    desk.source->SelectAllShown();
    state.ResumeTiming();
    desk.source->CopyEntries();
    desk.target->PasteEntries();
  }
  if (desk.target->OwnedList()->LineCount() != MaxEntryLines) state.SkipWithError("no paste");
}

// The two halves of it.
void BM_CopyAll(benchmark::State& state) {
  Desk desk(MaxEntryLines);
  desk.source->SelectAllShown();
  for (auto _ : state) desk.source->CopyEntries();
  if (!desk.platform.clipboard.hasLines) state.SkipWithError("no copy");
}

// What another program asked for the text of the copy gets.
void BM_CopyText(benchmark::State& state) {
  Desk desk(MaxEntryLines);
  desk.source->SelectAllShown();
  desk.source->CopyEntries();
  std::size_t size = 0;
  for (auto _ : state) size = desk.platform.makeText().size();
  if (size == 0) state.SkipWithError("no text");
}

void BM_PasteAll(benchmark::State& state) {
  Desk desk(MaxEntryLines);
  desk.source->SelectAllShown();
  desk.source->CopyEntries();
  for (auto _ : state) {
    state.PauseTiming();
    desk.target->Undo();
    state.ResumeTiming();
    desk.target->PasteEntries();
  }
  if (desk.target->OwnedList()->LineCount() != MaxEntryLines) state.SkipWithError("no paste");
}

void BM_SelectAllShown(benchmark::State& state) {
  Desk desk(MaxEntryLines);
  for (auto _ : state) {
    state.PauseTiming();
    desk.source->SetCurrentRow(0);  // the current row alone again
    state.ResumeTiming();
    desk.source->SelectAllShown();
  }
  if (desk.source->View().SelectedCount() != MaxEntryLines) state.SkipWithError("no selection");
}

void BM_DeleteSelection(benchmark::State& state) {
  Desk desk(MaxEntryLines);
  for (auto _ : state) {
    state.PauseTiming();
    desk.source->Undo();
    desk.source->SelectAllShown();
    state.ResumeTiming();
    desk.source->DeleteEntry();
  }
  if (desk.source->OwnedList()->LineCount() != 0) state.SkipWithError("no delete");
}

void BM_UndoDeleteSelection(benchmark::State& state) {
  Desk desk(MaxEntryLines);
  desk.source->SelectAllShown();
  desk.source->DeleteEntry();
  for (auto _ : state) {
    state.PauseTiming();
    desk.source->Redo();
    state.ResumeTiming();
    desk.source->Undo();
  }
  if (desk.source->OwnedList()->LineCount() != MaxEntryLines) state.SkipWithError("no undo");
}

BENCHMARK(BM_LoadFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyPasteAll)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyAll)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PasteAll)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MergeAll)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SelectAllShown)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DeleteSelection)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UndoDeleteSelection)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // The defaults go first: the command line's own flags come after and win.
  std::vector<char*> args{argv[0]};
  std::string repetitions = "--benchmark_repetitions=15";
  std::string interleaving = "--benchmark_enable_random_interleaving=true";
  args.push_back(repetitions.data());
  args.push_back(interleaving.data());
  for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nRatios, measured side by side in this run\n");
  reporter.PrintRatioSpread("BM_CopyPasteAll", "BM_LoadFile", "<= 2");
  reporter.PrintRatioSpread("BM_CopyAll", "BM_LoadFile", "(its part)");
  reporter.PrintRatioSpread("BM_PasteAll", "BM_LoadFile", "(its part)");
  reporter.PrintRatioSpread("BM_CopyText", "BM_LoadFile", "(the text, once asked for)");
  for (const char* name : {"BM_SelectAllShown", "BM_DeleteSelection", "BM_UndoDeleteSelection"})
    reporter.PrintRatioSpread(name, "BM_MergeAll", "<= 1");
  benchmark::Shutdown();
  std::filesystem::remove_all(TheFiles().directory);
  return 0;
}
