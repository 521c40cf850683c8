/*
 * Opens the screen that holds one page for each name in its parameters, and checks how the names,
 * the pages, the picker and the alerts keep in step. The parameters must be set before the screen
 * is pushed; once it is up, it asks for access to the account and then either builds its pages or
 * shows an alert. Scrolling and picking both change the current index, which decides the page that
 * scrolls to the top and the name a new tweet starts with.
 */
#include <gtest/gtest.h>

#include "TwitterFixture.h"
#include "feeds/twitter/TwitterViewController.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/kit/NavigationController.h"
#include "platform/social/ComposeViewController.h"
#include "ui/CollapsedPickerView.h"

namespace feedstwitter {

namespace {

using kestroval::TwitterViewController;

class TwitterViewControllerTest : public TwitterFixture {
 protected:
  // The sheet is made available up front so that the screen gets past the check for an account.
  // The test about a missing account turns it off again.
  TwitterViewControllerTest() {
    platform::ComposeViewController::setAvailableForServiceType(platform::ComposeServiceType::Twitter, true);
  }
  std::shared_ptr<TwitterViewController> openScreen(const kestroval::KTParameters& parameters) {
    auto screen = TwitterViewController::create();
    screen->setupWithParameters(parameters);
    main->pushViewControllerAnimated(screen, false);
    support::runMainLoopFor(0.5);
    // Opening ends in one of two ways, with pages or with an alert, and the wait accepts either.
    // After 5 seconds it returns the screen regardless, so a test has to check for the outcome it
    // expects.
    support::runMainLoopUntil([&] { return !screen->pages().empty() || alert(); }, 5);
    return screen;
  }
};

TEST_F(TwitterViewControllerTest, NamesComeFromHashAndUsernameInOrder) {
  struct Case {
    kestroval::KTParameters parameters;
    std::vector<std::string> names;
  };
  // Names are split at commas, the hash ones first and then the usernames, each with its sign put
  // in front. Empty pieces are dropped, so expo,,harbour gives two names, but spaces are kept: ",
  // harbour" becomes "# harbour". Parameters without a name give an empty list.
  const std::vector<Case> cases = {
      {{{"hash", "expo,,harbour"}, {"username", "harbourfest"}}, {"#expo", "#harbour", "@harbourfest"}},
      {{{"hash", "expo, harbour"}}, {"#expo", "# harbour"}},
      {{{"username", "a,b"}}, {"@a", "@b"}},
      {{{"title", "Feeds"}}, {}},
      {{{"hash", ","}}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(TwitterViewController::getHashes(c.parameters), c.names);
  auto screen = TwitterViewController::create();
  screen->setupWithParameters({{"hash", "expo"}});
  EXPECT_EQ(screen->title(), "Twitter");
}

TEST_F(TwitterViewControllerTest, OnePagePerNameAfterAccessIsAllowed) {
  fakeservice::addTweets(service, "#expo", tweets(kTwoTo53 + 9, 3));
  auto screen = openScreen({{"hash", "expo,harbour"}, {"username", "harbourfest"}});
  ASSERT_EQ(screen->pages().size(), 3u);
  EXPECT_EQ(screen->pages()[2]->username(), "@harbourfest");
  EXPECT_EQ(screen->hashPickerView()->count(), 3u);
  const double width = screen->scrollView()->bounds().size.width;
  // The pages lie side by side, each as wide as the scroll view, so page n starts at n times the
  // width. Turning an offset into an index relies on this.
  EXPECT_EQ(screen->pages()[1]->view()->frame().origin.x, width);
  EXPECT_EQ(screen->scrollView()->contentSize().width, 3 * width);
  // The flag belongs to the shown page's table. It has to move when the page changes, as the
  // swiping test checks.
  EXPECT_TRUE(screen->pages()[0]->tableView()->scrollsToTop());
  EXPECT_FALSE(screen->pages()[1]->tableView()->scrollsToTop());
  // Every page loads at once.
  ASSERT_TRUE(support::runMainLoopUntil([&] { return timelineRequests().size() == 3; }));
  ASSERT_TRUE(support::runMainLoopUntil([&] { return screen->pages()[0]->timeline_tweets().size() == 3; }));
}

TEST_F(TwitterViewControllerTest, SwipingMovesThePickerAndPickingMovesThePages) {
  auto screen = openScreen({{"hash", "a,b,c"}});
  ASSERT_EQ(screen->pages().size(), 3u);
  const double width = screen->scrollView()->bounds().size.width;
  // An offset of one width is page 1, and the picker has to follow. The other direction is tested
  // below: picking 2 scrolls to twice the width.
  screen->scrollView()->setContentOffset({width, 0});
  EXPECT_EQ(screen->currentIndex(), 1);
  EXPECT_EQ(screen->hashPickerView()->index(), 1);
  EXPECT_TRUE(screen->pages()[1]->tableView()->scrollsToTop());
  EXPECT_FALSE(screen->pages()[0]->tableView()->scrollsToTop());
  screen->indexDidChangeTo(2);
  EXPECT_EQ(screen->scrollView()->contentOffset().x, 2 * width);
  EXPECT_EQ(screen->currentIndex(), 2);
  // Scrolling back after a pick must count again. If the screen went on ignoring scroll positions
  // after moving the pages itself, the index would stay at 2.
  screen->scrollView()->setContentOffset({width, 0});
  EXPECT_EQ(screen->currentIndex(), 1);

  // Another Twitter screen follows its own scrolling: its first swipe to page 1 counts.
  auto other = openScreen({{"hash", "x,y"}});
  ASSERT_EQ(other->pages().size(), 2u);
  other->scrollView()->setContentOffset({other->scrollView()->bounds().size.width, 0});
  EXPECT_EQ(other->currentIndex(), 1);
  EXPECT_EQ(other->hashPickerView()->index(), 1);

  // Writing a tweet starts with the shown page's name.
  other->showTweetSheet();
  support::runMainLoopFor(1);
  auto sheet = std::dynamic_pointer_cast<platform::ComposeViewController>(other->presentedViewController());
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->initialText(), "#y");
}

TEST_F(TwitterViewControllerTest, WithoutAccountOrAccessTheAlertClosesThePhoneScreen) {
  struct Case {
    bool tablet;
    bool hasAccount;
    std::string title;
    bool closes;
  };
  // The tablet row comes last because the switch isn't undone inside the loop. Access is refused
  // in each row; a missing account is noticed first and has its own title.
  const std::vector<Case> cases = {
      {false, false, platform::localizedString("NO_TWITTER_ACCOUNTS"), true},
      {false, true, "Requires Access to Your Twitter Account", true},
      {true, true, "Requires Access to Your Twitter Account", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title + (c.tablet ? " tablet" : " phone"));
    if (c.tablet) switchToTablet();
    platform::ComposeViewController::setAvailableForServiceType(platform::ComposeServiceType::Twitter, c.hasAccount);
    platform::AccountStore::setTwitterAccessGranted(false);
    // Taken before the push, so closing the screen brings the stack back to this depth. On the
    // tablet the screen stays, one above it.
    const size_t depth = main->viewControllers().size();
    auto screen = openScreen({{"hash", "expo"}});
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->title(), c.title);
    EXPECT_TRUE(screen->isAlertShowing());
    EXPECT_TRUE(screen->pages().empty());
    ASSERT_TRUE(alert()->pressButtonWithTitle(platform::localizedString("OK")));
    support::runMainLoopFor(1);
    EXPECT_FALSE(screen->isAlertShowing());
    EXPECT_EQ(main->viewControllers().size(), c.closes ? depth : depth + 1);
  }
  // Without the device's sheet, a tweet goes to Twitter's site.
  platform::ComposeViewController::setAvailableForServiceType(platform::ComposeServiceType::Twitter, false);
  auto screen = TwitterViewController::create();
  screen->setupWithParameters({{"username", "ann"}});
  screen->showTweetSheet();
  ASSERT_FALSE(platform::Application::sharedApplication().openedURLs().empty());
  // The screen was never pushed, so the text comes from the name in its parameters. The @ is
  // percent-encoded as %40 to survive in the query.
  EXPECT_EQ(platform::Application::sharedApplication().openedURLs().back(),
            kestroval::KTTwitterSettings::siteURL() + "/intent/tweet?status=%40ann");
}

TEST_F(TwitterViewControllerTest, TheDrawerOffersWritingATweet) {
  auto drawer = std::make_shared<apptest::RecordingDrawer>();
  struct Recorder : apptest::RecordingDrawer {
    void addShareMenuItemMenuTitleMenuItems(const std::shared_ptr<kestroval::KTObjectLink>& share,
                                            const std::optional<std::string>& title,
                                            const std::optional<std::vector<std::shared_ptr<kestroval::KTObjectLink>>>& rows) override {
      shared = share != nullptr;
      groupTitle = title;
      count = rows ? rows->size() : 0;
    }
    // Starts as true so that false below proves two things at once: the screen called the drawer,
    // and it passed no share link.
    bool shared = true;
    std::optional<std::string> groupTitle;
    size_t count = 0;
  };
  auto recorder = std::make_shared<Recorder>();
  // Set before the screen opens, because it fills the drawer while appearing. The lambda holds a
  // shared pointer, so the recorder lives as long as the shell may ask for it.
  kestroval::KTScreenShell::shared().contextDrawer = [recorder] { return recorder; };
  auto screen = openScreen({{"hash", "expo"}});
  EXPECT_FALSE(recorder->shared);
  EXPECT_EQ(recorder->groupTitle, "Twitter");
  EXPECT_EQ(recorder->count, 1u);
}

}  // namespace

}  // namespace feedstwitter
