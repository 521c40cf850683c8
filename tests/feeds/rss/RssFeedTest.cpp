// Fetching feeds over HTTP, the day sections in the guide's zone, and the list and item screens.
#include <gtest/gtest.h>

#include "RssFixture.h"
#include "app/routing/KTURLManager.h"
#include "app/web/WebViewController.h"
#include "feeds/rss/KTConnection.h"
#include "feeds/rss/RssDetailsViewController.h"
#include "feeds/rss/RssTableCell.h"
#include "feeds/rss/RssTableHeader.h"
#include "feeds/rss/RssViewController.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Text.h"
#include "platform/kit/AlertView.h"
#include "platform/kit/Application.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "platform/kit/NavigationController.h"
#include "ui/KTObjectLink.h"

namespace {

using kestroval::KTConnection;
using kestroval::KTFeedStore;
using kestroval::RssDetailsViewController;
using kestroval::RssViewController;
using rsstest::rssDocument;
using rsstest::rssItem;

// Runs the feed code against a fake HTTP service on the loopback address. A test opens the guide
// with its allowed domains and sets the fake's replies. It then asks the store directly or pushes
// a list screen, which starts its own download, and turns the main loop until the outcome is
// there. The store, the connection registry, the visible alert and the fake's request log are
// shared by the cases of one test, so loops over cases clear the log or close the screen between
// rounds. The guide must be open before a feed is fetched, because its domains decide what may
// load.
class RssFeedTest : public rsstest::RssFixture {
 protected:
  // The list as a tap on the guide's own menu opens it (the router's mark), or as a link from outside.
  std::shared_ptr<RssViewController> openFeed(const std::string& url, bool fromGuideMenu = true) {
    // The parameters go in before the push, since showing the list starts the fetch. The short
    // turn of the loop gets that download going, so with a delayed reply the caller gets back a
    // list whose connection is still running.
    auto list = RssViewController::create();
    kestroval::KTParameters parameters{{"dataSource", url}, {"title", "Harbour News"}};
    // Without this mark the address counts as coming from outside, where plain http is refused
    // even inside the allowed domains.
    if (fromGuideMenu) parameters[kestroval::KTURLManager::kOpenedFromGuideMenuParameter] = "true";
    list->setupWithParameters(parameters);
    main->pushViewControllerAnimated(list, false);
    support::runMainLoopFor(0.1);
    list->view()->layoutIfNeeded();
    return list;
  }
  bool waitForLoad(const RssViewController& list) {
    // A load is over once the registry no longer knows the list's id, whether it succeeded or
    // failed. The id is read anew at each poll, so a refresh that replaces the connection is
    // followed too. An address refused before any download has no connection to find, so the wait
    // ends at once.
    return support::runMainLoopUntil([&] { return KTConnection::getConnectionByID(list.connectionID()) == nullptr; });
  }
  // An empty string stands for no alert on screen, so comparing with "" asserts that none is
  // shown.
  static std::string alertTitle() {
    auto alert = platform::AlertView::visibleAlertView();
    return alert ? alert->title() : "";
  }
  // Presses the first button, OKAY on the feed alerts, and does nothing to the screen when no
  // alert is up. The half second lets the alert go away, so that the next alertTitle() does not
  // read the old one.
  static void dismissAlert() {
    if (auto alert = platform::AlertView::visibleAlertView()) alert->pressButtonAtIndex(0);
    support::runMainLoopFor(0.5);
  }
  // The list once its load ended: the feed's one day, or the refusal's alert over an empty list.
  static void expectShownOrRefused(const RssViewController& list, bool shown) {
    // The shown branch holds only for feeds whose items share one day in the guide's zone, as one
    // section is one day. In the refused branch the pull header must also have left its loading
    // state, or the list would seem to wait for a download that never began.
    if (shown) {
      EXPECT_EQ(alertTitle(), "");
      EXPECT_EQ(list.rssTableView()->numberOfSections(), 1);
    } else {
      EXPECT_EQ(alertTitle(), platform::localizedString("URL_NOT_ALLOWED_TITLE"));
      EXPECT_EQ(list.rssTableView()->numberOfSections(), 0);
      EXPECT_NE(list.refreshHeaderView()->state(), platform::PullRefreshState::Loading);
    }
  }
  // The alert goes before the screen does. It is found through a global lookup and not through the
  // list, so one left standing would be taken for the next case's result.
  void closeList() {
    dismissAlert();
    main->popViewControllerAnimated(false);
    support::runMainLoopFor(0.1);
  }
};

TEST_F(RssFeedTest, AnAllowedFeedIsFetchedAndRead) {
  openGuideAllowing();
  fakeservice::setFeed(fake, "news.xml", rssDocument(rssItem("Boats", "Mon, 01 Jun 2026 09:00:00 GMT")));
  auto outcome = fetch(feedURL("news.xml"));
  ASSERT_TRUE(outcome.called);
  EXPECT_FALSE(outcome.error);
  ASSERT_TRUE(outcome.channel);
  EXPECT_EQ(outcome.channel->title(), "Harbour News");
  ASSERT_EQ(outcome.channel->items().size(), 1u);
  // The connection has to be out of the registry by the time the completion has been seen; fetch()
  // returns as soon as that happens.
  EXPECT_EQ(KTConnection::runningCount(), 0u);
}

TEST_F(RssFeedTest, FailuresMapToTheirErrors) {
  openGuideAllowing();
  fakeservice::setFeed(fake, "missing.xml", "<html><body>gone</body></html>", 404, "text/html");
  // This body parses as XML, so only the 500 status can turn it into an error.
  fakeservice::setFeed(fake, "error.xml", "<html><body><p>Internal error</p></body></html>", 500, "text/html");
  // The title element is never closed, so here it is the parser that fails.
  fakeservice::setFeed(fake, "broken.xml", "<rss><channel><title>Broken</rss>");
  fakeservice::setFeed(fake, "page.html", "<html><head><title>Hi</title></head><body/></html>", 200, "text/html");
  struct Case {
    std::string url;
    std::string domain;
    int code;
  };
  // Code 100 covers an answer that cannot be used as a feed, 101 a connection that could not be
  // made. The closed host lies under the allowed "expo.example", so it passes the guide's rule and
  // fails only at the port where nothing listens.
  for (const auto& c : {Case{feedURL("missing.xml"), KTConnection::kErrorDomain, 100},
                        // An error page is no feed, even when it is well-formed XML.
                        Case{feedURL("error.xml"), KTConnection::kErrorDomain, 100},
                        Case{feedURL("broken.xml"), KTConnection::kErrorDomain, 100},
                        Case{"http://closed.expo.example/feeds/closed.xml", KTConnection::kErrorDomain, 101}}) {
    SCOPED_TRACE(c.url);
    auto outcome = fetch(c.url);
    ASSERT_TRUE(outcome.called);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->domain, c.domain);
    EXPECT_EQ(outcome.error->code, c.code);
    EXPECT_FALSE(outcome.channel);
  }
  // A well-formed page that is no feed under a success status is an empty channel.
  auto page = fetch(feedURL("page.html"));
  // Unlike the error cases this one yields a channel, so callers must be ready for a channel
  // without items as well as for an error.
  ASSERT_TRUE(page.channel);
  EXPECT_TRUE(page.channel->items().empty());
  EXPECT_EQ(KTConnection::runningCount(), 0u);
}

