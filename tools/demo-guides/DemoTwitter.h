#pragma once
// Twitter as the demo shows it: the showcase guide's Twitter link (two hash tags and an account) and
// hash-tag option, the demo device's Twitter account and the platform key its
// requests are signed with, and 200 tweets over the three timelines (ids past 2^53, with links to the
// festival's pages, mentions and pictures), aged from a given moment. Each author writes tweets of their
// own and has a picture of their own; links and pictures live on made-up hosts of the demo, which the
// demo service answers.
#include <string>
#include <vector>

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
// The festival's web site that tweets link to, and the host of tweet photos and profile pictures.
inline constexpr const char* kDemoTweetLinkHost = "harbourfest.kestroval-demo.example";
inline constexpr const char* kDemoTweetPictureHost = "pics.kestroval-demo.example";

// {"#HarbourTech": [...], "#harbourfest": [...], "@harbourfest": [...]}, newest first, created before `now`
// (seconds since 1970). Links go to the festival's pages (demoTwitterFiles) and show as a post shows
// them; photos are the showcase guide's cover under `pictureBase` (the picture host's address of the
// guides' media, ".../media/service/"); profile pictures are the authors' own (demoTwitterFiles).
platform::Value demoTweets(const std::string& pictureBase, double now);

// What the two hosts answer besides the guides' media: a path ("/programme"), its type and its bytes.
struct DemoTwitterFile {
  std::string path;
  std::string contentType;
  std::string bytes;
};
std::vector<DemoTwitterFile> demoTwitterFiles();

}  // namespace demoguides
