#include "data/internal/LocksOfOtherPrograms.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace kestroval::internal {

bool anotherProcessLocksFile(const std::string& path) {
  struct stat place {};
  if (::stat(path.c_str(), &place) != 0) return false;
  std::ifstream locks("/proc/locks");
  const long self = ::getpid();
  std::string line;
  // "1: POSIX  ADVISORY  WRITE 4321 fe:00:10955627 1073741824 1073742335"; a waiter's line has "->".
  while (std::getline(locks, line)) {
    if (line.find("->") != std::string::npos) continue;
    std::istringstream fields(line);
    std::string number, kind, advice, access, device;
    long holder = 0;
    if (!(fields >> number >> kind >> advice >> access >> holder >> device)) continue;
    // An open file description's lock has no process (-1): SQLite here takes none such.
    if (holder == self) continue;
    unsigned major = 0, minor = 0;
    unsigned long long inode = 0;
    if (std::sscanf(device.c_str(), "%x:%x:%llu", &major, &minor, &inode) != 3) continue;
    if (inode == place.st_ino && major == ::major(place.st_dev) && minor == ::minor(place.st_dev)) return true;
  }
  return false;
}

}  // namespace kestroval::internal
