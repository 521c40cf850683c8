#pragma once
// Operations run on worker threads, at most maxConcurrentOperationCount at once, in the order added.
#include <atomic>
#include <functional>
#include <memory>

namespace platform {

class Operation {
 public:
  virtual ~Operation() = default;
  virtual void main() = 0;
  void cancel() { cancelled_ = true; }
  bool isCancelled() const { return cancelled_; }
  bool isFinished() const { return finished_; }
  // Runs on the worker thread after main(), also for a cancelled operation.
  std::function<void()> completionBlock;

 private:
  friend class OperationQueue;
  std::atomic<bool> cancelled_{false};
  std::atomic<bool> finished_{false};
};

class BlockOperation : public Operation {
 public:
  explicit BlockOperation(std::function<void()> block) : block_(std::move(block)) {}
  void main() override {
    if (block_) block_();
  }

 private:
  std::function<void()> block_;
};

class OperationQueue {
 public:
  OperationQueue();
  // Cancels the running operations and waits for them; operations that have not started are dropped
  // without running main() or their completion block.
  ~OperationQueue();
  OperationQueue(const OperationQueue&) = delete;
  OperationQueue& operator=(const OperationQueue&) = delete;

  // Default (and for a count of zero or less): the number of cores, at least 2.
  void setMaxConcurrentOperationCount(int count);
  int maxConcurrentOperationCount() const;
  void addOperation(std::shared_ptr<Operation> operation);
  void addOperationWithBlock(std::function<void()> block);
  // Cancels every queued and running operation; queued ones never run main(), but their completion
  // blocks run when their turn comes.
  void cancelAllOperations();
  void setSuspended(bool suspended);
  bool isSuspended() const;
  size_t operationCount() const;
  void waitUntilAllOperationsAreFinished();

 private:
  struct Impl;
  std::shared_ptr<Impl> impl_;
};

}  // namespace platform
