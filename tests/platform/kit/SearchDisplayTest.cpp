/*
 * Runs a search bar and its search controller on a screen inside a navigation controller and
 * checks what the user sees and the order in which the delegates are called. Typing goes from the
 * bar to its own delegate and to the search controller, which asks its delegate whether to reload;
 * that answer also sets the filter from which the data source counts its rows. One listener plays
 * both delegate roles and writes into one list, so calls from the two sides can be compared in
 * order. Starting and ending a search are animated, so tests wait before they check the last
 * calls.
 */
#include <gtest/gtest.h>

#include "platform/kit/Application.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/SearchDisplayController.h"
#include "platform/kit/Touches.h"
#include "platform/kit/ViewController.h"
#include "support/ScreenFixture.h"

using namespace platform;

namespace {

struct Names : TableViewDataSource {
  std::vector<std::string> all{"Ada", "Alan", "Grace", "Linus"};
  std::string filter;
  // Worked out afresh on each call, so a new filter counts at once, but a table shows it only
  // after it reloads. The match is case-sensitive and may lie anywhere in the name: "A" finds Ada
  // and Alan, "Al" finds Alan alone. An empty filter matches all four names.
  std::vector<std::string> matches() const {
    std::vector<std::string> out;
    for (const auto& n : all)
      if (n.find(filter) != std::string::npos) out.push_back(n);
    return out;
  }
  int tableViewNumberOfRowsInSection(TableView&, int) override { return static_cast<int>(matches().size()); }
  std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView&, const IndexPath&) override {
    return TableViewCell::create();
  }
};

struct SearchListener : SearchDisplayDelegate, SearchBarDelegate {
  std::vector<std::string> heard;
  // Must be set before text is typed, because the reload question below writes through it.
  std::shared_ptr<Names> names;
  bool reload = true;
  void searchDisplayControllerWillBeginSearch(SearchDisplayController&) override { heard.push_back("willBegin"); }
  void searchDisplayControllerDidBeginSearch(SearchDisplayController&) override { heard.push_back("didBegin"); }
  void searchDisplayControllerWillEndSearch(SearchDisplayController&) override { heard.push_back("willEnd"); }
  void searchDisplayControllerDidEndSearch(SearchDisplayController&) override { heard.push_back("didEnd"); }
  void searchDisplayControllerDidLoadSearchResultsTableView(SearchDisplayController&, TableView&) override {
    heard.push_back("didLoad");
  }
  void searchDisplayControllerWillShowSearchResultsTableView(SearchDisplayController&, TableView&) override {
    heard.push_back("willShow");
  }
  void searchDisplayControllerDidHideSearchResultsTableView(SearchDisplayController&, TableView&) override {
    heard.push_back("didHide");
  }
  bool searchDisplayControllerShouldReloadTableForSearchString(SearchDisplayController&, const std::string& s) override {
    heard.push_back("reload? " + s);
    // The filter changes even when the answer is no. A table that keeps its old row count has
    // therefore really not been reloaded.
    names->filter = s;
    return reload;
  }
  // The screen is the bar's delegate too and hears the typing first.
  void searchBarTextDidChange(SearchBar&, const std::string& text) override { heard.push_back("text " + text); }
};

class SearchDisplayTest : public support::ScreenFixture {
 protected:
  std::shared_ptr<ViewController> screen = std::make_shared<ViewController>();
  std::shared_ptr<NavigationController> nav = NavigationController::create(screen);
  std::shared_ptr<SearchBar> bar = SearchBar::create(Rect(0, 0, 320, 44));
  std::shared_ptr<SearchDisplayController> search;
  std::shared_ptr<SearchListener> listener = std::make_shared<SearchListener>();
  std::shared_ptr<Names> names = std::make_shared<Names>();
  void SetUp() override {
    window->setRootViewController(nav);
    screen->view()->addSubview(bar);
    listener->names = names;
    // The bar keeps this delegate although a search controller is then created on it: the first
    // test expects "text A" among the controller's own calls.
    bar->setDelegate(listener);
    search = SearchDisplayController::create(bar, screen);
    search->setDelegate(listener);
    search->setSearchResultsDataSource(names);
    window->layoutIfNeeded();
  }
};

