#pragma once
// Another program holding SQLite's exclusive lock on a file, for as long as the holder lives. The lock is
// taken by a forked child as SQLite takes it (a write lock over the pending, reserved and shared bytes), with
// nothing but system calls in the child, so that it is a lock of another process: one this process cannot
// drop by closing a descriptor of the file, and one SQLite here meets as busy.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

namespace support {

class ForeignSQLiteLock {
 public:
  explicit ForeignSQLiteLock(const std::filesystem::path& file) {
    int ready[2], release[2];
    if (::pipe(ready) != 0) return;
    if (::pipe(release) != 0) {
      ::close(ready[0]);
      ::close(ready[1]);
      return;
    }
    child_ = ::fork();
    if (child_ == 0) {
      ::close(ready[0]);
      ::close(release[1]);
      const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
      struct flock lock {};
      lock.l_type = F_WRLCK;
      lock.l_whence = SEEK_SET;
      lock.l_start = kPendingByte;
      lock.l_len = kLockBytes;
      const char held = fd >= 0 && ::fcntl(fd, F_SETLK, &lock) == 0 ? 'y' : 'n';
      if (::write(ready[1], &held, 1) != 1) ::_exit(2);
      char ignored;
      while (::read(release[0], &ignored, 1) > 0) {
      }
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    release_ = release[1];
    char held = 'n';
    if (child_ > 0 && ::read(ready[0], &held, 1) == 1) held_ = held == 'y';
    ::close(ready[0]);
  }
  ~ForeignSQLiteLock() {
    if (release_ >= 0) ::close(release_);
    if (child_ > 0) {
      int status = 0;
      while (::waitpid(child_, &status, 0) < 0) {
      }
    }
  }
  ForeignSQLiteLock(const ForeignSQLiteLock&) = delete;
  ForeignSQLiteLock& operator=(const ForeignSQLiteLock&) = delete;

  bool held() const { return held_; }

 private:
  static constexpr off_t kPendingByte = 0x40000000;
  static constexpr off_t kLockBytes = 2 + 510;
  pid_t child_ = -1;
  int release_ = -1;
  bool held_ = false;
};

}  // namespace support
