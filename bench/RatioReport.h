#pragma once
// A benchmark main that prints the usual table, then each layer's time beside its bare baseline measured
// in interleaved rounds: "queue / plain libcurl: 1.12x (wall), ...". Each turn of a side is one run of its
// registered benchmark through the framework (the same work the table timed, its set-up untimed), and the
// two sides' turns alternate so that a loaded machine sways both alike. Bench programs that define their
// own main use it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "InterleavedRatio.h"

namespace bench {

struct Ratio {
  std::string label;
  std::string layer;  // benchmark names as registered
  std::string bare;
};

// Passes the table on to the console and notes which benchmarks ran.
class RanNamesReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs) {
      if (run.run_type == Run::RT_Iteration && run.iterations > 0 && !run.error_occurred) {
        ran.insert(run.run_name.function_name);
        ran.insert(run.run_name.str());
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::set<std::string> ran;
};

// Keeps the time an iteration of the runs reported, printing nothing.
class IterationTimeReporter : public benchmark::BenchmarkReporter {
 public:
  bool ReportContext(const Context&) override { return true; }
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.iterations <= 0 || run.error_occurred) continue;
      times.wall += run.real_accumulated_time / static_cast<double>(run.iterations);
      times.cpu += run.cpu_accumulated_time / static_cast<double>(run.iterations);
      ++count;
    }
  }
  InterleavedTimes times;
  int count = 0;
};

// A filter that matches the registered name exactly (with its arguments, or any of them when the name
// has none).
inline std::string exactNameFilter(const std::string& name) {
  std::string escaped;
  for (char c : name) {
    if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) escaped += '\\';
    escaped += c;
  }
  return "^" + escaped + "(/.*)?$";
}

// One turn: the benchmark run once through the framework; its time an iteration (the mean over its
// argument sets and repetitions, if it has several).
inline InterleavedTimes runRegisteredOnce(const std::string& name) {
  IterationTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter, exactNameFilter(name));
  if (reporter.count == 0) return {};
  return {reporter.times.wall / reporter.count, reporter.times.cpu / reporter.count};
}

inline int runWithRatios(int argc, char** argv, const std::vector<Ratio>& ratios, int rounds = 11) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RanNamesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const auto& r : ratios) {
    if (!reporter.ran.count(r.layer) || !reporter.ran.count(r.bare)) continue;
    printInterleavedRounds(r.label, r.layer, r.bare,
                           interleaveRounds([&r] { return runRegisteredOnce(r.layer); },
                                            [&r] { return runRegisteredOnce(r.bare); }, rounds),
                           " of one benchmark run each");
  }
  benchmark::Shutdown();
  return 0;
}

// For a benchmark that has no bare twin: runs it and says why there is none.
inline int runWithoutBareTwin(int argc, char** argv, const std::string& why) {
  int status = runWithRatios(argc, argv, {});
  std::printf("no bare baseline: %s\n", why.c_str());
  return status;
}

}  // namespace bench
