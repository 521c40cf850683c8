#include "platform/foundation/ExclusiveFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/foundation/Log.h"
#include "platform/foundation/RegularFileAtPlace.h"
#include "platform/foundation/PrivateFolders.h"

namespace platform {

namespace {

int createNew(const std::filesystem::path& place) {
  return ::open(place.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
}

// One line in the log about what stood where this writer makes something anew.
void logKeptAside(const std::string& what, const std::string& refusal, const std::string& aside, const char* anew) {
  KT_LOG(aside.empty() ? what + " has " + refusal + " at its place, which cannot be moved aside"
                       : what + " has " + refusal + " at its place: kept aside as " + aside + "; " + anew);
}

// The folder `name` in the open folder `parent`, opened: made when missing, used when it is a folder of
// the user's; -1 with errno set otherwise (ELOOP for a link, ENOTDIR for anything else but a folder).
int openFolderBelow(int parent, const std::string& name) {
  if (::mkdirat(parent, name.c_str(), 0700) != 0 && errno != EEXIST) return -1;
  const int fd = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || info.st_uid != ::geteuid()) {
    ::close(fd);
    errno = ENOTDIR;
    return -1;
  }
  return fd;
}

}  // namespace

int ExclusiveFile::create(const std::filesystem::path& place, const std::string& what) {
  int fd = createNew(place);
  if (fd >= 0 || errno != EEXIST) return fd;
  std::string refusal;
  {
    RegularFileAtPlace there(place);
    refusal = there.refusal().empty() ? "a file this writer did not make" : there.refusal();
  }
  const auto aside = RegularFileAtPlace::setAside(place, RegularFileAtPlace::kNotAFileSuffix);
  logKeptAside(what, refusal, aside.filename().string(), "written anew");
  return createNew(place);
}

bool ExclusiveFile::write(const std::filesystem::path& place, std::string_view bytes, const std::string& what,
                          std::string* error) {
  int fd = create(place, what);
  bool written = fd >= 0;
  while (written && !bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    written = n > 0;
    if (written) bytes.remove_prefix(size_t(n));
  }
  if (!written && error) *error = "cannot write " + place.string() + ": " + std::strerror(errno);
  if (fd >= 0 && ::close(fd) != 0 && written) {
    written = false;
    if (error) *error = "cannot write " + place.string() + ": " + std::strerror(errno);
  }
  return written;
}

bool ExclusiveFile::makeFolder(const std::filesystem::path& root, const std::filesystem::path& relative,
                               const std::string& what, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = "cannot make " + (root / relative).string() + ": " + why;
    return false;
  };
  PrivateFolders::make(root);
  int folder = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return fail(std::strerror(errno));
  for (const auto& part : relative) {
    const std::string name = part.string();
    if (name.empty() || name == "." || name == "/") continue;
    if (name == "..") {
      ::close(folder);
      return fail("it lies outside " + root.string());
    }
    int below = openFolderBelow(folder, name);
    if (below < 0 && (errno == ELOOP || errno == ENOTDIR)) {
      std::string refusal;
      {
        RegularFileAtPlace there(folder, name);
        refusal = there.refusal().empty() ? "a file" : there.refusal();
      }
      const std::string aside = RegularFileAtPlace::setAside(folder, name, RegularFileAtPlace::kNotAFileSuffix);
      logKeptAside(name + " of " + what, refusal, aside, "made anew");
      below = openFolderBelow(folder, name);
    }
    const int reason = errno;
    ::close(folder);
    if (below < 0) return fail(std::strerror(reason));
    folder = below;
  }
  ::close(folder);
  return true;
}

}  // namespace platform
