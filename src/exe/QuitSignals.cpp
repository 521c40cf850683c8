#include "exe/QuitSignals.h"

#include <signal.h>

#include <atomic>

namespace kestroval {

namespace {

std::atomic<int> receivedSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");

void remember(int signal) {
  receivedSignal.store(signal);
  // The next one of either kind ends the process at once.
  ::signal(SIGINT, SIG_DFL);
  ::signal(SIGTERM, SIG_DFL);
}

}  // namespace

void QuitSignals::catchThem() {
  struct sigaction action {};
  action.sa_handler = remember;
  sigemptyset(&action.sa_mask);
  // The run's waits look at received() every few milliseconds; interrupted system calls go on.
  action.sa_flags = SA_RESTART;
  for (const int signal : {SIGINT, SIGTERM}) ::sigaction(signal, &action, nullptr);
}

int QuitSignals::received() { return receivedSignal.load(); }

}  // namespace kestroval
