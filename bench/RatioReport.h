#pragma once
// A benchmark main that, after the usual table, prints each layer's time beside its bare baseline from
// the same run: "queue / plain libcurl: 1.12x". Bench programs that define their own main use it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

struct Ratio {
  std::string label;
  std::string layer;  // benchmark names as registered
  std::string bare;
};

class TimeKeepingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs) {
      if (run.run_type == Run::RT_Iteration && run.iterations > 0 && !run.error_occurred) {
        secondsPerIteration[run.run_name.function_name] = run.real_accumulated_time / double(run.iterations);
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> secondsPerIteration;
};

inline int runWithRatios(int argc, char** argv, const std::vector<Ratio>& ratios) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TimeKeepingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const auto& r : ratios) {
    auto layer = reporter.secondsPerIteration.find(r.layer);
    auto bare = reporter.secondsPerIteration.find(r.bare);
    if (layer == reporter.secondsPerIteration.end() || bare == reporter.secondsPerIteration.end()) continue;
    std::printf("%s: %.2fx (%s %.3f ms, %s %.3f ms per iteration)\n", r.label.c_str(), layer->second / bare->second,
                r.layer.c_str(), layer->second * 1e3, r.bare.c_str(), bare->second * 1e3);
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
