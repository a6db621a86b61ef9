// What following files and keeping versions cost, side by side with what
// they add to, for a full glossary (16380 lines) on the disk:
//   - a save that keeps the file's previous content as a version: on the
//     save's path it reads that content, compares it with the new bytes and
//     notes it; the idle pass after it writes it into the versions folder
//     and keeps the ring in bounds (full at 20 versions). Both parts against
//     the same save without a version;
//   - a window's look at its file after a watch's notice when the file is
//     as the window left it (what every change in the file's folder costs),
//     against nothing but the stat it makes;
//   - the reload of a file that another program changed in one line,
//     against opening the same file.
// At the end each figure is printed as a ratio to its baseline, repetition
// by repetition (run with --benchmark_enable_random_interleaving=true so
// that the repetitions of each pair alternate).
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "document/document_frame.h"
#include "document/document_window.h"
#include "entry/entry_file.h"
#include "entry/entry_line.h"
#include "quiet_client.h"
#include "ratio_reporter.h"
#include "system/file_versions.h"
#include "system/program_names.h"
#include "system/safe_save.h"

namespace {

using namespace mirexa;
using bench::Client;

constexpr int Repetitions = 20;

struct Inputs {
  std::string directory;
  std::string state;     // the state folder, with its versions folder
  std::string bytes[2];  // two contents of the glossary, one line apart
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
    in.state = in.directory + "/state/";
    std::mt19937 random(2024);
    std::uniform_int_distribution<int> letter('A', 'Z');
    std::uniform_int_distribution<int> lower('a', 'z');
    std::uniform_int_distribution<int> length(10, 69);
    std::vector<std::string> lines;
    while (static_cast<int>(lines.size()) < MaxEntryLines + 1) {
      for (int i = 0; i < 1000; ++i) {
        EntryFields fields;
        for (int k = 0; k < 7; ++k) fields.key[k] = static_cast<char>(letter(random));
        const int n = length(random);
        for (int k = 0; k < n; ++k) fields.description[k] = static_cast<char>(lower(random));
        lines.emplace_back(FieldsToLine(fields).View());
      }
      std::sort(lines.begin(), lines.end());
      lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    }
    lines.resize(MaxEntryLines + 1);
    // The two contents differ in one line: the middle one is swapped.
    for (int which = 0; which < 2; ++which) {
      std::string bytes;
      for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i == lines.size() / 2 + static_cast<std::size_t>(which)) continue;
        bytes += lines[i] + "\r\n";
      }
      in.bytes[which] = bytes;
    }
    return in;
  }();
  return inputs;
}

// The save as the window makes it, without the version.
void SaveOnly(const std::string& path, const std::string& bytes, Client& client) {
  if (!WriteEntryBytes(path, bytes, client, client.files)) std::abort();
}

// The save as the window makes it, with the version noted.
void SaveNotingVersion(const std::string& path, const std::string& bytes, Client& client) {
  const std::string folder = VersionFolderOf(TheInputs().state);
  const std::string target = SaveTarget(path, client.files);
  std::string previous;
  const bool keep = ReadSmallFile(target, VersionLimits{}.totalBytes, previous, client.files) &&
                    previous != bytes;
  SaveOnly(path, bytes, client);
  if (keep) ScheduleVersion(folder, target, std::move(previous), client.files);
}

void BM_Save(benchmark::State& state) {
  Client client;
  const std::string path = TheInputs().directory + "/plain.mrx";
  int which = 0;
  SaveOnly(path, TheInputs().bytes[which], client);
  for (auto _ : state) SaveOnly(path, TheInputs().bytes[which ^= 1], client);
}

// The ring is full before the first timed save: each one drops the oldest.
void FillRing(const std::string& path, int& which, Client& client) {
  SaveOnly(path, TheInputs().bytes[which], client);
  for (int i = 0; i < VersionLimits{}.perFile + 1; ++i) {
    SaveNotingVersion(path, TheInputs().bytes[which ^= 1], client);
    if (!KeepPendingVersions(client.files)) std::abort();
  }
}

