#include "platform/foundation/OperationQueue.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

namespace {
// Asking for the processors reads the system's files each time; every screen with a queue asks.
int defaultWidth() {
  static const int width = static_cast<int>(std::max(2u, std::thread::hardware_concurrency()));
  return width;
}
}  // namespace

// Workers are started on demand, never more than the width, and stay until the queue goes away.
struct OperationQueue::Impl {
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<std::shared_ptr<Operation>> waiting;
  std::vector<std::shared_ptr<Operation>> running;
  std::vector<std::thread> workers;
  int width = defaultWidth();
  size_t idleWorkers = 0;
  bool suspended = false;
  bool closing = false;

  bool canStart() const { return !suspended && !waiting.empty() && static_cast<int>(running.size()) < width; }

  // Called with the lock held, after anything that may let more operations start.
  void startWorkersIfNeeded(const std::shared_ptr<Impl>& self) {
    if (suspended) return;
    size_t startable = std::min(waiting.size(), static_cast<size_t>(std::max(0, width - static_cast<int>(running.size()))));
    while (startable > idleWorkers && static_cast<int>(workers.size()) < width) {
      workers.emplace_back([self] { self->workLoop(); });
      ++idleWorkers;
    }
    changed.notify_all();
  }

  void workLoop() {
    std::unique_lock lock(mutex);
    for (;;) {
      changed.wait(lock, [this] { return closing || canStart(); });
      if (closing) {
        --idleWorkers;
        return;
      }
      auto operation = std::move(waiting.front());
      waiting.pop_front();
      running.push_back(operation);
      --idleWorkers;
      lock.unlock();
      // A cancelled operation never runs main(), but its completion block still runs.
      if (!operation->isCancelled()) operation->main();
      operation->finished_ = true;
      if (operation->completionBlock) operation->completionBlock();
      lock.lock();
      running.erase(std::find(running.begin(), running.end(), operation));
      ++idleWorkers;
      changed.notify_all();
    }
  }
};

OperationQueue::OperationQueue() : impl_(std::make_shared<Impl>()) {}

OperationQueue::~OperationQueue() {
  std::deque<std::shared_ptr<Operation>> dropped;
  std::vector<std::thread> workers;
  {
    std::lock_guard lock(impl_->mutex);
    impl_->closing = true;
    for (auto& operation : impl_->waiting) operation->cancel();
    for (auto& operation : impl_->running) operation->cancel();
    dropped.swap(impl_->waiting);
    workers.swap(impl_->workers);
    impl_->changed.notify_all();
  }
  for (auto& worker : workers) {
    // An operation's completion that drops the last owner of its queue cannot wait for itself.
    if (worker.get_id() == std::this_thread::get_id()) {
      worker.detach();
    } else {
      worker.join();
    }
  }
}

void OperationQueue::setMaxConcurrentOperationCount(int count) {
  std::lock_guard lock(impl_->mutex);
  impl_->width = count > 0 ? count : defaultWidth();
  impl_->startWorkersIfNeeded(impl_);
}

int OperationQueue::maxConcurrentOperationCount() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->width;
}

void OperationQueue::addOperation(std::shared_ptr<Operation> operation) {
  if (!operation) return;
  std::lock_guard lock(impl_->mutex);
  if (impl_->closing) return;
  impl_->waiting.push_back(std::move(operation));
  impl_->startWorkersIfNeeded(impl_);
}

void OperationQueue::addOperationWithBlock(std::function<void()> block) {
  addOperation(std::make_shared<BlockOperation>(std::move(block)));
}

void OperationQueue::cancelAllOperations() {
  std::lock_guard lock(impl_->mutex);
  for (auto& operation : impl_->waiting) operation->cancel();
  for (auto& operation : impl_->running) operation->cancel();
}

void OperationQueue::setSuspended(bool suspended) {
  std::lock_guard lock(impl_->mutex);
  impl_->suspended = suspended;
  impl_->startWorkersIfNeeded(impl_);
}

bool OperationQueue::isSuspended() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->suspended;
}

size_t OperationQueue::operationCount() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->waiting.size() + impl_->running.size();
}

void OperationQueue::waitUntilAllOperationsAreFinished() {
  std::unique_lock lock(impl_->mutex);
  impl_->changed.wait(lock, [this] { return impl_->waiting.empty() && impl_->running.empty(); });
}

}  // namespace platform
