#pragma once
// Twitter as the demo shows it: the showcase guide's Twitter link (two hash tags and an account) and
// hash-tag option, the demo device's Twitter account and the platform key its
// requests are signed with, and 200 tweets over the three timelines (ids past 2^53, with links to the
// guide's pages, mentions and pictures), aged from a given moment.
#include <string>

#include "platform/foundation/Value.h"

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

// The showcase guide's Twitter link (a menu item of its "More" folder) and its hash-tag option.
std::string demoTwitterLink(const std::string& guideLink);
inline constexpr const char* kDemoTwitterHashOption = "#HarbourTech";
// {"#HarbourTech": [...], "#harbourfest": [...], "@harbourfest": [...]}, newest first, created before `now`
// (seconds since 1970); links and pictures point under `mediaBase` (the service's ".../media/service/").
platform::Value demoTweets(const std::string& mediaBase, double now);

}  // namespace demoguides
