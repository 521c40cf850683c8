#include "exe/HomeFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace kestroval {

std::optional<std::string> HomeFolder::problemWith(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const bool existed = fs::exists(folder, ec);
  if (existed && !fs::is_directory(folder, ec)) return "the home " + folder.string() + " is not a folder";
  // A home made for the run is the user's alone from its first moment (made with that mode, never changed
  // afterwards by its name); an existing folder keeps the mode its owner gave it.
  if (!existed) {
    if (folder.has_parent_path()) fs::create_directories(folder.parent_path(), ec);
    if (ec) return "cannot make the home folder " + folder.string() + ": " + ec.message();
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
      return "cannot make the home folder " + folder.string() + ": " + std::strerror(errno);
    if (!fs::is_directory(folder, ec)) return "the home " + folder.string() + " is not a folder";
  }
  // A file of our own that nothing else can be named, removed at once: the only way to be sure writes
  // succeed (permissions, a read-only mount, a full quota all answer here).
  std::string probe = (folder / ".write-check-XXXXXX").string();
  int fd = ::mkstemp(probe.data());
  if (fd < 0) return "cannot write in the home folder " + folder.string() + ": " + std::strerror(errno);
  ::close(fd);
  ::unlink(probe.c_str());
  return std::nullopt;
}

}  // namespace kestroval
