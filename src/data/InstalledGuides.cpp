#include "data/InstalledGuides.h"

#include <mutex>

#include "data/DataController.h"
#include "data/GuideSummary.h"
#include "platform/foundation/SharedSlot.h"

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
  if (lookup) return lookup(guideId);
  auto summary = DataController::sharedDataController().guideForId(guideId);
  if (!summary) return std::nullopt;
  return InstalledGuide{summary->guideId, summary->name.value_or(""), summary->productIdentifier.value_or("")};
}

namespace {
// Each test case starts without a lookup.
[[maybe_unused]] const bool kLookupReset =
    (platform::addSharedObjectReset(&installedLookup(), [] { InstalledGuides::setLookup(nullptr); }), true);
}  // namespace

void InstalledGuides::setLookup(Lookup lookup) {
  std::lock_guard lock(lookupMutex());
  installedLookup() = std::move(lookup);
}

}  // namespace kestroval
