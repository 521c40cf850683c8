#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Timer.h"
#include "support/ManualClockFixture.h"

using platform::RunLoop;

namespace {

class RunLoopTest : public ::testing::Test {
 protected:
  support::ManualClockFixture time;
};

TEST_F(RunLoopTest, RunsQueuedWorkInOrderIncludingWorkQueuedByWork) {
  std::vector<int> order;
  RunLoop::main().perform([&] {
    order.push_back(1);
    RunLoop::main().perform([&] { order.push_back(3); });
  });
  RunLoop::main().perform([&] { order.push_back(2); });
  EXPECT_EQ(support::pumpMainLoop(), 3u);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(support::pumpMainLoop(), 0u);
}

TEST_F(RunLoopTest, PerformAfterWaitsForTheClock) {
  bool ran = false;
  RunLoop::main().performAfter(30, [&] { ran = true; });
  support::runMainLoopFor(29);
  EXPECT_FALSE(ran);
  support::runMainLoopFor(1);
  EXPECT_TRUE(ran);
}

TEST_F(RunLoopTest, RunForWithoutTimersStillAdvancesTheClock) {
  double before = time.now();
  support::runMainLoopFor(42);
  EXPECT_DOUBLE_EQ(time.now() - before, 42);
}

TEST_F(RunLoopTest, NestedRunInsideATimerBlockDoesNotFireThatTimerAgain) {
  int fires = 0;
  auto timer = platform::Timer::scheduledTimer(10, true, [&](platform::Timer&) {
    ++fires;
    support::pumpMainLoop();
  });
  support::runMainLoopFor(10);
  EXPECT_EQ(fires, 1);
}

// Work and stops from another thread reach a loop in run(), whether it sleeps or, told to expect work,
// watches for it without sleeping.
TEST_F(RunLoopTest, WorkAndStopsFromAnotherThreadReachALoopInRun) {
  struct Case {
    const char* name;
    bool watching;
    bool stopDirectly;
  };
  for (const Case& c : {Case{"sleeping, work that stops the loop", false, false},
                        Case{"sleeping, stop() from the other thread", false, true},
                        Case{"watching, work that stops the loop", true, false},
                        Case{"watching, stop() from the other thread", true, true}}) {
    SCOPED_TRACE(c.name);
    std::atomic<bool> ran{false};
    if (c.watching) RunLoop::main().expectWorkWithin(60);
    std::thread poster([&] {
      if (c.stopDirectly) {
        ran = true;
        RunLoop::main().stop();
        return;
      }
      RunLoop::main().perform([&] {
        ran = true;
        RunLoop::main().stop();
      });
    });
    RunLoop::main().run();
    poster.join();
    EXPECT_TRUE(ran);
    RunLoop::main().reset();
  }
}

TEST_F(RunLoopTest, SecondsUntilNextTimerCountsToTheEarliestValidTimer) {
  EXPECT_FALSE(RunLoop::main().secondsUntilNextTimer());
  auto later = platform::Timer::scheduledTimer(30, false, [](platform::Timer&) {});
  auto sooner = platform::Timer::scheduledTimer(10, false, [](platform::Timer&) {});
  EXPECT_DOUBLE_EQ(RunLoop::main().secondsUntilNextTimer().value_or(-1), 10);
  time.clock().advance(12);  // overdue, not yet fired
  EXPECT_DOUBLE_EQ(RunLoop::main().secondsUntilNextTimer().value_or(-1), 0);
  sooner->invalidate();
  EXPECT_DOUBLE_EQ(RunLoop::main().secondsUntilNextTimer().value_or(-1), 18);
  later->invalidate();
  EXPECT_FALSE(RunLoop::main().secondsUntilNextTimer());
}

// A loop whose thread waits elsewhere hears of new work, new timers and stops through its wake handler,
// from whichever thread they come.
TEST_F(RunLoopTest, TheWakeHandlerHearsWorkTimersAndStops) {
  std::atomic<int> wakes{0};
  RunLoop::main().setWakeHandler([&] { ++wakes; });
  RunLoop::main().perform([] {});
  std::thread([] { RunLoop::main().perform([] {}); }).join();
  auto timer = platform::Timer::scheduledTimer(5, false, [](platform::Timer&) {});
  RunLoop::main().stop();
  EXPECT_EQ(wakes, 4);
  RunLoop::main().setWakeHandler(nullptr);
  RunLoop::main().perform([] {});
  EXPECT_EQ(wakes, 4);
  RunLoop::main().reset();
}

TEST_F(RunLoopTest, StopBeforeRunIsKept) {
  RunLoop::main().stop();
  RunLoop::main().run();  // returns instead of blocking
  SUCCEED();
}

TEST_F(RunLoopTest, RunUntilProcessesWorkPostedFromOtherThreads) {
  std::atomic<int> arrived{0};
  std::vector<std::thread> workers;
  for (int i = 0; i < 4; ++i) {
    workers.emplace_back([&] { platform::dispatchMain([&] { ++arrived; }); });
  }
  bool held = support::runMainLoopUntil([&] { return arrived == 4; });
  for (auto& worker : workers) worker.join();
  EXPECT_TRUE(held);
}

TEST_F(RunLoopTest, RunUntilReportsAConditionThatNeverHolds) {
  EXPECT_FALSE(support::runMainLoopUntil([] { return false; }, 0.01));
}

TEST_F(RunLoopTest, MainThreadIsTheNamedOneAndOtherThreadsHaveLoopsOfTheirOwn) {
  EXPECT_TRUE(RunLoop::isMainThread());
  EXPECT_EQ(&RunLoop::current(), &RunLoop::main());
  bool workerIsMain = true;
  RunLoop* workerLoop = nullptr;
  RunLoop* workerLoopAgain = nullptr;
  std::thread worker([&] {
    workerIsMain = RunLoop::isMainThread();
    workerLoop = &RunLoop::current();
    workerLoopAgain = &RunLoop::current();
  });
  worker.join();
  EXPECT_FALSE(workerIsMain);
  EXPECT_NE(workerLoop, &RunLoop::main());
  EXPECT_EQ(workerLoop, workerLoopAgain);
}

TEST_F(RunLoopTest, WorkerLoopRunsTimersScheduledOnIt) {
  int fires = 0;
  std::thread worker([&] {
    auto timer = platform::Timer::scheduledTimer(5, true, [&](platform::Timer&) { ++fires; });
    RunLoop::current().runFor(15);
  });
  worker.join();
  EXPECT_EQ(fires, 3);
}

TEST_F(RunLoopTest, ResetDropsWorkAndInvalidatesTimers) {
  bool ran = false;
  RunLoop::main().perform([&] { ran = true; });
  auto timer = platform::Timer::scheduledTimer(1, true, [&](platform::Timer&) { ran = true; });
  RunLoop::main().reset();
  support::runMainLoopFor(5);
  EXPECT_FALSE(ran);
  EXPECT_FALSE(timer->isValid());
}

TEST(ManualClockFixtureTest, RestoresTheSystemClock) {
  {
    support::ManualClockFixture time(1000);
    EXPECT_TRUE(platform::Clock::isManual());
    EXPECT_DOUBLE_EQ(platform::Clock::currentTime(), 1000);
  }
  EXPECT_FALSE(platform::Clock::isManual());
  EXPECT_GT(platform::Clock::currentTime(), 1.6e9);
}

TEST(SystemClockRunLoopTest, WaitingLoopWakesForItsNextTimer) {
  RunLoop::makeCurrentThreadMain();
  bool fired = false;
  auto timer = platform::Timer::scheduledTimer(0.001, false, [&](platform::Timer&) { fired = true; });
  EXPECT_TRUE(RunLoop::main().runUntil([&] { return fired; }, 10));
  RunLoop::main().reset();
}

// Watching for work ends at the loop's next timer: a loop told to expect work for a minute still fires a
// timer due in a millisecond. Should it not, a guard stops the loop after a few seconds and says so.
TEST(SystemClockRunLoopTest, ALoopWatchingForWorkStillWakesForItsNextTimer) {
  RunLoop::makeCurrentThreadMain();
  std::atomic<bool> fired{false};
  std::atomic<bool> guardStopped{false};
  std::mutex mutex;
  std::condition_variable done;
  auto timer = platform::Timer::scheduledTimer(0.001, false, [&](platform::Timer&) {
    fired = true;
    RunLoop::main().stop();
  });
  RunLoop::main().expectWorkWithin(60);
  std::thread guard([&] {
    std::unique_lock lock(mutex);
    if (!done.wait_for(lock, std::chrono::seconds(5), [&] { return fired.load(); })) {
      guardStopped = true;
      RunLoop::main().stop();
    }
  });
  RunLoop::main().run();
  {
    std::lock_guard lock(mutex);
    done.notify_all();
  }
  guard.join();
  EXPECT_TRUE(fired);
  EXPECT_FALSE(guardStopped);
  RunLoop::main().reset();
}

}  // namespace
