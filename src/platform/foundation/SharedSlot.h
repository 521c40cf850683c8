#pragma once
// The one instance behind a sharedX() operation: made on first use, and dropped by resetSharedObjects()
// so that the next use makes a fresh one (tests start each case from new shared objects this way).
// At process exit the instance is left alone, as work on other threads may still reach it.
#include <functional>
#include <memory>
#include <mutex>

namespace platform {

// Drops every shared instance made so far, the most recently made first. Call it only when no work that
// could reach them is queued or running (tests drain their queues first).
void resetSharedObjects();
// Registers (or renews) the reset step of an owner of shared state, as made now; a step stays registered
// and runs at every resetSharedObjects(), so it must do nothing when there is nothing to drop.
void addSharedObjectReset(const void* owner, std::function<void()> reset);
// Forgets the reset step of an owner that goes away.
void removeSharedObjectReset(const void* owner);
// Keeps an instance alive, and reachable, for the rest of the process: static slots hand theirs here as
// they are destroyed at exit.
void keepUntilExit(std::shared_ptr<void> object);

template <class T>
class SharedSlot {
 public:
  using Factory = std::function<std::shared_ptr<T>()>;
  explicit SharedSlot(Factory make = [] { return std::shared_ptr<T>(new T()); }) : make_(std::move(make)) {}
  ~SharedSlot() {
    removeSharedObjectReset(this);
    keepUntilExit(std::move(object_));  // left alive on purpose (see above)
  }
  SharedSlot(const SharedSlot&) = delete;
  SharedSlot& operator=(const SharedSlot&) = delete;

  T& get() { return *pointer(); }
  std::shared_ptr<T> pointer() {
    std::lock_guard lock(mutex_);
    if (!object_) {
      object_ = make_();
      addSharedObjectReset(this, [this] { reset(); });
    }
    return object_;
  }
  // Drops the instance outside the lock, so its destructor may use other shared objects.
  void reset() {
    std::shared_ptr<T> old;
    {
      std::lock_guard lock(mutex_);
      old.swap(object_);
    }
  }

 private:
  Factory make_;
  std::mutex mutex_;
  std::shared_ptr<T> object_;
};

}  // namespace platform
