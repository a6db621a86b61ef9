// Runs two programs side by side, alternately, and reports what each run
// cost as a process: the CPU time of the whole process (user and system, all
// of its threads, from wait4) or its resident memory at a chosen moment
// (the Rss of /proc/PID/smaps_rollup once the program has stopped itself
// with SIGSTOP, which mirexa does at its first paint with
// MIREXA_QUIT_AFTER_FIRST_PAINT=stop and mirexa_minimal_mdi with --stop;
// after the reading the program is continued and ends by itself).
//
// usage:
//   mirexa_process_bench cpu RUNS NAME COMMAND... -- NAME COMMAND...
//   mirexa_process_bench memory RUNS FILE_BYTES NAME COMMAND... -- NAME COMMAND...
//
// A command is its words, NAME=value words first for its environment (as
// env(1) takes them). Printed: per program the median and the quartiles of
// the runs; for cpu the ratio of the first to the second, run by run, as a
// median with its quartiles; for memory the first's median over the
// second's, also divided by FILE_BYTES (the size of the file the first
// program shows). One run of each first, not counted, warms the caches.
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Program {
  std::string name;
  std::vector<std::string> environment;  // NAME=value
  std::vector<std::string> words;
};

// The q-quantile of the values, between neighbours.
double Quantile(std::vector<double> values, double q) {
  std::sort(values.begin(), values.end());
  const double at = q * static_cast<double>(values.size() - 1);
  const auto low = static_cast<std::size_t>(at);
  const std::size_t high = std::min(low + 1, values.size() - 1);
  return values[low] + (values[high] - values[low]) * (at - static_cast<double>(low));
}

std::string Spread(const std::vector<double>& values, const char* format) {
  char text[160];
  char q1[40];
  char q3[40];
  std::snprintf(text, sizeof text, format, Quantile(values, 0.5));
  std::snprintf(q1, sizeof q1, format, Quantile(values, 0.25));
  std::snprintf(q3, sizeof q3, format, Quantile(values, 0.75));
  return std::string(text) + " (" + q1 + "-" + q3 + ")";
}

// Starts the program; its pid, or -1.
pid_t Start(const Program& program) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  for (const std::string& variable : program.environment) putenv(strdup(variable.c_str()));
  std::vector<char*> argv;
  for (const std::string& word : program.words) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  // Its output would only mix with the report.
  if (std::freopen("/dev/null", "w", stdout) == nullptr) _exit(126);
  execvp(argv[0], argv.data());
  std::perror(argv[0]);
  _exit(127);
}

// Waits for the end of the program; its CPU seconds, or nothing when it
// failed.
std::optional<double> Finish(pid_t pid, const Program& program) {
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0) {
    if (errno != EINTR) return std::nullopt;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s did not end well (status %d)\n", program.name.c_str(), status);
    return std::nullopt;
  }
  auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

std::optional<double> CpuOf(const Program& program) {
  const pid_t pid = Start(program);
  if (pid < 0) return std::nullopt;
  return Finish(pid, program);
}

// The resident kilobytes of the process, from its smaps_rollup.
std::optional<double> RssOf(pid_t pid) {
  std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
  std::string word;
  while (rollup >> word) {
    if (word == "Rss:") {
      double kilobytes = 0;
      if (rollup >> kilobytes) return kilobytes;
      return std::nullopt;
    }
  }
  return std::nullopt;
}

// Resident kilobytes at the moment the program stops itself.
std::optional<double> MemoryOf(const Program& program) {
  const pid_t pid = Start(program);
  if (pid < 0) return std::nullopt;
  int status = 0;
  while (waitpid(pid, &status, WUNTRACED) < 0) {
    if (errno != EINTR) return std::nullopt;
  }
  if (!WIFSTOPPED(status)) {
    std::fprintf(stderr, "%s ended without stopping at its first paint\n", program.name.c_str());
    return std::nullopt;
  }
  const std::optional<double> rss = RssOf(pid);
  kill(pid, SIGCONT);
  if (!Finish(pid, program)) return std::nullopt;
  return rss;
}

Program ParseProgram(char** first, char** last) {
  Program program;
  program.name = *first++;
  for (; first != last; ++first) {
    const std::string word = *first;
    if (program.words.empty() && word.find('=') != std::string::npos && word.front() != '/')
      program.environment.push_back(word);
    else
      program.words.push_back(word);
  }
  return program;
}

int Usage(const char* self) {
  std::fprintf(stderr,
               "usage: %s cpu RUNS NAME COMMAND... -- NAME COMMAND...\n"
               "       %s memory RUNS FILE_BYTES NAME COMMAND... -- NAME COMMAND...\n",
               self, self);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return Usage(argv[0]);
  const std::string mode = argv[1];
  const bool memory = mode == "memory";
  if (!memory && mode != "cpu") return Usage(argv[0]);
  const int runs = std::atoi(argv[2]);
  int next = 3;
  double fileBytes = 0;
  if (memory) fileBytes = std::atof(argv[next++]);
  char** end = argv + argc;
  char** split =
      std::find_if(argv + next, end, [](const char* word) { return std::strcmp(word, "--") == 0; });
  if (runs < 1 || split == end || split - (argv + next) < 2 || end - split < 3)
    return Usage(argv[0]);
  const Program a = ParseProgram(argv + next, split);
  const Program b = ParseProgram(split + 1, end);
  if (a.words.empty() || b.words.empty()) return Usage(argv[0]);

  auto measure = [memory](const Program& program) {
    return memory ? MemoryOf(program) : CpuOf(program);
  };
  if (!measure(a) || !measure(b)) return 1;
  std::vector<double> as;
  std::vector<double> bs;
  std::vector<double> ratios;
  for (int run = 0; run < runs; ++run) {
    const std::optional<double> x = measure(a);
    const std::optional<double> y = measure(b);
    if (!x || !y) return 1;
    as.push_back(*x);
    bs.push_back(*y);
    if (*y > 0) ratios.push_back(*x / *y);
  }
  if (memory) {
    std::vector<double> over;
    std::vector<double> perFile;
    for (std::size_t i = 0; i < as.size(); ++i) {
      over.push_back(as[i] - bs[i]);
      perFile.push_back((as[i] - bs[i]) * 1024.0 / fileBytes);
    }
    std::printf("  resident at the first paint: %s %s KiB, %s %s KiB\n", a.name.c_str(),
                Spread(as, "%.0f").c_str(), b.name.c_str(), Spread(bs, "%.0f").c_str());
    std::printf("  %s over %s: %s KiB = %s x the file of %.0f bytes  (%d runs each)\n",
                a.name.c_str(), b.name.c_str(), Spread(over, "%.0f").c_str(),
                Spread(perFile, "%.2f").c_str(), fileBytes, runs);
    return 0;
  }
  std::vector<double> ams;
  std::vector<double> bms;
  for (double x : as) ams.push_back(x * 1000);
  for (double y : bs) bms.push_back(y * 1000);
  std::printf("  CPU: %s %s ms, %s %s ms, ratio %s  (%d runs each)\n", a.name.c_str(),
              Spread(ams, "%.1f").c_str(), b.name.c_str(), Spread(bms, "%.1f").c_str(),
              Spread(ratios, "%.2f").c_str(), runs);
  return 0;
}
