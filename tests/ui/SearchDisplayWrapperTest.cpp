#include <gtest/gtest.h>

#include <algorithm>

#include "platform/kit/Button.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/ViewController.h"
#include "support/ManualClockFixture.h"
#include "support/ScreenFixture.h"
#include "ui/KTSearchDisplayController.h"
#include "ui/KTThemeManager.h"
#include "ui/KTUISearchBar.h"
#include "ui/NoResultsViewController.h"
#include "ui/TableOrCollectionSearchDisplayController.h"
#include "ui/KTStringAdditions.h"

namespace {

using kestroval::KTUISearchBar;
using kestroval::TableOrCollectionSearchDisplayController;
using platform::Rect;
using Wrapper = TableOrCollectionSearchDisplayController;

// The caller's table source. Its counter goes up with each question for the number of rows, so an
// unchanged counter means that the table was not reloaded.
class Results : public platform::TableViewDataSource, public platform::TableViewDelegate {
 public:
  int rows = 3;
  int asked = 0;
  int tableViewNumberOfRowsInSection(platform::TableView&, int) override {
    ++asked;
    return rows;
  }
  std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView&,
                                                                          const platform::IndexPath&) override {
    return platform::TableViewCell::create();
  }
};

// The caller's grid source. It reports no items, so the null cell below is never put on screen;
// only the counter matters.
class Grid : public platform::CollectionViewDataSource, public platform::CollectionViewDelegate {
 public:
  int asked = 0;
  int collectionViewNumberOfItemsInSection(platform::CollectionView&, int) override {
    ++asked;
    return 0;
  }
  std::shared_ptr<platform::CollectionViewCell> collectionViewCellForItemAtIndexPath(platform::CollectionView&,
                                                                                    const platform::IndexPath&) override {
    return nullptr;
  }
};

// An empty optional stands for a delegate that gives no answer, which the wrapper must tell apart
// from a yes.
class Screen : public kestroval::TableOrCollectionSearchDisplayDelegate {
 public:
  std::optional<bool> answer;
  std::optional<bool> scopeAnswer;
  std::vector<std::string> heard;
  std::optional<bool> tableOrCollectionViewSearchDisplayControllerShouldReloadViewForSearchString(
      Wrapper&, const std::string& text) override {
    heard.push_back("reload?" + text);
    return answer;
  }
  std::optional<bool> tableOrCollectionViewSearchDisplayControllerShouldReloadViewForSearchScope(Wrapper&,
                                                                                                 int) override {
    return scopeAnswer;
  }
  void tableOrCollectionViewSearchDisplayControllerWillShowSearchResultsView(Wrapper&, platform::View& v) override {
    // The type of the view passed in shows which presentation the wrapper announces.
    heard.push_back(dynamic_cast<platform::CollectionView*>(&v) ? "willShow grid" : "willShow table");
  }
  void tableOrCollectionViewSearchDisplayControllerDidHideSearchResultsView(Wrapper&, platform::View&) override {
    heard.push_back("didHide");
  }
  void tableOrCollectionViewSearchDisplayControllerWillBeginSearch(Wrapper&) override { heard.push_back("willBegin"); }
};

class SearchDisplayWrapperTest : public support::ScreenFixture {
 protected:
  // The contents controller is in the window's navigation stack, and the bar in its view, before
  // the wrapper is made from them. The fixture holds the delegate and both sources for the whole
  // test.
  void SetUp() override {
    contents = std::make_shared<platform::ViewController>();
    nav = platform::NavigationController::create(contents);
    window->setRootViewController(nav);
    bar = KTUISearchBar::create(Rect(0, 0, 320, 44));
    contents->view()->addSubview(bar);
    wrapper = Wrapper::createWithSearchBarContentsController(bar, contents);
    wrapper->setDelegate(screen);
    wrapper->setSearchResultsTableViewDataSource(results);
    wrapper->setSearchResultsTableViewDelegate(results);
    wrapper->setSearchResultsCollectionViewDataSource(grid);
    wrapper->setSearchResultsCollectionViewDelegate(grid);
  }
  std::shared_ptr<platform::ViewController> contents;
  std::shared_ptr<platform::NavigationController> nav;
  std::shared_ptr<KTUISearchBar> bar;
  std::shared_ptr<Wrapper> wrapper;
  std::shared_ptr<Screen> screen = std::make_shared<Screen>();
  std::shared_ptr<Results> results = std::make_shared<Results>();
  std::shared_ptr<Grid> grid = std::make_shared<Grid>();
};

