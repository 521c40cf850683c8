#pragma once
// Runs work in a forked child whose address space is capped (RLIMIT_AS) a little above what the process
// already uses: a request for gigabytes fails there as it would on a small device, and a crash (an
// escaping std::bad_alloc ends in abort) stays in the child. The child does nothing but the work.
// AddressSanitizer reserves terabytes of shadow memory up front, so under it the cap is left off.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

namespace support {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSpaceCapWorks = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSpaceCapWorks = false;
#else
inline constexpr bool kAddressSpaceCapWorks = true;
#endif
#else
inline constexpr bool kAddressSpaceCapWorks = true;
#endif

// What the child answered: its exit code when it exited, or minus the signal that ended it.
inline int runInCappedChild(const std::function<int()>& work, unsigned long long headroomBytes = 1ull << 30) {
  pid_t child = ::fork();
  if (child < 0) return -1000;
  if (child == 0) {
    if (kAddressSpaceCapWorks) {
      unsigned long long pages = 0;
      if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%llu", &pages) != 1) pages = 0;
        std::fclose(statm);
      }
      const unsigned long long used = pages * static_cast<unsigned long long>(::sysconf(_SC_PAGESIZE));
      rlimit cap{used + headroomBytes, used + headroomBytes};
      if (::setrlimit(RLIMIT_AS, &cap) != 0) ::_exit(120);
    }
    ::_exit(work());
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return WIFSIGNALED(status) ? -WTERMSIG(status) : -1001;
}

}  // namespace support
