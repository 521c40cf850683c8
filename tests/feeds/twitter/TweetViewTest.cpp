/*
 * Tests the tweet card: its layout, where its links lead, retweeting through the fake service,
 * replying, and the length limit for typed text. showCard puts a card into the window, fills it
 * from a TwitterObject and runs the main loop so that its web area can settle. Effects are then
 * seen in the shared Application's opened addresses, in the visible alert, or in the controller
 * that main shows. The application and the account store are shared state, so the retweet table
 * sets them up again for each row.
 */
#include <gtest/gtest.h>

#include "TwitterFixture.h"
#include "app/web/WebViewController.h"
#include "feeds/twitter/TweetView.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/kit/Button.h"
#include "platform/kit/Label.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/ProgressOverlay.h"
#include "platform/foundation/Text.h"
#include "platform/social/ComposeViewController.h"

namespace feedstwitter {

namespace {

using kestroval::TweetView;
using kestroval::TwitterObject;

class TweetViewTest : public TwitterFixture {
 protected:
  // The id is kept as decimal text, so ids past 2^53 keep all their digits. The same tweet is
  // given twice, plain and as HTML; the anchor in the HTML is the link that the routing test taps
  // later.
  TwitterObject tweetObject(uint64_t id, const std::string& html = "Hello <a href=\"https://t.co/x\">https://t.co/x</a>") {
    TwitterObject object;
    object.tweet_id = std::to_string(id);
    object.tweetString = "Hello https://t.co/x";
    object.tweetStringHTML = html;
    object.elapsed_time = "3h";
    object.name = "Harbour Fest";
    object.username = "harbourfest";
    return object;
  }
  std::shared_ptr<TweetView> showCard(const TwitterObject& object) {
    auto card = TweetView::create();
    window->addSubview(card);
    card->layoutWithTwitterObject(object);
    // The web area needs main loop time to load the text and take its height; the size checks
    // depend on it.
    support::runMainLoopFor(0.5);
    return card;
  }
  bool waitForAlert() {
    return support::runMainLoopUntil([] { return platform::AlertView::visibleAlertView() != nullptr; }, 10);
  }
};

TEST_F(TweetViewTest, TheCardShowsTheTweetAndGrowsWithItsText) {
  auto card = showCard(tweetObject(5));
  EXPECT_EQ(card->username()->text(), "harbourfest");
  EXPECT_EQ(card->name()->text(), "Harbour Fest");
  EXPECT_EQ(card->timeElapse()->text(), "3h");
  EXPECT_NE(card->tweetDesc()->pageText().find("Hello"), std::string::npos);
  // More than 1, because 1 is the height that an empty text leaves, as checked further down.
  EXPECT_GT(card->tweetDesc()->frame().size.height, 1);
  // The container follows the text with a fixed 50 on top: a web area 40 high gives a container 90
  // high.
  EXPECT_EQ(card->tweetContainer()->frame().size.height, card->tweetDesc()->frame().size.height + 50);
  EXPECT_DOUBLE_EQ(card->dismissButton()->alpha(), 0.9);

  // An empty text leaves a web area of height 1.
  auto empty = tweetObject(6);
  empty.tweetString.clear();
  empty.tweetStringHTML.clear();
  // The same card is laid out again on purpose: it has to shrink from the height of the earlier
  // text, not just start small.
  card->layoutWithTwitterObject(empty);
  support::runMainLoopFor(0.5);
  EXPECT_EQ(card->tweetDesc()->frame().size.height, 1);
  card->dismiss();
  EXPECT_FALSE(card->superview());
}

// The returned bool tells the web view whether to load the address itself. It is false when the
// card has sent the address elsewhere, and true for the page's own load at the end.
TEST_F(TweetViewTest, LinksRouteByScheme) {
  auto card = showCard(tweetObject(5));
  auto& application = platform::Application::sharedApplication();
  // mailto goes to the mail application.
  EXPECT_FALSE(card->webViewShouldStartLoadWithRequestNavigationType(*card->tweetDesc(), "mailto:a@b.example",
                                                                      platform::WebViewNavigationType::LinkClicked));
  EXPECT_EQ(application.openedURLs(), std::vector<std::string>{"mailto:a@b.example"});
  // tel asks first, and calls only on the person's yes.
  EXPECT_FALSE(card->webViewShouldStartLoadWithRequestNavigationType(*card->tweetDesc(), "tel:+15550100",
                                                                      platform::WebViewNavigationType::LinkClicked));
  ASSERT_TRUE(alert());
  EXPECT_EQ(alert()->title(), "Call +15550100?");
  // The one address is still the mailto from before: asking the question must not open anything
  // yet.
  EXPECT_EQ(application.openedURLs().size(), 1u);
  ASSERT_TRUE(alert()->pressButtonWithTitle(platform::localizedString("CANCEL")));
  support::runMainLoopFor(1);
  EXPECT_EQ(application.openedURLs().size(), 1u);
  // The Cancel press used up the first question, so the link is followed again to get a new one
  // that can be answered with yes.
  card->webViewShouldStartLoadWithRequestNavigationType(*card->tweetDesc(), "tel:+15550100",
                                                        platform::WebViewNavigationType::LinkClicked);
  ASSERT_TRUE(alert()->pressButtonWithTitle(platform::localizedString("CALL_CONFIRM_BUTTON")));
  support::runMainLoopFor(1);
  EXPECT_EQ(application.openedURLs().back(), "tel:+15550100");
  // A web link opens in the in-app web view with a back button "Tweet", and the card goes away.
  const size_t depth = main->viewControllers().size();
  ASSERT_FALSE(card->tweetDesc()->links().empty());
  // Goes through the link in the loaded page instead of calling the delegate method directly, so
  // the card's HTML and its connection to the web area are covered too.
  card->tweetDesc()->tapLinkAtIndex(0);
  support::runMainLoopFor(1);
  ASSERT_EQ(main->viewControllers().size(), depth + 1);
  auto web = std::dynamic_pointer_cast<kestroval::WebViewController>(main->topViewController());
  ASSERT_TRUE(web);
  EXPECT_EQ(web->launchParams().at("dataSource"), "https://t.co/x");
  EXPECT_EQ(web->launchParams().at("title"), platform::localizedString("EXTERNAL_LINK"));
  // The card has left the window, but the test's own pointer keeps it alive for the last call.
  EXPECT_FALSE(card->superview());
  // The page's own load goes on.
  EXPECT_TRUE(card->webViewShouldStartLoadWithRequestNavigationType(*card->tweetDesc(), "about:blank",
                                                                     platform::WebViewNavigationType::Other));
}

// The rows build on each other, so their order matters: "already retweeted" fails because the row
// before it retweeted the same id on the same service. 2^53 + 1 is the first whole number a double
// cannot hold; it would round to 2^53, an id the service does not know, and the accepted row would
// fail.
TEST_F(TweetViewTest, RetweetOutcomes) {
  // These two are the tweets this test adds to the service, which makes 12 an unknown id.
  fakeservice::addTweets(service, "#expo", nlohmann::json::array({tweet(kTwoTo53 + 1), tweet(kTwoTo53 + 2)}));
  enum class Setup { Plain, NoAccess, NoAccount, ServerError };
  struct Case {
    const char* what;
    Setup setup;
    uint64_t id;
    std::string title;  // empty: no alert
    std::string message;
  };
  const std::string success = platform::localizedString("SUCCESS"), error = platform::localizedString("ERROR");
  const std::string done = platform::localizedString("TWITTER_RETWEET_SUCCESS");
  const std::string failed = platform::localizedString("TWITTER_TWEET_ERROR");
  const std::vector<Case> cases = {
      {"accepted", Setup::Plain, kTwoTo53 + 1, success, done},
      {"already retweeted", Setup::Plain, kTwoTo53 + 1, error, failed},
      {"unknown tweet", Setup::Plain, 12, error, failed},
      {"access refused", Setup::NoAccess, kTwoTo53 + 2, "", ""},
      {"no account", Setup::NoAccount, kTwoTo53 + 2, "No Accounts", platform::localizedString("TWITTER_NO_ACCTS_MSG")},
      {"a failing reply that reads as JSON is no success", Setup::ServerError, kTwoTo53 + 2, error, failed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    platform::Application::sharedApplication().resetForTesting();
    // Access and accounts are static settings that outlive a row, so each row sets both, also when
    // it wants the ordinary case.
    platform::AccountStore::setTwitterAccessGranted(c.setup != Setup::NoAccess);
    platform::AccountStore::setDeviceTwitterAccounts(c.setup == Setup::NoAccount ? std::vector<platform::SocialAccount>{}
                                                                                  : std::vector{account()});
    // The reply has status 500 with the body "{}", which parses without error. The card must
    // therefore go by the status and not by whether the body can be read.
    if (c.setup == Setup::ServerError)
      service.addFault(fakeservice::FakeFault::failing("/1\\.1/statuses/retweet/.*", 500, "{}", 1));
    auto card = showCard(tweetObject(c.id));
    card->retweet();
    // The overlay is up as soon as retweet returns, and its removal marks the end of the attempt
    // on every path, so the alert is looked at only after it has gone.
    ASSERT_TRUE(card->HUD());
    EXPECT_EQ(card->HUD()->labelText(), platform::localizedString("LOADING"));
    ASSERT_TRUE(support::runMainLoopUntil([&] { return !card->HUD(); }, 10));
    // Refused access ends quietly: the overlay goes away and no alert follows.
    if (c.title.empty()) {
      EXPECT_FALSE(alert());
    } else {
      ASSERT_TRUE(alert());
      EXPECT_EQ(alert()->title(), c.title);
      EXPECT_EQ(alert()->message(), c.message);
      EXPECT_EQ(alert()->buttonTitleAtIndex(0), platform::localizedString("OKAY"));
    }
    card->dismiss();
  }
  // Over all six rows the service has recorded a single retweet, and the comparison covers the
  // id's last digit.
  EXPECT_EQ(fakeservice::retweetedIds(service, kToken), nlohmann::json::array({kTwoTo53 + 1}));
}

// The space after the name lets the person type on directly. In an address the draft is encoded as
// "%40harbourfest%20", while the sheet receives it as plain text.
TEST_F(TweetViewTest, ReplyStartsWithTheScreenName) {
  auto card = showCard(tweetObject(5));
  card->reply();
  // Without the device's sheet the draft goes to Twitter's site (no application installed here).
  EXPECT_EQ(platform::Application::sharedApplication().openedURLs(),
            std::vector<std::string>{kestroval::KTTwitterSettings::siteURL() + "/intent/tweet?status=%40harbourfest%20"});
  platform::ComposeViewController::setAvailableForServiceType(platform::ComposeServiceType::Twitter, true);
  card->reply();
  support::runMainLoopFor(1);
  auto sheet = std::dynamic_pointer_cast<platform::ComposeViewController>(main->presentedViewController());
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->initialText(), "@harbourfest ");
}

// The length that counts is the one before the replacement goes in: at 140 the change is allowed
// and the text stays, at 141 it is refused and the text is cut to 139, even when the replacement
// is empty. A newline is refused as well, leaves the text alone and reports that editing ends.
TEST_F(TweetViewTest, TextLimitsCutAt139OnceTheTextPasses140) {
  struct Case {
    size_t length;
    std::string replacement;
    bool allowed;
    size_t after;
    bool ends;
  };
  for (const Case& c : std::vector<Case>{{10, "a", true, 10, false},
                                         {140, "a", true, 140, false},
                                         {141, "a", false, 139, false},
                                         {200, "", false, 139, false},
                                         {5, "\n", false, 5, true}}) {
    SCOPED_TRACE(c.length);
    // The text is passed as a variable because the call shortens it in place; its size afterwards
    // is part of the result.
    std::string text(c.length, 'x');
    bool ends = false;
    EXPECT_EQ(TweetView::tweetTextShouldChange(text, c.replacement, &ends), c.allowed);
    EXPECT_EQ(text.size(), c.after);
    EXPECT_EQ(ends, c.ends);
  }
  // Characters are counted as the platform counts them: "é" is one.
  std::string accented;
  // Each é takes two bytes in UTF-8, so this is 300 bytes but 150 UTF-16 units. Cutting by bytes
  // would leave far fewer than 139 characters.
  for (int i = 0; i < 150; ++i) accented += "\u00e9";
  // The third argument may be null when the caller does not need to know whether editing ends.
  TweetView::tweetTextShouldChange(accented, "a", nullptr);
  EXPECT_EQ(platform::utf16Length(accented), 139u);
  EXPECT_EQ(TweetView::supportedInterfaceOrientations(), platform::InterfaceOrientationMask::Portrait);
}

}  // namespace

}  // namespace feedstwitter
