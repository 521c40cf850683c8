#pragma once
// The id of the guide open now: the rows of the application database that belong to a guide (my-schedule
// items, messages, the connections cached as attending its events) are read and written with it, since
// two guides may use the same event, inbox and message ids. None without an open guide.
#include <cstdint>
#include <optional>

#include "data/Guide.h"
#include "data/GuideDataManager.h"

namespace kestroval::internal {

inline std::optional<int64_t> openGuideID() {
  auto guide = GuideDataManager::sharedGuideDataManager().currentGuide();
  if (!guide) return std::nullopt;
  return guide->guideId();
}

}  // namespace kestroval::internal
