// Keeping the unsaved work of a full glossary (16380 entries): the part of
// a write that runs on the interface thread (the lines copied, the job
// handed to the writer's thread), and the whole write that the writer's
// thread does (the file built, written, synced, renamed, the folder
// synced), each next to a save of the same entries (WriteEntryFile). At the
// end each is printed as a ratio to the save, repetition by repetition (run
// with --benchmark_enable_random_interleaving=true so that the repetitions
// of each alternate).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/unsaved_work.h"
#include "document/document.h"
#include "entry/entry_file.h"
#include "entry/entry_line.h"
#include "full_glossary.h"
#include "quiet_client.h"
#include "ratio_reporter.h"
#include "system/unsaved_file.h"

namespace {

using namespace mirexa;
using bench::Client;

constexpr int Repetitions = 20;

struct Inputs {
  std::string directory;
  std::string folder;  // the unsaved-work folder
  PosixFileOps files;
  std::unique_ptr<Document> document;
  // The same count of the longest lines a glossary holds (255 bytes).
  std::unique_ptr<Document> longest;
};

Inputs& TheInputs() {
  static Inputs inputs = [] {
    Inputs in;
    std::string pattern = (std::filesystem::temp_directory_path() / "mirexa-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    in.directory = pattern;
    in.folder = in.directory + "/state/unsaved";
    const std::string bytes = bench::FullGlossaryBytes();
    const std::string source = in.directory + "/source.mrx";
    FILE* f = std::fopen(source.c_str(), "wb");
    if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
    std::fclose(f);
    Client client;
    in.document = std::make_unique<Document>(in.files);
    in.document->SetFileName(source);
    in.document->SetList(LoadEntryFile(source, client, client.files));
    if (in.document->List()->LineCount() != MaxEntryLines) std::abort();
    in.document->RememberDiskIdentity();
    auto list = std::make_unique<EntryList>();
    for (int i = 0; list->LineCount() < MaxEntryLines; ++i) {
      char key[16];
      std::snprintf(key, sizeof key, " K%06d ", i);
      list->InsertUnique(std::string(key) + std::string(MaxLineLength - 9, 'x'));
    }
    in.longest = std::make_unique<Document>(in.files);
    in.longest->SetList(std::move(list));
    return in;
  }();
  return inputs;
}

// What the interface thread does per write: the record copied from the
// document and handed to the writer. The writer's work is waited for with
// the clock stopped.
void InterfaceThread(benchmark::State& state, const Document& document) {
  Inputs& in = TheInputs();
  UnsavedWriter writer(in.files, in.folder);
  if (!writer.Threaded()) state.SkipWithError("no writer thread");
  for (auto _ : state) {
    UnsavedRecord record = UnsavedRecordOf(document);
    writer.Write("bench.unsaved", std::move(record));
    state.PauseTiming();
    writer.Wait();
    state.ResumeTiming();
  }
  if (!writer.Problem().empty()) state.SkipWithError(writer.Problem().c_str());
}

void BM_InterfaceThread(benchmark::State& state) { InterfaceThread(state, *TheInputs().document); }
// The worst case: every line as long as a line may be.
void BM_InterfaceThreadLongest(benchmark::State& state) {
  InterfaceThread(state, *TheInputs().longest);
}

// The whole write, as the writer's thread does it.
void BM_UnsavedWrite(benchmark::State& state) {
  Inputs& in = TheInputs();
  std::string problem;
  for (auto _ : state) {
    if (!WriteUnsavedFile(in.folder, "whole.unsaved", UnsavedRecordOf(*in.document), in.files,
                          problem))
      state.SkipWithError(problem.c_str());
  }
}

// A save of the same entries.
void BM_Save(benchmark::State& state) {
  Inputs& in = TheInputs();
  Client client;
  const std::string path = in.directory + "/saved.mrx";
  for (auto _ : state)
    if (!WriteEntryFile(path, *in.document->List(), client, client.files))
      state.SkipWithError("save failed");
}

BENCHMARK(BM_Save)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(Repetitions);
BENCHMARK(BM_InterfaceThread)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Repetitions(Repetitions);
BENCHMARK(BM_InterfaceThreadLongest)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Repetitions(Repetitions);
BENCHMARK(BM_UnsavedWrite)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(Repetitions);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TheInputs();
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nRatio to a save of the same 16380 entries, measured side by side in this run\n");
  reporter.PrintRatioSpread("BM_InterfaceThread", "BM_Save",
                            "at most 1 ms of the interface thread");
  reporter.PrintRatioSpread("BM_InterfaceThreadLongest", "BM_Save",
                            "at most 1 ms; lines of 255 bytes, the save's of 40-78");
  reporter.PrintRatioSpread("BM_UnsavedWrite", "BM_Save", "on the writer's thread");
  benchmark::Shutdown();
  std::filesystem::remove_all(TheInputs().directory);
  return 0;
}