TEST_F(SearchDisplayWrapperTest, PresentationTable) {
  auto table = wrapper->searchResultsTableView();
  // The height of 300 is what the grid header must report further down.
  table->setFrame(Rect(0, 44, 320, 300));
  auto internal = wrapper->internalSearchDisplayController();
  struct Case {
    unsigned type;
    bool message;
    bool callersTable;  // the results table is filled by the caller's data source
    bool scrolls;
    int rows;
  };
  // The cases run in order on one wrapper, so they also test the changes between modes. The last
  // two repeat the first two after a message was shown, to prove that nothing of it remains.
  const Case cases[] = {
      {0, false, true, true, 3}, {1, false, false, false, 0}, {1, true, false, false, 1},
      {0, true, false, false, 1}, {0, false, true, true, 3},  {1, false, false, false, 0},
  };
  for (const auto& c : cases) {
    wrapper->setSearchControllerType(c.type);
    wrapper->setShowNoResultsView(c.message);
    std::string name = std::to_string(c.type) + (c.message ? " with message" : "");
    EXPECT_EQ(internal->searchResultsDataSource() == results, c.callersTable) << name;
    EXPECT_EQ(table->isScrollEnabled(), c.scrolls) << name;
    // Three rows come from the caller's source, none while the grid is shown, and one for the
    // message.
    EXPECT_EQ(table->numberOfRowsInSection(0), c.rows) << name;
    // The wrapper's own header and row answers count only while it fills the table in the caller's
    // place.
    if (c.callersTable) continue;
    auto header = wrapper->tableViewViewForHeaderInSection(*table, 0);
    if (c.message) {
      auto message = wrapper->noResultsViewController()->view();
      EXPECT_EQ(header, message) << name;
      EXPECT_EQ(wrapper->tableViewHeightForHeaderInSection(*table, 0), message->frame().size.height) << name;
      // The message's single row has no height, so only the header with the message is visible.
      EXPECT_EQ(wrapper->tableViewHeightForRowAtIndexPath(*table, {0, 0}), 0) << name;
    } else {
      EXPECT_EQ(header, wrapper->internalCollectionView()) << name;
      // The grid header fills the whole table, and the table itself does not scroll in this mode.
      EXPECT_EQ(wrapper->tableViewHeightForHeaderInSection(*table, 0), 300) << "as high as the results table";
    }
  }
}

TEST_F(SearchDisplayWrapperTest, SameTypeAgainReconfiguresNothingAndStoredSourcesWaitForTheirMode) {
  auto internal = wrapper->internalSearchDisplayController();
  wrapper->setSearchControllerType(1);
  auto other = std::make_shared<Results>();
  // In grid mode the internal controller must keep its present source, since the wrapper is
  // filling the table. The new source waits until the type goes back to 0.
  wrapper->setSearchResultsTableViewDataSource(other);
  EXPECT_NE(internal->searchResultsDataSource(), other) << "only stored while showing the grid";
  // Setting the type it already has must not install the waiting source.
  wrapper->setSearchControllerType(1);
  EXPECT_NE(internal->searchResultsDataSource(), other);
  wrapper->setSearchControllerType(0);
  EXPECT_EQ(internal->searchResultsDataSource(), other);
  // A grid made later takes the caller's grid data source.
  EXPECT_EQ(wrapper->searchResultsCollectionView()->dataSource(), grid);
}

