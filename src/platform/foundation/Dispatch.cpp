#include "platform/foundation/Dispatch.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <future>
#include <thread>
#include <vector>

#include "platform/foundation/RunLoop.h"

namespace platform {

// Reaches the main loop without naming the calling worker thread the main thread.
struct MainLoopAccess {
  static RunLoop& loop() { return RunLoop::mainLoop(); }
};

namespace {

// Threads taking work from one queue in order. With one thread it is a serial queue.
class WorkerThreads {
 public:
  enum class AtExit { finishQueued, dropQueued };

  WorkerThreads(size_t count, AtExit atExit) : atExit_(atExit) {
    for (size_t i = 0; i < std::max<size_t>(count, 1); ++i) threads_.emplace_back([this] { workLoop(); });
  }

  ~WorkerThreads() {
    std::deque<std::function<void()>> dropped;
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
      if (atExit_ == AtExit::dropQueued) dropped.swap(queue_);
    }
    changed_.notify_all();
    for (auto& thread : threads_) {
      // Work that destroys its own queue cannot wait for itself.
      if (thread.get_id() == std::this_thread::get_id()) {
        thread.detach();
      } else {
        thread.join();
      }
    }
  }

  void post(std::function<void()> work) {
    if (!work) return;
    {
      std::lock_guard lock(mutex_);
      queue_.push_back(std::move(work));
    }
    changed_.notify_one();
  }

  bool runsOnCallingThread() const {
    auto self = std::this_thread::get_id();
    return std::any_of(threads_.begin(), threads_.end(), [self](const auto& t) { return t.get_id() == self; });
  }

 private:
  void workLoop() {
    for (;;) {
      std::function<void()> work;
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;
        work = std::move(queue_.front());
        queue_.pop_front();
      }
      work();
    }
  }

  AtExit atExit_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::function<void()>> queue_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

WorkerThreads& globalWorkers() {
  static WorkerThreads workers(4, WorkerThreads::AtExit::dropQueued);
  return workers;
}

// Hands work to `post` and waits for it, passing on what it throws.
template <typename Post>
void runAndWait(Post&& post, const std::function<void()>& work) {
  auto done = std::make_shared<std::promise<void>>();
  auto finished = done->get_future();
  post([done, &work] {
    try {
      work();
      done->set_value();
    } catch (...) {
      done->set_exception(std::current_exception());
    }
  });
  finished.get();
}

}  // namespace

void dispatchMain(std::function<void()> work) { MainLoopAccess::loop().perform(std::move(work)); }

void dispatchMainAfter(double delaySeconds, std::function<void()> work) {
  MainLoopAccess::loop().performAfter(delaySeconds, std::move(work));
}

void dispatchMainSync(const std::function<void()>& work) {
  if (!work) return;
  RunLoop& loop = RunLoop::main();  // names the caller main when no thread is yet
  if (RunLoop::isMainThread()) {
    work();
    return;
  }
  runAndWait([&loop](std::function<void()> job) { loop.perform(std::move(job)); }, work);
}

void dispatchGlobal(std::function<void()> work) { globalWorkers().post(std::move(work)); }

struct SerialQueue::Impl {
  explicit Impl(std::string name) : label(std::move(name)) {}
  std::string label;
  // Declared last: its threads stop before the label goes away.
  WorkerThreads worker{1, WorkerThreads::AtExit::finishQueued};
};

SerialQueue::SerialQueue(std::string label) : impl_(std::make_unique<Impl>(std::move(label))) {}

SerialQueue::~SerialQueue() = default;

const std::string& SerialQueue::label() const { return impl_->label; }

void SerialQueue::async(std::function<void()> work) { impl_->worker.post(std::move(work)); }

void SerialQueue::sync(const std::function<void()>& work) {
  if (!work) return;
  if (isCurrent()) {
    work();
    return;
  }
  runAndWait([this](std::function<void()> job) { impl_->worker.post(std::move(job)); }, work);
}

bool SerialQueue::isCurrent() const { return impl_->worker.runsOnCallingThread(); }

}  // namespace platform
