// Export and import of 16380 entries as a spreadsheet file (.xlsx) against
// the same as a CSV table, each what the command does after the file
// dialog: export makes the bytes and saves them atomically; import reads
// the file, works out the preview and applies it to an empty glossary.
// Each pair is measured side by side in one run (15 repetitions by
// default, interleaved at random), and printed as the ratio of each
// repetition to the same repetition of its base, with the spread.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "entry/entry_line.h"
#include "exchange/glossary_export.h"
#include "exchange/glossary_import.h"
#include "exchange/table_file.h"
#include "exchange/xlsx_reader.h"
#include "exchange/xlsx_writer.h"
#include "ratio_reporter.h"
#include "system/posix_file_ops.h"
#include "system/safe_save.h"

namespace {

using namespace mirexa;

struct Inputs {
  std::string directory;
  std::string csv, xlsx;                  // the tables that the imports read
  std::string exportedCsv, exportedXlsx;  // what the exports write
  std::unique_ptr<EntryList> list = std::make_unique<EntryList>();
};

void WriteBytes(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
  std::fclose(f);
}

Inputs& TheInputs() {
  static Inputs inputs = [] {
    Inputs in;
    std::string pattern =
        (std::filesystem::temp_directory_path() / "mirexa-xlsx-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    in.directory = pattern;
    // Entries as typing makes them: capitals, now and then a letter of
    // Windows-1252 beyond ASCII.
    std::mt19937 random(2024);
    std::uniform_int_distribution<int> letter('A', 'Z');
    std::uniform_int_distribution<int> length(10, 69);
    while (in.list->LineCount() < MaxEntryLines) {
      EntryFields fields;
      for (int k = 0; k < 7; ++k) fields.key[k] = static_cast<char>(letter(random));
      const int n = length(random);
      for (int k = 0; k < n; ++k) fields.description[k] = static_cast<char>(letter(random));
      if (random() % 8 == 0) fields.description[n / 2] = static_cast<char>(0xC9);  // É
      in.list->InsertUnique(FieldsToLine(fields).View());
    }
    in.csv = in.directory + "/table.csv";
    in.xlsx = in.directory + "/table.xlsx";
    in.exportedCsv = in.directory + "/exported.csv";
    in.exportedXlsx = in.directory + "/exported.xlsx";
    std::string bytes;
    if (!ExportBytes(*in.list, TableFormat::Csv, bytes)) std::abort();
    WriteBytes(in.csv, bytes);
    if (XlsxBytes(*in.list, bytes) != XlsxWriteStatus::Written) std::abort();
    WriteBytes(in.xlsx, bytes);
    return in;
  }();
  return inputs;
}

void BM_ExportCsv(benchmark::State& state) {
  PosixFileOps files;
  for (auto _ : state) {
    std::string bytes;
    if (!ExportBytes(*TheInputs().list, TableFormat::Csv, bytes)) state.SkipWithError("no text");
    if (!SaveFileAtomically(TheInputs().exportedCsv, bytes, files).ok())
      state.SkipWithError("save failed");
  }
}

void BM_ExportXlsx(benchmark::State& state) {
  PosixFileOps files;
  for (auto _ : state) {
    std::string bytes;
    if (XlsxBytes(*TheInputs().list, bytes) != XlsxWriteStatus::Written)
      state.SkipWithError("no workbook");
    if (!SaveFileAtomically(TheInputs().exportedXlsx, bytes, files).ok())
      state.SkipWithError("save failed");
  }
}

void BM_ImportCsv(benchmark::State& state) {
  PosixFileOps files;
  for (auto _ : state) {
    auto list = std::make_unique<EntryList>();
    std::string bytes;
    if (ReadTableFile(TheInputs().csv, bytes, files) != TableFileStatus::Read)
      state.SkipWithError("read failed");
    const ImportPreview preview = PreviewImport(bytes, TableFormat::Csv, *list);
    ApplyImport(preview, RepeatedKeyChoice::AddBeside, *list);
    if (list->LineCount() != MaxEntryLines) state.SkipWithError("wrong line count");
    benchmark::DoNotOptimize(list);
  }
}

void BM_ImportXlsx(benchmark::State& state) {
  PosixFileOps files;
  for (auto _ : state) {
    auto list = std::make_unique<EntryList>();
    std::string bytes;
    if (ReadTableFile(TheInputs().xlsx, bytes, files) != TableFileStatus::Read)
      state.SkipWithError("read failed");
    Sheet sheet;
    if (ReadFirstSheet(bytes, sheet) != SheetStatus::Read) state.SkipWithError("no sheet");
    const ImportPreview preview = PreviewImportRows(SheetRows(sheet), TableFormat::Xlsx, *list);
    ApplyImport(preview, RepeatedKeyChoice::AddBeside, *list);
    if (list->LineCount() != MaxEntryLines) state.SkipWithError("wrong line count");
    benchmark::DoNotOptimize(list);
  }
}

BENCHMARK(BM_ExportCsv)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExportXlsx)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ImportCsv)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ImportXlsx)->Unit(benchmark::kMicrosecond);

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
  std::printf(
      "\nRatio of the spreadsheet file to the CSV table, measured side by side in this run\n");
  reporter.PrintRatioSpread("BM_ExportXlsx", "BM_ExportCsv", "<= 10");
  reporter.PrintRatioSpread("BM_ImportXlsx", "BM_ImportCsv", "<= 10");
  benchmark::Shutdown();
  std::filesystem::remove_all(TheInputs().directory);
  return 0;
}
