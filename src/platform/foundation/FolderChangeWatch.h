#pragma once

#include <filesystem>
#include <set>
#include <string>

namespace platform {

// Tells whether anything in a few folders changed since it was last asked: a file written, added,
// removed, renamed or touched. One non-blocking read answers for all of them, where checking each file
// would walk its path every time. Not thread-safe: its owner locks around it.
class FolderChangeWatch {
 public:
  FolderChangeWatch();
  ~FolderChangeWatch();
  FolderChangeWatch(const FolderChangeWatch&) = delete;
  FolderChangeWatch& operator=(const FolderChangeWatch&) = delete;

  // Starts watching a folder (again and again is fine). False when it cannot be watched: it does not
  // exist, or the system has no watches left. A change before this call is not reported.
  bool watch(const std::filesystem::path& folder);
  // True when a watched folder saw a change since the last call (or lost its watch, or too many changes
  // came to be counted).
  bool takeChanges();

 private:
  int fd_ = -1;
  std::set<std::string> watched_;
};

}  // namespace platform