// The return value speaks for the results table alone. In grid mode a yes reloads the grid as a
// side effect and still returns false, and no answer counts as no reload in both modes.
TEST_F(SearchDisplayWrapperTest, ReloadDecisionTable) {
  struct Case {
    unsigned type;
    std::optional<bool> answer;
    bool tableReloads;
    bool gridReloads;
  };
  const Case cases[] = {
      {0, std::nullopt, false, false}, {0, true, true, false},  {0, false, false, false},
      {1, std::nullopt, false, false}, {1, true, false, true},  {1, false, false, false},
  };
  auto internal = wrapper->internalSearchDisplayController();
  for (const auto& c : cases) {
    wrapper->setSearchControllerType(c.type);
    auto gridView = wrapper->searchResultsCollectionView();
    gridView->setFrame(Rect(0, 0, 320, 300));
    // Lays the grid out before counting, so that questions from its first layout are not taken for
    // a reload.
    gridView->layoutIfNeeded();
    screen->answer = c.answer;
    int before = grid->asked;
    // Shows -1 for a missing answer, 0 for no and 1 for yes.
    std::string name = std::to_string(c.type) + " " + std::to_string(c.answer ? int(*c.answer) : -1);
    EXPECT_EQ(wrapper->searchDisplayControllerShouldReloadTableForSearchString(*internal, "abc"), c.tableReloads)
        << name;
    // A reloaded grid asks its source again by the end of this layout pass, so the counter is read
    // only afterwards.
    gridView->layoutIfNeeded();
    EXPECT_EQ(grid->asked > before, c.gridReloads) << name;
  }
  // Through the real search bar: in grid mode a YES reloads the grid, never the results table.
  wrapper->setSearchControllerType(1);
  screen->answer = true;
  // The first letters open the search and bring up the results. The counters are read after that,
  // so only the effect of the "y" is measured.
  bar->typeText("ke");
  int tableAsked = results->asked, gridAsked = grid->asked;
  bar->typeText("y");
  EXPECT_EQ(results->asked, tableAsked);
  EXPECT_GT(grid->asked, gridAsked);

  // Scope: none without an answer, else the answer.
  screen->scopeAnswer = std::nullopt;
  EXPECT_FALSE(wrapper->searchDisplayControllerShouldReloadTableForSearchScope(*internal, 1));
  screen->scopeAnswer = true;
  EXPECT_TRUE(wrapper->searchDisplayControllerShouldReloadTableForSearchScope(*internal, 1));
}

TEST_F(SearchDisplayWrapperTest, EventsReachTheDelegateWithTheCurrentPresentation) {
  wrapper->setSearchControllerType(1);
  // Even with reloads refused, the events for beginning, showing and hiding must reach the
  // delegate.
  screen->answer = false;
  bar->typeText("poi");
  support::runMainLoopFor(0.5);
  ASSERT_FALSE(screen->heard.empty());
  EXPECT_EQ(screen->heard.front(), "willBegin");
  // Looks for the event anywhere in the list, since the reload questions are recorded there too.
  // Only the first and the last event have a fixed place.
  EXPECT_NE(std::find(screen->heard.begin(), screen->heard.end(), "willShow grid"), screen->heard.end());
  EXPECT_FALSE(wrapper->internalCollectionView()->isHidden());
  wrapper->setActiveAnimated(false, false);
  EXPECT_TRUE(wrapper->internalCollectionView()->isHidden());
  EXPECT_EQ(screen->heard.back(), "didHide");
}

TEST_F(SearchDisplayWrapperTest, HidingTheMessageReloadsTheGridToo) {
  // Fetches the grid and gives it a size first, so that there is a laid out view to reload.
  auto gridView = wrapper->searchResultsCollectionView();
  gridView->setFrame(Rect(0, 0, 320, 300));
  wrapper->setShowNoResultsView(true);
  wrapper->noResultsViewController()->setMessageString("Type at least three letters");
  EXPECT_EQ(wrapper->noResultsViewController()->noResultsLabel()->text(), "Type at least three letters");
  // Counted while the message is up, so any further question comes from hiding it.
  int before = grid->asked;
  wrapper->setShowNoResultsView(false);
  gridView->layoutIfNeeded();
  EXPECT_GT(grid->asked, before);
}

// On a tablet the navigation bar stays in place during a search, and the focus follows the active
// state.
TEST_F(SearchDisplayWrapperTest, TabletActivationKeepsTheBarAndMovesTheFocus) {
  platform::Screen::useTablet();
  auto internal = wrapper->internalSearchDisplayController();
  internal->setActiveAnimated(true, false);
  EXPECT_TRUE(internal->isActive());
  EXPECT_FALSE(nav->isNavigationBarHidden());
  EXPECT_TRUE(bar->isFirstResponder());
  // Gives up the focus by hand. If the second activation did any work, the focus would come back.
  bar->resignFirstResponder();
  internal->setActiveAnimated(true, false);
  EXPECT_FALSE(bar->isFirstResponder()) << "activating an active search does nothing";
  internal->setActiveAnimated(false, false);
  EXPECT_FALSE(internal->isActive());
  EXPECT_FALSE(bar->isFirstResponder());
}

