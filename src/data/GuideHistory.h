#pragma once
// One flag per guide in the user defaults: whether the guide has been opened on this device.
#include <string>

namespace kestroval {

class GuideHistory {
 public:
  // "kGuideHistoryKeyPrefixOpenedGuideWithID-<guide id>"
  static std::string keyForOpenedGuideWithID(const std::string& guideId);
  static void setOpenedGuideWithID(bool opened, const std::string& guideId);
  static bool openedGuideWithID(const std::string& guideId);
};

}  // namespace kestroval
