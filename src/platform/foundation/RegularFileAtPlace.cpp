#include "platform/foundation/RegularFileAtPlace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/foundation/Log.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

// What a file of this kind and these links and owner is, when it is anything but a plain file of the
// user's with one name; empty when it is one.
std::string refusalOf(const struct stat& info, RegularFileAtPlace::Links links, RegularFileAtPlace::Names names) {
  if (S_ISLNK(info.st_mode)) return "a link";
  if (S_ISFIFO(info.st_mode)) return "a named pipe";
  if (S_ISSOCK(info.st_mode)) return "a socket";
  if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return "a device";
  if (S_ISDIR(info.st_mode)) return "a folder";
  if (!S_ISREG(info.st_mode)) return "not a plain file";
  if (links == RegularFileAtPlace::Links::Followed) return "";
  if (info.st_nlink != 1 && names == RegularFileAtPlace::Names::One) return "a file with other names";
  if (info.st_uid != ::geteuid()) return "a file of another user";
  return "";
}

// Whether an error opening a place tells what is there: a link (ELOOP), a socket (ENXIO), a file the
// user may not read. Other errors (no memory, too many open files) say nothing about the file.
bool tellsWhatIsThere(int error) {
  return error == ELOOP || error == ENXIO || error == EACCES || error == EPERM || error == ENODEV ||
         error == EOPNOTSUPP || error == EISDIR || error == ETXTBSY;
}

bool renameWithoutReplacing(int folder, const std::string& from, const std::string& to) {
  if (::renameat2(folder, from.c_str(), folder, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system that cannot promise it: the name was free a moment ago.
  struct stat info {};
  if (::fstatat(folder, to.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
    errno = EEXIST;
    return false;
  }
  return ::renameat(folder, from.c_str(), folder, to.c_str()) == 0;
}

}  // namespace

RegularFileAtPlace::RegularFileAtPlace(const fs::path& place, Links links, Names names)
    : RegularFileAtPlace(AT_FDCWD, place.string(), links, names) {}

RegularFileAtPlace::RegularFileAtPlace(int folder, const std::string& name, Links links, Names names) {
  const bool follow = links == Links::Followed;
  // Looked at before it is opened: a device is never opened at all.
  struct stat info {};
  if (::fstatat(folder, name.c_str(), &info, follow ? 0 : AT_SYMLINK_NOFOLLOW) != 0) {
    missing_ = errno == ENOENT;
    return;
  }
  if (refusal_ = refusalOf(info, links, names); !refusal_.empty()) return;
  const int fd = ::openat(folder, name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW));
  if (fd < 0) {
    // Swapped since it was looked at, or not to be read.
    if (errno == ENOENT) {
      missing_ = true;
    } else if (tellsWhatIsThere(errno)) {
      refusal_ = errno == ELOOP ? "a link" : std::string("a file that cannot be opened (") + std::strerror(errno) + ")";
    }
    return;
  }
  // The descriptor decides: the name may name something else by now.
  if (::fstat(fd, &info) != 0 || !(refusal_ = refusalOf(info, links, names)).empty()) {
    ::close(fd);
    return;
  }
  fd_ = fd;
}

std::string RegularFileAtPlace::refusalOfEntry(const fs::path& place) {
  struct stat info {};
  if (::lstat(place.c_str(), &info) != 0) return "";
  return refusalOf(info, Links::Refused, Names::One);
}

RegularFileAtPlace::~RegularFileAtPlace() {
  if (fd_ >= 0) ::close(fd_);
}

int RegularFileAtPlace::release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

std::uintmax_t RegularFileAtPlace::size() const {
  struct stat info {};
  return fd_ >= 0 && ::fstat(fd_, &info) == 0 ? static_cast<std::uintmax_t>(info.st_size) : 0;
}

std::optional<std::string> RegularFileAtPlace::contents(std::size_t maxBytes, bool& tooLarge) const {
  tooLarge = false;
  if (fd_ < 0) return std::nullopt;
  if (size() > maxBytes) {
    tooLarge = true;
    return std::nullopt;
  }
  // Read to the bound and one byte past it: a file that grew since it was looked at is still caught.
  std::string bytes;
  char chunk[64 * 1024];
  while (bytes.size() <= maxBytes) {
    const ssize_t got = ::read(fd_, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) return bytes;
    bytes.append(chunk, static_cast<size_t>(got));
  }
  tooLarge = true;
  return std::nullopt;
}

bool RegularFileAtPlace::readableOrSetAside(const fs::path& place, const std::string& what) const {
  if (fd_ >= 0) return true;
  if (!refusal_.empty()) {
    setAsideRefused(place, refusal_, what);
  } else if (!missing_) {
    KT_LOG(what + " cannot be opened; starting without it");
  }
  return false;
}

std::optional<std::string> RegularFileAtPlace::read(const fs::path& place, std::size_t maxBytes, const std::string& what,
                                                    Names names) {
  RegularFileAtPlace file(place, Links::Refused, names);
  if (!file.readableOrSetAside(place, what)) return std::nullopt;
  bool tooLarge = false;
  auto bytes = file.contents(maxBytes, tooLarge);
  if (tooLarge) {
    const auto aside = setAside(place, kTooLargeSuffix);
    KT_LOG(aside.empty() ? what + " is too large and cannot be moved aside; starting with none of it"
                         : what + " is too large: kept aside as " + aside.filename().string() + "; starting with none of it");
  } else if (!bytes) {
    KT_LOG(what + " cannot be read; starting without it");
  }
  return bytes;
}

fs::path RegularFileAtPlace::setAside(const fs::path& place, const std::string& suffix) {
  return setAside(AT_FDCWD, place.string(), suffix);
}

std::string RegularFileAtPlace::setAside(int folder, const std::string& name, const std::string& suffix) {
  for (int n = 1; n < 1000; ++n) {
    const std::string aside = name + (n == 1 ? suffix : suffix + "-" + std::to_string(n));
    if (renameWithoutReplacing(folder, name, aside)) return aside;
    if (errno != EEXIST && errno != ENOTEMPTY) return {};
  }
  return {};
}

bool RegularFileAtPlace::isSetAsideName(std::string_view name) {
  for (std::string_view suffix : {kNotAFileSuffix, kTooLargeSuffix, kNotAFolderSuffix, kNotADatabaseSuffix}) {
    const auto at = name.rfind(suffix);
    if (at == std::string_view::npos || at == 0) continue;
    // What follows the suffix is nothing, or the "-N" of a later one.
    const auto rest = name.substr(at + suffix.size());
    if (rest.empty()) return true;
    if (rest.size() >= 2 && rest.front() == '-' &&
        rest.find_first_not_of("0123456789", 1) == std::string_view::npos)
      return true;
  }
  return false;
}

void RegularFileAtPlace::setAsideRefused(const fs::path& place, const std::string& refusal, const std::string& what) {
  const auto aside = setAside(place, kNotAFileSuffix);
  KT_LOG(aside.empty() ? what + " is " + refusal + " and cannot be moved aside; starting without it"
                       : what + " is " + refusal + ": kept aside as " + aside.filename().string() + "; starting without it");
}

}  // namespace platform
