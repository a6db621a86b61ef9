// Import of a 16380-row CSV table into an empty glossary (reading the file,
// the preview and applying it) against loading the same entries from a
// glossary file, in table order and shuffled; and export of 16380 entries
// against saving them as a glossary. Every figure is measured in the same
// run as the one it is compared with, and printed as a ratio at the end:
// by default 15 repetitions of each, interleaved at random so that a load
// of the machine falls on both sides of a pair, their medians and spread.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "entry/entry_file.h"
#include "entry/entry_line.h"
#include "exchange/glossary_export.h"
#include "exchange/glossary_import.h"
#include "exchange/table_file.h"
#include "exchange/table_text.h"
#include "quiet_client.h"
#include "ratio_reporter.h"

namespace {

using namespace mirexa;
using bench::Client;

void WriteBytes(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
  std::fclose(f);
}

struct Inputs {
  std::string directory;
  std::string glossarySorted, glossaryShuffled;  // .mrx files
  std::string tableSorted, tableShuffled;        // .csv files of the same entries
  std::string saved, exported;
  std::unique_ptr<EntryList> list = std::make_unique<EntryList>();
};

// A table of the lines in the given order (Export writes the list's order).
std::string TableOf(const std::vector<std::string>& lines) {
  std::string table = "key,description\r\n";
  for (const std::string& line : lines) {
    EntryList one;
    one.InsertUnique(line);
    std::string row;
    if (!ExportBytes(one, TableFormat::Csv, row)) std::abort();
    table += row.substr(row.find("\r\n") + 2);
  }
  return table;
}

Inputs& TheInputs() {
  static Inputs inputs = [] {
    Inputs in;
    std::string pattern =
        (std::filesystem::temp_directory_path() / "mirexa-exchange-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    in.directory = pattern;
    // Entries as typing makes them: capitals, now and then a letter of
    // Windows-1252 beyond ASCII.
    std::mt19937 random(2024);
    std::uniform_int_distribution<int> letter('A', 'Z');
    std::uniform_int_distribution<int> length(10, 69);
    std::vector<std::string> lines;
    while (in.list->LineCount() < MaxEntryLines) {
      EntryFields fields;
      for (int k = 0; k < 7; ++k) fields.key[k] = static_cast<char>(letter(random));
      const int n = length(random);
      for (int k = 0; k < n; ++k) fields.description[k] = static_cast<char>(letter(random));
      if (random() % 8 == 0) fields.description[n / 2] = static_cast<char>(0xC9);  // É
      const std::string line(FieldsToLine(fields).View());
      if (in.list->InsertUnique(line) == InsertResult::Inserted) lines.push_back(line);
    }
    std::vector<std::string> sorted;
    in.list->ForEachLine([&](std::string_view line) { sorted.emplace_back(line); });
    std::vector<std::string> shuffled = sorted;
    std::shuffle(shuffled.begin(), shuffled.end(), random);

    const auto glossaryOf = [](const std::vector<std::string>& ls) {
      std::string bytes;
      for (const std::string& line : ls) bytes += line + "\r\n";
      return bytes;
    };
    in.glossarySorted = in.directory + "/sorted.mrx";
    in.glossaryShuffled = in.directory + "/shuffled.mrx";
    in.tableSorted = in.directory + "/sorted.csv";
    in.tableShuffled = in.directory + "/shuffled.csv";
    in.saved = in.directory + "/saved.mrx";
    in.exported = in.directory + "/exported.csv";
    WriteBytes(in.glossarySorted, glossaryOf(sorted));
    WriteBytes(in.glossaryShuffled, glossaryOf(shuffled));
    std::string table;
    if (!ExportBytes(*in.list, TableFormat::Csv, table)) std::abort();
    WriteBytes(in.tableSorted, table);
    WriteBytes(in.tableShuffled, TableOf(shuffled));
    return in;
  }();
  return inputs;
}

void Load(benchmark::State& state, const std::string& path) {
  Client client;
  for (auto _ : state) {
    auto list = LoadEntryFile(path, client, client.files);
    if (list->LineCount() != MaxEntryLines) state.SkipWithError("wrong line count");
    benchmark::DoNotOptimize(list);
  }
}

// What Import does between the file dialog and the preview dialog, and
// after OK: read the table, work out the preview, apply it.
void Import(benchmark::State& state, const std::string& path) {
  PosixFileOps files;
  for (auto _ : state) {
    auto list = std::make_unique<EntryList>();
    std::string bytes;
    if (ReadTableFile(path, bytes, files) != TableFileStatus::Read)
      state.SkipWithError("read failed");
    const ImportPreview preview = PreviewImport(bytes, TableFormat::Csv, *list);
    ApplyImport(preview, RepeatedKeyChoice::AddBeside, *list);
    if (list->LineCount() != MaxEntryLines) state.SkipWithError("wrong line count");
    benchmark::DoNotOptimize(list);
  }
}

// The parts of an import of the sorted table, to tell where its time goes:
// splitting the rows alone, the preview without applying it, and applying
// a preview made before.
void BM_SplitSorted(benchmark::State& state) {
  PosixFileOps files;
  std::string bytes;
  if (ReadTableFile(TheInputs().tableSorted, bytes, files) != TableFileStatus::Read) std::abort();
  for (auto _ : state) {
    int rows = 0;
    ReadTable(bytes, TableFormat::Csv, [&rows](const TableRow&) { ++rows; });
    if (rows != MaxEntryLines + 1) state.SkipWithError("wrong row count");
  }
}

void BM_PreviewSorted(benchmark::State& state) {
  PosixFileOps files;
  std::string bytes;
  if (ReadTableFile(TheInputs().tableSorted, bytes, files) != TableFileStatus::Read) std::abort();
  const EntryList empty;
  for (auto _ : state) {
    const ImportPreview preview = PreviewImport(bytes, TableFormat::Csv, empty);
    if (preview.Count(ImportGroup::New) != MaxEntryLines) state.SkipWithError("wrong row count");
  }
}

void BM_ApplySorted(benchmark::State& state) {
  PosixFileOps files;
  std::string bytes;
  if (ReadTableFile(TheInputs().tableSorted, bytes, files) != TableFileStatus::Read) std::abort();
  const EntryList empty;
  const ImportPreview preview = PreviewImport(bytes, TableFormat::Csv, empty);
  for (auto _ : state) {
    auto list = std::make_unique<EntryList>();
    const ImportChange change = ApplyImport(preview, RepeatedKeyChoice::AddBeside, *list);
    if (list->LineCount() != MaxEntryLines) state.SkipWithError("wrong line count");
    benchmark::DoNotOptimize(list);
  }
}

void BM_LoadSorted(benchmark::State& state) { Load(state, TheInputs().glossarySorted); }
void BM_ImportSorted(benchmark::State& state) { Import(state, TheInputs().tableSorted); }
void BM_LoadShuffled(benchmark::State& state) { Load(state, TheInputs().glossaryShuffled); }
void BM_ImportShuffled(benchmark::State& state) { Import(state, TheInputs().tableShuffled); }

void BM_Save(benchmark::State& state) {
  Client client;
  for (auto _ : state) {
    if (!WriteEntryFile(TheInputs().saved, *TheInputs().list, client, client.files))
      state.SkipWithError("save failed");
  }
}

// What Export does after the file dialog.
void BM_Export(benchmark::State& state) {
  PosixFileOps files;
  for (auto _ : state) {
    std::string bytes;
    if (!ExportBytes(*TheInputs().list, TableFormat::Csv, bytes)) state.SkipWithError("no text");
    if (!SaveFileAtomically(TheInputs().exported, bytes, files).ok())
      state.SkipWithError("save failed");
  }
}

// The pairs are run side by side, each figure right after the one it is
// compared with.
BENCHMARK(BM_LoadSorted)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ImportSorted)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SplitSorted)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PreviewSorted)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ApplySorted)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadShuffled)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ImportShuffled)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Save)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Export)->Unit(benchmark::kMicrosecond);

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
  std::printf("\nRatio to the glossary file, measured side by side in this run\n");
  reporter.PrintRatio("BM_ImportSorted", "BM_LoadSorted", "<= 3");
  reporter.PrintRatio("BM_SplitSorted", "BM_LoadSorted", "the split alone");
  reporter.PrintRatio("BM_PreviewSorted", "BM_LoadSorted", "the preview alone");
  reporter.PrintRatio("BM_ApplySorted", "BM_LoadSorted", "applying the preview alone");
  reporter.PrintRatio("BM_ImportShuffled", "BM_LoadShuffled", "<= 2");
  reporter.PrintRatio("BM_Export", "BM_Save", "<= 2");
  benchmark::Shutdown();
  std::filesystem::remove_all(TheInputs().directory);
  return 0;
}
