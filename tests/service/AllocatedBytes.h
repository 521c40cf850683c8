#pragma once
// The bytes this test program allocates with operator new, on every thread, while a count is open: what
// the service's threads copy to answer a request is seen whatever the service itself counts. The program
// replaces the global operator new for this; under a sanitizer, which has its own, nothing is counted and
// counting() is false.
#include <cstddef>

namespace servicetest {

class AllocatedBytes {
 public:
  AllocatedBytes();   // opens the count
  ~AllocatedBytes();  // closes it
  AllocatedBytes(const AllocatedBytes&) = delete;
  AllocatedBytes& operator=(const AllocatedBytes&) = delete;

  static bool counting();
  std::size_t bytes() const;

 private:
  std::size_t start_;
};

}  // namespace servicetest
