#include "data/internal/LocksOfOtherPrograms.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace kestroval::internal {

namespace {

// SQLite's lock bytes in a database file: the pending and reserved bytes and the shared range.
constexpr off_t kPendingByte = 0x40000000;
constexpr off_t kLockBytes = 2 + 510;

struct KeptDescriptor {
  dev_t device;
  ino_t inode;
  int fd;
};

struct KeptDescriptors {
  std::mutex mutex;
  std::vector<KeptDescriptor> kept;
};

KeptDescriptors& keptDescriptors() {
  // Never destroyed: a descriptor closed at exit could still drop a lock of a connection being closed.
  static auto* descriptors = new KeptDescriptors;
  return *descriptors;
}

// The kept descriptor of the file at the path, opened the first time it is asked for; -1 when the path
// holds no regular file that can be opened. Only the path's metadata is read before a descriptor of the
// same file is found kept, so no second descriptor of a kept file is ever opened (and closed).
int descriptorOf(const std::string& path) {
  struct stat place {};
  if (::stat(path.c_str(), &place) != 0 || !S_ISREG(place.st_mode)) return -1;
  auto& descriptors = keptDescriptors();
  std::lock_guard lock(descriptors.mutex);
  for (const auto& kept : descriptors.kept) {
    if (kept.device == place.st_dev && kept.inode == place.st_ino) return kept.fd;
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat opened {};
  if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    // Not a database this process can hold a connection to, so no lock of ours is dropped with it.
    ::close(fd);
    return -1;
  }
  descriptors.kept.push_back({opened.st_dev, opened.st_ino, fd});
  return fd;
}

bool anotherProcessLocks(int fd) {
  // A process's own locks never conflict with its own lock test: only another process's lock answers.
  struct flock probe {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  probe.l_start = kPendingByte;
  probe.l_len = kLockBytes;
  return ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
}

}  // namespace

bool anotherProcessHoldsFile(const std::string& path, int looks) {
  const int fd = descriptorOf(path);
  if (fd < 0) return false;
  for (int look = 0; look < looks; ++look) {
    if (look > 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (anotherProcessLocks(fd)) return true;
  }
  return false;
}

}  // namespace kestroval::internal
