#pragma once
// Makes the disk look full for this process: while alive, no file can grow past the given size, and a
// write beyond it fails with EFBIG instead of killing the process. Used to show that a write interrupted
// half way leaves the old file whole.
#include <csignal>
#include <cstddef>
#include <sys/resource.h>

namespace support {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(std::size_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  struct sigaction savedAction_ {};
};

}  // namespace support
