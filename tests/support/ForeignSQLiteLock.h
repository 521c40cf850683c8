#pragma once
// Another program holding SQLite's exclusive lock on a file, for as long as the holder lives. The lock is
// taken by a forked child as SQLite takes it, with nothing but system calls in the child, so that it is a
// lock of another process: one this process cannot drop by closing a descriptor of the file, and one SQLite
// here meets as busy.
//
// A thread of this process may be inside a statement on the file at that moment, holding a shared or a
// reserved lock for a while. The child waits for it as another program's SQLite would, only without giving
// up: it takes the pending byte first (so that no new reader starts), then the reserved byte, then the
// shared bytes, each with a blocking lock, under one deadline. A holder that still has no lock by then says
// why on standard error and in whyNotHeld(), and held() is false.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

namespace support {

class ForeignSQLiteLock {
 public:
  // The longest wait for the statements of this process to end: the run's limit for any one wait.
  static constexpr unsigned kLongestWaitSeconds = 30;

  explicit ForeignSQLiteLock(const std::filesystem::path& file, unsigned waitSeconds = kLongestWaitSeconds) {
    int ready[2], release[2];
    if (::pipe(ready) != 0) {
      noteNotHeld(file, "no pipe to the holder", errno);
      return;
    }
    if (::pipe(release) != 0) {
      const int error = errno;
      ::close(ready[0]);
      ::close(ready[1]);
      noteNotHeld(file, "no pipe to the holder", error);
      return;
    }
    child_ = ::fork();
    if (child_ == 0) {
      ::close(ready[0]);
      ::close(release[1]);
      const Report report = takeLock(file.c_str(), waitSeconds);
      if (::write(ready[1], &report, sizeof report) != sizeof report) ::_exit(2);
      char ignored;
      while (::read(release[0], &ignored, 1) > 0) {
      }
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    release_ = release[1];
    Report report{Outcome::NoChild, 0};
    if (child_ < 0) {
      report.error = errno;
    } else {
      ssize_t got;
      while ((got = ::read(ready[0], &report, sizeof report)) < 0 && errno == EINTR) {
      }
      if (got != sizeof report) report = {Outcome::NoChild, 0};
    }
    ::close(ready[0]);
    held_ = report.outcome == Outcome::Held;
    if (!held_) noteNotHeld(file, describe(report.outcome, waitSeconds), report.error);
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
  // Why the lock was not taken; empty while it is held.
  const std::string& whyNotHeld() const { return whyNotHeld_; }

 private:
  // SQLite's lock bytes: the pending byte, the reserved byte after it, then the shared range.
  static constexpr off_t kPendingByte = 0x40000000;
  static constexpr off_t kReservedByte = kPendingByte + 1;
  static constexpr off_t kSharedFirst = kPendingByte + 2;
  static constexpr off_t kSharedBytes = 510;

  enum class Outcome : char { Held, NotOpened, StillTaken, Refused, NoChild };
  struct Report {
    Outcome outcome;
    int error;
  };

  static void onDeadline(int) {}

  // In the child, with async-signal-safe calls only (the parent may have had other threads at the fork).
  static Report takeLock(const char* file, unsigned waitSeconds) {
    const int fd = ::open(file, O_RDWR | O_CLOEXEC);
    if (fd < 0) return {Outcome::NotOpened, errno};
    struct sigaction deadline {};
    deadline.sa_handler = onDeadline;  // no SA_RESTART: the blocking lock returns EINTR at the deadline
    ::sigemptyset(&deadline.sa_mask);
    ::sigaction(SIGALRM, &deadline, nullptr);
    sigset_t alarmOnly;
    ::sigemptyset(&alarmOnly);
    ::sigaddset(&alarmOnly, SIGALRM);
    ::sigprocmask(SIG_UNBLOCK, &alarmOnly, nullptr);
    ::alarm(waitSeconds);
    for (const auto& [start, length] : {std::pair{kPendingByte, off_t{1}}, std::pair{kReservedByte, off_t{1}},
                                        std::pair{kSharedFirst, kSharedBytes}}) {
      struct flock lock {};
      lock.l_type = F_WRLCK;
      lock.l_whence = SEEK_SET;
      lock.l_start = start;
      lock.l_len = length;
      if (::fcntl(fd, F_SETLKW, &lock) != 0) {
        const int error = errno;
        ::alarm(0);
        // What was taken is let go: a holder that holds nothing holds no byte either.
        lock.l_type = F_UNLCK;
        lock.l_start = kPendingByte;
        lock.l_len = 2 + kSharedBytes;
        ::fcntl(fd, F_SETLK, &lock);
        return {error == EINTR ? Outcome::StillTaken : Outcome::Refused, error};
      }
    }
    ::alarm(0);
    return {Outcome::Held, 0};
  }

  static std::string describe(Outcome outcome, unsigned waitSeconds) {
    switch (outcome) {
      case Outcome::Held:
        return "";
      case Outcome::NotOpened:
        return "the holder could not open the file";
      case Outcome::StillTaken:
        return "another connection still held its lock after " + std::to_string(waitSeconds) + " s";
      case Outcome::Refused:
        return "the system refused the lock";
      case Outcome::NoChild:
        break;
    }
    return "no holder process";
  }

  void noteNotHeld(const std::filesystem::path& file, const std::string& why, int error) {
    whyNotHeld_ = why + (error ? std::string(" (") + std::strerror(error) + ")" : std::string());
    std::cerr << "support::ForeignSQLiteLock: cannot hold " << file.string() << ": " << whyNotHeld_ << std::endl;
  }

  pid_t child_ = -1;
  int release_ = -1;
  bool held_ = false;
  std::string whyNotHeld_;
};

}  // namespace support
