// The wait for a child that may hang (support/ChildWait.h) tells a hang from a slow run by what the child is
// doing: one blocked on a named pipe is stopped at once, one asleep past its idle limit is stopped, and one
// that works past that limit is waited for until it ends.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <fcntl.h>

#include "support/ChildWait.h"
#include "support/ScratchFolder.h"

namespace {

// The idle limit of these cases: far below the time their children take.
constexpr double kIdleSeconds = 0.5;

pid_t childDoing(void (*work)(const char*), const char* argument) {
  const pid_t child = ::fork();
  if (child == 0) {
    work(argument);
    ::_exit(0);
  }
  return child;
}

void openAPipeNobodyWrites(const char* fifo) { ::open(fifo, O_RDONLY); }

// Processor time in this process (as /proc counts it), not time on the wall.
double processorSeconds() {
  timespec now{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

void workForTwoIdleLimits(const char*) {
  while (processorSeconds() < 2 * kIdleSeconds) {
  }
}

void sleepForThreeIdleLimits(const char*) {
  constexpr double asleep = 3 * kIdleSeconds;
  timespec rest{static_cast<time_t>(asleep), static_cast<long>((asleep - static_cast<time_t>(asleep)) * 1e9)};
  while (::nanosleep(&rest, &rest) != 0) {
  }
}

TEST(ChildWait, AChildBlockedOpeningANamedPipeIsStoppedAsStuckOnAPipe) {
  support::ScratchFolder scratch;
  const auto fifo = scratch.path() / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Stopped long before its idle limit: what it is doing tells.
  const auto end = support::waitForChild(childDoing(openAPipeNobodyWrites, fifo.c_str()));
  EXPECT_TRUE(end.stuckOnAPipe()) << end.stoppedBecause;
  EXPECT_EQ(end.signal, SIGKILL);
  EXPECT_FALSE(end.succeeded());
}

TEST(ChildWait, AChildThatWorksPastItsIdleLimitIsWaitedForUntilItEnds) {
  const auto end = support::waitForChild(childDoing(workForTwoIdleLimits, nullptr), kIdleSeconds);
  EXPECT_FALSE(end.stopped()) << end.stoppedBecause;
  EXPECT_TRUE(end.succeeded());
}

TEST(ChildWait, AChildAsleepPastItsIdleLimitIsStoppedAsIdle) {
  const auto end = support::waitForChild(childDoing(sleepForThreeIdleLimits, nullptr), kIdleSeconds);
  EXPECT_TRUE(end.stopped());
  EXPECT_FALSE(end.stuckOnAPipe());
  EXPECT_EQ(end.stoppedBecause.rfind("idle", 0), 0u) << end.stoppedBecause;
}

}  // namespace
