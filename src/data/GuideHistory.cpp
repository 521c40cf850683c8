#include "data/GuideHistory.h"

#include "platform/foundation/UserDefaults.h"

namespace kestroval {

std::string GuideHistory::keyForOpenedGuideWithID(const std::string& guideId) {
  return "kGuideHistoryKeyPrefixOpenedGuideWithID-" + guideId;
}

void GuideHistory::setOpenedGuideWithID(bool opened, const std::string& guideId) {
  platform::UserDefaults::standardUserDefaults().setBoolForKey(opened, keyForOpenedGuideWithID(guideId));
}

bool GuideHistory::openedGuideWithID(const std::string& guideId) {
  return platform::UserDefaults::standardUserDefaults().boolForKey(keyForOpenedGuideWithID(guideId));
}

}  // namespace kestroval
