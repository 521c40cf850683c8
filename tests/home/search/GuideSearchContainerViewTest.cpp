/*
 * Drives the pull-down search that sits above the home's menu grid. The search listens to the grid
 * as its delegate: the first step of a gesture settles whether it is vertical (1) or sideways (0),
 * and the gesture's end returns it to undecided (2). A vertical pull moves the header and bar
 * together, and its length at release decides between opening and snapping back. The tests set
 * offsets and then report the end of the gesture by hand, running the main loop wherever an
 * animation has to finish. The last test checks that installing the search equips homes made by
 * either route.
 */
#include <gtest/gtest.h>

#include "../HomeFixture.h"
#include "app/routing/KTScreenRegistry.h"
#include "home/search/GuideSearchContainerView.h"
#include "home/search/GuideSearchInstaller.h"
#include "library/GuideOpeningSeams.h"
#include "home/search/GuideSearchResultsView.h"
#include "home/search/MenuScrollView.h"
#include "platform/kit/Button.h"
#include "platform/kit/SearchBar.h"
#include "support/KeptSnapshot.h"
#include "platform/graphics/Image.h"
#include "ui/KTPageControl.h"

namespace {

using kestroval::GuideSearchContainerView;

class GuideSearchContainerViewTest : public hometest::HomeFixture {
 protected:
  GuideSearchContainerViewTest() {
    builder.menuItem({.name = "Schedule", .url = "kestroval://guide/7/schedule/"});
    // With Schedule this makes 31 items, enough to give the grid the second page that the sideways
    // tests need.
    for (int i = 0; i < 30; ++i) builder.menuItem({.name = "Item " + std::to_string(i), .url = "kestroval://guide/7/notes/"});
    // Both events contain the word "robot" in their descriptions, so a search for it has two hits
    // to find.
    builder.track({.id = 1, .name = "Keynotes"})
        .event({.name = "Robots at Work", .description = "How robot arms learn to sort parcels.", .tracks = {1}})
        .event({.name = "Field Notes", .description = "A robot that walks the fields at night.",
                .startTime = "2014-05-02 14:00:00", .endTime = "2014-05-02 15:30:00", .tracks = {1}});
    openGuide();
    home = std::make_shared<kestroval::MenuViewController>();
    // Attached before the home is pushed, so the search is already in place when the first layout
    // runs.
    search = GuideSearchContainerView::attachToHome(home);
    main->pushViewControllerAnimated(home, false);
    window->layoutIfNeeded();
    home->view()->layoutIfNeeded();
  }
  // One drag: steps of the offset, then the finger lifts.
  void pull(double y) {
    auto grid = home->scrollView();
    // Keeps x as it is, so the step cannot be taken for a sideways one. The end of the drag is
    // then reported without deceleration, which makes the release itself decide.
    grid->setContentOffset({grid->contentOffset().x, y});
    search->scrollViewDidEndDraggingWillDecelerate(*grid, false);
  }

