#include "data/ContentLink.h"

#include "data/Guide.h"
#include "data/GuideDataManager.h"

namespace kestroval {

std::string contentLink(std::string_view module, int recordId) {
  auto guide = GuideDataManager::sharedGuideDataManager().currentGuide();
  int guideId = guide ? guide->guideId() : 0;
  return "kestroval://guide/" + std::to_string(guideId) + "/" + std::string(module) + "/?id=" +
         std::to_string(recordId);
}

}  // namespace kestroval