// A guide that names no allowed domains takes the feeds of its own menu from any host, over plain http
// too: here the fake service's bare address as well as a name.
TEST_F(RssFeedTest, AGuideWithoutAllowedDomainsLoadsAPlainHttpFeedFromAnyHost) {
  // A missing option and an empty one differ: std::nullopt leaves hosts unrestricted for the
  // guide's menu, while "" in the refusal cases below admits no host.
  openGuideAllowing(std::nullopt);
  fakeservice::setFeed(fake, "news.xml", rssDocument(rssItem("Boats", "Mon, 01 Jun 2026 09:00:00 GMT")));
  for (const std::string& url : {fake.baseURL() + "feeds/news.xml", feedURL("news.xml")}) {
    SCOPED_TRACE(url);
    auto outcome = fetch(url);
    ASSERT_TRUE(outcome.called);
    EXPECT_FALSE(outcome.error) << outcome.error.value_or(platform::Error{}).domain;
    ASSERT_TRUE(outcome.channel);
    EXPECT_EQ(outcome.channel->items().size(), 1u);
  }
  // Both addresses end at the same route of the fake, one directly and one through the host alias,
  // so two requests show that neither was skipped or answered from a cache.
  EXPECT_EQ(fake.requestsTo("GET", "/feeds/news.xml").size(), 2u);
}