// The save's own path: the version read, compared and noted.
void BM_SaveNotingVersion(benchmark::State& state) {
  Client client;
  const std::string path = TheInputs().directory + "/noting.mrx";
  int which = 0;
  FillRing(path, which, client);
  for (auto _ : state) {
    SaveNotingVersion(path, TheInputs().bytes[which ^= 1], client);
    state.PauseTiming();
    KeepPendingVersions(client.files);
    state.ResumeTiming();
  }
}

// The idle pass after it: the version written and the ring kept.
void BM_IdleVersionWrite(benchmark::State& state) {
  Client client;
  const std::string path = TheInputs().directory + "/idle.mrx";
  int which = 0;
  FillRing(path, which, client);
  for (auto _ : state) {
    state.PauseTiming();
    SaveNotingVersion(path, TheInputs().bytes[which ^= 1], client);
    state.ResumeTiming();
    if (!KeepPendingVersions(client.files)) state.SkipWithError("nothing to keep");
  }
}

// A frame with documents opened on files of their own.
struct Documents {
  explicit Documents(int count) : frame(client.platform, client.files) {
    for (int i = 0; i < count; ++i) {
      const std::string path = TheInputs().directory + "/doc" + std::to_string(i) + ".mrx";
      WriteBytes(path, TheInputs().bytes[0]);
      windows.push_back(&frame.AdoptDocument(std::make_unique<DocumentWindow>(frame)));
      if (!windows.back()->OpenNamedFile(path)) std::abort();
    }
  }
  Client client;
  DocumentFrame frame;
  std::vector<DocumentWindow*> windows;
};

// A notice for files that are as their windows left them: each window looks.
void BM_FollowUnchanged(benchmark::State& state) {
  Documents documents(static_cast<int>(state.range(0)));
  for (auto _ : state)
    for (DocumentWindow* window : documents.windows) window->FollowFile();
}

// The floor of that look: one stat per file.
void BM_StatOnly(benchmark::State& state) {
  Documents documents(static_cast<int>(state.range(0)));
  for (auto _ : state)
    for (DocumentWindow* window : documents.windows) {
      struct ::stat info {};
      benchmark::DoNotOptimize(stat(window->FileName().c_str(), &info));
    }
}

// Another program changed one line: the window reads the file and takes
// the difference as one step.
void BM_ReloadOneLine(benchmark::State& state) {
  Documents documents(1);
  DocumentWindow& window = *documents.windows[0];
  int which = 0;
  for (auto _ : state) {
    state.PauseTiming();
    WriteBytes(window.FileName(), TheInputs().bytes[which ^= 1]);
    state.ResumeTiming();
    window.FollowFile();
  }
  if (window.History().UndoName() != "Reload") state.SkipWithError("no reload");
}

// Opening the same file.
void BM_Open(benchmark::State& state) {
  Client client;
  const std::string path = TheInputs().directory + "/open.mrx";
  WriteBytes(path, TheInputs().bytes[0]);
  for (auto _ : state) benchmark::DoNotOptimize(LoadEntryFile(path, client, client.files));
}

BENCHMARK(BM_Save)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(Repetitions);
BENCHMARK(BM_SaveNotingVersion)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Repetitions(Repetitions);
BENCHMARK(BM_IdleVersionWrite)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Repetitions(Repetitions);
BENCHMARK(BM_FollowUnchanged)
    ->Arg(20)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Repetitions(Repetitions);
BENCHMARK(BM_StatOnly)
    ->Arg(20)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Repetitions(Repetitions);
BENCHMARK(BM_ReloadOneLine)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(Repetitions);
BENCHMARK(BM_Open)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(Repetitions);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TheInputs();
  ProgramNames names = Names();
  names.StateDirectory = TheInputs().state;
  SetNames(names);
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nRatios, measured side by side in this run\n");
  reporter.PrintRatioSpread("BM_SaveNotingVersion", "BM_Save", "<= 1.2: the version on the save");
  reporter.PrintRatioSpread("BM_IdleVersionWrite", "BM_Save", "off the save path, on idle");
  reporter.PrintRatioSpread("BM_FollowUnchanged", "BM_StatOnly",
                            "a notice over 20 unchanged files");
  reporter.PrintRatioSpread("BM_ReloadOneLine", "BM_Open", "a reload against an open");
  benchmark::Shutdown();
  std::filesystem::remove_all(TheInputs().directory);
  return 0;
}
