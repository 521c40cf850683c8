#pragma once
// Runs work in a forked child that is expected to die by SIGKILL part way (a crash at a chosen point).
// The child does nothing but the work: no test framework, no threads of the parent.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace support {

// True when the child was killed by SIGKILL; a child that ends any other way answers false.
inline bool runKilledChild(const std::function<void()>& work) {
  pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    work();
    ::_exit(3);  // the kill never came
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
  }
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

inline void killThisProcess() { ::kill(::getpid(), SIGKILL); }

}  // namespace support
