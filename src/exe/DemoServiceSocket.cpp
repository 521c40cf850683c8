#include "exe/DemoServiceSocket.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <iostream>

#include "exe/SocketAnswer.h"
#include "platform/foundation/Digest.h"

namespace kestroval {

namespace {

// The runtime folder the system gives the person, when it is theirs alone: a folder (not a link to one)
// owned by this account, with mode 0700.
std::filesystem::path personalRuntimeFolder() {
  const char* named = std::getenv("XDG_RUNTIME_DIR");
  if (!named || named[0] != '/') return {};
  struct stat info {};
  if (::lstat(named, &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() ||
      (info.st_mode & 07777) != 0700)
    return {};
  return named;
}

// Clears the name `path` for a new socket: nothing there, or a socket no one answers at (a killed run's),
// or a link (removed, not followed). Anything else there is left as it is, and the name is not used.
bool clearedForSocket(const std::filesystem::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return errno == ENOENT;
  const bool stale = S_ISLNK(info.st_mode) || (S_ISSOCK(info.st_mode) && !someoneListensAt(path));
  if (!stale) {
    std::cerr << "kestroval: " << path.string() << " is in the demo service's way; it listens in a folder of its own"
              << std::endl;
    return false;
  }
  return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

}  // namespace

DemoServiceSocket::~DemoServiceSocket() { remove(); }

bool DemoServiceSocket::prepare(const std::filesystem::path& serviceFolder, std::string* error) {
  remove();
  // Killed runs of any home leave their private folders behind: each launch clears the person's own.
  PrivateSocketFolder::removeAbandoned();
  // One name for each home: a later run of the same home finds what a killed run left.
  const std::string name =
      "kestroval-demo-" + platform::sha256Hex(std::filesystem::absolute(serviceFolder).string()).substr(0, 16) + ".sock";
  if (auto runtime = personalRuntimeFolder(); !runtime.empty()) {
    auto candidate = runtime / name;
    if (candidate.native().size() <= kMostPathBytes && clearedForSocket(candidate)) {
      path_ = candidate;
      return true;
    }
  }
  return prepareInPrivateFolder(error);
}

bool DemoServiceSocket::prepareInPrivateFolder(std::string* error) {
  if (!privateFolder_.make(error)) return false;
  path_ = privateFolder_.socketPath();
  return true;
}

void DemoServiceSocket::remove() {
  if (!path_.empty() && path_ != privateFolder_.socketPath()) ::unlink(path_.c_str());
  privateFolder_.remove();
  path_.clear();
}

}  // namespace kestroval
