/*
 * Checks which address is opened for following a user and for composing a tweet, given the URL
 * schemes the device can open. The helper's calls return nothing that the tests use; the result is
 * read back from the openedURLs of the shared Application, in the order of the calls. Because that
 * object is shared, the table test resets it before each row.
 */
#include <gtest/gtest.h>

#include "feeds/twitter/KTTwitterHelper.h"
#include "feeds/twitter/KTTwitterSettings.h"
#include "platform/kit/Application.h"
#include "support/ScreenFixture.h"

namespace feedstwitter {

namespace {

using kestroval::KTTwitterHelper;

class KTTwitterHelperTest : public support::ScreenFixture {
 protected:
  static platform::Application& app() { return platform::Application::sharedApplication(); }
};

// The helper's own list sets the order, not the registration: tweetie is registered first, yet
// twitter is opened. Follow and compose choose separately, so twitterrific alone takes the tweet
// while following falls back to the web site, and fluttr does the reverse.
TEST_F(KTTwitterHelperTest, TheFirstInstalledApplicationOfTheListWinsElseTheWebSite) {
  struct Case {
    std::vector<std::string> installed;
    std::string follow;   // the address opened for "kestroval"
    std::string compose;  // the address opened for "hi"
  };
  const std::vector<Case> cases = {
      {{}, "https://twitter.com/kestroval", "https://twitter.com/intent/tweet?status=hi"},
      {{"tweetie", "twitter"}, "twitter://user?screen_name=kestroval", "twitter://post?message=hi"},
      {{"tweetings", "twit"}, "twit:///user?screen_name=kestroval", "twit:///post?message=hi"},
      {{"twitterrific"}, "https://twitter.com/kestroval", "twitterrific://post?message=hi"},
      {{"fluttr"}, "fluttr://user/kestroval", "https://twitter.com/intent/tweet?status=hi"},
      {{"simplytweet"}, "simplytweet:?link=https%3A%2F%2Ftwitter.com%2Fkestroval", "simplytweet:?text=hi"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.follow);
    // Without the reset, schemes and addresses of the previous row would remain, and the exact
    // two-entry comparison below would fail.
    app().resetForTesting();
    for (const auto& scheme : c.installed) app().registerOpenableScheme(scheme);
    KTTwitterHelper::followUserOnTwitter("kestroval");
    KTTwitterHelper::composeExternalTweetWithInitialText("hi");
    EXPECT_EQ(app().openedURLs(), (std::vector<std::string>{c.follow, c.compose}));
  }
}

// A raw & would end the status parameter and a raw # would start the fragment, cutting the tweet
// short, so they must arrive as %26 and %23.
TEST_F(KTTwitterHelperTest, TheTweetArrivesAsOneEncodedParameter) {
  KTTwitterHelper::composeExternalTweetWithInitialText("Go #expo @ann & co?");
  ASSERT_EQ(app().openedURLs().size(), 1u);
  EXPECT_EQ(app().openedURLs()[0], "https://twitter.com/intent/tweet?status=Go%20%23expo%20%40ann%20%26%20co%3F");
  // The web site is a setting.
  kestroval::KTTwitterSettings::setOverride("KTTwitterSiteURL", "https://x.example/");
  KTTwitterHelper::followUserOnTwitter("a b");
  EXPECT_EQ(app().openedURLs().back(), "https://x.example/a%20b");
}

}  // namespace

}  // namespace feedstwitter