// A refusal is delivered synchronously: the completion has run, and the returned id is empty,
// before the store's call returns. The cases vary the allowed domains, the address and its origin,
// and the same error domain and code must come back for all of them.
TEST_F(RssFeedTest, ARefusedAddressFailsAtOnceWithoutADownload) {
  using Origin = kestroval::RemoteDocumentRule::Origin;
  struct Case {
    std::optional<std::string> domains;
    std::string url;
    Origin origin = Origin::GuideMenu;
  };
  const std::string bare = fake.baseURL() + "feeds/news.xml";
  // The domain has to match the end of the host: "feeds.expo.example.evil" begins with the feed's
  // host yet does not admit it, and the bare loopback address lies under no named domain. File and
  // ftp addresses are refused even when the guide names no domains.
  for (const auto& c : {Case{"news.example.org", feedURL("news.xml")},
                        Case{"expo.example", bare},
                        Case{"feeds.expo.example.evil", feedURL("news.xml")},
                        // An option written but empty names no domain at all.
                        Case{"", feedURL("news.xml")},
                        Case{"expo.example", "file:///etc/hosts"},
                        Case{std::nullopt, "file:///etc/hosts"},
                        Case{std::nullopt, "ftp://feeds.expo.example/x.xml"},
                        Case{"expo.example", "not an address"},
                        // An address from outside the application: only https from the allowed domains.
                        Case{"expo.example", feedURL("news.xml"), Origin::OutsideLink},
                        Case{std::nullopt, "https://feeds.expo.example/feeds/news.xml", Origin::OutsideLink},
                        Case{std::nullopt, bare, Origin::OutsideLink}}) {
    SCOPED_TRACE(c.domains.value_or("(no allowed domains)") + " " + c.url +
                 (c.origin == Origin::OutsideLink ? " from outside" : " from the menu"));
    openGuideAllowing(c.domains);
    bool called = false;
    std::optional<platform::Error> error;
    // The store is called directly because fetch() turns the loop until the completion runs, which
    // would hide a late call, and because it passes no origin.
    auto id = KTFeedStore::sharedStore().fetchRSSFeedWithURLCompletion(
        c.url,
        [&](std::shared_ptr<kestroval::RSSChannel>, std::optional<platform::Error> e) {
          called = true;
          error = e;
        },
        c.origin);
    // The loop has not been turned since the call, so this fails if the completion was merely
    // queued.
    EXPECT_TRUE(called);
    EXPECT_EQ(id, "");
    EXPECT_EQ(error.value_or(platform::Error{}).domain, KTFeedStore::kInvalidURLDomain);
    EXPECT_EQ(error.value_or(platform::Error{}).code, KTFeedStore::kInvalidURLCode);
    // The id is empty here, and stopping it must do no harm, as a caller may hand back whatever id
    // it was given.
    KTFeedStore::sharedStore().stopConnectionWithID(id);
    // Gives a request started by mistake time to reach the fake before the log is checked after
    // the loop.
    support::runMainLoopFor(0.1);
  }
  EXPECT_TRUE(fake.requests().empty());
}

