// The Twitter module and the guide share screen as a visitor meets them in the application the executable
// composes, with the demo's device account and tweets: the showcase guide's Twitter link, paging back
// through a timeline, a tweet's card, a retweet, and sharing the guide, on a phone and on a tablet.
#include <gtest/gtest.h>

#include "app/screens/KTScreenShell.h"
#include "fake-service/FakeService.h"
#include "feeds/twitter/TweetView.h"
#include "feeds/twitter/TwitterPageController.h"
#include "feeds/twitter/TwitterViewController.h"
#include "platform/graphics/Image.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/Window.h"
#include "platform/social/MailComposeViewController.h"
#include "platform/social/MessageComposeViewController.h"
#include "support/KeptSnapshot.h"
#include "support/composed/ComposedApplication.h"

namespace feedstwitter {

namespace {

using support::ComposedApplication;

// The Twitter screen on top of the stack that shows content: the main one, or the tablet's right pane.
std::shared_ptr<kestroval::TwitterViewController> shownTwitter(ComposedApplication& app) {
  auto stack = app.isTablet() ? kestroval::KTScreenShell::mainStack() : app.mainStack();
  if (app.isTablet() && kestroval::KTScreenShell::shared().rightNavigationController)
    stack = kestroval::KTScreenShell::shared().rightNavigationController();
  return stack ? std::dynamic_pointer_cast<kestroval::TwitterViewController>(stack->topViewController()) : nullptr;
}

class TwitterJourney : public ::testing::TestWithParam<ComposedApplication::Device> {
 protected:
  ComposedApplication app{GetParam()};
  std::string device() const { return app.isTablet() ? "tablet" : "phone"; }
  void keep(const std::string& name) {
    if (auto picture = app.capture()) support::keepSnapshot(*picture, name + "-" + device() + ".png");
  }
  void openHarbourGuide() {
    ASSERT_TRUE(app.installDemoGuide("harbourfest"));
    app.launch();
    if (!app.isTablet()) app.tap("Skip");  // the phone's introduction
  }
};

TEST_P(TwitterJourney, TheGuidesTwitterPagesLoadPageBackOpenACardAndRetweet) {
  openHarbourGuide();
  ASSERT_TRUE(app.openLink("kestroval://guide/101/twitter/?hash=HarbourTech,harbourfest&username=harbourfest"));
  ASSERT_TRUE(app.waitForScreen("TwitterViewController")) << app.textsForMessage();
  auto screen = shownTwitter(app);
  ASSERT_TRUE(screen);
  ASSERT_TRUE(app.waitUntil([&] { return screen->pages().size() == 3; })) << app.textsForMessage();
  auto first = screen->pages()[0];
  ASSERT_TRUE(app.waitUntil([&] { return first->timeline_tweets().size() == 15 && !first->requesting(); }));
  EXPECT_TRUE(app.shows("#HarbourTech")) << app.textsForMessage();
  EXPECT_TRUE(app.shows("Write a Tweet"));
  keep("twitter-page");

  // Older tweets, by id below 2^53 + something: the last id minus one.
  const std::string last = first->timeline_tweets().back().tweet_id;
  first->fetchTweetsOfType(0);
  ASSERT_TRUE(app.waitUntil([&] { return first->timeline_tweets().size() == 30 && !first->requesting(); }));
  auto asked = app.service().requestsTo("GET", "/1.1/search/tweets.json");
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.back().param("max_id"), *kestroval::TwitterPageController::olderThan(last));

  // The third page is the account's timeline.
  screen->indexDidChangeTo(2);
  app.settle();
  EXPECT_EQ(screen->currentIndex(), 2);
  ASSERT_TRUE(app.waitUntil([&] { return !screen->pages()[2]->timeline_tweets().empty(); }));
  keep("twitter-account-page");

  // A tweet's card, and a retweet that the demo service takes.
  screen->pages()[2]->showTweetAtIndex(0);
  app.settle();
  ASSERT_TRUE(app.waitFor("Retweet")) << app.textsForMessage();
  keep("tweet-card");
  ASSERT_TRUE(app.tap("Retweet"));
  ASSERT_TRUE(app.waitFor("Success", 10)) << app.textsForMessage();
  keep("tweet-retweeted");
  ASSERT_TRUE(app.tap("Okay"));
}

TEST_P(TwitterJourney, TheShareScreenOffersEveryChannelOfTheDevice) {
  // The executable's device sends mail and text messages.
  platform::MailComposeViewController::setCanSendMail(true);
  platform::MessageComposeViewController::setCanSendText(true);
  openHarbourGuide();
  ASSERT_TRUE(app.openLink("kestroval://guide/101/share/"));
  ASSERT_TRUE(app.waitForScreen("ShareViewController")) << app.textsForMessage();
  for (const char* row : {"Twitter", "Facebook", "Text", "Email", "Share via"})
    EXPECT_TRUE(app.waitFor(row)) << row << "\n" << app.textsForMessage();
  keep("guide-share");
  ASSERT_TRUE(app.tap("Email"));
  std::shared_ptr<platform::MailComposeViewController> mail;
  ASSERT_TRUE(app.waitUntil([&] {
    mail = std::dynamic_pointer_cast<platform::MailComposeViewController>(app.mainStack()->presentedViewController());
    return mail != nullptr;
  }, 5)) << app.textsForMessage();
  // The short link is on the maker's example domain, a link in the mail.
  EXPECT_NE(mail->messageBody().find("<a href=\"https://go.kestroval.example/harbourfest\">"), std::string::npos)
      << mail->messageBody();
  keep("guide-share-mail");
}

INSTANTIATE_TEST_SUITE_P(Phone, TwitterJourney, ::testing::Values(ComposedApplication::Device::Phone));
INSTANTIATE_TEST_SUITE_P(Tablet, TwitterJourney, ::testing::Values(ComposedApplication::Device::Tablet));

}  // namespace

}  // namespace feedstwitter
