// Saving a full glossary (16380 lines) into a folder of 50 000 files: the
// first save into the folder in a run, the saves after it, and what the
// first save cost when it read the folder for killed saves' files before
// returning, each next to the floor: the same bytes written to a new file,
// fsynced and renamed over the target. The scan for killed saves' files is
// timed apart, as the idle pass runs it; so are the parts a safe save
// cannot leave out: the directory's sync after the rename (the floor with
// it is a floor of its own) and the building of the bytes (beside a plain
// copy of them). At the end each figure is printed
// as a ratio to the floor, repetition by repetition (run with
// --benchmark_enable_random_interleaving=true so that the repetitions of
// each pair alternate).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "entry/entry_file.h"
#include "entry/entry_line.h"
#include "full_glossary.h"
#include "quiet_client.h"
#include "ratio_reporter.h"
#include "system/safe_save.h"

namespace {

using namespace mirexa;
using bench::Client;

constexpr int FolderFiles = 50000;
constexpr int Repetitions = 20;

struct Inputs {
  std::string directory;  // holds the source glossary and the big folder
  std::string big;        // 50 000 files and the saved glossaries
  std::string bytes;      // the glossary's file bytes
  std::unique_ptr<EntryList> list;
};

void WriteBytes(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
  std::fclose(f);
}

Inputs& TheInputs() {
  static Inputs inputs = [] {
    Inputs in;
    std::string pattern = (std::filesystem::temp_directory_path() / "mirexa-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    in.directory = pattern;
    in.big = in.directory + "/big";
    std::filesystem::create_directory(in.big);
    for (int i = 0; i < FolderFiles; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "/note-%05d.txt", i);
      const int fd = open((in.big + name).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
      if (fd < 0) std::abort();
      close(fd);
    }
    const std::string source = in.directory + "/source.mrx";
    WriteBytes(source, bench::FullGlossaryBytes());
    Client client;
    in.list = LoadEntryFile(source, client, client.files);
    if (in.list == nullptr || in.list->LineCount() != MaxEntryLines) std::abort();
    in.bytes = EntryFileBytes(*in.list);
    return in;
  }();
  return inputs;
}

void Save(benchmark::State& state, const std::string& path, Client& client) {
  if (!WriteEntryFile(path, *TheInputs().list, client, client.files))
    state.SkipWithError("save failed");
}

// Every save is the first into the folder in this run.
void BM_FirstSave(benchmark::State& state) {
  Client client;
  const std::string path = TheInputs().big + "/first.mrx";
  for (auto _ : state) {
    state.PauseTiming();
    ForgetLeftoverScans();
    state.ResumeTiming();
    Save(state, path, client);
  }
  RunPendingLeftoverScans(client.files);
}

// The folder was saved into before in this run.
void BM_LaterSave(benchmark::State& state) {
  Client client;
  const std::string path = TheInputs().big + "/later.mrx";
  Save(state, path, client);
  RunPendingLeftoverScans(client.files);
  for (auto _ : state) Save(state, path, client);
}

// The first save with the folder read before it returns, as it was.
void BM_FirstSaveScanning(benchmark::State& state) {
  Client client;
  const std::string path = TheInputs().big + "/scanning.mrx";
  for (auto _ : state) {
    state.PauseTiming();
    ForgetLeftoverScans();
    state.ResumeTiming();
    Save(state, path, client);
    RemoveSaveLeftovers(TheInputs().big, client.files);
  }
}

// The scan that the idle pass runs after a first save.
void BM_IdleScan(benchmark::State& state) {
  Client client;
  for (auto _ : state) {
    state.PauseTiming();
    ForgetLeftoverScans();
    ScheduleLeftoverScan(TheInputs().big);
    state.ResumeTiming();
    if (!RunPendingLeftoverScans(client.files)) state.SkipWithError("no scan ran");
  }
}

// The floor: the same bytes to a new file, written, fsynced, closed and
// renamed over the target.
void BM_Floor(benchmark::State& state) {
  const std::string& bytes = TheInputs().bytes;
  const std::string temp = TheInputs().big + "/floor.tmp";
  const std::string path = TheInputs().big + "/floor.mrx";
  for (auto _ : state) {
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<long>(bytes.size()) ||
        fsync(fd) != 0 || close(fd) != 0 || rename(temp.c_str(), path.c_str()) != 0) {
      state.SkipWithError("floor save failed");
    }
  }
}

// Building the bytes of the glossary's file, as every save does first.
void BM_BuildBytes(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(EntryFileBytes(*TheInputs().list));
}

// Copying the same bytes once: what building them cannot beat.
void BM_CopyBytes(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(std::string(TheInputs().bytes));
}

// The floor and then the directory synced, as a save must do to know that
// the rename survives a crash.
void BM_FloorDirSync(benchmark::State& state) {
  const std::string& bytes = TheInputs().bytes;
  const std::string temp = TheInputs().big + "/floorsync.tmp";
  const std::string path = TheInputs().big + "/floorsync.mrx";
  for (auto _ : state) {
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<long>(bytes.size()) ||
        fsync(fd) != 0 || close(fd) != 0 || rename(temp.c_str(), path.c_str()) != 0) {
      state.SkipWithError("floor save failed");
    }
    const int directory = open(TheInputs().big.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0 || fsync(directory) != 0 || close(directory) != 0)
      state.SkipWithError("directory sync failed");
  }
}

BENCHMARK(BM_Floor)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(Repetitions);
BENCHMARK(BM_FirstSave)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(Repetitions);
BENCHMARK(BM_LaterSave)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(Repetitions);
BENCHMARK(BM_FirstSaveScanning)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Repetitions(Repetitions);
BENCHMARK(BM_FloorDirSync)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(Repetitions);
BENCHMARK(BM_BuildBytes)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(Repetitions);
BENCHMARK(BM_CopyBytes)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(Repetitions);
BENCHMARK(BM_IdleScan)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(Repetitions);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TheInputs();
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nRatio to the floor (write + fsync + rename), measured side by side in this run\n");
  reporter.PrintRatioSpread("BM_FirstSave", "BM_Floor", "<= 1.2");
  reporter.PrintRatioSpread("BM_LaterSave", "BM_Floor", "<= 1.2");
  reporter.PrintRatioSpread("BM_FloorDirSync", "BM_Floor", "what the directory's sync adds");
  reporter.PrintRatioSpread("BM_FirstSave", "BM_FloorDirSync",
                            "to the floor with the directory synced");
  reporter.PrintRatioSpread("BM_LaterSave", "BM_FloorDirSync",
                            "to the floor with the directory synced");
  reporter.PrintRatioSpread("BM_FirstSaveScanning", "BM_Floor", "the scan on the save path");
  reporter.PrintRatioSpread("BM_IdleScan", "BM_Floor", "off the save path, on idle");
  benchmark::Shutdown();
  std::filesystem::remove_all(TheInputs().directory);
  return 0;
}
