/*
 * Keeps files in a folder of the user's own, held by an open descriptor so that later work does
 * not depend on its path. The static open makes the parent and then goes through openAt, as folder
 * does for a subfolder; openAt creates or checks the folder and moves aside what it cannot use.
 * Reads, sizes and renames name files relative to the descriptor, and writes reach it through
 * /proc. Failures come back as null, a Take value, false or an empty string.
 */
#include "fake-service/FakeStoreFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RegularFileAtPlace.h"
#include "platform/foundation/PrivateFolders.h"

namespace fakeservice {

namespace fs = std::filesystem;

namespace {

constexpr mode_t kPrivateFolder = 0700;
constexpr mode_t kPrivateFile = 0600;

// The open folder as a path that names it and no other: writes through it land in the folder that was
// checked even when its own path has since been swapped.
fs::path throughDescriptor(int fd) { return fs::path("/proc/self/fd") / std::to_string(fd); }

std::string largerThan(std::uintmax_t maxBytes) { return "larger than " + std::to_string(maxBytes) + " bytes"; }

}  // namespace

std::unique_ptr<FakeStoreFolder> FakeStoreFolder::open(const fs::path& path) {
  std::error_code ec;
  // A bare name such as "store" has an empty parent path, which could not be opened; "." stands
  // for the current folder.
  const fs::path parent = path.parent_path().empty() ? fs::path(".") : path.parent_path();
  platform::PrivateFolders::make(parent);
  int parentFd = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (parentFd < 0) {
    KT_LOG("the demo service keeps nothing: its folder's parent cannot be opened (" + std::string(std::strerror(errno)) + ")");
    return nullptr;
  }
  // The new folder has a descriptor of its own, so the parent's can be closed whether or not this
  // succeeds.
  auto folder = openAt(parentFd, parent, path.filename().string());
  ::close(parentFd);
  return folder;
}

// A subfolder passes the same checks as the top one and is likewise null when it cannot be had.
std::unique_ptr<FakeStoreFolder> FakeStoreFolder::folder(const std::string& name) const {
  return openAt(fd_, path_, name);
}

std::unique_ptr<FakeStoreFolder> FakeStoreFolder::openAt(int parent, const fs::path& parentPath, const std::string& name) {
  const fs::path path = parentPath / name;
  // Twice at most: once as found, once more after what lay there was moved aside.
  for (int attempt = 0; attempt < 2; ++attempt) {
    // EEXIST is no failure: whatever already has the name is examined by the open below.
    if (::mkdirat(parent, name.c_str(), kPrivateFolder) != 0 && errno != EEXIST) break;
    // O_NOFOLLOW with O_DIRECTORY makes a link or a plain file fail here with ELOOP or ENOTDIR,
    // which the branch below tells apart from other errors.
    int fd = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    std::string why;
    if (fd >= 0) {
      struct stat info {};
      // The owner is read from the open descriptor, not the path, so the folder checked is the one
      // used.
      if (::fstat(fd, &info) == 0 && info.st_uid == ::geteuid()) {
        ::fchmod(fd, kPrivateFolder);
        // The object takes over the descriptor and closes it in its destructor.
        return std::unique_ptr<FakeStoreFolder>(new FakeStoreFolder(fd, path));
      }
      ::close(fd);
      why = "a folder of another user";
    } else if (errno == ELOOP || errno == ENOTDIR) {
      why = "a link or a file, not a folder";
    } else {
      break;
    }
    // Beside what was set aside before, which stays.
    const std::string aside = platform::RegularFileAtPlace::setAside(parent, name, kSetAsideSuffix);
    // When the move fails the name is still taken, and a second attempt would only meet the same
    // obstacle.
    if (aside.empty()) break;
    KT_LOG("the demo service does not use " + path.string() + " (" + why + "); it is kept as " + aside +
           " and a fresh folder made");
  }
  KT_LOG("the demo service keeps nothing in " + path.string() + ": no folder of its own can be had there (" +
         std::string(std::strerror(errno)) + ")");
  return nullptr;
}

FakeStoreFolder::~FakeStoreFolder() { ::close(fd_); }

// The file `name` when it may be taken: a plain file of this user with one name, opened inside the folder.
FakeStoreFolder::Take FakeStoreFolder::read(const std::string& name, std::uintmax_t maxBytes, std::string& bytes,
                                            std::string& why) const {
  platform::RegularFileAtPlace file(fd_, name);
  if (file.missing()) return Take::Missing;
  if (file.descriptor() < 0) {
    why = file.refusal().empty() ? std::strerror(errno) : file.refusal();
    return Take::Refused;
  }
  bool tooLarge = false;
  auto taken = file.contents(static_cast<std::size_t>(maxBytes), tooLarge);
  // No contents means either too many bytes or a failed read; the flag decides which reason is
  // given. `bytes` is set only when the answer is Taken.
  if (!taken) {
    why = tooLarge ? largerThan(maxBytes) : std::strerror(errno);
    return Take::Refused;
  }
  bytes = std::move(*taken);
  return Take::Taken;
}

FakeStoreFolder::Take FakeStoreFolder::size(const std::string& name, std::uintmax_t maxBytes, std::uintmax_t& bytes,
                                            std::string& why) const {
  platform::RegularFileAtPlace file(fd_, name);
  if (file.missing()) return Take::Missing;
  if (file.descriptor() < 0) {
    why = file.refusal().empty() ? std::strerror(errno) : file.refusal();
    return Take::Refused;
  }
  // The bound itself is allowed: with maxBytes 100, a file of 100 bytes passes and one of 101 is
  // refused.
  if (file.size() > maxBytes) {
    why = largerThan(maxBytes);
    return Take::Refused;
  }
  bytes = file.size();
  return Take::Taken;
}

bool FakeStoreFolder::write(const std::string& name, std::string_view bytes, std::string* error) const {
  std::string why;
  // Counted before the outcome is known, so failed writes add to the total too.
  written_ += bytes.size();
  // writeFile takes a path, so the descriptor is given as one: for descriptor 7,
  // "/proc/self/fd/7/" and the name.
  if (platform::AtomicFile::writeFile(throughDescriptor(fd_) / name, bytes, kPrivateFile, &why)) return true;
  // The message names the folder's ordinary path, since the one through the descriptor would tell
  // a reader nothing.
  if (error) *error = why.empty() ? "cannot write " + (path_ / name).string() : why;
  return false;
}

std::string FakeStoreFolder::moveAside(const std::string& name, const std::string& suffix, std::string* error) const {
  std::string aside = platform::RegularFileAtPlace::setAside(fd_, name, suffix);
  if (aside.empty() && error) *error = std::strerror(errno);
  return aside;
}

// Flag 0 removes files but not folders. The result is ignored, so a name that is not there is no
// error.
void FakeStoreFolder::remove(const std::string& name) const { ::unlinkat(fd_, name.c_str(), 0); }

}  // namespace fakeservice