  std::shared_ptr<kestroval::MenuViewController> home;
  std::shared_ptr<GuideSearchContainerView> search;
};

TEST_F(GuideSearchContainerViewTest, TheGridIsAMenuScrollViewHeardByTheSearch) {
  auto grid = std::dynamic_pointer_cast<kestroval::MenuScrollView>(home->scrollView());
  ASSERT_TRUE(grid);
  EXPECT_EQ(grid->delegate().get(), search.get());
  // At rest the bar lies just above the visible area, and the header starts at 0.
  EXPECT_EQ(search->frame().origin.y, -GuideSearchContainerView::kSearchBarContainerHeight);
  EXPECT_EQ(home->headerView()->frame().origin.y, 0);
}

TEST_F(GuideSearchContainerViewTest, PullMovesTheHeaderAndBarUpToTheBarHeight) {
  home->scrollView()->setContentOffset({0, -30});  // heard as a vertical first step
  EXPECT_EQ(search->scrollDirection(), 1);
  EXPECT_EQ(home->headerView()->frame().origin.y, 30);
  EXPECT_EQ(search->frame().origin.y, 30 - GuideSearchContainerView::kSearchBarContainerHeight);
  home->scrollView()->setContentOffset({0, -90});
  // The pull of 90 goes further than the bar is high, so the header stops at the bar's height.
  EXPECT_EQ(home->headerView()->frame().origin.y, GuideSearchContainerView::kSearchBarContainerHeight);
}

TEST_F(GuideSearchContainerViewTest, PullOfFortyPointsSnapsBackAndFortyOneOpens) {
  // The limit is exclusive: 40 points go back to offset 0 and 41 open the search.
  pull(-40);
  EXPECT_FALSE(search->searchIsVisible());
  EXPECT_EQ(home->scrollView()->contentOffset().y, 0);
  pull(-41);
  EXPECT_TRUE(search->searchIsVisible());
  support::runMainLoopFor(GuideSearchContainerView::kOpenSeconds);
  EXPECT_EQ(search->frame().origin.y, 0);
  EXPECT_EQ(home->headerView()->frame().origin.y, GuideSearchContainerView::kSearchBarContainerHeight);
  EXPECT_TRUE(search->searchBar()->isFirstResponder());
  ASSERT_TRUE(search->tapInterceptionButton());
  // The last subview is drawn in front, so the open search covers the rest of the home.
  EXPECT_EQ(home->view()->subviews().back(), search);
}

TEST_F(GuideSearchContainerViewTest, OpeningTheSearchEndsAPullDownHintAsDone) {
  home->showSwipeToSearchHintIfNeeded();
  auto hint = home->searchTutorialView();
  ASSERT_TRUE(hint);
  // Without this check the last one would also pass for a hint that was never shown.
  ASSERT_TRUE(hint->superview()) << "the hint is on screen";
  pull(-41);
  EXPECT_TRUE(home->searchIsVisible());
  support::runMainLoopFor(10);
  EXPECT_FALSE(hint->superview()) << "the hint went once the search opened";
}

TEST_F(GuideSearchContainerViewTest, SidewaysStepLocksVerticalMovementAndMovesTheDots) {
  auto grid = home->scrollView();
  double width = grid->frame().size.width;
  // The sideways part is far larger than the 5 points down, so y is held at 0. The dots go by the
  // nearest page, so 0.6 of a width already counts as page 1.
  grid->setContentOffset({width * 0.6, 5});
  EXPECT_EQ(search->scrollDirection(), 0);
  EXPECT_EQ(grid->contentOffset().y, 0);
  EXPECT_EQ(home->pageControl()->currentPage(), 1);
  // The end of the deceleration does two things: it moves the grid to a page edge and frees the
  // direction for the next gesture.
  search->scrollViewDidEndDecelerating(*grid);
  support::runMainLoopFor(0.3);
  EXPECT_EQ(grid->contentOffset().x, 0);  // x - (x mod width): the left edge of the page x lies in
  EXPECT_EQ(search->scrollDirection(), 2);
  // The next gesture is free to go down: a pull after a swipe still moves the header.
  grid->setContentOffset({0, -20});
  EXPECT_EQ(search->scrollDirection(), 1);
  EXPECT_EQ(home->headerView()->frame().origin.y, 20);
}

TEST_F(GuideSearchContainerViewTest, PullWithoutDecelerationLeavesTheNextGestureUndecided) {
  pull(-30);
  // No deceleration follows this release, so the end of the drag has to reset the direction
  // itself. Otherwise the sideways step below would still be treated as vertical.
  EXPECT_EQ(search->scrollDirection(), 2);
  auto grid = home->scrollView();
  grid->setContentOffset({grid->frame().size.width * 0.7, 0});
  EXPECT_EQ(search->scrollDirection(), 0);
  EXPECT_EQ(home->pageControl()->currentPage(), 1);
}

TEST_F(GuideSearchContainerViewTest, TouchOutsideTheResultsClosesAndKeepsTheText) {
  pull(-60);
  support::runMainLoopFor(GuideSearchContainerView::kOpenSeconds);
  search->searchBar()->setText("rob");
  // Reports the new text by hand after setting it, which stands for the user typing.
  search->searchBarTextDidChange(*search->searchBar(), "rob");
  EXPECT_EQ(search->guideSearchResultsView()->alpha(), 1);
  search->tapInterceptionButton()->sendActionsForControlEvents(platform::ControlEvents::TouchUpInside);
  EXPECT_FALSE(search->searchIsVisible());
  support::runMainLoopFor(GuideSearchContainerView::kOpenSeconds);
  // Once closed, the button that catches outside touches must be gone, or it would go on taking
  // touches meant for the grid.
  EXPECT_FALSE(search->tapInterceptionButton());
  EXPECT_FALSE(search->searchBar()->isFirstResponder());
  EXPECT_EQ(search->frame().origin.y, -GuideSearchContainerView::kSearchBarContainerHeight);
  EXPECT_EQ(home->headerView()->frame().origin.y, 0);
  EXPECT_EQ(search->searchBar()->text(), "rob");
  pull(-60);
  support::runMainLoopFor(GuideSearchContainerView::kOpenSeconds + GuideSearchContainerView::kResultsFadeSeconds);
  // Nothing is typed again: the kept text brings the results back, after the opening and the fade
  // have both had their time.
  EXPECT_EQ(search->guideSearchResultsView()->alpha(), 1);
}

TEST_F(GuideSearchContainerViewTest, HeaderPullWorksLikeAGridPull) {
  search->panGestureOnHeaderWithTranslation({2, 30}, false);
  EXPECT_EQ(search->scrollDirection(), 1);
  // A finger moving 30 points down becomes a grid offset of -30, so header and grid pulls share
  // the same path.
  EXPECT_EQ(home->scrollView()->contentOffset().y, -30);
  EXPECT_EQ(home->headerView()->frame().origin.y, 30);
  search->panGestureOnHeaderWithTranslation({2, 40}, true);  // released at exactly 40 points
  EXPECT_FALSE(search->searchIsVisible());
  // Still held at 80, the search stays closed, though a release at this length would open it. Only
  // passing the header's height opens it without a release.
  search->panGestureOnHeaderWithTranslation({0, 80}, false);
  EXPECT_FALSE(search->searchIsVisible());
  search->panGestureOnHeaderWithTranslation({0, 101}, false);  // past the header's height: opens at once
  EXPECT_TRUE(search->searchIsVisible());
  support::runMainLoopFor(GuideSearchContainerView::kOpenSeconds);
  double offsetY = home->scrollView()->contentOffset().y;
  search->panGestureOnHeaderWithTranslation({0, 20}, false);  // open: header pulls do nothing
  EXPECT_EQ(home->scrollView()->contentOffset().y, offsetY);
}

TEST_F(GuideSearchContainerViewTest, OpeningOnALaterPageKeepsThatPage) {
  home->pageControl()->setCurrentPage(1);
  // The page control only holds the number; changePage() is what scrolls the grid to it.
  search->changePage();
  support::runMainLoopFor(1);
  double width = home->scrollView()->frame().size.width;
  EXPECT_EQ(home->scrollView()->contentOffset().x, width);
  // Ends the sideways movement, so that the pull below starts with the direction undecided.
  search->scrollViewDidEndDecelerating(*home->scrollView());
  pull(-50);
  support::runMainLoopFor(GuideSearchContainerView::kOpenSeconds);
  // Opening resets only y; x stays one full width along.
  EXPECT_EQ(home->scrollView()->contentOffset(), (platform::Point{width, 0}));
}

TEST_F(GuideSearchContainerViewTest, OpenSearchShowsHitsOverTheHome) {
  pull(-60);
  support::runMainLoopFor(GuideSearchContainerView::kOpenSeconds);
  search->searchBar()->setText("robot");
  search->searchBarTextDidChange(*search->searchBar(), "robot");
  auto results = search->guideSearchResultsView();
  // The results arrive later through the main loop, so the list may be read only once the search
  // has finished.
  ASSERT_TRUE(support::runMainLoopUntil([&] { return !results->isSearching(); }));
  support::runMainLoopFor(1);
  ASSERT_EQ(results->searchResults().size(), 1u);
  EXPECT_EQ(results->searchResults()[0].items().size(), 2u);
  window->layoutIfNeeded();
  support::keepSnapshot(*window->snapshot(), "home-pull-down-search.png");
}

}  // namespace

