#include "exe/PrivateSocketFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "exe/DemoServiceSocket.h"
#include "exe/SocketAnswer.h"
#include "platform/foundation/InterruptedWrites.h"

namespace kestroval {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kRandomLength = 6;  // the XXXXXX of mkdtemp
// A new folder taken by another launch's sweep before it was locked is made again, this many times at most.
constexpr int kMakeAttempts = 8;

// The longest a socket path below the temporary folder gets: "/kestroval-demo-XXXXXX/service.sock".
std::size_t socketPathBytesBelow(const fs::path& folder) {
  return folder.native().size() + 1 + std::strlen(PrivateSocketFolder::kNamePrefix) + kRandomLength + 1 +
         std::strlen(PrivateSocketFolder::kSocketName);
}

bool isPrivateFolderName(const std::string& name) {
  const std::size_t prefix = std::strlen(PrivateSocketFolder::kNamePrefix);
  return name.size() == prefix + kRandomLength && name.compare(0, prefix, PrivateSocketFolder::kNamePrefix) == 0;
}

// Removes the folder `name` of the temporary folder (open as `temporary`, at `temporaryPath`) when it is the
// person's own private folder, no run holds it, and it holds nothing but a socket no one listens at; true
// when it went.
bool removeWhenAbandoned(int temporary, const fs::path& temporaryPath, const std::string& name) {
  const int fd = ::openat(temporary, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat folder {};
  bool removed = false;
  if (::fstat(fd, &folder) == 0 && folder.st_uid == ::geteuid() && (folder.st_mode & 07777) == 0700 &&
      platform::InterruptedWrites::markBusy(fd)) {
    struct stat socket {};
    const bool hasSocket = ::fstatat(fd, PrivateSocketFolder::kSocketName, &socket, AT_SYMLINK_NOFOLLOW) == 0;
    // Whatever else stands at the socket's name is left, with its folder.
    const bool inUse = hasSocket && (!S_ISSOCK(socket.st_mode) ||
                                     someoneListensAt(temporaryPath / name / PrivateSocketFolder::kSocketName));
    if (!inUse && (!hasSocket || ::unlinkat(fd, PrivateSocketFolder::kSocketName, 0) == 0))
      removed = ::unlinkat(temporary, name.c_str(), AT_REMOVEDIR) == 0;
  }
  ::close(fd);
  return removed;
}

}  // namespace

PrivateSocketFolder::~PrivateSocketFolder() { remove(); }

fs::path PrivateSocketFolder::temporaryFolder() {
  const char* named = std::getenv("TMPDIR");
  if (named && named[0] == '/') {
    const fs::path folder = fs::path(named).lexically_normal();
    struct stat info {};
    // Above the home links are the person's own: TMPDIR may name its folder through one.
    if (::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
        socketPathBytesBelow(folder) <= DemoServiceSocket::kMostPathBytes)
      return folder;
  }
  return "/tmp";
}

int PrivateSocketFolder::removeAbandoned() {
  int removed = 0;
  // Runs before TMPDIR was named made theirs in /tmp.
  std::vector<fs::path> folders{temporaryFolder()};
  if (folders.front() != "/tmp") folders.emplace_back("/tmp");
  for (const fs::path& folder : folders) {
    const int temporary = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (temporary < 0) continue;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
      const std::string name = entry.path().filename().string();
      if (isPrivateFolderName(name) && removeWhenAbandoned(temporary, folder, name)) ++removed;
    }
    ::close(temporary);
  }
  return removed;
}

bool PrivateSocketFolder::make(std::string* error) {
  remove();
  const fs::path temporary = temporaryFolder();
  for (int attempt = 0; attempt < kMakeAttempts; ++attempt) {
    std::string pattern = (temporary / (std::string(kNamePrefix) + std::string(kRandomLength, 'X'))).string();
    if (!::mkdtemp(pattern.data())) {
      if (error)
        *error = "cannot make a private folder for the demo service in " + temporary.string() + ": " + std::strerror(errno);
      return false;
    }
    const int fd = ::open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // Held with the lock that marks a live writer's work (no other run's sweep takes it). Another launch's
    // sweep may have taken the folder before it was locked: it is ours only when the name still leads to
    // the folder locked.
    struct stat locked {}, named {};
    if (fd >= 0 && platform::InterruptedWrites::markBusy(fd) && ::fstat(fd, &locked) == 0 &&
        ::lstat(pattern.c_str(), &named) == 0 && locked.st_dev == named.st_dev && locked.st_ino == named.st_ino) {
      folder_ = pattern;
      lock_ = fd;
      return true;
    }
    if (fd >= 0) ::close(fd);
  }
  if (error) *error = "cannot keep a private folder for the demo service in " + temporary.string();
  return false;
}

fs::path PrivateSocketFolder::socketPath() const { return folder_.empty() ? fs::path() : folder_ / kSocketName; }

void PrivateSocketFolder::remove() {
  if (!folder_.empty()) {
    ::unlink((folder_ / kSocketName).c_str());
    ::rmdir(folder_.c_str());
  }
  if (lock_ >= 0) ::close(lock_);
  folder_.clear();
  lock_ = -1;
}

}  // namespace kestroval
