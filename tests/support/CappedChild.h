#pragma once
// Runs work in a forked child with a capped address space, so that a reader which recurses without bound
// or asks for gigabytes ends the child instead of the test program, and the test sees how it ended.
// Under AddressSanitizer the cap is left off (its shadow memory needs terabytes of address space); its
// own reports end the child just the same.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <functional>

namespace support {

inline constexpr std::size_t kChildAddressSpace = std::size_t{2} << 30;

// How a capped child ended: an exit code, or the signal that killed it.
struct ChildEnd {
  bool exited = false;
  int code = -1;
  int signal = 0;

  // The work ran through and answered true.
  bool succeeded() const { return exited && code == 0; }
};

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
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
  }
  ChildEnd end;
  end.exited = WIFEXITED(status);
  if (end.exited) end.code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) end.signal = WTERMSIG(status);
  return end;
}

}  // namespace support
