// The demo's tweets as the demo service answers them: links and pictures on the demo's own made-up
// hosts, shown as a post shows them; every person with a picture of their own; older pages with tweets
// not seen on the newer ones.
#include "demo-guides/DemoTwitter.h"

#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/foundation/URL.h"
#include "platform/graphics/Image.h"

namespace {

const std::string kPictureBase = std::string("http://") + demoguides::kDemoTweetPictureHost + "/media/service/";

bool isDemoHost(const std::string& address) {
  const std::string host = platform::URL(address).host();
  const std::string suffix = ".kestroval-demo.example";
  return host.size() > suffix.size() && host.compare(host.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Every timeline's tweets, as the demo service is given them.
const platform::Value tweetsByTimeline = demoguides::demoTweets(kPictureBase, 1.8e9);

TEST(DemoTwitter, LinksAndPicturesAreOnTheDemosHostsAndShowWithTheirHost) {
  int links = 0, photos = 0;
  for (const auto& [timeline, tweets] : tweetsByTimeline.items()) {
    for (const auto& tweet : tweets) {
      const std::string text = tweet["text"];
      for (const char* kind : {"urls", "media"}) {
        if (!tweet["entities"].contains(kind)) continue;
        for (const auto& entity : tweet["entities"][kind]) {
          const std::string url = entity["url"], shown = entity["display_url"];
          SCOPED_TRACE(url);
          EXPECT_TRUE(isDemoHost(url));
          EXPECT_NE(text.find(url), std::string::npos) << "the tweet's text carries its link";
          // Shown as a post shows it: the host whole, no scheme, no address or port of a machine.
          EXPECT_EQ(shown.rfind(platform::URL(url).host(), 0), 0u) << shown;
          EXPECT_EQ(shown.find("127.0.0.1"), std::string::npos) << shown;
          EXPECT_EQ(shown.find("http"), std::string::npos) << shown;
          (std::string(kind) == "urls" ? links : photos)++;
        }
      }
      EXPECT_TRUE(isDemoHost(tweet["user"]["profile_image_url"])) << tweet["user"]["profile_image_url"];
    }
  }
  EXPECT_GT(links, 10);
  EXPECT_GT(photos, 10);
}

// The festival's account shows its guide's icon; each person a face of their own, served by the hosts.
TEST(DemoTwitter, EveryPersonHasAPictureOfTheirOwn) {
  std::map<std::string, std::string> pictureOf;
  for (const auto& [timeline, tweets] : tweetsByTimeline.items()) {
    for (const auto& tweet : tweets) {
      const std::string who = tweet["user"]["screen_name"], picture = tweet["user"]["profile_image_url"];
      auto [kept, first] = pictureOf.emplace(who, picture);
      EXPECT_EQ(kept->second, picture) << who << " changes picture";
    }
  }
  ASSERT_GE(pictureOf.size(), 6u);
  std::set<std::string> addresses;
  for (const auto& [who, picture] : pictureOf) addresses.insert(picture);
  EXPECT_EQ(addresses.size(), pictureOf.size()) << "two people share a picture";
  EXPECT_EQ(pictureOf["harbourfest"], kPictureBase + "harbourfest/logo.png");

  std::map<std::string, std::string> served;
  for (const auto& file : demoguides::demoTwitterFiles()) served[file.path] = file.bytes;
  std::vector<std::vector<uint32_t>> faces;
  for (const auto& [who, picture] : pictureOf) {
    if (who == "harbourfest") continue;
    SCOPED_TRACE(who);
    const std::string path = platform::URL(picture).path();
    ASSERT_TRUE(served.count(path)) << path;
    auto image = platform::Image::imageWithData(std::vector<uint8_t>(served[path].begin(), served[path].end()));
    ASSERT_TRUE(image);
    EXPECT_GE(image->size().width, 48);
    EXPECT_EQ(std::count(faces.begin(), faces.end(), image->pixels()), 0) << "the same face as another person";
    faces.push_back(image->pixels());
  }
}

// Scrolling down loads pages of 15 older tweets: the first three pages of each timeline hold no tweet
// text twice, so the older pages are new tweets of the same people.
TEST(DemoTwitter, OlderPagesHoldTweetsNotSeenBefore) {
  for (const auto& [timeline, tweets] : tweetsByTimeline.items()) {
    SCOPED_TRACE(timeline);
    std::set<std::string> seen;
    for (size_t i = 0; i < tweets.size() && i < 45; ++i) {
      const std::string text = tweets[i]["text"];
      EXPECT_TRUE(seen.insert(text).second) << "tweet " << i << " repeats \"" << text << "\"";
    }
  }
}

// The festival's pages that tweets link to answer on the link host.
TEST(DemoTwitter, EveryLinkedPageIsServed) {
  std::set<std::string> served;
  for (const auto& file : demoguides::demoTwitterFiles()) served.insert(file.path);
  for (const auto& [timeline, tweets] : tweetsByTimeline.items()) {
    for (const auto& tweet : tweets) {
      for (const auto& entity : tweet["entities"]["urls"]) {
        const platform::URL url(entity["url"].get<std::string>());
        EXPECT_EQ(url.host(), demoguides::kDemoTweetLinkHost);
        EXPECT_TRUE(served.count(url.path())) << url.path();
      }
    }
  }
}

}  // namespace
