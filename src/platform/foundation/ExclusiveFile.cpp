#include "platform/foundation/ExclusiveFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/foundation/Log.h"
#include "platform/foundation/RegularFileAtPlace.h"

namespace platform {

namespace {

int createNew(const std::filesystem::path& place) {
  return ::open(place.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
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
  KT_LOG(aside.empty() ? what + " has " + refusal + " at its place, which cannot be moved aside"
                       : what + " has " + refusal + " at its place: kept aside as " + aside.filename().string() +
                             "; written anew");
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

}  // namespace platform
