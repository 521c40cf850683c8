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

// The demo's Twitter and Facebook sites answer every address of theirs with a page that has words: a hash
// tag's and an account's tweets, the tweet and share pages, and a page that says an address is not in the
// demo (never an empty one).
TEST(DemoTweetHosts, TheDemosSocialSitesAnswerEveryAddressWithAPage) {
  support::TempSandbox scratch;
  kestroval::EmbeddedDemoService demo;
  std::string error;
  ASSERT_TRUE(demo.start(scratch.home() / "demo-service", &error)) << error;
  demo.waitUntilServing();
  struct Case {
    std::string path;
    int status;
    std::string words;
  };
  const Case cases[] = {
      {"twitter-mobile/search/%23HarbourTech", 200, "<h1>#HarbourTech</h1>"},
      {"twitter-mobile/search/%23harbourtech", 200, "Doors open at 8:30"},
      {"twitter-mobile/search/%23Elsewhere", 200, "No tweets of #Elsewhere in the demo."},
      {"twitter-mobile/adaokafor/", 200, "Ada Okafor"},
      {"twitter/kestroval", 200, "@kestroval has no tweets in the demo."},
      {"twitter/intent/tweet?status=See%20you%20%3Cthere%3E", 200, "See you &lt;there&gt;"},
      {"facebook-mobile/sharer.php?u=https%3A%2F%2Fgo.kestroval.example%2Fh%2F", 200,
       "<a href=\"https://go.kestroval.example/h/\">"},
      {"facebook-mobile/profile.php", 404, "<h1>Not in the demo</h1>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    platform::URLResponse response;
    auto body = platform::URLConnection::sendSynchronousRequest(platform::URLRequest(demo.serviceURL() + c.path), &response,
                                                                nullptr);
    EXPECT_EQ(response.statusCode, c.status);
    const std::string text = body.value_or("");
    EXPECT_NE(text.find(c.words), std::string::npos) << text;
  }
}

}  // namespace
