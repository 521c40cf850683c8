#include "data/InstalledGuides.h"

#include <mutex>

namespace kestroval {

namespace {

std::mutex& lookupMutex() {
  static std::mutex mutex;
  return mutex;
}

InstalledGuides::Lookup& installedLookup() {
  static InstalledGuides::Lookup lookup;
  return lookup;
}

}  // namespace

std::optional<InstalledGuide> InstalledGuides::guideForId(int guideId) {
  Lookup lookup;
  {
    std::lock_guard lock(lookupMutex());
    lookup = installedLookup();
  }
  return lookup ? lookup(guideId) : std::nullopt;
}

void InstalledGuides::setLookup(Lookup lookup) {
  std::lock_guard lock(lookupMutex());
  installedLookup() = std::move(lookup);
}

}  // namespace kestroval
