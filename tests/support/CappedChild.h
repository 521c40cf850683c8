#pragma once
// Runs work in a forked child with a capped address space, so that a reader which recurses without bound
// or asks for gigabytes ends the child instead of the test program, and the test sees how it ended. A child
// that hangs (see ChildWait.h) is stopped, and says so in its end.
// Under AddressSanitizer the cap is left off (its shadow memory needs terabytes of address space); its
// own reports end the child just the same.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <functional>

#include "support/ChildWait.h"

namespace support {

inline constexpr std::size_t kChildAddressSpace = std::size_t{2} << 30;

inline bool addressSanitizerIsOn() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return true;
#else
  return false;
#endif
#else
  return false;
#endif
}

// The work runs alone in the child (no test framework, no threads of the parent); its answer is the exit
// code: 0 for true, 1 for false, 3 when an exception escaped it (as one would end the application). A stack
// overflow ends the child with SIGSEGV.
inline ChildEnd runCappedChild(const std::function<bool()>& work, std::size_t addressSpace = kChildAddressSpace) {
  pid_t child = ::fork();
  if (child < 0) return {};
  if (child == 0) {
    if (!addressSanitizerIsOn()) {
      struct rlimit limit{addressSpace, addressSpace};
      ::setrlimit(RLIMIT_AS, &limit);
    }
    int code = 3;
    try {
      code = work() ? 0 : 1;
    } catch (...) {
    }
    ::_exit(code);
  }
  return waitForChild(child);
}

}  // namespace support
