#include "platform/foundation/Dispatch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "support/ManualClockFixture.h"

using platform::RunLoop;
using platform::SerialQueue;

namespace {

class DispatchTest : public ::testing::Test {
 protected:
  support::ManualClockFixture time;
};

TEST_F(DispatchTest, WorkFromAGlobalWorkerReachesTheMainThread) {
  std::atomic<bool> onMain{false};
  std::atomic<bool> done{false};
  platform::dispatchGlobal([&] {
    platform::dispatchMain([&] {
      onMain = RunLoop::isMainThread();
      done = true;
    });
  });
  ASSERT_TRUE(support::runMainLoopUntil([&] { return done.load(); }));
  EXPECT_TRUE(onMain);
}

TEST_F(DispatchTest, GlobalQueueRunsWorkSideBySide) {
  // Each task waits for the other: this finishes only when two workers run at once.
  std::latch both(2);
  std::atomic<int> finished{0};
  for (int i = 0; i < 2; ++i) {
    platform::dispatchGlobal([&] {
      both.arrive_and_wait();
      ++finished;
    });
  }
  EXPECT_TRUE(support::runMainLoopUntil([&] { return finished == 2; }));
}

TEST_F(DispatchTest, MainSyncFromAWorkerRunsOnTheMainThreadAndWaits) {
  std::atomic<bool> ranOnMain{false};
  std::atomic<bool> workerSawResult{false};
  std::thread worker([&] {
    platform::dispatchMainSync([&] { ranOnMain = RunLoop::isMainThread(); });
    workerSawResult = ranOnMain.load();
  });
  EXPECT_TRUE(support::runMainLoopUntil([&] { return workerSawResult.load(); }));
  worker.join();
}

TEST_F(DispatchTest, MainSyncOnTheMainThreadRunsInline) {
  bool ran = false;
  platform::dispatchMainSync([&] { ran = true; });
  EXPECT_TRUE(ran);
}

TEST_F(DispatchTest, MainAfterRunsWhenTheClockReachesIt) {
  bool ran = false;
  platform::dispatchMainAfter(60, [&] { ran = true; });
  support::runMainLoopFor(59);
  EXPECT_FALSE(ran);
  support::runMainLoopFor(1);
  EXPECT_TRUE(ran);
}

TEST(SerialQueueTest, RunsAsyncWorkInOrderOnOneThread) {
  SerialQueue queue("com.kestroval.test.serial");
  std::vector<int> order;  // touched only on the queue's thread until the final sync
  std::vector<std::thread::id> threads;
  for (int i = 0; i < 50; ++i) {
    queue.async([&, i] {
      order.push_back(i);
      threads.push_back(std::this_thread::get_id());
    });
  }
  queue.sync([] {});
  ASSERT_EQ(order.size(), 50u);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(order[i], i);
  for (const auto& id : threads) EXPECT_EQ(id, threads.front());
  EXPECT_NE(threads.front(), std::this_thread::get_id());
  EXPECT_EQ(queue.label(), "com.kestroval.test.serial");
}

TEST(SerialQueueTest, SyncFromTheQueueItselfRunsInlineInsteadOfDeadlocking) {
  SerialQueue queue("reentrant");
  std::vector<std::string> steps;
  queue.sync([&] {
    steps.push_back("outer");
    EXPECT_TRUE(queue.isCurrent());
    queue.sync([&] {
      steps.push_back("inner");
      queue.sync([&] { steps.push_back("innermost"); });
    });
    steps.push_back("after");
  });
  EXPECT_EQ(steps, (std::vector<std::string>{"outer", "inner", "innermost", "after"}));
  EXPECT_FALSE(queue.isCurrent());
}

TEST(SerialQueueTest, SyncFromAsyncWorkOnTheSameQueueRunsInline) {
  SerialQueue queue("reentrant-async");
  std::atomic<bool> done{false};
  queue.async([&] { queue.sync([&] { done = true; }); });
  queue.sync([] {});
  EXPECT_TRUE(done);
}

TEST(SerialQueueTest, SyncPassesOnWhatTheWorkThrows) {
  SerialQueue queue("throws");
  EXPECT_THROW(queue.sync([] { throw std::runtime_error("bad"); }), std::runtime_error);
  bool stillWorks = false;
  queue.sync([&] { stillWorks = true; });
  EXPECT_TRUE(stillWorks);
}

TEST(SerialQueueTest, DestructionRunsWhatWasQueued) {
  std::atomic<int> ran{0};
  {
    SerialQueue queue("drain");
    for (int i = 0; i < 10; ++i) queue.async([&] { ++ran; });
  }
  EXPECT_EQ(ran, 10);
}

TEST(DispatchOnceTest, RunsOnceAcrossThreads) {
  std::once_flag flag;
  std::atomic<int> runs{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) threads.emplace_back([&] { platform::dispatchOnce(flag, [&] { ++runs; }); });
  for (auto& t : threads) t.join();
  EXPECT_EQ(runs, 1);
}

}  // namespace
