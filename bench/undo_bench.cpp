// Undo and redo against the edits they take back, in a document window on
// a platform that answers every dialog at once.
//
// A Merge of 16380 lines (into an empty glossary, and 8190 lines into one
// that holds the other 8190) next to the undo and the redo of that merge;
// and one single step (a Delete in the middle, an Add, a Change that moves
// the entry across the list) undone and redone on glossaries of 16380 and
// of 100 entries. At the end the figures are printed as ratios measured in
// this one run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "document/document_frame.h"
#include "document/document_window.h"
#include "entry/entry_line.h"
#include "quiet_client.h"
#include "ratio_reporter.h"

namespace {

using namespace mirexa;

// Answers the file-name dialog with `path` and every entry dialog with OK
// and `fields`.
class BenchPlatform : public bench::NullPlatform {
 public:
  DialogResult RunModal(WindowElement*, DialogId, std::span<TransferField> transfer) override {
    for (std::size_t i = 0; i < transfer.size() && i < fields.size(); ++i) {
      std::memset(transfer[i].buffer, 0, static_cast<std::size_t>(transfer[i].size));
      fields[i].copy(transfer[i].buffer, static_cast<std::size_t>(transfer[i].size - 1));
    }
    return IdOk;
  }
  DialogResult FileNameDialog(WindowElement*, FileDialogKind, std::string_view, std::string& chosen,
                              std::string_view) override {
    chosen = path;
    return IdOk;
  }

