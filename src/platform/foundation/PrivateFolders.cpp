#include "platform/foundation/PrivateFolders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/foundation/Log.h"
#include "platform/foundation/RegularFileAtPlace.h"
#include "platform/foundation/Sandbox.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

// Whether place lies strictly below home, by names alone.
bool isBelow(const fs::path& place, const fs::path& home) {
  if (home.empty()) return false;
  const auto relative = place.lexically_normal().lexically_relative(home.lexically_normal());
  return !relative.empty() && *relative.begin() != ".." && relative != ".";
}

// One folder of the chain: made 0700 when missing; below the home, what is no folder of the user's is
// kept aside first.
bool makeOne(const fs::path& place, bool judged) {
  struct stat entry {};
  if (::lstat(place.c_str(), &entry) == 0) {
    if (!judged) return ::stat(place.c_str(), &entry) == 0 && S_ISDIR(entry.st_mode);
    if (S_ISDIR(entry.st_mode)) return true;
    // Anything else there is the user's own file, which no folder replaces.
    if (!S_ISLNK(entry.st_mode)) return false;
    const auto aside = RegularFileAtPlace::setAside(place, RegularFileAtPlace::kNotAFolderSuffix);
    KT_LOG(aside.empty() ? Sandbox::placeInHome(place) + " is a link and cannot be moved aside"
                         : Sandbox::placeInHome(place) + " is a link: kept aside as " + aside.filename().string());
    if (aside.empty()) return false;
  } else if (errno != ENOENT) {
    return false;
  }
  if (::mkdir(place.c_str(), 0700) != 0) return errno == EEXIST && ::lstat(place.c_str(), &entry) == 0 && S_ISDIR(entry.st_mode);
  // The umask may have taken more than the group's and others' bits; the owner's are given back.
  ::chmod(place.c_str(), 0700);
  return true;
}

}  // namespace

bool PrivateFolders::make(const fs::path& folder, const fs::path& home) {
  if (folder.empty()) return false;
  fs::path place;
  for (const auto& part : folder.lexically_normal()) {
    place /= part;
    if (part == place.root_path() || part.empty()) continue;
    if (!makeOne(place, isBelow(place, home))) return false;
  }
  return true;
}

bool PrivateFolders::make(const fs::path& folder) { return make(folder, Sandbox::chosenHome()); }

}  // namespace platform
