#pragma once
// The guide sizes a benchmark program runs: the numbers given after its own options
// ("bench_schedule_first_frames 1000" runs only the 1,000-event guide, as a profile wants), or all of its
// sizes when none is given.
#include <cstdlib>
#include <vector>

namespace bench {

inline std::vector<int> guideSizes(int argc, char** argv, std::vector<int> all) {
  std::vector<int> chosen;
  for (int i = 1; i < argc; ++i)
    if (int size = std::atoi(argv[i]); size > 0) chosen.push_back(size);
  return chosen.empty() ? all : chosen;
}

}  // namespace bench
