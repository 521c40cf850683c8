#pragma once
// Work handed to the main thread, to global worker threads, or to serial queues.
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace platform {

void dispatchMain(std::function<void()> work);
void dispatchMainAfter(double delaySeconds, std::function<void()> work);
// Runs work on the main thread and waits; runs inline when called on the main thread.
void dispatchMainSync(const std::function<void()>& work);
void dispatchGlobal(std::function<void()> work);
inline void dispatchOnce(std::once_flag& flag, const std::function<void()>& work) { std::call_once(flag, work); }

// One worker thread running work in order. sync() called from the queue's own thread runs inline instead
// of deadlocking.
class SerialQueue {
 public:
  explicit SerialQueue(std::string label);
  ~SerialQueue();
  SerialQueue(const SerialQueue&) = delete;
  SerialQueue& operator=(const SerialQueue&) = delete;

  const std::string& label() const;
  void async(std::function<void()> work);
  void sync(const std::function<void()>& work);
  bool isCurrent() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
