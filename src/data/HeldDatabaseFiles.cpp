#include "data/HeldDatabaseFiles.h"

#include <sys/stat.h>

#include <filesystem>
#include <mutex>
#include <vector>

#include "platform/foundation/SharedSlot.h"

namespace kestroval {

namespace {

struct HeldFile {
  std::string path;
  dev_t device = 0;
  ino_t inode = 0;
  bool identified = false;
};

struct HeldSet {
  std::mutex mutex;
  std::vector<HeldFile> files;
};

HeldSet& heldSet() {
  static HeldSet set;
  return set;
}

HeldFile describe(const std::string& path) {
  HeldFile file;
  file.path = std::filesystem::path(path).lexically_normal().string();
  struct stat place {};
  if (::stat(path.c_str(), &place) == 0) {
    file.device = place.st_dev;
    file.inode = place.st_ino;
    file.identified = true;
  }
  return file;
}

bool sameFile(const HeldFile& a, const HeldFile& b) {
  return a.path == b.path || (a.identified && b.identified && a.device == b.device && a.inode == b.inode);
}

}  // namespace

bool HeldDatabaseFiles::markHeld(const std::string& path) {
  const HeldFile file = describe(path);
  auto& set = heldSet();
  {
    std::lock_guard lock(set.mutex);
    for (const auto& held : set.files) {
      if (sameFile(held, file)) return false;
    }
    set.files.push_back(file);
  }
  // A fresh start of the shared objects is a fresh launch: it finds every file free until it looks.
  platform::addSharedObjectReset(&set, [] { releaseAll(); });
  return true;
}

bool HeldDatabaseFiles::isHeld(const std::string& path) {
  auto& set = heldSet();
  {
    std::lock_guard lock(set.mutex);
    if (set.files.empty()) return false;
  }
  const HeldFile file = describe(path);
  std::lock_guard lock(set.mutex);
  for (const auto& held : set.files) {
    if (sameFile(held, file)) return true;
  }
  return false;
}

void HeldDatabaseFiles::release(const std::string& path) {
  const HeldFile file = describe(path);
  auto& set = heldSet();
  std::lock_guard lock(set.mutex);
  std::erase_if(set.files, [&](const HeldFile& held) { return sameFile(held, file); });
}

void HeldDatabaseFiles::releaseAll() {
  auto& set = heldSet();
  std::lock_guard lock(set.mutex);
  set.files.clear();
}

}  // namespace kestroval
