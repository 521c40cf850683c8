/*
 * Opens single Twitter pages against a fake service and checks what they ask for, what they list
 * and which alert they raise. A test first gives the service its tweets or faults, then opens a
 * page, which starts loading by itself, runs the main loop until the page has settled, and reads
 * the recorded requests, the list and the alert. The application, the account store and the
 * service outlive a page, so a test that opens several in turn resets the application or compares
 * counts between them. Later loads come from fetchTweetsOfType for older tweets and from
 * reloadTableViewDataSource for a pull.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "TwitterFixture.h"
#include "feeds/twitter/TwitterViewController.h"
#include "platform/foundation/LocalizedString.h"
#include "feeds/twitter/TwitterTableCell.h"
#include "platform/kit/Label.h"
#include "platform/kit/ScrollView.h"
#include "platform/kit/Touches.h"
#include "platform/kit/TableView.h"

namespace feedstwitter {

namespace {

using kestroval::TwitterPageController;

class TwitterPageTest : public TwitterFixture {
 protected:
  // Waits in real time without running the main loop: what happens meanwhile happens off it.
  static bool waitOffTheMainLoop(const std::function<bool()>& condition, double seconds) {
    // The steady clock doesn't jump when the system time is set, so the wait can't end early or
    // hang because of it.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      if (condition()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // One last look after the deadline catches a condition that came true during the final sleep.
    return condition();
  }
  void failNextTimelineRequests(const std::string& body, int times = 1, int status = 400) {
    // The pattern covers the search and the account timeline, and both draw on the same number of
    // times. Three pages of mixed kinds can thus share one fault with times set to 3; once it is
    // used up, requests get the service's normal answer.
    service.addFault(fakeservice::FakeFault::failing("/1\\.1/(search/tweets|statuses/user_timeline)\\.json", status, body, times));
  }
};

// The first character decides the kind: @ gives type 1, an account's timeline, and anything else
// type 0, a search. The name keeps its sign in both, and the requests below send it to the service
// with the sign still on.
TEST_F(TwitterPageTest, ANameWithAtIsAnAccountPageAndAnyOtherASearch) {
  auto user = TwitterPageController::initWithHashTagWithTwitterAccount("@harbourfest", account());
  EXPECT_EQ(user->twitterType(), 1);
  EXPECT_EQ(user->username(), "@harbourfest");
  EXPECT_EQ(user->hashtag(), "");
  auto search = TwitterPageController::initWithHashTagWithTwitterAccount("#expo 2026", account());
  EXPECT_EQ(search->twitterType(), 0);
  EXPECT_EQ(search->hashtag(), "#expo 2026");
  auto empty = TwitterPageController::initWithHashTagWithTwitterAccount("", account());
  // An empty name gives a page without an account although one was passed in, so the constructor
  // drops the account when there is nothing to load.
  EXPECT_FALSE(empty->twitterAccount());

  fakeservice::addTweets(service, "@harbourfest", tweets(500, 3));
  fakeservice::addTweets(service, "#expo 2026", tweets(900, 2));
  auto userPage = openPage("@harbourfest");
  auto searchPage = openPage("#expo 2026");
  ASSERT_TRUE(waitUntilSettled(*userPage) && waitUntilSettled(*searchPage));
  auto timeline = service.requestsTo("GET", "/1.1/statuses/user_timeline.json");
  ASSERT_EQ(timeline.size(), 1u);
  EXPECT_EQ(timeline[0].param("screen_name"), "@harbourfest");
  EXPECT_EQ(timeline[0].param("count"), "15");
  EXPECT_EQ(timeline[0].param("include_rts"), "1");
  // A first load has no id to start below. Sending max_id here would hide the newest tweets.
  EXPECT_FALSE(timeline[0].hasParam("max_id"));
  auto found = service.requestsTo("GET", "/1.1/search/tweets.json");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].param("q"), "#expo 2026");
  EXPECT_EQ(found[0].param("include_entities"), "1");
  EXPECT_EQ(userPage->timeline_tweets().size(), 3u);
  EXPECT_EQ(searchPage->timeline_tweets().size(), 2u);
  EXPECT_EQ(searchPage->timeline_tweets()[0].elapsed_time, "2m");
}

TEST_F(TwitterPageTest, OlderPagesAskForTheLastIdMinusOneIn64Bits) {
  // Subtracting in a double would fail here, because ...993 can't be held in one. The second value
  // is the largest signed 64-bit integer, which must not overflow. Zero has no older id and 12a is
  // no number, so both give nullopt.
  EXPECT_EQ(TwitterPageController::olderThan("9007199254740993"), "9007199254740992");
  EXPECT_EQ(TwitterPageController::olderThan("9223372036854775807"), "9223372036854775806");
  EXPECT_EQ(TwitterPageController::olderThan("0"), std::nullopt);
  EXPECT_EQ(TwitterPageController::olderThan("12a"), std::nullopt);

  // 20 tweets from 2^53 + 17 down to 2^53 - 2: the second page starts below 2^53 + 3.
  fakeservice::addTweets(service, "#expo", tweets(kTwoTo53 + 17, 20));
  auto page = openPage("#expo");
  ASSERT_TRUE(waitUntilSettled(*page));
  ASSERT_EQ(page->timeline_tweets().size(), 15u);
  // Fifteen tweets counted down from 2^53 + 17 end at 2^53 + 3, which is 17 minus 14. The next
  // request asks for one less, 2^53 + 2, because max_id includes the id it names and the last
  // tweet would otherwise come twice.
  EXPECT_EQ(page->max_id(), std::to_string(kTwoTo53 + 3));
  page->fetchTweetsOfType(0);
  ASSERT_TRUE(waitUntilSettled(*page));
  auto requests = timelineRequests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].param("max_id"), "9007199254740994");
  ASSERT_EQ(page->timeline_tweets().size(), 20u);
  EXPECT_EQ(page->timeline_tweets()[15].tweet_id, std::to_string(kTwoTo53 + 2));
  EXPECT_EQ(page->timeline_tweets().back().tweet_id, std::to_string(kTwoTo53 - 2));
  // The second page brought 5 tweets of a possible 15, yet paging goes on: a short page is not
  // taken as the end, just one without tweets. That is why the table still has its loading row, 20
  // + 1.
  EXPECT_FALSE(page->reachedBottom());
  EXPECT_EQ(page->tableView()->numberOfRowsInSection(0), 21);  // the tweets and the loading row

  // A page without tweets ends the paging until the next pull.
  page->fetchTweetsOfType(0);
  ASSERT_TRUE(waitUntilSettled(*page));
  EXPECT_TRUE(page->reachedBottom());
  EXPECT_EQ(page->tableView()->numberOfRowsInSection(0), 20);
  // With the bottom reached, this call must send nothing. The count stays at the three requests
  // made so far: two with tweets and the empty one.
  page->fetchTweetsOfType(0);
  EXPECT_EQ(timelineRequests().size(), 3u);

  // A pull replaces the list with the newest 15.
  fakeservice::addTweets(service, "#expo", tweets(kTwoTo53 + 30, 2));
  page->reloadTableViewDataSource();
  ASSERT_TRUE(waitUntilSettled(*page));
  EXPECT_FALSE(timelineRequests().back().hasParam("max_id"));
  // The two new tweets push the list down: it holds them and the 13 newest of the old ones, not 20
  // + 2. The pull also clears reachedBottom, so paging can start again.
  ASSERT_EQ(page->timeline_tweets().size(), 15u);
  EXPECT_EQ(page->timeline_tweets()[0].tweet_id, std::to_string(kTwoTo53 + 30));
  EXPECT_FALSE(page->reachedBottom());
}

TEST_F(TwitterPageTest, ScrollingToTheEndByHandLoadsTheNextPageOnce) {
  fakeservice::addTweets(service, "#expo", tweets(kTwoTo53 + 40, 40));
  auto page = openPage("#expo");
  ASSERT_TRUE(waitUntilSettled(*page));
  auto table = page->tableView();
  table->layoutIfNeeded();
  // The greatest offset the table can scroll to. It must be above zero, or the content would fit
  // the table and there would be no end to reach by scrolling.
  const double end = table->contentSize().height - table->bounds().size.height;
  ASSERT_GT(end, 0);
  // A drag from the middle up past the end.
  window->layoutIfNeeded();
  // The drag takes its points in the window, so the table's bounds are converted first. The finger
  // moves up by 200 points, which carries the content past the end where the line below has
  // already put it.
  platform::Rect frame = table->convertRectToView(table->bounds(), nullptr);
  const double x = frame.origin.x + 100;
  table->setContentOffset({0, end});
  support::pumpMainLoop();
  EXPECT_FALSE(page->requesting()) << "a scroll made by code pages nothing";
  platform::Touches::drag(*window, {x, frame.origin.y + 300}, {x, frame.origin.y + 100});
  ASSERT_TRUE(waitUntilSettled(*page));
  // A drag reports many scroll positions past the end, and each could start a load. Exactly one
  // request beyond the first shows that a load under way holds back the others.
  EXPECT_EQ(timelineRequests().size(), 2u);
  EXPECT_EQ(page->timeline_tweets().size(), 30u);
}

TEST_F(TwitterPageTest, ErrorsShowTheirAlertAndLeaveTheList) {
  struct Case {
    const char* what;
    std::string body;
    std::string title;
    std::string message;
  };
  const std::string twitterError = platform::localizedString("TWITTER_ERROR");
  const std::vector<Case> cases = {
      {"error key", R"({"error":"Not authorized."})", twitterError + ": #expo", "Not authorized."},
      {"rate limit", R"({"errors":[{"code":88,"message":"Rate limit exceeded"}]})", twitterError + ": #expo",
       "Code 88: Rate limit exceeded"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Without the reset, the alert of the previous row could still be showing and be taken for
    // this one's.
    platform::Application::sharedApplication().resetForTesting();
    failNextTimelineRequests(c.body);
    auto page = openPage("#expo");
    ASSERT_TRUE(waitUntilSettled(*page));
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->title(), c.title);
    EXPECT_EQ(alert()->message(), c.message);
    EXPECT_TRUE(page->timeline_tweets().empty());
    // A failed load has to undo its loading state as a good one does: the pull header returns to
    // Normal and the bottom inset to its resting value. Otherwise the page would look busy for
    // good.
    EXPECT_EQ(page->refreshHeaderView()->state(), platform::PullRefreshState::Normal);
    EXPECT_EQ(page->tableView()->contentInset().bottom, TwitterPageController::kBottomInset);
  }
  // No reply at all.
  platform::Application::sharedApplication().resetForTesting();
  // The connection is dropped, so there is no body to read a message from. The alert then has the
  // plain title, without the page's name, and asks to try again.
  service.addFault(fakeservice::FakeFault::dropping("/1\\.1/search/tweets\\.json", 1));
  auto page = openPage("#expo");
  ASSERT_TRUE(waitUntilSettled(*page));
  ASSERT_TRUE(alert());
  EXPECT_EQ(alert()->title(), twitterError);
  EXPECT_EQ(alert()->message(), platform::localizedString("TRY_AGAIN"));
  // A reply that is not JSON ends the loading without an alert.
  platform::Application::sharedApplication().resetForTesting();
  failNextTimelineRequests("<html>busy</html>", 1, 200);
  auto quiet = openPage("#expo");
  ASSERT_TRUE(waitUntilSettled(*quiet));
  EXPECT_FALSE(alert());
  // An unreadable reply isn't an empty page. Treating it as one would end the paging although
  // older tweets may well exist.
  EXPECT_FALSE(quiet->reachedBottom());
}

TEST_F(TwitterPageTest, RefusedCredentialsAreRenewedOncePerLoadThenTheAlertShows) {
  fakeservice::addTweets(service, "#expo", tweets(kTwoTo53 + 5, 3));
  struct Case {
    const char* body;
    int failures;
    size_t requests;
    bool alerted;
  };
  // With one failure, the first request is refused, the credentials are renewed and the second
  // request brings the three tweets. With two, the second is refused as well and the page stops
  // there with its alert; without that limit, a token refused for good would make it renew and ask
  // forever.
  const std::vector<Case> cases = {
      {R"({"errors":[{"code":89,"message":"Invalid or expired token."}]})", 1, 2, false},
      {R"({"errors":[{"code":"89","message":"Invalid or expired token."}]})", 1, 2, false},
      {R"({"errors":[{"code":215,"message":"Bad Authentication data."}]})", 1, 2, false},
      // Renewed, and refused again: the alert, not another renewal.
      {R"({"errors":[{"code":215,"message":"Bad Authentication data."}]})", 2, 2, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.body) + " x" + std::to_string(c.failures));
    platform::Application::sharedApplication().resetForTesting();
    service.clearRequests();
    // The store counts renewals over its lifetime, so the rows compare the difference and not the
    // total.
    const int renewalsBefore = platform::AccountStore::credentialRenewalCount();
    failNextTimelineRequests(c.body, c.failures);
    auto page = openPage("#expo");
    // Waiting for the number of requests as well as for the settled page keeps the checks from
    // running between the refusal and the request that follows the renewal.
    ASSERT_TRUE(support::runMainLoopUntil(
        [&] { return settled(*page) && timelineRequests().size() >= c.requests; }, 10));
    EXPECT_EQ(platform::AccountStore::credentialRenewalCount() - renewalsBefore, 1);
    EXPECT_EQ(timelineRequests().size(), c.requests);
    EXPECT_EQ(alert() != nullptr, c.alerted);
    EXPECT_EQ(page->timeline_tweets().size(), c.alerted ? 0u : 3u);
    if (c.alerted) {
      EXPECT_EQ(alert()->message(), "Code 215: Bad Authentication data.");
    }
    // A fault that wasn't used up would otherwise be served to the next row's page.
    service.clearFaults();
  }
}

TEST_F(TwitterPageTest, ARenewalThatFailsShowsTheCodeAndAnOlderSystemDoesNotRenew) {
  // The store is asked but turns the renewal down, so no second request is worth sending. The
  // alert shows the code that set off the renewal, not the failure of the renewal itself.
  platform::AccountStore::setCredentialRenewalResult(platform::AccountCredentialRenewResult::Rejected);
  failNextTimelineRequests(R"({"errors":[{"code":89,"message":"Invalid or expired token."}]})");
  auto page = openPage("@harbourfest");
  ASSERT_TRUE(waitUntilSettled(*page));
  ASSERT_TRUE(alert());
  EXPECT_EQ(alert()->title(), platform::localizedString("TWITTER_ERROR") + ": @harbourfest");
  EXPECT_EQ(alert()->message(), "Code 89: Invalid or expired token.");
  EXPECT_EQ(platform::AccountStore::credentialRenewalCount(), 1);

  platform::Application::sharedApplication().resetForTesting();
  // On system 5.1 the page goes straight to the alert. The renewal count stays at the 1 from the
  // first half, which shows that the store wasn't even asked.
  platform::Application::sharedApplication().setSystemVersion("5.1");
  failNextTimelineRequests(R"({"errors":[{"code":89,"message":"Invalid or expired token."}]})");
  auto old = openPage("@harbourfest");
  ASSERT_TRUE(waitUntilSettled(*old));
  EXPECT_TRUE(alert());
  EXPECT_EQ(platform::AccountStore::credentialRenewalCount(), 1);
}

TEST_F(TwitterPageTest, TheRequestAfterARenewalStartsOnTheMainThread) {
  fakeservice::addTweets(service, "#expo", tweets(100, 2));
  failNextTimelineRequests(R"({"errors":[{"code":215,"message":"Bad Authentication data."}]})");
  // Holding the renewal gives the test the moment between the refusal and the answer. It lets go
  // while the main loop stands still, so a request sent in that time can only come from the
  // renewal's own thread.
  platform::AccountStore::setCredentialRenewalsHeld(true);
  auto page = openPage("#expo");
  // The refusal reaches the page on the main loop, which asks for the renewal.
  ASSERT_TRUE(support::runMainLoopUntil([] { return platform::AccountStore::credentialRenewalCount() == 1; }, 10));
  // The renewal answers on its own thread; nothing may be sent from there.
  platform::AccountStore::setCredentialRenewalsHeld(false);
  // Half a second is given for a wrong request to show up; the count has to stay at 1. The second
  // request goes out once the main loop runs again in the next line.
  EXPECT_FALSE(waitOffTheMainLoop([&] { return timelineRequests().size() > 1; }, 0.5));
  ASSERT_TRUE(waitUntilSettled(*page));
  EXPECT_EQ(timelineRequests().size(), 2u);
  EXPECT_EQ(page->timeline_tweets().size(), 2u);
}

TEST_F(TwitterPageTest, ThreePagesFailingTogetherShowOneAlert) {
  auto owner = kestroval::TwitterViewController::create();
  std::vector<std::shared_ptr<TwitterPageController>> pages;
  failNextTimelineRequests(R"({"errors":[{"code":88,"message":"Rate limit exceeded"}]})", 3);
  for (const char* name : {"#a", "#b", "@c"}) {
    auto page = TwitterPageController::initWithHashTagWithTwitterAccount(name, account());
    // The owner is set before view(), which starts the loading. It holds the flag that an alert is
    // up, and the three pages share it, so the first to fail shows its alert and the other two
    // keep quiet.
    page->setTwitterParentViewController(owner);
    page->view();
    pages.push_back(page);
  }
  ASSERT_TRUE(support::runMainLoopUntil([&] {
    for (const auto& page : pages)
      if (!settled(*page)) return false;
    return true;
  }));
  EXPECT_EQ(platform::Application::sharedApplication().visibleAlerts().size(), 1u);
  EXPECT_TRUE(owner->isAlertShowing());
  ASSERT_TRUE(alert()->pressButtonWithTitle(platform::localizedString("OK")));
  // The flag clears after the alert has gone, which needs the main loop to run. If it stayed set,
  // no page of this owner could report an error again.
  support::runMainLoopFor(1);
  EXPECT_FALSE(owner->isAlertShowing());
  // Pulled again, the page can show its next error.
  failNextTimelineRequests(R"({"errors":[{"code":88,"message":"Rate limit exceeded"}]})");
  pages[0]->reloadTableViewDataSource();
  ASSERT_TRUE(waitUntilSettled(*pages[0]));
  EXPECT_TRUE(alert());
}

TEST_F(TwitterPageTest, AWrongSecretIsRefusedByTheService) {
  fakeservice::addTweets(service, "#expo", tweets(100, 2));
  // The token is right and the secret wrong, so the service can tell only by checking the
  // request's signature.
  platform::AccountStore::setDeviceTwitterAccounts({{"account-1", "visitor", kToken, "not-the-secret"}});
  auto page = openPage("#expo");
  ASSERT_TRUE(waitUntilSettled(*page));
  ASSERT_TRUE(alert());
  EXPECT_EQ(alert()->message(), "Code 32: Could not authenticate you.");
  EXPECT_TRUE(page->timeline_tweets().empty());

  // The right secret (a renewal gives the account new credentials) is taken.
  platform::Application::sharedApplication().resetForTesting();
  platform::AccountStore::setDeviceTwitterAccounts({account()});
  // The same page is loaded again, not a new one. It must take the credentials from the store when
  // it loads, since those from its creation would be refused once more.
  page->reloadTableViewDataSource();
  ASSERT_TRUE(waitUntilSettled(*page));
  EXPECT_FALSE(alert());
  EXPECT_EQ(page->timeline_tweets().size(), 2u);
}

TEST_F(TwitterPageTest, RowsShowNoTweetsThenOneRowATweetAndTheLoadingRow) {
  auto page = openPage("#none");
  ASSERT_TRUE(waitUntilSettled(*page));
  EXPECT_TRUE(page->reachedBottom());
  auto table = page->tableView();
  // An empty result still has one row, which says that there are no tweets. Code that counts rows
  // can't take that number for the number of tweets.
  ASSERT_EQ(table->numberOfRowsInSection(0), 1);
  auto cell = table->cellForRowAtIndexPath({0, 0});
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->textLabel()->text(), platform::localizedString("NO_TWEETS"));

  fakeservice::addTweets(service, "#some", nlohmann::json::array({tweet(7, "Line one\nand &amp; two", 25 * 3600)}));
  auto some = openPage("#some");
  ASSERT_TRUE(waitUntilSettled(*some));
  auto row = std::dynamic_pointer_cast<kestroval::TwitterTableCell>(some->tableView()->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(row);
  // The row shows one flowing line: the line break becomes a space and the entity &amp; its
  // character. The age of 25 hours reads 1d, and for this short text the row is as high as the
  // picture plus 20.
  EXPECT_EQ(row->tweetDesc()->text(), "Line one and & two");
  EXPECT_EQ(row->username()->text(), "@harbourfest");
  EXPECT_EQ(row->timeElapse()->text(), "1d");
  EXPECT_EQ(row->frame().size.height, kestroval::TwitterTableCell::kPictureSize + 20);
}

}  // namespace

}  // namespace feedstwitter
