// Loading and saving a full glossary (16380 lines), each next to a plain
// baseline on the same bytes: read all lines, std::sort, std::unique (for
// loading) and one write plus fdatasync (for saving). At the end each
// figure is printed as a ratio to its baseline.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "entry/entry_file.h"
#include "entry/entry_line.h"
#include "quiet_client.h"
#include "ratio_reporter.h"

namespace {

using namespace mirexa;
using bench::Client;

// All four strings are paths, not contents. The remarks beside them say what the file at each path
// holds.
struct Inputs {
  std::string directory;
  std::string sorted;    // 16380 distinct lines in order
  std::string shuffled;  // the same lines, each twice, shuffled
  std::string saved;     // where the saving benchmarks write
};

// Writes in binary mode so each CR LF reaches the file as given. A failed open or a short write
// aborts the program, since every figure depends on these inputs.
void WriteBytes(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
  std::fclose(f);
}

// The files are made once, on the first call. The benchmarks make that call before their timing
// loops start, so generating the lines is not measured.
const Inputs& TheInputs() {
  static const Inputs inputs = [] {
    Inputs in;
    std::string pattern = (std::filesystem::temp_directory_path() / "mirexa-bench-XXXXXX").string();
    // mkdtemp replaces the six X in place, so afterwards `pattern` holds the real directory name.
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    in.directory = pattern;
    // A fixed seed gives the same lines on each run with the same standard library, so figures can
    // be compared between runs.
    std::mt19937 random(2024);
    std::uniform_int_distribution<int> letter('A', 'Z');
    std::uniform_int_distribution<int> lower('a', 'z');
    std::uniform_int_distribution<int> length(10, 69);
    std::vector<std::string> lines;
    for (int i = 0; static_cast<int>(lines.size()) < MaxEntryLines; ++i) {
      EntryFields fields;
      for (int k = 0; k < 7; ++k) fields.key[k] = static_cast<char>(letter(random));
      const int n = length(random);
      for (int k = 0; k < n; ++k) fields.description[k] = static_cast<char>(lower(random));
      lines.emplace_back(FieldsToLine(fields).View());
      // The loop stops on the size of `lines`, so repeats are dropped now and then to keep that
      // size close to the number of distinct lines. Without any repeats the last such pass is at i
      // = 15999, and the sort after the loop puts the final 380 lines in place.
      if (i % 1000 == 999) {
        std::sort(lines.begin(), lines.end());
        lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
      }
    }
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    lines.resize(MaxEntryLines);
    std::string sorted;
    for (const std::string& line : lines) sorted += line + "\r\n";
    // 2 x 16380 = 32760 lines, so a loader has to sort them and drop half to reach the line count
    // that Load and Baseline check.
    std::vector<std::string> twice = lines;
    twice.insert(twice.end(), lines.begin(), lines.end());
    std::shuffle(twice.begin(), twice.end(), random);
    std::string shuffled;
    for (const std::string& line : twice) shuffled += line + "\r\n";
    in.sorted = in.directory + "/sorted.mrx";
    in.shuffled = in.directory + "/shuffled.mrx";
    in.saved = in.directory + "/saved.mrx";
    WriteBytes(in.sorted, sorted);
    WriteBytes(in.shuffled, shuffled);
    return in;
  }();
  return inputs;
}

// The plain way: read all bytes, cut at CR (dropping the LF after it),
// copy each line, sort, drop repeats.
std::vector<std::string> BaselineRead(const std::string& path) {
  std::string bytes;
  const int fd = open(path.c_str(), O_RDONLY);
  char buffer[65536];
  // A failed open or read ends this loop just as the end of the file does. The line count checked
  // in Baseline then shows it.
  for (long n; (n = read(fd, buffer, sizeof buffer)) > 0;)
    bytes.append(buffer, static_cast<std::size_t>(n));
  close(fd);
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\r', start);
    // With "AB\r\nC" the first line ends at 2 and the LF at 3 is skipped. No CR follows 4, so "C"
    // runs to the end of the bytes.
    if (end == std::string::npos) end = bytes.size();
    lines.emplace_back(bytes, start, std::min<std::size_t>(end - start, 255));
    start = end + 1;
    if (start < bytes.size() && bytes[start] == '\n') ++start;
  }
  // std::unique drops only neighbouring repeats, so the sort has to come first.
  std::sort(lines.begin(), lines.end());
  lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
  return lines;
}

// The client is set up outside the timing, while freeing the list falls inside it, as freeing the
// vector does in Baseline.
void Load(benchmark::State& state, const std::string& path) {
  Client client;
  for (auto _ : state) {
    auto list = LoadEntryFile(path, client, client.files);
    if (list->LineCount() != MaxEntryLines) state.SkipWithError("wrong line count");
    benchmark::DoNotOptimize(list);
  }
}

void Baseline(benchmark::State& state, const std::string& path) {
  for (auto _ : state) {
    auto lines = BaselineRead(path);
    if (static_cast<int>(lines.size()) != MaxEntryLines) state.SkipWithError("wrong line count");
    benchmark::DoNotOptimize(lines);
  }
}

void BM_LoadSorted(benchmark::State& state) { Load(state, TheInputs().sorted); }
void BM_BaselineSorted(benchmark::State& state) { Baseline(state, TheInputs().sorted); }
void BM_LoadShuffled(benchmark::State& state) { Load(state, TheInputs().shuffled); }
void BM_BaselineShuffled(benchmark::State& state) { Baseline(state, TheInputs().shuffled); }

// The list is loaded once before the loop, so only the saving is timed, over the same path each
// round.
void BM_Save(benchmark::State& state) {
  Client client;
  auto list = LoadEntryFile(TheInputs().sorted, client, client.files);
  for (auto _ : state) {
    if (!WriteEntryFile(TheInputs().saved, *list, client, client.files))
      state.SkipWithError("save failed");
  }
}

void BM_BaselineSave(benchmark::State& state) {
  Client client;
  auto list = LoadEntryFile(TheInputs().sorted, client, client.files);
  for (auto _ : state) {
    // Turning the list into bytes is part of the timed baseline.
    const std::string bytes = EntryFileBytes(*list);
    const int fd = open(TheInputs().saved.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The tests run left to right, so nothing is written without an open file. Without fdatasync
    // the data could still be in the kernel's memory when the round ends, and the figure would
    // leave out the disk.
    if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<long>(bytes.size()) ||
        fdatasync(fd) != 0) {
      state.SkipWithError("baseline write failed");
    }
    close(fd);
  }
}

BENCHMARK(BM_LoadSorted)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BaselineSorted)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadShuffled)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BaselineShuffled)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Save)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BaselineSave)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // Initialize takes the flags it knows out of argv. Anything left over ends the program here,
  // before any input file is made.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nRatio to baseline, measured side by side in this run\n");
  // The names must match the functions registered with BENCHMARK above, and the figures exist only
  // after the run. The exit status does not depend on the ratios.
  reporter.PrintRatio("BM_LoadSorted", "BM_BaselineSorted", "<= 2");
  reporter.PrintRatio("BM_LoadShuffled", "BM_BaselineShuffled", "<= 2");
  reporter.PrintRatio("BM_Save", "BM_BaselineSave", "<= 2");
  benchmark::Shutdown();
  // Must follow the last benchmark, as they all read from this directory. If the flags selected
  // none, this call makes the files just before removing them.
  std::filesystem::remove_all(TheInputs().directory);
  return 0;
}