namespace {

class GuideSearchInstallerTest : public hometest::HomeFixture {};

TEST_F(GuideSearchInstallerTest, HomesMadeAfterTheInstallCarryThePullDownSearch) {
  openGuide();
  kestroval::installGuideSearch();
  // Two routes make a home, the opening seam here and the screen registry below, and both must
  // yield one that carries the search.
  auto home = std::dynamic_pointer_cast<kestroval::MenuViewController>(
      kestroval::GuideOpeningSeams::shared().makeMenuViewController(false));
  ASSERT_TRUE(home);
  EXPECT_TRUE(std::dynamic_pointer_cast<kestroval::MenuScrollView>(home->scrollView()));
  EXPECT_TRUE(std::dynamic_pointer_cast<GuideSearchContainerView>(home->scrollView()->delegate()));
  auto linked = std::dynamic_pointer_cast<kestroval::MenuViewController>(
      kestroval::KTScreenRegistry::sharedRegistry().makeScreen("MenuViewController"));
  ASSERT_TRUE(linked);
  EXPECT_TRUE(std::dynamic_pointer_cast<kestroval::MenuScrollView>(linked->scrollView()));
  EXPECT_TRUE(kestroval::KTScreenRegistry::sharedRegistry().hasScreen("GuideSearchViewController"));
}

}  // namespace
