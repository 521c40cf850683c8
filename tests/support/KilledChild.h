#pragma once
// Runs work in a forked child that is expected to die by SIGKILL part way (a crash at a chosen point).
// The child does nothing but the work: no test framework, no threads of the parent.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "support/ChildWait.h"

namespace support {

// True when the child was killed by SIGKILL; a child that ends any other way answers false, and so does one
// that hung and was stopped (see ChildWait.h).
inline bool runKilledChild(const std::function<void()>& work) {
  pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    work();
    ::_exit(3);  // the kill never came
  }
  const ChildEnd end = waitForChild(child);
  return !end.stopped() && end.signal == SIGKILL;
}

inline void killThisProcess() { ::kill(::getpid(), SIGKILL); }

}  // namespace support
