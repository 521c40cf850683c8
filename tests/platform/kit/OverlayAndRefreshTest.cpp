/*
 * Drives the progress overlay, the pull-to-refresh header, the edge pop and the page fetcher
 * through a real window, with touches and waits in place of direct calls to their internals.
 * Animations and callbacks land later, so a test starts an action, lets time or the main loop run,
 * and then reads the state. Delegates such as Hidden and Refreshing count what they are told,
 * which separates an action that has merely begun from one that has ended. For the refresh tests,
 * drags move the table, the table tells Refreshing, and Refreshing passes the scroll on to the
 * header, which calls back when a refresh is due.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

#include "fake-service/FakeService.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kit/Gestures.h"
#include "platform/kit/Label.h"
#include "platform/kit/NavigationController.h"
#include "platform/graphics/Image.h"
#include "platform/kit/ProgressOverlay.h"
#include "platform/kit/PullToRefreshHeader.h"
#include "platform/kit/TableView.h"
#include "platform/kit/Touches.h"
#include "platform/kit/URLConnectionPageFetcher.h"
#include "platform/kit/ViewController.h"
#include "support/ScreenFixture.h"

using namespace platform;

namespace {

// Tells a finished hide from one still fading: the count moves when the overlay reports that it is
// hidden, not when hide is asked for.
struct Hidden : ProgressOverlayDelegate {
  int count = 0;
  void hudWasHidden(ProgressOverlay&) override { ++count; }
};

class ProgressOverlayTest : public support::ScreenFixture {};

TEST_F(ProgressOverlayTest, WorkRunsOffTheMainThreadAndTheOverlayHidesAfterwards) {
  auto host = View::create(Rect(0, 0, 320, 480));
  window->addSubview(host);
  auto hud = ProgressOverlay::create(host->bounds());
  auto hidden = std::make_shared<Hidden>();
  hud->setDelegate(hidden);
  hud->setRemoveFromSuperViewOnHide(true);
  hud->setLabelText("LOADING");
  hud->setSquare(true);
  host->addSubview(hud);
  // Starts as true so that work which never ran fails the check below. It is atomic because the
  // worker thread writes it while the test reads it from the main thread.
  std::atomic<bool> ranOnMain{true};
  bool completionOnMain = false;
  auto mainId = std::this_thread::get_id();
  hud->setCompletionBlock([&] { completionOnMain = std::this_thread::get_id() == mainId; });
  // The block captures locals by reference, so the test has to stay in this function until the
  // work is over; waiting for the delegate's count does that.
  hud->showWhileExecuting([&] { ranOnMain = std::this_thread::get_id() == mainId; }, false);
  EXPECT_TRUE(hud->isShowing());
  // The main loop has to run here: the completion and the hide are delivered on the main thread,
  // which would otherwise be stuck in this test.
  ASSERT_TRUE(support::runMainLoopUntil([&] { return hidden->count > 0; }));
  EXPECT_FALSE(ranOnMain.load());
  EXPECT_TRUE(completionOnMain);
  EXPECT_EQ(hidden->count, 1);
  // The overlay leaves its host because removal on hide was switched on above.
  EXPECT_EQ(hud->superview(), nullptr);
}

TEST_F(ProgressOverlayTest, SquareBoxIsCentredAndMovedByItsOffset) {
  auto host = View::create(Rect(0, 0, 320, 480));
  window->addSubview(host);
  auto hud = ProgressOverlay::showHUDAddedToViewAnimated(host, false);
  hud->setLabelText("SEARCHING");
  hud->setSquare(true);
  // A negative offset moves the box up: the host's middle is 480 / 2 = 240, so the box's middle is
  // expected at 160.
  hud->setYOffset(-80);
  // The label, shape and offset were changed after the overlay was added, so layout is brought up
  // to date before the box is measured.
  hud->layoutIfNeeded();
  Rect box = hud->boxFrame();
  EXPECT_DOUBLE_EQ(box.size.width, box.size.height);
  EXPECT_NEAR(box.midX(), 160, 0.5);
  EXPECT_NEAR(box.midY(), 240 - 80, 0.5);
  EXPECT_TRUE(hud->label()->frame().intersects(box));
  EXPECT_EQ(ProgressOverlay::HUDForView(host), hud);
}

TEST_F(ProgressOverlayTest, AnimatedHideFadesThenRemovesAndAShowInBetweenKeepsIt) {
  auto host = View::create(Rect(0, 0, 320, 480));
  window->addSubview(host);
  auto hud = ProgressOverlay::showHUDAddedToViewAnimated(host, true);
  auto hidden = std::make_shared<Hidden>();
  hud->setDelegate(hidden);
  EXPECT_TRUE(ProgressOverlay::hideHUDForViewAnimated(host, true));
  EXPECT_EQ(hud->superview(), host) << "still fading";
  // Showing again halfway through the fade has to cancel the hide that is under way, not just make
  // the overlay opaque for a moment.
  hud->show(false);
  // Waits the whole fade, so that an ending left over from the cancelled hide would have had time
  // to remove the overlay and raise the count.
  Touches::wait(ProgressOverlay::kFadeDuration);
  EXPECT_EQ(hidden->count, 0);
  EXPECT_EQ(hud->superview(), host);
  hud->hide(true);
  Touches::wait(ProgressOverlay::kFadeDuration);
  EXPECT_EQ(hidden->count, 1);
  EXPECT_EQ(hud->superview(), nullptr);
  // With the overlay gone from the host there is nothing to hide, and the call says so by
  // returning false.
  EXPECT_FALSE(ProgressOverlay::hideHUDForViewAnimated(host, true));
}

TEST_F(ProgressOverlayTest, ProgressStaysBetweenZeroAndOne) {
  auto hud = ProgressOverlay::create(Rect(0, 0, 100, 100));
  // Values outside the range go to the nearer end: -1 becomes 0 and 3 becomes 1. NaN compares
  // false with both limits, so it is tested on its own and has to end as 0.
  for (auto [given, kept] : std::vector<std::pair<double, double>>{{0.4, 0.4}, {-1, 0}, {3, 1}, {std::nan(""), 0}}) {
    hud->setProgress(given);
    EXPECT_DOUBLE_EQ(hud->progress(), kept) << given;
  }
}

// Pull to refresh: a table forwarding its drags to the header, as the screens do.
struct Refreshing : TableViewDataSource, TableViewDelegate, PullToRefreshHeaderDelegate {
  // Must be set before the table gets this object as its delegate, because the scroll methods
  // below use it without a check.
  std::shared_ptr<PullToRefreshHeader> header;
  int triggered = 0;
  // Set when a refresh triggers and cleared by the test alone, so a refresh lasts as long as the
  // test wants.
  bool loading = false;
  int tableViewNumberOfRowsInSection(TableView&, int) override { return 30; }
  std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView&, const IndexPath&) override {
    return TableViewCell::create();
  }
  void scrollViewDidScroll(ScrollView& s) override { header->scrollViewDidScroll(s); }
  void scrollViewDidEndDraggingWillDecelerate(ScrollView& s, bool) override { header->scrollViewDidEndDragging(s); }
  void pullToRefreshHeaderDidTriggerRefresh(PullToRefreshHeader&) override {
    ++triggered;
    loading = true;
  }
  bool pullToRefreshHeaderDataSourceIsLoading(PullToRefreshHeader&) override { return loading; }
  std::optional<Date> pullToRefreshHeaderDataSourceLastUpdated(PullToRefreshHeader&) override { return updated; }
  // What the header gets when it asks for the last update; no value stands for a list that has not
  // been updated.
  std::optional<Date> updated;
};

class PullToRefreshTest : public support::ScreenFixture {
 protected:
  std::shared_ptr<TableView> table = TableView::create(Rect(0, 0, 320, 480));
  std::shared_ptr<Refreshing> screen = std::make_shared<Refreshing>();
  void SetUp() override {
    // The header lies directly above the content: it starts at -480 and is 480 high, so its lower
    // edge meets the first row at 0 and it stays out of sight until the table is pulled down.
    screen->header = PullToRefreshHeader::create(Rect(0, -480, 320, 480));
    screen->header->setDelegate(screen);
    table->addSubview(screen->header);
    table->setDataSource(screen);
    table->setDelegate(screen);
    window->addSubview(table);
    window->layoutIfNeeded();
  }
  // Drags straight down from y = 100 over one second; pull(300) ends at y = 400, still inside the
  // 480-point table.
  void pull(double distance) { Touches::drag(*window, {160, 100}, {160, 100 + distance}, 1.0, 20); }
};

TEST_F(PullToRefreshTest, APullPastTheThresholdTriggersOnceAndHoldsTheHeaderInView) {
  pull(300);
  EXPECT_EQ(screen->triggered, 1);
  EXPECT_EQ(screen->header->state(), PullRefreshState::Loading);
  // Gives the table time to spring back to its resting place, where the inset keeps the loading
  // header in view.
  Touches::wait(1);
  EXPECT_EQ(table->contentInset().top, PullToRefreshHeader::kLoadingInset);
  pull(300);
  EXPECT_EQ(screen->triggered, 1) << "no second refresh while loading";
  // The data source stops reporting a load before the header is told to finish, so both agree once
  // the refresh is over.
  screen->loading = false;
  screen->header->finishRefreshing(*table);
  Touches::wait(1);
  EXPECT_EQ(screen->header->state(), PullRefreshState::Normal);
  EXPECT_EQ(table->contentInset().top, 0);
  EXPECT_EQ(table->contentOffset().y, 0);
}

TEST_F(PullToRefreshTest, AShortPullOnlyBouncesBack) {
  pull(40);
  Touches::wait(1);
  EXPECT_EQ(screen->triggered, 0);
  EXPECT_EQ(screen->header->state(), PullRefreshState::Normal);
  EXPECT_EQ(table->contentOffset().y, 0);
}

// A list's own reload ends a refresh nobody pulled: with the header out of sight there is nothing to
// spring back, and no animation is left running for each reload.
TEST_F(PullToRefreshTest, ARefreshNobodyPulledEndsWithoutAnAnimation) {
  // Counted just before the call and compared just after it, with no wait between, so an animation
  // timer started by finishRefreshing would show up as a difference.
  const size_t timers = RunLoop::main().timerCount();
  screen->header->finishRefreshing(*table);
  EXPECT_EQ(RunLoop::main().timerCount(), timers);
  EXPECT_EQ(screen->header->state(), PullRefreshState::Normal);
}

// The header shows the minute of the last update; headers refreshed within one minute share its text, and
// the next minute, or no date, shows anew.
TEST_F(PullToRefreshTest, TheLastUpdatedTextFollowsTheDateMinuteByMinute) {
  // Rounded down to a whole minute, so that +5 and +59 seconds fall in the same minute and +61 in
  // the next.
  const double minute = 60 * std::floor(1797000000.0 / 60);
  auto shownFor = [&](std::optional<Date> date) {
    screen->updated = date;
    screen->header->refreshLastUpdatedDate();
    return screen->header->lastUpdatedLabel()->text();
  };
  const std::string first = shownFor(Date(minute + 5));
  // Searching backwards from position 0 can match at the very start alone, which makes this a test
  // for the prefix.
  EXPECT_EQ(first.rfind("Last Updated: ", 0), 0u) << first;
  EXPECT_EQ(shownFor(Date(minute + 59)), first);
  const std::string next = shownFor(Date(minute + 61));
  EXPECT_NE(next, first);
  // Going back to the earlier minute must bring back its text, so a kept text has to be matched to
  // its minute and not just reused.
  EXPECT_EQ(shownFor(Date(minute + 5)), first);
  EXPECT_EQ(shownFor(std::nullopt), "");
  EXPECT_EQ(shownFor(Date(minute + 61)), next);
}

// The finger-driven pop from the left edge.
struct PopCase {
  const char* name;
  double startX;
  double dragTo;
  double duration;
  // Controllers left on the stack: 1 when the pop went through, 2 when it was cancelled or did not
  // start.
  size_t expectedDepth;
};

class EdgePop : public support::ScreenFixture, public ::testing::WithParamInterface<PopCase> {};

TEST_P(EdgePop, TheEdgePanFinishesOrCancelsThePop) {
  const auto& c = GetParam();
  auto root = std::make_shared<ViewController>();
  auto nav = NavigationController::create(root);
  window->setRootViewController(nav);
  nav->pushViewControllerAnimated(std::make_shared<ViewController>(), false);
  window->layoutIfNeeded();
  Touches::drag(*window, {c.startX, 300}, {c.dragTo, 300}, c.duration, 20);
  // Lifting the finger starts an animation to one side or the other; the stack and the top view's
  // position are read after it has ended.
  Touches::wait(1);
  EXPECT_EQ(nav->viewControllers().size(), c.expectedDepth);
  EXPECT_FALSE(nav->isTransitioning());
  EXPECT_EQ(nav->topViewController()->view()->frame().minX(), 0);
}

// Distance, speed and starting point decide. From 5 to 250 is 245 points, past the middle of a
// 320-point screen. From 5 to 100 is 95 points: over one second it cancels, over 0.05 seconds
// (1900 points a second) it pops. Starting at 80 does nothing, although that drag covers 220
// points.
INSTANTIATE_TEST_SUITE_P(Kit, EdgePop,
                         ::testing::Values(PopCase{"PastHalfwayPops", 5, 250, 1.0, 1},
                                           PopCase{"ShortSlowDragCancels", 5, 100, 1.0, 2},
                                           PopCase{"ShortQuickFlickPops", 5, 100, 0.05, 1},
                                           PopCase{"AwayFromTheEdgeDoesNothing", 80, 300, 1.0, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// Pages over real HTTP from a local server.
TEST_F(ProgressOverlayTest, PagesComeOverURLConnectionsFromALocalServer) {
  fakeservice::FakeService server;
  ASSERT_TRUE(server.start());
  server.setReply("GET", "/page.html", fakeservice::FakeReply{200, "<p>Hello</p>", "text/html", {}});
  server.setReply("GET", "/missing.html", fakeservice::FakeReply{404, "gone", "text/html", {}});
  URLConnectionPageFetcher fetcher;
  // Filled by both callbacks in whichever order the replies arrive, so the checks below go by
  // status code and not by position.
  std::vector<std::pair<std::optional<WebPage>, std::optional<WebLoadError>>> got;
  for (const char* path : {"page.html", "missing.html"})
    fetcher.fetch(server.baseURL() + path, 10, [&](auto page, auto error) { got.emplace_back(page, error); });
  ASSERT_TRUE(support::runMainLoopUntil([&] { return got.size() == 2; }));
  for (const auto& [page, error] : got) {
    ASSERT_TRUE(page);
    EXPECT_FALSE(error);
    if (page->statusCode == 200) {
      EXPECT_EQ(page->body, "<p>Hello</p>");
      EXPECT_EQ(page->mimeType, "text/html");
    } else {
      EXPECT_EQ(page->statusCode, 404) << "an HTTP error is still a page";
    }
  }
  // Read while the server is still up; after the stop, the same port is one where nobody listens.
  int port = server.port();
  server.stop();
  std::optional<WebLoadError> refused;
  // Success is recorded too, as an error with code 0, so the wait ends either way and the check on
  // the code then fails with a clear message.
  fetcher.fetch("http://127.0.0.1:" + std::to_string(port) + "/page.html", 5,
                [&](auto, auto error) { refused = error ? error : WebLoadError{"none", 0, ""}; });
  ASSERT_TRUE(support::runMainLoopUntil([&] { return refused.has_value(); }));
  EXPECT_NE(refused->code, 0) << "a closed port is a transport failure";
}

}  // namespace

// The pie of a determinate overlay grows clockwise from the top: a quarter fills the top-right quarter only.
TEST_F(ProgressOverlayTest, AQuarterOfProgressCoversAQuarterOfThePie) {
  auto host = View::create(Rect(0, 0, 200, 200));
  window->addSubview(host);
  auto hud = ProgressOverlay::showHUDAddedToViewAnimated(host, false);
  hud->setMode(ProgressOverlayMode::Determinate);
  hud->setProgress(0.25);
  auto image = host->snapshot(2);
  // Without texts the pie sits in the middle of the box.
  Rect pie = hud->convertRectToView(hud->boxFrame(), host.get());
  // Probes lie r to the side and r up or down from the centre, about 0.28 of the indicator's size
  // away, so they fall well inside a circle of half that size and clear of the lines between
  // quarters.
  double r = ProgressOverlay::kIndicatorSize / 5;
  auto lit = [&](double dx, double dy) {
    // The snapshot has two pixels to a point, hence the doubling. y grows downwards, so a negative
    // dy looks above the centre.
    Color c = image->colorAtPixel(int((pie.midX() + dx) * 2), int((pie.midY() + dy) * 2));
    return c.red() > 0.9 && c.green() > 0.9 && c.blue() > 0.9;
  };
  EXPECT_TRUE(lit(r, -r));
  EXPECT_FALSE(lit(r, r));
  EXPECT_FALSE(lit(-r, r));
  EXPECT_FALSE(lit(-r, -r));
}
