#include "platform/foundation/OperationQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <latch>
#include <mutex>
#include <thread>
#include <vector>

using platform::BlockOperation;
using platform::Operation;
using platform::OperationQueue;

namespace {

// Operations that hold until the test opens the gate, counting how many run at once.
class Gate {
 public:
  void enter() {
    std::unique_lock lock(mutex_);
    ++running_;
    peak_ = std::max(peak_, running_);
    changed_.notify_all();
    changed_.wait(lock, [this] { return open_; });
    --running_;
  }
  void waitForRunning(int count) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return running_ >= count; });
  }
  void open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  int peak() {
    std::lock_guard lock(mutex_);
    return peak_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int running_ = 0;
  int peak_ = 0;
  bool open_ = false;
};

// Runs until cancelled; tells the test when it has started.
class UntilCancelled : public Operation {
 public:
  explicit UntilCancelled(std::latch& started) : started_(started) {}
  void main() override {
    started_.count_down();
    while (!isCancelled()) std::this_thread::yield();
    sawCancel = true;
  }
  std::atomic<bool> sawCancel{false};

 private:
  std::latch& started_;
};

class OperationWidthTest : public ::testing::TestWithParam<int> {};

TEST_P(OperationWidthTest, RunsUpToTheMaximumAtOnceAndNeverMore) {
  const int width = GetParam();
  OperationQueue queue;
  queue.setMaxConcurrentOperationCount(width);
  Gate gate;
  for (int i = 0; i < width * 3; ++i) queue.addOperationWithBlock([&] { gate.enter(); });
  gate.waitForRunning(width);
  EXPECT_EQ(queue.operationCount(), static_cast<size_t>(width * 3));
  gate.open();
  queue.waitUntilAllOperationsAreFinished();
  EXPECT_EQ(gate.peak(), width);
  EXPECT_EQ(queue.operationCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Widths, OperationWidthTest, ::testing::Values(1, 2, 3));

TEST(OperationQueueTest, OneAtATimeRunsInTheOrderAdded) {
  OperationQueue queue;
  queue.setMaxConcurrentOperationCount(1);
  std::vector<int> order;  // one operation at a time, and the wait orders the reads after the writes
  for (int i = 0; i < 20; ++i) queue.addOperationWithBlock([&order, i] { order.push_back(i); });
  queue.waitUntilAllOperationsAreFinished();
  ASSERT_EQ(order.size(), 20u);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(order[i], i);
}

TEST(OperationQueueTest, DefaultWidthLetsTwoOperationsOverlap) {
  OperationQueue queue;
  EXPECT_GE(queue.maxConcurrentOperationCount(), 2);
  std::latch both(2);
  for (int i = 0; i < 2; ++i) queue.addOperationWithBlock([&] { both.arrive_and_wait(); });
  queue.waitUntilAllOperationsAreFinished();
}

TEST(OperationQueueTest, SuspendedQueueStartsNothingUntilResumed) {
  OperationQueue queue;
  queue.setSuspended(true);
  EXPECT_TRUE(queue.isSuspended());
  std::atomic<int> ran{0};
  for (int i = 0; i < 3; ++i) queue.addOperationWithBlock([&] { ++ran; });
  EXPECT_EQ(queue.operationCount(), 3u);
  EXPECT_EQ(ran, 0);
  queue.setSuspended(false);
  queue.waitUntilAllOperationsAreFinished();
  EXPECT_EQ(ran, 3);
}

TEST(OperationQueueTest, SuspendingLetsTheRunningOperationFinishAndHoldsTheRest) {
  OperationQueue queue;
  queue.setMaxConcurrentOperationCount(1);
  Gate gate;
  std::atomic<int> later{0};
  queue.addOperationWithBlock([&] { gate.enter(); });
  queue.addOperationWithBlock([&] { ++later; });
  gate.waitForRunning(1);
  queue.setSuspended(true);
  gate.open();
  // The queue is empty of running work once only the held operation is left.
  while (queue.operationCount() > 1) std::this_thread::yield();
  EXPECT_EQ(later, 0);
  queue.setSuspended(false);
  queue.waitUntilAllOperationsAreFinished();
  EXPECT_EQ(later, 1);
}

TEST(OperationQueueTest, CancelledQueuedOperationsSkipMainButRunTheirCompletion) {
  OperationQueue queue;
  queue.setSuspended(true);
  std::atomic<int> mains{0};
  std::atomic<int> completions{0};
  std::vector<std::shared_ptr<Operation>> operations;
  for (int i = 0; i < 3; ++i) {
    auto operation = std::make_shared<BlockOperation>([&] { ++mains; });
    operation->completionBlock = [&] { ++completions; };
    operations.push_back(operation);
    queue.addOperation(operation);
  }
  queue.cancelAllOperations();
  queue.setSuspended(false);
  queue.waitUntilAllOperationsAreFinished();
  EXPECT_EQ(mains, 0);
  EXPECT_EQ(completions, 3);
  for (const auto& operation : operations) {
    EXPECT_TRUE(operation->isCancelled());
    EXPECT_TRUE(operation->isFinished());
  }
}

TEST(OperationQueueTest, CancelReachesTheRunningOperation) {
  OperationQueue queue;
  std::latch started(1);
  auto operation = std::make_shared<UntilCancelled>(started);
  queue.addOperation(operation);
  started.wait();
  queue.cancelAllOperations();
  queue.waitUntilAllOperationsAreFinished();
  EXPECT_TRUE(operation->sawCancel);
}

TEST(OperationQueueTest, WaitIncludesCompletionBlocks) {
  OperationQueue queue;
  std::atomic<bool> completed{false};
  auto operation = std::make_shared<BlockOperation>([] {});
  operation->completionBlock = [&] { completed = true; };
  queue.addOperation(operation);
  queue.waitUntilAllOperationsAreFinished();
  EXPECT_TRUE(completed);
}

TEST(OperationQueueTest, DestructionDropsQueuedAndWaitsForTheRunningOne) {
  std::latch started(1);
  auto running = std::make_shared<UntilCancelled>(started);
  std::atomic<int> queuedRan{0};
  {
    OperationQueue queue;
    queue.setMaxConcurrentOperationCount(1);
    queue.addOperation(running);
    for (int i = 0; i < 3; ++i) queue.addOperationWithBlock([&] { ++queuedRan; });
    started.wait();
  }
  EXPECT_TRUE(running->sawCancel);
  EXPECT_TRUE(running->isFinished());
  EXPECT_EQ(queuedRan, 0);
}

TEST(OperationQueueTest, NewestSearchReplacesEarlierOnes) {
  // One search at a time, earlier ones cancelled: the way screens with a search use their queue.
  OperationQueue queue;
  queue.setMaxConcurrentOperationCount(1);
  queue.setSuspended(true);
  std::mutex mutex;
  std::vector<int> searched;
  for (int i = 0; i < 5; ++i) {
    queue.cancelAllOperations();
    queue.addOperationWithBlock([&, i] {
      std::lock_guard lock(mutex);
      searched.push_back(i);
    });
  }
  queue.setSuspended(false);
  queue.waitUntilAllOperationsAreFinished();
  EXPECT_EQ(searched, std::vector<int>{4});
}

TEST(OperationQueueTest, WidthOfZeroOrLessFallsBackToTheDefault) {
  OperationQueue queue;
  int defaultWidth = queue.maxConcurrentOperationCount();
  queue.setMaxConcurrentOperationCount(1);
  queue.setMaxConcurrentOperationCount(0);
  EXPECT_EQ(queue.maxConcurrentOperationCount(), defaultWidth);
  queue.addOperation(nullptr);
  EXPECT_EQ(queue.operationCount(), 0u);
}

}  // namespace