  std::string path;
  std::vector<std::string> fields;
};

std::string Key(int i) {
  char key[16];
  std::snprintf(key, sizeof key, "K%05d", i % 100000);
  return key;
}

std::string LineOf(int i) {
  EntryFields fields;
  const std::string key = Key(i);
  key.copy(fields.key, KeyFieldSize - 1);
  std::snprintf(fields.description, sizeof fields.description, "DESCRIPTION OF ENTRY %d", i);
  return std::string(FieldsToLine(fields).View());
}

struct Files {
  std::string directory;
  std::string all;  // entries 0 .. 16379
  std::string odd;  // the odd ones
};

const Files& TheFiles() {
  static const Files files = [] {
    Files f;
    std::string pattern = (std::filesystem::temp_directory_path() / "mirexa-undo-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    f.directory = pattern;
    f.all = f.directory + "/all.mrx";
    f.odd = f.directory + "/odd.mrx";
    std::string all;
    std::string odd;
    for (int i = 0; i < MaxEntryLines; ++i) {
      all += LineOf(i) + "\r\n";
      if (i % 2 == 1) odd += LineOf(i) + "\r\n";
    }
    for (const auto& [name, bytes] : {std::pair{f.all, all}, std::pair{f.odd, odd}}) {
      FILE* out = std::fopen(name.c_str(), "wb");
      if (out == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size())
        std::abort();
      std::fclose(out);
    }
    return f;
  }();
  return files;
}

// A frame with one document holding the entries with these numbers.
struct Desk {
  explicit Desk(int count, int step = 1) {
    DocumentWindow& d = frame.AdoptDocument(std::make_unique<DocumentWindow>(frame));
    auto list = std::make_unique<EntryList>();
    for (int i = 0; i < count; i += step) list->InsertUnique(LineOf(i));
    d.SetList(std::move(list));
    document = &d;
  }
  BenchPlatform platform;
  PosixFileOps files;
  DocumentFrame frame{platform, files};
  DocumentWindow* document = nullptr;
};

// Merging `file` into a document of the even entries (or into an empty one).
void MergeInto(benchmark::State& state, bool half) {
  Desk desk(half ? MaxEntryLines : 0, 2);
  desk.platform.path = half ? TheFiles().odd : TheFiles().all;
  for (auto _ : state) {
    state.PauseTiming();
    desk.document->Undo();  // back to the document before the merge
    state.ResumeTiming();
    desk.document->MergeFile();
  }
  if (desk.document->OwnedList()->LineCount() != MaxEntryLines) state.SkipWithError("no merge");
}

// `undo`: the undo of that merge; otherwise its redo.
void UndoRedoMerge(benchmark::State& state, bool half, bool undo) {
  Desk desk(half ? MaxEntryLines : 0, 2);
  desk.platform.path = half ? TheFiles().odd : TheFiles().all;
  desk.document->MergeFile();
  if (!undo) desk.document->Undo();
  for (auto _ : state) {
    state.PauseTiming();
    if (undo)
      desk.document->Redo();
    else
      desk.document->Undo();
    state.ResumeTiming();
    if (undo)
      desk.document->Undo();
    else
      desk.document->Redo();
  }
  const int before = half ? MaxEntryLines / 2 : 0;
  if (desk.document->OwnedList()->LineCount() != (undo ? before : MaxEntryLines))
    state.SkipWithError("wrong line count");
}

void BM_MergeIntoEmpty(benchmark::State& state) { MergeInto(state, false); }
void BM_UndoMergeIntoEmpty(benchmark::State& state) { UndoRedoMerge(state, false, true); }
void BM_RedoMergeIntoEmpty(benchmark::State& state) { UndoRedoMerge(state, false, false); }
void BM_MergeIntoHalf(benchmark::State& state) { MergeInto(state, true); }
void BM_UndoMergeIntoHalf(benchmark::State& state) { UndoRedoMerge(state, true, true); }
void BM_RedoMergeIntoHalf(benchmark::State& state) { UndoRedoMerge(state, true, false); }

enum class Edit { Delete, Add, MovingChange };

// One step done once, then undone and redone, in a glossary of range(0)
// entries; the time is that of one undo and one redo.
void UndoRedoStep(benchmark::State& state, Edit edit) {
  const int count = static_cast<int>(state.range(0));
  // A glossary at the limit takes no Add: one entry less leaves room.
  Desk desk(edit == Edit::Add ? count - 1 : count);
  DocumentWindow& document = *desk.document;
  switch (edit) {
    case Edit::Delete:
      document.SetCurrentRow(count / 2);
      document.DeleteEntry();
      break;
    case Edit::Add:
      document.SetCurrentRow(count / 2);
      desk.platform.fields = {Key(count / 2) + "A", "NEW"};
      document.AddEntry();
      break;
    case Edit::MovingChange:
      // From near the top to the end of the key order.
      document.SetCurrentRow(count / 10);
      desk.platform.fields = {"ZZZZZZZ", "MOVED"};
      document.ChangeEntry();
      break;
  }
  if (!document.History().CanUndo()) state.SkipWithError("no step");
  for (auto _ : state) {
    document.Undo();
    document.Redo();
  }
}

void BM_UndoRedoDelete(benchmark::State& state) { UndoRedoStep(state, Edit::Delete); }
void BM_UndoRedoAdd(benchmark::State& state) { UndoRedoStep(state, Edit::Add); }
void BM_UndoRedoMovingChange(benchmark::State& state) { UndoRedoStep(state, Edit::MovingChange); }

BENCHMARK(BM_MergeIntoEmpty)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UndoMergeIntoEmpty)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RedoMergeIntoEmpty)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MergeIntoHalf)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UndoMergeIntoHalf)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RedoMergeIntoHalf)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UndoRedoDelete)->Arg(100)->Arg(MaxEntryLines);
BENCHMARK(BM_UndoRedoAdd)->Arg(100)->Arg(MaxEntryLines);
BENCHMARK(BM_UndoRedoMovingChange)->Arg(100)->Arg(MaxEntryLines);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto ratio = [&reporter](const std::string& name, const std::string& base,
                                 const char* target) { reporter.PrintRatio(name, base, target); };
  std::printf("\nRatios, measured side by side in this run\n");
  for (const char* into : {"IntoEmpty", "IntoHalf"}) {
    const std::string merge = std::string("BM_Merge") + into;
    ratio(std::string("BM_UndoMerge") + into, merge, "<= 1");
    ratio(std::string("BM_RedoMerge") + into, merge, "<= 1");
  }
  for (const char* step : {"Delete", "Add", "MovingChange"}) {
    const std::string name = std::string("BM_UndoRedo") + step;
    ratio(name + "/16380", name + "/100", "<= 1.2");
  }
  benchmark::Shutdown();
  std::filesystem::remove_all(TheFiles().directory);
  return 0;
}
