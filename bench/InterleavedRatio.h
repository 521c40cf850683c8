#pragma once
// A layer's time beside its bare baseline measured so that a loaded machine sways both alike: the two
// sides run in alternating rounds of a few runs each (which goes first alternates too), each round gives
// one ratio, and the median of the rounds is printed with each side's median time a run:
// "scanner path / zxing-cpp alone: 1.02x (wall), 1.01x (cpu) over 41 rounds; scanner path 6.40 ms, ...".
// The thread's CPU time is printed beside the wall time: it leaves out the time other programs held the
// processor, which is most of the noise on a shared machine.
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace bench {

struct InterleavedPair {
  std::string label;
  std::string layerName;
  std::function<void()> layer;  // one run
  std::string bareName;
  std::function<void()> bare;
  // Untimed, before each run of either side (a fresh target folder); runs are then timed one by one.
  std::function<void()> beforeEachRun = nullptr;
  // Untimed, before each run of the layer only (emptying a cache the bare side does not have).
  std::function<void()> beforeLayerRun = nullptr;
  // Untimed runs of each side at the start of its turn in a round. Work that sleeps and wakes between
  // threads (requests over loopback) runs markedly slower for its first few runs after the machine was
  // busy with something else, on whichever side comes second; these runs let each side be timed in the
  // state it settles in.
  int warmUpRunsPerRound = 0;
};

struct InterleavedTimes {
  double wall = 0;  // seconds
  double cpu = 0;
};

inline InterleavedTimes timeRuns(const std::function<void()>& run, int runs,
                                 const std::function<void()>& beforeEachRun = nullptr) {
  auto cpuNow = [] {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
  };
  if (beforeEachRun) {
    InterleavedTimes sum;
    for (int i = 0; i < runs; ++i) {
      beforeEachRun();
      InterleavedTimes one = timeRuns(run, 1);
      sum.wall += one.wall;
      sum.cpu += one.cpu;
    }
    return {sum.wall / runs, sum.cpu / runs};
  }
  auto wallStart = std::chrono::steady_clock::now();
  double cpuStart = cpuNow();
  for (int i = 0; i < runs; ++i) run();
  return {std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count() / runs,
          (cpuNow() - cpuStart) / runs};
}

inline double medianOf(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  size_t mid = values.size() / 2;
  return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// The rounds themselves: each round times one turn of each side (which goes first alternates) and keeps
// the ratio of the two. A side's turn answers its time a run.
struct InterleavedRounds {
  std::vector<double> wallRatios, cpuRatios, layerWall, bareWall;
};

inline InterleavedRounds interleaveRounds(const std::function<InterleavedTimes()>& layerTurn,
                                          const std::function<InterleavedTimes()>& bareTurn, int rounds) {
  InterleavedRounds out;
  for (int round = 0; round < rounds; ++round) {
    InterleavedTimes layer, bare;
    if (round % 2) {
      bare = bareTurn();
      layer = layerTurn();
    } else {
      layer = layerTurn();
      bare = bareTurn();
    }
    out.wallRatios.push_back(layer.wall / bare.wall);
    out.cpuRatios.push_back(bare.cpu > 0 ? layer.cpu / bare.cpu : 0);
    out.layerWall.push_back(layer.wall);
    out.bareWall.push_back(bare.wall);
  }
  return out;
}

// "label: 1.23x (wall), 1.20x (cpu), median of N interleaved rounds <of what>; layer 1.000 ms, bare ..."
inline void printInterleavedRounds(const std::string& label, const std::string& layerName, const std::string& bareName,
                                   const InterleavedRounds& rounds, const std::string& eachRound) {
  std::printf("%s: %.2fx (wall), %.2fx (cpu), median of %zu interleaved rounds%s; %s %.3f ms, %s %.3f ms a run\n",
              label.c_str(), medianOf(rounds.wallRatios), medianOf(rounds.cpuRatios), rounds.wallRatios.size(),
              eachRound.c_str(), layerName.c_str(), medianOf(rounds.layerWall) * 1e3, bareName.c_str(),
              medianOf(rounds.bareWall) * 1e3);
  std::fflush(stdout);
}

inline void printInterleavedRatio(const InterleavedPair& pair, int rounds = 41, int runsPerRound = 5) {
  std::function<void()> layerPrelude = nullptr;
  if (pair.beforeEachRun || pair.beforeLayerRun)
    layerPrelude = [&pair] {
      if (pair.beforeEachRun) pair.beforeEachRun();
      if (pair.beforeLayerRun) pair.beforeLayerRun();
    };
  timeRuns(pair.layer, runsPerRound, layerPrelude);  // warm caches and first-use allocations on both sides
  timeRuns(pair.bare, runsPerRound, pair.beforeEachRun);
  auto timeLayer = [&] {
    if (pair.warmUpRunsPerRound > 0) timeRuns(pair.layer, pair.warmUpRunsPerRound, layerPrelude);
    return timeRuns(pair.layer, runsPerRound, layerPrelude);
  };
  auto timeBare = [&] {
    if (pair.warmUpRunsPerRound > 0) timeRuns(pair.bare, pair.warmUpRunsPerRound, pair.beforeEachRun);
    return timeRuns(pair.bare, runsPerRound, pair.beforeEachRun);
  };
  std::string eachRound = " of " + std::to_string(runsPerRound) + " runs";
  if (pair.warmUpRunsPerRound > 0) eachRound += " after " + std::to_string(pair.warmUpRunsPerRound) + " untimed";
  printInterleavedRounds(pair.label, pair.layerName, pair.bareName, interleaveRounds(timeLayer, timeBare, rounds),
                         eachRound);
}

}  // namespace bench
