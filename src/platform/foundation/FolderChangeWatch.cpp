#include "platform/foundation/FolderChangeWatch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {
constexpr uint32_t kChanges = IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVED_FROM |
                              IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
}

FolderChangeWatch::FolderChangeWatch() : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}

FolderChangeWatch::~FolderChangeWatch() {
  if (fd_ >= 0) close(fd_);
}

bool FolderChangeWatch::watch(const std::filesystem::path& folder) {
  if (fd_ < 0) return false;
  const std::string name = folder.string();
  if (watched_.count(name)) return true;
  if (inotify_add_watch(fd_, name.c_str(), kChanges) < 0) return false;
  watched_.insert(name);
  return true;
}

bool FolderChangeWatch::takeChanges() {
  if (fd_ < 0) return false;
  alignas(inotify_event) char events[4096];
  bool changed = false;
  for (;;) {
    ssize_t got = read(fd_, events, sizeof events);
    if (got > 0) {
      changed = true;
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    break;
  }
  // A folder removed or moved drops its watch: it is watched again when next asked for.
  if (changed) watched_.clear();
  return changed;
}

}  // namespace platform
