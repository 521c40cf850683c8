#include "exe/HomeFolder.h"
#include "platform/foundation/PrivateFolders.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <utility>

namespace kestroval {

namespace {

std::string isNoFolder(const std::filesystem::path& folder) { return "the home " + folder.string() + " is not a folder"; }

}  // namespace

HomeFolder::HomeFolder(HomeFolder&& other) noexcept : lockedFolder_(std::exchange(other.lockedFolder_, -1)) {}

HomeFolder& HomeFolder::operator=(HomeFolder&& other) noexcept {
  if (this != &other) {
    if (lockedFolder_ >= 0) ::close(lockedFolder_);
    lockedFolder_ = std::exchange(other.lockedFolder_, -1);
  }
  return *this;
}

HomeFolder::~HomeFolder() {
  if (lockedFolder_ >= 0) ::close(lockedFolder_);
}

std::variant<HomeFolder, std::string> HomeFolder::claim(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const bool existed = fs::exists(folder, ec);
  if (existed && !fs::is_directory(folder, ec)) return isNoFolder(folder);
  // A home made for the run is the user's alone from its first moment (made with that mode, never changed
  // afterwards by its name); an existing folder keeps the mode its owner gave it.
  if (!existed) {
    if (folder.has_parent_path() && !platform::PrivateFolders::make(folder.parent_path(), {}))
      return "cannot make the folders above the home " + folder.string();
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
      return "cannot make the home folder " + folder.string() + ": " + std::strerror(errno);
  }
  const int locked = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (locked < 0) {
    if (errno == ENOTDIR) return isNoFolder(folder);
    return "cannot open the home folder " + folder.string() + ": " + std::strerror(errno);
  }
  HomeFolder claimed(locked);
  // The application runs once on a home, as a phone runs it once: two runs would write one database, one
  // archive and one reminders file over each other. The lock is the folder's own (nothing is written to
  // take it), and the system drops it when the process ends, however it ends.
  if (::flock(locked, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK)
      return "the home " + folder.string() + " is in use by another run; close that run, or give another home with --home DIR";
    // A file system that keeps no locks cannot tell two runs apart; the run goes on as it did without one.
    std::cerr << "kestroval: the home " << folder.string() << " cannot be locked (" << std::strerror(errno)
              << "); make sure no other run uses it" << std::endl;
  }
  // A file of our own that nothing else can be named, removed at once: the only way to be sure writes
  // succeed (permissions, a read-only mount, a full quota all answer here).
  std::string probe = (folder / ".write-check-XXXXXX").string();
  int fd = ::mkstemp(probe.data());
  if (fd < 0) return "cannot write in the home folder " + folder.string() + ": " + std::strerror(errno);
  ::close(fd);
  ::unlink(probe.c_str());
  return claimed;
}

}  // namespace kestroval
