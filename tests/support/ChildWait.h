#pragma once
// Waiting for a child process, or a thread, that a fault could leave hanging. Whether it hangs is told by
// what it is doing, read from /proc, never by how long it has run: a loaded machine makes a working child
// slow, not stuck.
// - Stuck on a pipe: one of its threads sits in a named pipe's open, or in a read or write of a pipe, and is
//   still in that same wait (not woken once) a look later. It is stopped at once.
// - Idle: none of its threads used the processor for idleSeconds while it did not end (asleep on something
//   that does not come). It is stopped then.
// - Working: it uses the processor, however slowly. It is waited for, up to ten times idleSeconds (ten
//   minutes at the least) as a last guard against one that works for ever.
#include <sys/types.h>

#include <functional>
#include <string>

namespace support {

// How a waited-for child ended.
struct ChildEnd {
  bool exited = false;
  int code = -1;
  int signal = 0;
  // Stopped by the waiter, and why (empty when it ended by itself).
  std::string stoppedBecause;

  // The work ran through and answered true.
  bool succeeded() const { return exited && code == 0; }
  bool stopped() const { return !stoppedBecause.empty(); }
  bool stuckOnAPipe() const { return stoppedBecause.rfind("blocked on a pipe", 0) == 0; }
};

inline constexpr double kChildIdleSeconds = 60;

// Waits for the child to end, killing it (SIGKILL) once it is stuck on a pipe, idle for idleSeconds, or
// working past the last guard. `whileRunning` is called with the child's id between looks until it answers
// true, so that a test can act on a running child.
ChildEnd waitForChild(pid_t child, double idleSeconds = kChildIdleSeconds,
                      const std::function<bool(pid_t)>& whileRunning = {});

// Waits until `ended` answers true for a thread of this process (its id as gettid gives it), by the same
// rules; answers false, with the reason in `why`, when the thread was found stuck or idle (it is left as it
// is: a thread cannot be killed; the caller ends its wait).
bool waitForThread(pid_t thread, const std::function<bool()>& ended, std::string* why = nullptr,
                   double idleSeconds = kChildIdleSeconds);

}  // namespace support