// Every hop of a feed's redirects is put to the guide's rule before it is asked for.
TEST_F(RssFeedTest, ARedirectOffTheGuidesRuleIsRefusedAndShownAsNotAllowed) {
  openGuideAllowing();
  const std::string port = std::to_string(fake.port());
  // Where the refused hops lead answers too, so a client that followed them would show a feed.
  platform::setURLHostAlias("news.other.example", "127.0.0.1", fake.port());
  fakeservice::setFeed(fake, "news.xml", rssDocument(rssItem("Boats", "Mon, 01 Jun 2026 09:00:00 GMT")));
  // Registers a 302 reply under /feeds/ whose Location is passed on exactly as written, so a
  // relative path reaches the client unresolved.
  auto redirect = [&](const std::string& name, const std::string& location) {
    auto reply = fakeservice::FakeReply::text("moved", 302);
    reply.headers["Location"] = location;
    fake.setReply("GET", "/feeds/" + name, reply);
  };
  redirect("away.xml", "http://news.other.example/feeds/news.xml");
  // This is the same server as the allowed host, but named by its bare address, so the rule must
  // look at the address of the hop and not at where it leads.
  redirect("loopback.xml", "http://127.0.0.1:" + port + "/feeds/news.xml");
  redirect("file.xml", "file:///feeds/news.xml");
  redirect("inside.xml", feedURL("news.xml"));
  // Takes two hops: the path is resolved against the feed's own host to inside.xml, which then
  // leads to news.xml. Both stay under "expo.example", so the feed is shown.
  redirect("relative.xml", "/feeds/inside.xml");
  struct Case {
    std::string name;
    bool shown;
  };
  for (const auto& c : {Case{"away.xml", false}, Case{"loopback.xml", false}, Case{"file.xml", false},
                        Case{"inside.xml", true}, Case{"relative.xml", true}}) {
    SCOPED_TRACE(c.name);
    // Earlier cases may have asked for news.xml, so the log is emptied to let the check below
    // speak for this case alone.
    fake.clearRequests();
    auto list = openFeed(feedURL(c.name));
    ASSERT_TRUE(waitForLoad(*list));
    // The alert or the rows may follow a little after the connection has left the registry.
    support::runMainLoopFor(0.1);
    expectShownOrRefused(*list, c.shown);
    if (!c.shown) {
      // The alert alone would not prove that the hop was never taken; the request log does, since
      // the away and loopback targets would both answer from this fake.
      EXPECT_TRUE(fake.requestsTo("GET", "/feeds/news.xml").empty()) << "the refused hop was asked for";
    }
    closeList();
  }
  // Aliases are global, and the fixture's destructor removes only its own two hosts.
  platform::removeURLHostAlias("news.other.example");
}

// The router tells the two origins apart: a tap on the guide's own menu marks the screen's parameters,
// and no link's own query can claim the mark. The same plain http feed inside the allowed domains shows
// from the menu and is refused from a link from outside, before any download.
TEST_F(RssFeedTest, ThePlainFeedOfTheMenuIsRefusedWhenALinkFromOutsideNamesIt) {
  openGuideAllowing();
  fakeservice::setFeed(fake, "news.xml", rssDocument(rssItem("Boats", "Mon, 01 Jun 2026 09:00:00 GMT")));
  // The feed's address is percent-encoded so that its own colon and slashes stay inside the
  // dataSource value of the link.
  const std::string link =
      "kestroval://guide/7/rss/?title=News&dataSource=" + platform::percentEncodeUnreserved(feedURL("news.xml"));
  struct Case {
    bool fromGuideMenu;
    std::string link;
    bool shown;
  };
  // The last case writes the mark into the link's query itself, and must end like the plain link
  // from outside.
  for (const auto& c : {Case{true, link, true}, Case{false, link, false},
                        Case{false, link + "&openedFromGuideMenu=true", false}}) {
    SCOPED_TRACE(c.link + (c.fromGuideMenu ? " from the menu" : " from outside"));
    fake.clearRequests();
    if (c.fromGuideMenu) {
      // The launch takes place while this object is alive. The block ends its life right
      // afterwards, so the cases from outside run without it.
      kestroval::KTURLManager::GuideMenuLaunch menu;
      kestroval::KTURLManager::sharedManager().launchUrlString(c.link);
    } else {
      kestroval::KTURLManager::sharedManager().launchUrlString(c.link);
    }
    support::runMainLoopFor(0.5);
    auto list = std::dynamic_pointer_cast<RssViewController>(main->topViewController());
    ASSERT_TRUE(list);
    ASSERT_TRUE(waitForLoad(*list));
    support::runMainLoopFor(0.1);
    expectShownOrRefused(*list, c.shown);
    // One request means the feed was fetched once, and none means the refusal came before any
    // download.
    EXPECT_EQ(fake.requests().size(), c.shown ? 1u : 0u);
    closeList();
  }
}

