// The benchmarks' summary: every benchmark's time per iteration as the
// console shows it, and the ratios of the pairs that a benchmark compares,
// each measured side by side in the same run. Run with repetitions, a
// figure is the median of the repetitions, shown with their spread (the
// fastest and the slowest), and the ratio is that of the medians; or, with
// PrintRatioSpread, the ratio of each repetition to the same repetition of
// its base, as a median with its quartiles and extremes.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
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
      times_[run.run_name.function_name].push_back(micros);
      if (run.benchmark_name() != run.run_name.function_name)
        times_[run.benchmark_name()].push_back(micros);
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // Prints "name / base = ratio" with the target; nothing when either did not run.
  void PrintRatio(const std::string& name, const std::string& base, const char* target) const {
    const auto a = times_.find(name);
    const auto b = times_.find(base);
    if (a == times_.end() || b == times_.end()) return;
    const Figure x = FigureOf(a->second);
    const Figure y = FigureOf(b->second);
    if (y.median <= 0) return;
    if (a->second.size() < 2 && b->second.size() < 2) {
      std::printf("  %-30s %9.1f us / %-30s %9.1f us = %.2fx  (target %s)\n", name.c_str(),
                  x.median, base.c_str(), y.median, x.median / y.median, target);
      return;
    }
    std::printf(
        "  %-20s median %9.1f us (%.1f-%.1f) / %-20s median %9.1f us (%.1f-%.1f) = %.2fx  "
        "(target %s; %zu and %zu runs)\n",
        name.c_str(), x.median, x.low, x.high, base.c_str(), y.median, y.low, y.high,
        x.median / y.median, target, a->second.size(), b->second.size());
  }

  // Prints, over the repetitions of both (the n-th of one over the n-th of
  // the other), the median times and the median ratio with its quartiles
  // and its extremes; nothing when either did not run.
  void PrintRatioSpread(const std::string& name, const std::string& base,
                        const char* target) const {
    const auto a = times_.find(name);
    const auto b = times_.find(base);
    if (a == times_.end() || b == times_.end()) return;
    const std::size_t n = std::min(a->second.size(), b->second.size());
    std::vector<double> ratios;
    for (std::size_t i = 0; i < n; ++i)
      if (b->second[i] > 0) ratios.push_back(a->second[i] / b->second[i]);
    if (ratios.empty()) return;
    std::sort(ratios.begin(), ratios.end());
    std::printf(
        "  %-24s %9.1f us / %-24s %9.1f us = %.2fx median, quartiles %.2f-%.2f, range "
        "%.2f-%.2f, %zu repetitions  (target %s)\n",
        name.c_str(), Median(a->second), base.c_str(), Median(b->second), Quantile(ratios, 0.5),
        Quantile(ratios, 0.25), Quantile(ratios, 0.75), ratios.front(), ratios.back(),
        ratios.size(), target);
  }

 private:
  // The q-quantile of sorted values, between neighbours.
  static double Quantile(const std::vector<double>& sorted, double q) {
    const double at = q * static_cast<double>(sorted.size() - 1);
    const auto low = static_cast<std::size_t>(at);
    const std::size_t high = std::min(low + 1, sorted.size() - 1);
    return sorted[low] + (sorted[high] - sorted[low]) * (at - static_cast<double>(low));
  }
  static double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return Quantile(values, 0.5);
  }

  struct Figure {
    double median;
    double low;
    double high;
  };
  static Figure FigureOf(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    const std::size_t n = times.size();
    const double median = n % 2 == 1 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
    return {median, times.front(), times.back()};
  }

  std::map<std::string, std::vector<double>> times_;
};

}  // namespace mirexa::bench
