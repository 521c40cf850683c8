#pragma once
// Twitter as the demo shows it: the showcase guide's Twitter menu item (two hash tags and an account, in
// its "More" folder) and hash-tag option, the demo device's Twitter account and the platform key its
// requests are signed with, and 200 tweets over the three timelines (ids past 2^53, with links to the
// guide's pages, mentions and pictures), aged from a given moment.
#include <string>

#include "platform/foundation/Value.h"

namespace support {
class GuideBuilder;
}

namespace demoguides {

struct DemoTwitterDevice {
  static constexpr const char* kAccountId = "demo-twitter-1";
  static constexpr const char* kScreenName = "dana_demo";
  static constexpr const char* kToken = "demo-twitter-token";
  static constexpr const char* kTokenSecret = "demo-twitter-token-secret";
  static constexpr const char* kConsumerKey = "demo-device-consumer-key";
  static constexpr const char* kConsumerSecret = "demo-device-consumer-secret";
};

// The timelines' names as the pages ask for them.
inline constexpr const char* kDemoHashTags[] = {"#HarbourTech", "#harbourfest"};
inline constexpr const char* kDemoTwitterAccount = "@harbourfest";

// Adds the Twitter item to the guide's folder `folderId` and the guide's hash-tag option.
void addDemoTwitter(support::GuideBuilder& builder, const std::string& guideLink, int itemId, const std::string& folderId);
// {"#HarbourTech": [...], "#harbourfest": [...], "@harbourfest": [...]}, newest first, created before `now`
// (seconds since 1970); links and pictures point under `mediaBase` (the service's ".../media/service/").
platform::Value demoTweets(const std::string& mediaBase, double now);

}  // namespace demoguides
