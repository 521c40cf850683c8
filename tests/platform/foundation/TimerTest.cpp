#include "platform/foundation/Timer.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "support/ManualClockFixture.h"

using platform::RunLoop;
using platform::Timer;

namespace {

class TimerTest : public ::testing::Test {
 protected:
  support::ManualClockFixture time;
  double start = time.now();
  std::vector<std::pair<std::string, double>> fired;  // name and clock offset of each fire

  std::shared_ptr<Timer> schedule(const std::string& name, double interval, bool repeats) {
    return Timer::scheduledTimer(interval, repeats, [this, name](Timer&) { fired.emplace_back(name, time.now() - start); });
  }
};

struct RecurringCase {
  double interval;
  bool repeats;
  double span;
  size_t fires;
};

void PrintTo(const RecurringCase& c, std::ostream* os) {
  *os << c.interval << (c.repeats ? " s repeating" : " s once") << " over " << c.span << " s";
}

class RecurringTimerTest : public TimerTest, public ::testing::WithParamInterface<RecurringCase> {};

TEST_P(RecurringTimerTest, FiresOnEachMultipleOfItsIntervalWithinTheSpan) {
  const auto& c = GetParam();
  auto timer = schedule("t", c.interval, c.repeats);
  support::runMainLoopFor(c.span);
  ASSERT_EQ(fired.size(), c.fires);
  for (size_t i = 0; i < fired.size(); ++i) EXPECT_DOUBLE_EQ(fired[i].second, c.interval * static_cast<double>(i + 1));
  EXPECT_DOUBLE_EQ(time.now() - start, c.span);
  EXPECT_EQ(timer->isValid(), c.repeats || c.fires == 0);
}

INSTANTIATE_TEST_SUITE_P(Intervals, RecurringTimerTest,
                         ::testing::Values(RecurringCase{600, true, 1800, 3}, RecurringCase{600, true, 1799, 2},
                                           RecurringCase{60, true, 600, 10}, RecurringCase{120, true, 600, 5},
                                           RecurringCase{10, true, 35, 3}, RecurringCase{25, false, 600, 1},
                                           RecurringCase{45, false, 44, 0}, RecurringCase{540, false, 540, 1}));

TEST_F(TimerTest, TimersOfDifferentIntervalsFireInTimeOrder) {
  auto sync = schedule("60", 60, true);
  auto refresh = schedule("120", 120, true);
  auto watchdog = schedule("45", 45, false);
  support::runMainLoopFor(240);
  std::vector<std::pair<std::string, double>> expected{{"45", 45},   {"60", 60},   {"60", 120}, {"120", 120},
                                                       {"60", 180}, {"60", 240}, {"120", 240}};
  EXPECT_EQ(fired, expected);
}

TEST_F(TimerTest, EqualFireDatesFireInSchedulingOrder) {
  auto b = schedule("b", 30, false);
  auto a = schedule("a", 30, false);
  support::runMainLoopFor(30);
  std::vector<std::pair<std::string, double>> expected{{"b", 30}, {"a", 30}};
  EXPECT_EQ(fired, expected);
}

TEST_F(TimerTest, OnlyTimersDueNowFireWhenPumped) {
  auto timer = schedule("t", 10, false);
  EXPECT_EQ(support::pumpMainLoop(), 0u);
  time.clock().advance(9.5);
  EXPECT_EQ(support::pumpMainLoop(), 0u);
  time.clock().advance(0.5);
  EXPECT_EQ(support::pumpMainLoop(), 1u);
  EXPECT_EQ(fired.size(), 1u);
}

TEST_F(TimerTest, ALoopThatWasNotRunSkipsMissedFiresAndStaysOnItsGrid) {
  auto timer = schedule("t", 600, true);
  time.clock().advance(1900);
  support::pumpMainLoop();
  EXPECT_EQ(fired.size(), 1u);
  EXPECT_DOUBLE_EQ(timer->fireDate() - start, 2400);
}

TEST_F(TimerTest, InvalidatingInsideItsBlockStopsARepeatingTimer) {
  int fires = 0;
  auto timer = Timer::scheduledTimer(10, true, [&](Timer& t) {
    if (++fires == 2) t.invalidate();
  });
  support::runMainLoopFor(100);
  EXPECT_EQ(fires, 2);
  EXPECT_FALSE(timer->isValid());
  EXPECT_EQ(RunLoop::main().timerCount(), 0u);
}

TEST_F(TimerTest, InvalidatedTimerNeverFiresAndReleasesWhatItsBlockHeld) {
  auto held = std::make_shared<int>(1);
  std::weak_ptr<int> watch = held;
  int fires = 0;
  auto timer = Timer::scheduledTimer(10, true, [&fires, held](Timer&) { ++fires; });
  held.reset();
  timer->invalidate();
  EXPECT_TRUE(watch.expired());
  support::runMainLoopFor(100);
  EXPECT_EQ(fires, 0);
}

TEST_F(TimerTest, TimerInvalidatedByAnEarlierTimerDueAtTheSameTimeDoesNotFire) {
  std::shared_ptr<Timer> second;
  auto first = Timer::scheduledTimer(5, false, [&](Timer&) { second->invalidate(); });
  second = schedule("second", 5, false);
  support::runMainLoopFor(10);
  EXPECT_TRUE(fired.empty());
}

TEST_F(TimerTest, OneShotTimerIsReleasedByTheLoopAfterFiring) {
  auto held = std::make_shared<int>(1);
  std::weak_ptr<int> heldWatch = held;
  std::weak_ptr<Timer> timerWatch = Timer::scheduledTimer(25, false, [held](Timer&) {});
  held.reset();
  EXPECT_FALSE(timerWatch.expired());
  support::runMainLoopFor(25);
  EXPECT_TRUE(timerWatch.expired());
  EXPECT_TRUE(heldWatch.expired());
}

TEST_F(TimerTest, OneShotTimerIsValidInsideItsBlockAndInvalidAfter) {
  bool validInside = false;
  auto timer = Timer::scheduledTimer(1, false, [&](Timer& t) { validInside = t.isValid(); });
  support::runMainLoopFor(1);
  EXPECT_TRUE(validInside);
  EXPECT_FALSE(timer->isValid());
}

TEST_F(TimerTest, GrowingRetryDelaysScheduledFromInsideTheBlock) {
  // Each retry schedules the next one 30 s longer than itself.
  std::shared_ptr<Timer> retry;
  std::function<void(double)> scheduleRetry = [&](double delay) {
    retry = Timer::scheduledTimer(delay, false, [&, delay](Timer&) {
      fired.emplace_back("retry", time.now() - start);
      scheduleRetry(delay + 30);
    });
  };
  scheduleRetry(25);
  support::runMainLoopFor(300);
  std::vector<std::pair<std::string, double>> expected{{"retry", 25}, {"retry", 80}, {"retry", 165}, {"retry", 280}};
  EXPECT_EQ(fired, expected);
}

TEST_F(TimerTest, TimerScheduledFromPerformedWorkFiresRelativeToThatMoment) {
  RunLoop::main().performAfter(100, [&] { schedule("later", 20, false); });
  support::runMainLoopFor(200);
  std::vector<std::pair<std::string, double>> expected{{"later", 120}};
  EXPECT_EQ(fired, expected);
}

TEST_F(TimerTest, CarriesItsUserInfo) {
  platform::Value seen;
  auto timer = Timer::scheduledTimer(10, true, [&](Timer& t) { seen = t.userInfo(); }, platform::Value(42));
  support::runMainLoopFor(10);
  EXPECT_EQ(seen, platform::Value(42));
  EXPECT_EQ(timer->userInfo(), platform::Value(42));
}

TEST_F(TimerTest, FiringByHandKeepsARepeatingScheduleAndEndsAOneShot) {
  auto repeating = schedule("r", 60, true);
  auto once = schedule("o", 60, false);
  double due = repeating->fireDate();
  repeating->fire();
  once->fire();
  EXPECT_EQ(fired.size(), 2u);
  EXPECT_TRUE(repeating->isValid());
  EXPECT_DOUBLE_EQ(repeating->fireDate(), due);
  EXPECT_FALSE(once->isValid());
  support::runMainLoopFor(60);
  std::vector<std::pair<std::string, double>> expected{{"r", 0}, {"o", 0}, {"r", 60}};
  EXPECT_EQ(fired, expected);
}

TEST_F(TimerTest, ZeroIntervalRepeatingTimerDoesNotSpinTheLoop) {
  auto timer = schedule("z", 0, true);
  EXPECT_GT(timer->timeInterval(), 0);
  EXPECT_EQ(support::pumpMainLoop(), 0u);
}

TEST_F(TimerTest, TimerScheduledFromAnotherThreadOnTheMainLoopFiresThere) {
  bool onMain = false;
  std::thread worker([&] {
    Timer::scheduledTimerOn(RunLoop::main(), 10, false, [&](Timer&) { onMain = RunLoop::isMainThread(); });
  });
  worker.join();
  support::runMainLoopFor(10);
  EXPECT_TRUE(onMain);
}

}  // namespace
