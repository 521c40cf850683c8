#pragma once
// While one lives on a thread, a statement of that thread that meets another program's lock waits for it
// as long as the launch's gate allows (the launch's one wait for app.db), not the short wait of the rest of
// the run, and a lock that outlasts it is left for the gate to judge.
namespace kestroval {

class LaunchLockWait {
 public:
  LaunchLockWait() : outer_(active()) { active() = true; }
  ~LaunchLockWait() { active() = outer_; }
  LaunchLockWait(const LaunchLockWait&) = delete;
  LaunchLockWait& operator=(const LaunchLockWait&) = delete;

  static bool onThisThread() { return active(); }

 private:
  static bool& active() {
    static thread_local bool value = false;
    return value;
  }
  bool outer_;
};

}  // namespace kestroval
