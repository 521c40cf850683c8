#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "data/GuideDataManager.h"
#include "demo-guides/DemoGuides.h"
#include "home/search/GuideSearchDisplayController.h"
#include "home/search/GuideSearchResultsView.h"
#include "home/search/GuideSearchViewController.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Sandbox.h"
#include "platform/graphics/Image.h"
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
    demoguides::writeGuideFolder(demo, platform::Sandbox::documents() / demo.productIdentifier);
    kestroval::GuideDataManager::sharedGuideDataManager().loadGuide(demo.productIdentifier, demo.guideId);
  }
  ~GuideSearchScreensTest() override { kestroval::GuideDataManager::sharedGuideDataManager().unloadGuide(); }

  static void settle(GuideSearchResultsView& view) {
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
  screen->setupWithParameters({{"searchText", "Lindqvist"}});
  window->setRootViewController(screen);
  auto results = screen->resultsView();
  ASSERT_TRUE(results);
  EXPECT_EQ(screen->title(), "Search Results");
  settle(*results);
  ASSERT_FALSE(results->searchResults().empty());
  EXPECT_GT(hits(*results), 0u);
  EXPECT_EQ(screen->helperText()->alpha(), 0);
  EXPECT_TRUE(results->searchResults().front().menuItem().has_value());
  support::keepSnapshot(*window->snapshot(), "guide-search-results.png");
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
  auto screen = std::make_shared<kestroval::GuideSearchDisplayController>();
  int callbacks = 0;
  screen->setSearchResultSelectedCallback([&] { ++callbacks; });
  window->setRootViewController(screen);
  auto results = screen->resultsView();
  ASSERT_TRUE(screen->searchBar());
  EXPECT_EQ(results->tableView()->tableHeaderView(), screen->searchBar());
  EXPECT_EQ(screen->helperText()->text(), "");
  screen->searchBarTextDidChange(*screen->searchBar(), "Workshop");
  settle(*results);
  ASSERT_FALSE(results->searchResults().empty());
  results->tableView()->tapRowAtIndexPath({0, 0});
  EXPECT_EQ(callbacks, 1);
}

}  // namespace
