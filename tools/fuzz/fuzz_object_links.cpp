// The links column of an event or a POI (guide content), a ratings reply of the service, and an address
// of a description's link, read as the detail pages read them.
#include <string>
#include <string_view>

#include "details/cells/ObjectLinkGroups.h"
#include "details/description/DescriptionLinkPolicy.h"
#include "details/ratings/RatingsSummary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto groups = kestroval::parseObjectLinkGroups(text)) {
    for (const auto& group : *groups) (void)group.links.size();
  }
  auto summary = kestroval::RatingsSummary::fromReply(text);
  (void)kestroval::starFillsForRating(summary.average());
  for (bool tapped : {false, true})
    (void)kestroval::decideDescriptionLink({std::string(text), tapped, false, tapped});
  return 0;
}
