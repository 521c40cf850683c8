#include "platform/foundation/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/foundation/InterruptedWrites.h"

namespace platform {

AtomicFile::AtomicFile(std::filesystem::path target, mode_t mode) : target_(std::move(target)) {
  if (target_.filename().empty()) {
    error_ = "no file name in " + target_.string();
    return;
  }
  std::string pattern = InterruptedWrites::pattern(target_, InterruptedWrites::Kind::Temporary).string();
  fd_ = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd_ < 0) {
    error_ = "cannot create a temporary file beside " + target_.string() + ": " + std::strerror(errno);
    return;
  }
  temp_ = pattern;
  // Held until the file is renamed or dropped: the pass at start removes only temporaries nobody holds.
  InterruptedWrites::markBusy(fd_);
  // mkstemp makes 0600; the caller's mode is applied as given (umask is process-wide and not ours to flip).
  ::fchmod(fd_, mode);
}

AtomicFile::~AtomicFile() { abandon(); }

void AtomicFile::fail(const std::string& what) {
  if (error_.empty()) error_ = what + " " + target_.string() + ": " + std::strerror(errno);
  abandon();
}

void AtomicFile::abandon() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!temp_.empty()) {
    ::unlink(temp_.c_str());
    temp_.clear();
  }
}

bool AtomicFile::write(std::string_view bytes) {
  if (!ok()) return false;
  while (!bytes.empty()) {
    ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      fail("cannot write");
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool AtomicFile::commit() {
  if (!ok()) return false;
  if (::fsync(fd_) != 0) {
    fail("cannot flush");
    return false;
  }
  // Renamed while still open: closing drops the busy lock, and an unheld temporary may be swept away.
  if (::rename(temp_.c_str(), target_.c_str()) != 0) {
    fail("cannot replace");
    return false;
  }
  temp_.clear();
  // The bytes were flushed above, so a failing close loses nothing.
  ::close(fd_);
  fd_ = -1;
  syncFolder(target_.parent_path());
  return true;
}

void AtomicFile::syncFolder(const std::filesystem::path& folder) {
  // A failure here changes nothing the caller can act on.
  int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

bool AtomicFile::writeFile(const std::filesystem::path& target, std::string_view contents, mode_t mode,
                           std::string* error) {
  AtomicFile file(target, mode);
  bool done = file.write(contents) && file.commit();
  if (!done && error) *error = file.error();
  return done;
}

}  // namespace platform
