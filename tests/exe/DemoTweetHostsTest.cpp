// The demo's tweets point at made-up hosts of the demo; the executable's demo service answers them on
// 127.0.0.1, so a tapped link or a profile picture loads as it would on the web.
#include <gtest/gtest.h>

#include <set>

#include "demo-guides/DemoTwitter.h"
#include "exe/EmbeddedDemoService.h"
#include "platform/foundation/URLConnection.h"
#include "platform/foundation/URLRequest.h"
#include "platform/foundation/URLResponse.h"
#include "support/TempSandbox.h"

namespace {

int tweetHostStatusOf(const std::string& url) {
  platform::URLResponse response;
  platform::URLConnection::sendSynchronousRequest(platform::URLRequest(url), &response, nullptr);
  return response.statusCode;
}

TEST(DemoTweetHosts, TheDemoServiceAnswersEveryLinkAndPictureOfTheTweets) {
  support::TempSandbox scratch;
  kestroval::EmbeddedDemoService demo;
  std::string error;
  ASSERT_TRUE(demo.start(scratch.home() / "demo-service", &error)) << error;
  demo.waitUntilServing();
  std::set<std::string> addresses;
  const std::string pictureBase = std::string("http://") + demoguides::kDemoTweetPictureHost + "/media/service/";
  const platform::Value timelines = demoguides::demoTweets(pictureBase, 1.8e9);
  for (const auto& [timeline, tweets] : timelines.items()) {
    for (const auto& tweet : tweets) {
      addresses.insert(tweet["user"]["profile_image_url"].get<std::string>());
      for (const char* kind : {"urls", "media"}) {
        if (!tweet["entities"].contains(kind)) continue;
        for (const auto& entity : tweet["entities"][kind]) addresses.insert(entity["url"].get<std::string>());
      }
    }
  }
  ASSERT_GE(addresses.size(), 10u);
  for (const auto& address : addresses) EXPECT_EQ(tweetHostStatusOf(address), 200) << address;
}

}  // namespace