TEST_F(RssFeedTest, StoppingADownloadReportsNothing) {
  openGuideAllowing();
  fakeservice::setFeed(fake, "slow.xml", rssDocument(""));
  // The delay keeps the download running long enough to be stopped before its answer arrives.
  fake.addFault(fakeservice::FakeFault::delaying("/feeds/slow.xml", 2));
  bool called = false;
  auto id = KTFeedStore::sharedStore().fetchRSSFeedWithURLCompletion(
      feedURL("slow.xml"), [&](std::shared_ptr<kestroval::RSSChannel>, std::optional<platform::Error>) { called = true; });
  ASSERT_FALSE(id.empty());
  EXPECT_TRUE(KTConnection::getConnectionByID(id));
  KTFeedStore::sharedStore().stopConnectionWithID(id);
  EXPECT_FALSE(KTConnection::getConnectionByID(id));
  // The condition is never true, so the loop turns for the full 2.5 seconds. That outlasts the 2
  // second delay, and a late answer would still be noticed.
  support::runMainLoopUntil([] { return false; }, 2.5);
  EXPECT_FALSE(called);
}

TEST_F(RssFeedTest, ItemsFallIntoDaysOfTheGuidesZoneAcrossTheClockChange) {
  openGuideAllowing();
  // New York's clocks went forward on Sunday 8 March 2026 at 2:00.
  auto parsed = std::make_shared<kestroval::RSSChannel>();
  // The document is parsed directly, without a download, and its items are out of order, so the
  // order checked below has to come from the sorting. The undated item stands in the middle for
  // the same reason.
  ASSERT_TRUE(kestroval::parseFeedDocument(
      rssDocument(rssItem("Early Saturday night", "Sat, 07 Mar 2026 23:50:00 -0500") +
                  rssItem("Before the change", "Sun, 08 Mar 2026 01:30:00 -0500") +
                  rssItem("Late Sunday in UTC", "Mon, 09 Mar 2026 03:00:00 GMT") +
                  rssItem("No date", "") + rssItem("Sunday night", "Sun, 08 Mar 2026 23:30:00 -0400") +
                  rssItem("Monday", "Mon, 09 Mar 2026 00:10:00 -0400")),
      parsed));
  const auto& sections = parsed->sortedItems();
  std::vector<std::vector<std::string>> titles;
  for (const auto& section : sections) {
    titles.emplace_back();
    for (const auto& item : section) titles.back().push_back(*item->title());
  }
  // Sections and their items run from newest to oldest, with undated items last. 03:00 GMT on
  // Monday is 23:00 on Sunday in New York, four hours behind after the change. Monday 00:10 is
  // 04:10 GMT, which the winter offset of five hours would turn into 23:10 on Sunday and so put in
  // the wrong section.
  EXPECT_EQ(titles, (std::vector<std::vector<std::string>>{{"Monday"},
                                                           {"Sunday night", "Late Sunday in UTC", "Before the change"},
                                                           {"Early Saturday night"},
                                                           {"No date"}}));
  EXPECT_NE(sections[0][0]->displayDate(), sections[1][0]->displayDate());
  // Two items on either side of the clock change still share one day text, as they share the date
  // in the guide's zone.
  EXPECT_EQ(sections[1][0]->displayDate(), sections[1][2]->displayDate());
  EXPECT_FALSE(sections[3][0]->displayDate());
}