TEST_F(SearchDisplayTest, TypingStartsTheSearchAndShowsResultsOverTheDimmedContent) {
  bar->typeText("A");
  EXPECT_TRUE(search->isActive());
  EXPECT_TRUE(nav->isNavigationBarHidden());
  EXPECT_TRUE(bar->showsCancelButton());
  ASSERT_TRUE(search->isShowingSearchResults());
  auto results = search->searchResultsTableView();
  EXPECT_EQ(results->superview(), screen->view());
  EXPECT_EQ(results->frame().minY(), bar->frame().maxY()) << "below the search bar";
  EXPECT_EQ(results->numberOfRowsInSection(0), 2);
  // didBegin comes last, after the results are loaded and shown, so the list is compared once the
  // animation's time has passed.
  Touches::wait(SearchDisplayController::kAnimationDuration);
  EXPECT_EQ(listener->heard, (std::vector<std::string>{"willBegin", "text A", "didLoad", "willShow", "reload? A",
                                                        "didBegin"}));
}

TEST_F(SearchDisplayTest, ADelegateThatDeclinesKeepsTheOldResults) {
  bar->typeText("A");
  listener->reload = false;
  bar->typeText("l");
  // The filter is "Al" by now and would give one row; two rows are what the table loaded for "A".
  EXPECT_EQ(search->searchResultsTableView()->numberOfRowsInSection(0), 2) << "not reloaded for \"Al\"";
  listener->reload = true;
  bar->typeText("a");
  EXPECT_EQ(search->searchResultsTableView()->numberOfRowsInSection(0), 1);
}

TEST_F(SearchDisplayTest, EmptyTextHidesTheResultsAndShowsTheDimmingAgain) {
  bar->typeText("G");
  // Deleting the one letter leaves the field empty but does not end the search: the results go and
  // the dimming view is back.
  bar->searchField()->deleteBackward();
  EXPECT_TRUE(search->isActive());
  EXPECT_FALSE(search->isShowingSearchResults());
  ASSERT_TRUE(search->dimmingView());
  EXPECT_FALSE(search->dimmingView()->isHidden());
  EXPECT_DOUBLE_EQ(search->dimmingView()->alpha(), SearchDisplayController::kDimmingAlpha);
}

