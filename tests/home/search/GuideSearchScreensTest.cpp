/*
 * Runs the search screens against a real demo guide, from a link's text or the tablet's search bar
 * to the screen opened by a tapped hit. The fixture writes the guide into the sandbox and loads
 * it, so hits come from the guide's own data and not from a fake engine. Makers set on the shared
 * result screens object replace the event and POI screens with plain ones, which lets a test see
 * what would be opened. The phone screen takes its text as a parameter, while the tablet
 * controller has its own search bar and runs a callback once a result has been pushed.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "data/GuideDataManager.h"
#include "demo-guides/DemoGuides.h"
#include "data/Event.h"
#include "data/POI.h"
#include "home/search/GuideSearchDisplayController.h"
#include "home/search/GuideSearchResultScreens.h"
#include "platform/kit/NavigationController.h"
#include "home/search/GuideSearchResultsView.h"
#include "home/search/GuideSearchViewController.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Sandbox.h"
#include "platform/graphics/Image.h"
#include "platform/foundation/StringFormat.h"
#include "platform/kit/AlertView.h"
#include "platform/kit/Label.h"
#include "platform/kit/SearchBar.h"
#include "platform/kit/Window.h"
#include "support/KeptSnapshot.h"
#include "support/ScreenFixture.h"

namespace {

using kestroval::GuideSearchResultsView;

class GuideSearchScreensTest : public support::ScreenFixture {
 protected:
  GuideSearchScreensTest() {
    const auto& demo = demoguides::demoGuides().front();
    // The folder must be in place before loadGuide() is called, and it is named after the same
    // product identifier the load is given.
    demoguides::writeGuideFolder(demo, platform::Sandbox::documents() / demo.productIdentifier);
    kestroval::GuideDataManager::sharedGuideDataManager().loadGuide(demo.productIdentifier, demo.guideId);
  }
  // The data manager is shared, so the guide is unloaded to keep it from reaching the next test.
  ~GuideSearchScreensTest() override { kestroval::GuideDataManager::sharedGuideDataManager().unloadGuide(); }

  static void settle(GuideSearchResultsView& view) {
    // The search runs off the main thread; once it is idle, a further second of main loop lets the
    // fades and reload end before anything is checked.
    ASSERT_TRUE(support::runMainLoopUntil([&] { return !view.isSearching(); }));
    support::runMainLoopFor(1);
  }
  static size_t hits(const GuideSearchResultsView& view) {
    size_t count = 0;
    for (const auto& group : view.searchResults()) count += group.items().size();
    return count;
  }
};

TEST_F(GuideSearchScreensTest, LinkTextShowsTheFirstPageAtOnce) {
  auto screen = std::make_shared<kestroval::GuideSearchViewController>();
  // The text is set before the screen enters the window, so the search needs no typing.
  screen->setupWithParameters({{"searchText", "Lindqvist"}});
  window->setRootViewController(screen);
  auto results = screen->resultsView();
  ASSERT_TRUE(results);
  EXPECT_EQ(screen->title(), "Search Results");
  settle(*results);
  ASSERT_FALSE(results->searchResults().empty());
  EXPECT_GT(hits(*results), 0u);
  // With hits on screen the hint is faded out; the test without hits below expects an alpha of 1.
  EXPECT_EQ(screen->helperText()->alpha(), 0);
  // A group carries the menu item that lists its hits, which the section header and the to-do tag
  // depend on.
  EXPECT_TRUE(results->searchResults().front().menuItem().has_value());
  support::keepSnapshot(*window->snapshot(), "guide-search-results.png");
}

TEST_F(GuideSearchScreensTest, TappedHitsOpenTheirEventAndPoiScreens) {
  // Each maker adds one line here, so the list shows which screen was asked for, for which id, and
  // in what order.
  std::vector<std::string> opened;
  auto& screens = kestroval::GuideSearchResultScreens::shared();
  screens.makeEventScreen = [&](const kestroval::Event& event) {
    opened.push_back("event " + std::to_string(event.id));
    return std::make_shared<platform::ViewController>();
  };
  screens.makePoiScreen = [&](const kestroval::POI& poi, const std::optional<std::string>& todoTag) {
    // A missing tag is written as "-", so it can't be mistaken for an empty one.
    opened.push_back("poi " + std::to_string(poi.id) + " " + todoTag.value_or("-"));
    return std::make_shared<platform::ViewController>();
  };
  auto screen = std::make_shared<kestroval::GuideSearchViewController>();
  auto nav = platform::NavigationController::create(screen);
  // Results are pushed onto this controller, so it has to be set before the first tap.
  screen->setTargetNavigationController(nav);
  screen->setupWithParameters({{"searchText", "Lindqvist"}});
  window->setRootViewController(nav);
  auto results = screen->resultsView();
  settle(*results);
  // The session, the speaker, and the exhibitor whose page names the speaker (listed by the guide's
  // exhibitors item).
  ASSERT_EQ(results->searchResults().size(), 3u);
  ASSERT_TRUE(results->searchResults()[2].menuItem().has_value());
  EXPECT_EQ(results->searchResults()[2].menuItem()->menuType(), "exhibitors");
  // The rows are read before the taps, and their ids give the expected entries, so the test
  // doesn't depend on the ids in the demo guide.
  const auto& eventRow = results->searchResults()[0].items()[0];
  const auto& poiRow = results->searchResults()[1].items()[0];
  results->tableView()->tapRowAtIndexPath({0, 0});
  // The first push gets time to finish before the next tap starts another.
  support::runMainLoopFor(1);
  results->tableView()->tapRowAtIndexPath({1, 0});
  support::runMainLoopFor(1);
  EXPECT_EQ(opened, (std::vector<std::string>{"event " + eventRow["id"].get<std::string>(),
                                              "poi " + poiRow["id"].get<std::string>() + " exhibitor"}));
  // The search screen at the root and one screen for each of the two taps.
  EXPECT_EQ(nav->viewControllers().size(), 3u);
}

TEST_F(GuideSearchScreensTest, TextWithoutHitsShowsTheNoResultsHint) {
  auto screen = std::make_shared<kestroval::GuideSearchViewController>();
  screen->setupWithParameters({{"searchText", "zzqqxx"}});
  window->setRootViewController(screen);
  auto results = screen->resultsView();
  settle(*results);
  EXPECT_TRUE(results->searchResults().empty());
  EXPECT_EQ(results->feedbackLabel()->text(), platform::localizedString("GUIDE_DOWNLOAD_NO_RESULTS"));
  EXPECT_EQ(screen->helperText()->alpha(), 1);
}

TEST_F(GuideSearchScreensTest, TabletSearchBarSearchesAndPushedResultRunsTheCallback) {
  useTablet();
  // Both makers are set because the first hit for the text may be an event or a POI, and either
  // has to be able to open.
  auto& makers = kestroval::GuideSearchResultScreens::shared();
  makers.makeEventScreen = [](const kestroval::Event&) { return std::make_shared<platform::ViewController>(); };
  makers.makePoiScreen = [](const kestroval::POI&, const std::optional<std::string>&) {
    return std::make_shared<platform::ViewController>();
  };
  // The tablet pushes results into a separate controller. It starts with one screen, so a count of
  // 2 at the end means one push.
  auto right = platform::NavigationController::create(std::make_shared<platform::ViewController>());
  auto screen = std::make_shared<kestroval::GuideSearchDisplayController>();
  screen->setTargetNavigationController(right);
  int callbacks = 0;
  screen->setSearchResultSelectedCallback([&] { ++callbacks; });
  window->setRootViewController(screen);
  auto results = screen->resultsView();
  ASSERT_TRUE(screen->searchBar());
  // The search bar is the table's header, so it scrolls with the results.
  EXPECT_EQ(results->tableView()->tableHeaderView(), screen->searchBar());
  EXPECT_EQ(screen->helperText()->text(), "");
  // Called directly in place of typing; the change of text alone starts the search, without a
  // search button.
  screen->searchBarTextDidChange(*screen->searchBar(), "Workshop");
  settle(*results);
  ASSERT_FALSE(results->searchResults().empty());
  results->tableView()->tapRowAtIndexPath({0, 0});
  EXPECT_EQ(callbacks, 1);
  EXPECT_EQ(right->viewControllers().size(), 2u);
}

// A hit whose screen this build lacks says so, and the popover's callback is not run: the search stays.
TEST_F(GuideSearchScreensTest, TabletHitWithoutItsScreenSaysSoAndKeepsTheSearch) {
  useTablet();
  // This test sets neither a screen maker nor a target controller, so the tap has nothing to open.
  auto screen = std::make_shared<kestroval::GuideSearchDisplayController>();
  int callbacks = 0;
  screen->setSearchResultSelectedCallback([&] { ++callbacks; });
  window->setRootViewController(screen);
  auto results = screen->resultsView();
  screen->searchBarTextDidChange(*screen->searchBar(), "Workshop");
  settle(*results);
  ASSERT_FALSE(results->searchResults().empty());
  results->tableView()->tapRowAtIndexPath({0, 0});
  EXPECT_EQ(callbacks, 0);
  auto alert = platform::AlertView::visibleAlertView();
  ASSERT_TRUE(alert);
  // The expected title is built from the localized text with the app's name filled in, so it holds
  // in any language.
  EXPECT_EQ(alert->title(), platform::stringWithObjectFormat(platform::localizedString("MOD_NOT_SUPPORTED"), {"Kestroval"}));
  EXPECT_FALSE(results->searchResults().empty());
}

}  // namespace