// A bar that the stack had hidden stays hidden through the tablet's search, as the search found it.
TEST_F(SearchDisplayWrapperTest, TabletSearchLeavesTheBarAsItFoundIt) {
  platform::Screen::useTablet();
  auto internal = wrapper->internalSearchDisplayController();
  // Tries both starting states, because a search that always showed the bar on ending would pass
  // with a visible bar alone.
  for (const bool hidden : {true, false}) {
    SCOPED_TRACE(hidden ? "hidden" : "shown");
    nav->setNavigationBarHidden(hidden, false);
    internal->setActiveAnimated(true, false);
    EXPECT_EQ(nav->isNavigationBarHidden(), hidden);
    internal->setActiveAnimated(false, false);
    EXPECT_EQ(nav->isNavigationBarHidden(), hidden);
  }
}

TEST_F(SearchDisplayWrapperTest, SearchBarLook) {
  // Called by hand, as the bar was created in code and not loaded from an interface file.
  bar->awakeFromNib();
  EXPECT_EQ(bar->searchBarFont().fontName(), "HelveticaNeue-Light");
  EXPECT_EQ(bar->searchBarFont().pointSize(), 18);
  auto theme = kestroval::KTThemeManager::sharedManager().currentTheme();
  EXPECT_EQ(bar->barTintColor(), theme->header_bgd_transparent());
  EXPECT_EQ(bar->cancelButton()->titleColorForState(platform::ControlState::Highlighted), theme->header_text_sub());

  platform::Screen::useTablet();
  bar->setShowsCancelButton(true);
  bar->layoutIfNeeded();
  // On a tablet the layout hides the button even though the bar was told to show it.
  EXPECT_TRUE(bar->cancelButton()->isHidden());
  bar->setShowCancelButtonOnIpad(true);
  // Shown by hand, because the check is only that the next layout no longer hides it.
  bar->cancelButton()->setHidden(false);
  bar->layoutIfNeeded();
  EXPECT_FALSE(bar->cancelButton()->isHidden());
}

TEST_F(SearchDisplayWrapperTest, PlaceholderIsCutWithDotsOnlyWhenItDoesNotFit) {
  auto font = platform::Font::fontWithName("HelveticaNeue-Light", 18);
  bar->setPlaceholder("Search");
  bar->layoutIfNeeded();
  EXPECT_EQ(bar->searchField()->placeholder(), "Search");

  std::string longText = "Search sessions, speakers, exhibitors and places";
  bar->setPlaceholder(longText);
  bar->setNeedsLayout();
  bar->layoutIfNeeded();
  // Read after the layout, since the cut depends on the field's final width.
  double width = bar->searchField()->frame().size.width;
  std::string cut = bar->searchField()->placeholder();
  ASSERT_GE(cut.size(), 3u);
  EXPECT_EQ(cut.substr(cut.size() - 3), "...");
  // The dots replace the last three characters of the part that fits. If "Search sessions, spe"
  // were the longest fit, at 20 characters, the field would show "Search sessions, ..." and the
  // prefix would be the first 17.
  std::string prefix = cut.substr(0, cut.size() - 3);
  EXPECT_EQ(longText.substr(0, prefix.size()), prefix);
  // The start kept is the longest that fits (before its last three characters became dots).
  std::string kept = longText.substr(0, prefix.size() + 3);
  EXPECT_LE(kestroval::ktSizeWithFont(kept, font).width, width);
  // One more character must be too wide, which proves that the text was not cut earlier than
  // needed.
  EXPECT_GT(kestroval::ktSizeWithFont(longText.substr(0, kept.size() + 1), font).width, width);

  // When the width is too small for a useful cut, the result is an empty text, not bare dots.
  EXPECT_EQ(KTUISearchBar::placeholderReducedToWidth("Search", 5, font), "") << "a very narrow field";
}

}  // namespace