TEST_F(SearchDisplayTest, CancelAndDimmingTapBothEndTheSearchAndRestoreTheScreen) {
  // The three ways out run one after another on the same screen, so the later rounds also show
  // that a search can start again after it has ended.
  std::vector<std::pair<const char*, std::function<void()>>> cases{
      {"cancel", [this] { bar->pressCancelButton(); }},
      {"dimming tap", [this] { Touches::tap(*window, {160, 300}); }},
      {"in code", [this] { search->setActive(false); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    listener->heard.clear();
    // Focus alone starts the search, without any typing.
    bar->becomeFirstResponder();
    ASSERT_TRUE(search->isActive());
    c.second();
    Touches::wait(SearchDisplayController::kAnimationDuration);
    EXPECT_FALSE(search->isActive());
    EXPECT_FALSE(nav->isNavigationBarHidden());
    EXPECT_FALSE(bar->showsCancelButton());
    EXPECT_FALSE(bar->isFirstResponder());
    EXPECT_EQ(bar->text(), "");
    // The controller still hands out the dimming view after the search; it has just been taken off
    // the screen.
    EXPECT_EQ(search->dimmingView()->superview(), nullptr);
    EXPECT_EQ(listener->heard.back(), "didEnd");
  }
}

TEST_F(SearchDisplayTest, AnActiveSearchBarSitsBelowTheStatusBarAndGoesBackAfterwards) {
  struct Case {
    const char* name;
    bool statusBarHidden;
    const char* systemVersion;
    double barTop;  // where the active bar sits in the screen's view
  };
  auto& app = Application::sharedApplication();
  // The bar moves down by 20 points in one case only: a status bar that is shown and lies over the
  // screen, as under 8.4. Under 6.1 the screen begins below the status bar, and a hidden one takes
  // no room, so the bar stays at 0 in both.
  for (const auto& c : {Case{"status bar over the screen", false, "8.4", 20}, Case{"status bar hidden", true, "8.4", 0},
                        Case{"status bar beside the screen", false, "6.1", 0}}) {
    SCOPED_TRACE(c.name);
    app.setStatusBarHidden(c.statusBarHidden);
    app.setSystemVersion(c.systemVersion);
    window->layoutIfNeeded();
    bar->typeText("A");
    window->layoutIfNeeded();
    EXPECT_EQ(screen->view()->frame().minY(), 0) << "the screen took the navigation bar's place";
    EXPECT_EQ(bar->frame().minY(), c.barTop);
    EXPECT_EQ(search->searchResultsTableView()->frame().minY(), c.barTop + SearchBar::kHeight) << "results below the bar";
    // Held here past the end of the search, so that its removal from the screen can be checked
    // after the controller has let go of it.
    auto backdrop = search->statusBarBackdrop();
    if (c.barTop > 0) {
      ASSERT_TRUE(backdrop) << "something behind the status bar";
      EXPECT_EQ(backdrop->superview(), screen->view());
      EXPECT_EQ(backdrop->frame(), Rect(0, 0, 320, c.barTop));
      EXPECT_EQ(backdrop->backgroundColor(), *bar->backgroundFillColor());
    } else {
      EXPECT_FALSE(backdrop);
    }
    bar->pressCancelButton();
    Touches::wait(SearchDisplayController::kAnimationDuration);
    window->layoutIfNeeded();
    EXPECT_EQ(bar->frame(), Rect(0, 0, 320, 44)) << "back in its place";
    EXPECT_FALSE(search->statusBarBackdrop());
    if (backdrop) {
      EXPECT_EQ(backdrop->superview(), nullptr);
    }
  }
  // The application object is shared and outlives this test, so the values the last case left
  // behind are put back.
  app.setStatusBarHidden(false);
  app.setSystemVersion("8.4");
}

// A list right under the bar moves down with it while the search is active, so its first row shows whole
// below the bar (under the dimming), and it is back in place afterwards.
TEST_F(SearchDisplayTest, AListUnderTheBarKeepsItsFirstRowBelowTheMovedBar) {
  // The list starts at 44, exactly where the bar ends, so a bar that moved down alone would cover
  // the first row.
  auto list = TableView::create(Rect(0, 44, 320, 400));
  list->setDataSource(names);
  screen->view()->addSubview(list);
  window->layoutIfNeeded();
  const Rect before = list->rectForRowAtIndexPath(IndexPath::indexPathForRowInSection(0, 0));
  // Nothing is typed, so no results table appears and the list stays on the screen under the
  // dimming.
  bar->becomeFirstResponder();
  Touches::wait(SearchDisplayController::kAnimationDuration);
  window->layoutIfNeeded();
  ASSERT_TRUE(search->isActive());
  // Asks the list anew on each call, because the row's place in the screen changes when the search
  // starts and ends.
  auto rowInScreen = [&] {
    Rect row = list->rectForRowAtIndexPath(IndexPath::indexPathForRowInSection(0, 0));
    return list->convertRectToView(row, screen->view().get());
  };
  EXPECT_EQ(rowInScreen().minY(), bar->frame().maxY()) << "right below the moved bar";
  bar->pressCancelButton();
  Touches::wait(SearchDisplayController::kAnimationDuration);
  window->layoutIfNeeded();
  EXPECT_EQ(list->contentInset().top, 0);
  // The old row rectangle, converted with the list's present position, must land where the row is
  // now: neither the row nor the list's scrolling has kept a shift.
  EXPECT_EQ(list->convertRectToView(before, screen->view().get()).minY(), rowInScreen().minY());
  EXPECT_EQ(rowInScreen().minY(), bar->frame().maxY());
}

TEST_F(SearchDisplayTest, ScopeChangesAskBeforeReloading) {
  struct Scoped : SearchListener {
    // -1 is no valid index, so it stands for "not asked yet".
    int askedScope = -1;
    bool searchDisplayControllerShouldReloadTableForSearchScope(SearchDisplayController&, int scope) override {
      askedScope = scope;
      return false;
    }
  };
  auto scoped = std::make_shared<Scoped>();
  // The inherited answer to typed text writes the filter through this pointer, and "A" is typed
  // below.
  scoped->names = names;
  search->setDelegate(scoped);
  bar->setScopeButtonTitles({"All", "Mine"});
  bar->typeText("A");
  bar->selectScopeButtonAtIndex(1);
  EXPECT_EQ(scoped->askedScope, 1);
  // Declining the reload does not undo the choice: the bar stays on "Mine".
  EXPECT_EQ(bar->selectedScopeButtonIndex(), 1);
}

}  // namespace
