// The benchmarks' summary: every benchmark's time per iteration as the
// console shows it, and the ratios of the pairs that a benchmark compares,
// each measured side by side in the same run.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace mirexa::bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      // In microseconds, by the function's name ("BM_Save") and with its
      // arguments ("BM_Add/100").
      const double micros =
          run.GetAdjustedRealTime() * 1e6 / benchmark::GetTimeUnitMultiplier(run.time_unit);
      times_[run.run_name.function_name] = micros;
      times_[run.benchmark_name()] = micros;
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // Prints "name / base = ratio" with the target; nothing when either did not run.
  void PrintRatio(const std::string& name, const std::string& base, const char* target) const {
    const auto a = times_.find(name);
    const auto b = times_.find(base);
    if (a == times_.end() || b == times_.end() || b->second <= 0) return;
    std::printf("  %-30s %9.1f us / %-30s %9.1f us = %.2fx  (target %s)\n", name.c_str(), a->second,
                base.c_str(), b->second, a->second / b->second, target);
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace mirexa::bench