TEST_F(RssFeedTest, TheListShowsTheDaysWithHeadersAndRowsAsHighAsTheirTitles) {
  openGuideAllowing();
  const std::string longTitle =
      "The harbour festival opens its doors to every visitor with a parade of boats along the whole of the quay";
  // The picture is named by HTML inside the description, escaped so that the XML parser hands it
  // over as text. 14:00 and 13:00 GMT are 10:00 and 09:00 in New York, so the first two items
  // share a day with Boats on top, and the undated one forms a second section.
  fakeservice::setFeed(fake, "news.xml",
                       rssDocument(rssItem("Boats", "Mon, 01 Jun 2026 14:00:00 GMT",
                                           "&lt;img src=&quot;" + feedURL("boat.png") + "&quot;&gt; Sailing") +
                                   rssItem(longTitle, "Mon, 01 Jun 2026 13:00:00 GMT") +
                                   rssItem("Undated", "")));
  auto list = openFeed(feedURL("news.xml"));
  ASSERT_TRUE(waitForLoad(*list));
  support::runMainLoopFor(0.5);
  auto& table = *list->rssTableView();
  ASSERT_EQ(table.numberOfSections(), 2);
  EXPECT_EQ(table.numberOfRowsInSection(0), 2);
  EXPECT_EQ(list->tableViewHeightForHeaderInSection(table, 0), RssViewController::kSectionHeaderHeight);
  // The undated section has no day to name, so its header takes no height.
  EXPECT_EQ(list->tableViewHeightForHeaderInSection(table, 1), 0);
  auto header = std::dynamic_pointer_cast<kestroval::RssTableHeader>(list->tableViewViewForHeaderInSection(table, 0));
  ASSERT_TRUE(header);
  EXPECT_EQ(header->timeLabel()->text(), list->itemAtIndexPath({0, 0})->displayDate());
  EXPECT_EQ(list->tableViewHeightForRowAtIndexPath(table, {0, 0}), RssViewController::kMinimumRowHeight);
  // The height is optional in the table's interface; a missing one counts as 0 here and so fails
  // the comparison.
  EXPECT_GT(list->tableViewHeightForRowAtIndexPath(table, {0, 1}).value_or(0), RssViewController::kMinimumRowHeight);
  auto withPicture = std::dynamic_pointer_cast<kestroval::RssTableCell>(table.cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(withPicture);
  EXPECT_FALSE(withPicture->imgView()->isHidden());
  // The title starts further right to leave room for the picture. Without one, as in the undated
  // row below, it moves back to where the picture would have begun.
  EXPECT_EQ(withPicture->titleLabel()->frame().origin.x, 60);
  auto undated = std::dynamic_pointer_cast<kestroval::RssTableCell>(table.cellForRowAtIndexPath({1, 0}));
  ASSERT_TRUE(undated);
  EXPECT_TRUE(undated->imgView()->isHidden());
  EXPECT_EQ(undated->titleLabel()->frame().origin.x, kestroval::RssTableCell::kImageLeft);
  EXPECT_EQ(undated->titleLabel()->frame().origin.y, 22);
  list->tableViewDidSelectRowAtIndexPath(table, {0, 0});
  // The tap pushes the item page with an animation, so the loop runs before the top screen is
  // read.
  support::runMainLoopFor(1);
  auto details = std::dynamic_pointer_cast<RssDetailsViewController>(main->topViewController());
  ASSERT_TRUE(details);
  EXPECT_EQ(details->title(), "Boats");
}

TEST(RssRowHeight, OneLineTitlesGetTheMinimumAndLongerOnesTheirHeightAndForty) {
  support::ManualClockFixture time;
  // A missing title must not fail and takes the same height as a short one.
  EXPECT_EQ(RssViewController::rowHeightForTitle(std::nullopt, 320), RssViewController::kMinimumRowHeight);
  EXPECT_EQ(RssViewController::rowHeightForTitle("Short", 320), RssViewController::kMinimumRowHeight);
  const double tall = RssViewController::rowHeightForTitle(std::string(200, 'w') + " words and more words", 320);
  EXPECT_GT(tall, RssViewController::kMinimumRowHeight);
}

TEST_F(RssFeedTest, AFailedFirstFetchLeavesTheListEmptyBehindItsAlert) {
  openGuideAllowing();
  struct Case {
    std::string url;
    std::string title;
    std::string message;
  };
  // Nothing is set up for none.xml, so the server is reached but gives no feed. The closed host
  // fails to connect, and the last two addresses break the guide's rule.
  for (const auto& c : {Case{feedURL("none.xml"), "RSS_INVALID_URL", "RSS_ZERO_ENTRIES_PARSED"},
                        Case{"http://closed.expo.example/x.xml", "RSS_CONNECTIVITY_PROBLEM", "RSS_CONNECTIVITY_PROBLEM_DESC"},
                        Case{"http://news.other.example/x.xml", "URL_NOT_ALLOWED_TITLE", "URL_NOT_ALLOWED_MSG"},
                        Case{"file:///etc/hosts", "URL_NOT_ALLOWED_TITLE", "URL_NOT_ALLOWED_MSG"}}) {
    SCOPED_TRACE(c.url);
    auto list = openFeed(c.url);
    // Waits for the alert and not for a connection, because the refused addresses never have one.
    ASSERT_TRUE(support::runMainLoopUntil([] { return platform::AlertView::visibleAlertView() != nullptr; }));
    EXPECT_EQ(alertTitle(), platform::localizedString(c.title));
    EXPECT_EQ(platform::AlertView::visibleAlertView()->message(), platform::localizedString(c.message));
    EXPECT_EQ(list->rssTableView()->numberOfSections(), 0);
    EXPECT_NE(list->refreshHeaderView()->state(), platform::PullRefreshState::Loading);
    dismissAlert();
    main->popViewControllerAnimated(false);
    support::runMainLoopFor(0.1);
  }
}

TEST_F(RssFeedTest, AFailedRefreshKeepsTheItemsShown) {
  openGuideAllowing();
  fakeservice::setFeed(fake, "news.xml", rssDocument(rssItem("Boats", "Mon, 01 Jun 2026 09:00:00 GMT")));
  auto list = openFeed(feedURL("news.xml"));
  ASSERT_TRUE(waitForLoad(*list));
  // Replaces the reply for the same address, so the refresh fails where the first load succeeded.
  fakeservice::setFeed(fake, "news.xml", "oops", 503, "text/plain");
  list->refreshFeed();
  ASSERT_TRUE(waitForLoad(*list));
  support::runMainLoopFor(0.1);
  EXPECT_EQ(alertTitle(), platform::localizedString("RSS_INVALID_URL"));
  dismissAlert();
  ASSERT_EQ(list->rssTableView()->numberOfSections(), 1);
  // Opening the row shows that the item behind it is still there, which the section count alone
  // would not. The alert had to be dismissed first.
  list->tableViewDidSelectRowAtIndexPath(*list->rssTableView(), {0, 0});
  support::runMainLoopFor(1);
  EXPECT_TRUE(std::dynamic_pointer_cast<RssDetailsViewController>(main->topViewController()));
}

TEST_F(RssFeedTest, ANewFetchStopsTheOneStillRunning) {
  openGuideAllowing();
  fakeservice::setFeed(fake, "news.xml", rssDocument(rssItem("Boats", "Mon, 01 Jun 2026 09:00:00 GMT")));
  // Holds the reply back so that the first fetch is still running when the refresh comes.
  fake.addFault(fakeservice::FakeFault::delaying("/feeds/news.xml", 1, 1));
  auto list = openFeed(feedURL("news.xml"));
  // Copied, because the refresh gives the list a new id and the old one is needed to look up the
  // stopped connection.
  const std::string first = list->connectionID();
  ASSERT_TRUE(KTConnection::getConnectionByID(first));
  list->refreshFeed();
  EXPECT_NE(list->connectionID(), first);
  // The loop has not been turned since refreshFeed(), so the old connection must be stopped within
  // that call and not some time later.
  EXPECT_FALSE(KTConnection::getConnectionByID(first));
  EXPECT_EQ(KTConnection::runningCount(), 1u);
  // The refresh header shows loading until the new fetch is under way, then closes.
  EXPECT_TRUE(list->reloading());
  ASSERT_TRUE(waitForLoad(*list));
  support::runMainLoopFor(0.1);
  EXPECT_FALSE(list->reloading());
  EXPECT_EQ(list->rssTableView()->numberOfSections(), 1);
}

TEST_F(RssFeedTest, LeavingTheListStopsItsDownload) {
  openGuideAllowing();
  fakeservice::setFeed(fake, "news.xml", rssDocument(""));
  fake.addFault(fakeservice::FakeFault::delaying("/feeds/news.xml", 2));
  {
    // The block drops the test's own reference once the screen is popped, so the test no longer
    // keeps the list alive.
    auto list = openFeed(feedURL("news.xml"));
    EXPECT_EQ(KTConnection::runningCount(), 1u);
    main->popViewControllerAnimated(false);
    support::runMainLoopFor(0.5);
  }
  support::runMainLoopFor(0.5);
  // Only about a second has passed and the reply is held back for two, so a count of zero comes
  // from stopping the download and not from its end.
  EXPECT_EQ(KTConnection::runningCount(), 0u);
}

TEST_F(RssFeedTest, TheContextMenuOffersARefresh) {
  openGuideAllowing();
  fakeservice::setFeed(fake, "news.xml", rssDocument(""));
  auto list = openFeed(feedURL("news.xml"));
  list->configureContextMenu();
  ASSERT_TRUE(list->refreshMenuItem());
  EXPECT_EQ(list->refreshMenuItem()->title(), platform::localizedString("REFRESH_FEED"));
}

TEST_F(RssFeedTest, TheItemPageShowsTheFlattenedDescriptionAndSendsLinksOnwards) {
  openGuideAllowing();
  // The item is built by hand and gets no date, which the header checks below rely on.
  auto item = std::make_shared<kestroval::RSSItem>();
  item->setTitle("Boats");
  item->setLink("http://news.example/boats");
  item->setRssItemDescription(
      "<p>Sail <a href=\"http://news.example/more\">more</a> or <a href=\"mailto:desk@news.example\">write</a>"
      "<script>steal()</script><img src=\"http://news.example/p.png\" onerror=\"steal()\"></p>");
  auto details = RssDetailsViewController::initWithRssEntry(item);
  main->pushViewControllerAnimated(details, false);
  support::runMainLoopFor(0.5);
  auto& web = *details->descriptionWebView();
  // The word stands both in the script's content and in the picture's onerror handler, so one
  // search covers both removals.
  EXPECT_EQ(web.pageData().find("steal"), std::string::npos);
  EXPECT_NE(web.pageData().find("<a href=\"http://news.example/more\">more</a>"), std::string::npos);
  // No time: the header loses the date line.
  EXPECT_EQ(details->pubDateLabel()->text(), "");
  // The header is normally the title's height plus 35; without a date the date label's height is
  // taken off again, and the description moves up to start right below.
  EXPECT_EQ(details->headerContentView()->frame().size.height,
            details->titleLabel()->frame().size.height + 35 - details->pubDateLabel()->frame().size.height);
  EXPECT_EQ(details->descriptionContainer()->frame().origin.y, details->headerContentView()->frame().size.height);
  // A mailto link goes to the mail application when tapped, and the page stays.
  EXPECT_FALSE(web.tapLink("mailto:desk@news.example"));
  // Checked before the web link is tapped, so the list holds the mail address alone.
  EXPECT_EQ(platform::Application::sharedApplication().openedURLs(), (std::vector<std::string>{"mailto:desk@news.example"}));
  // Any other link opens in the in-app web view.
  EXPECT_FALSE(web.tapLink("http://news.example/more"));
  // Neither tap is followed inside the item page itself, as tapLink() returning false shows. The
  // web view arrives as a new screen on the stack.
  support::runMainLoopFor(1);
  auto page = std::dynamic_pointer_cast<kestroval::WebViewController>(main->topViewController());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->title(), platform::localizedString("EXTERNAL_LINK"));
  EXPECT_EQ(page->dataSource(), "http://news.example/more");
}

TEST_F(RssFeedTest, ErrorCodesBecomeTheirAlerts) {
  openGuideAllowing();
  auto list = RssViewController::create();
  struct Case {
    int code;
    const char* title;
  };
  // Code 7 stands for a code the list does not know: it falls back to the same alert as 100.
  for (const auto& c : {Case{101, "RSS_CONNECTIVITY_PROBLEM"}, Case{102, "URL_NOT_ALLOWED_TITLE"},
                        Case{100, "RSS_INVALID_URL"}, Case{7, "RSS_INVALID_URL"}}) {
    list->displayError(c.code);
    support::runMainLoopFor(0.1);
    EXPECT_EQ(alertTitle(), platform::localizedString(c.title)) << c.code;
    auto alert = platform::AlertView::visibleAlertView();
    ASSERT_TRUE(alert);
    // Button 0 is the one dismissAlert() presses, so this also backs the helper the other tests
    // depend on.
    EXPECT_EQ(alert->buttonTitleAtIndex(0), platform::localizedString("OKAY"));
    dismissAlert();
  }
}

}  // namespace
