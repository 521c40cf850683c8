// The POI list: its forms, order, grid sizes, the live search and the to-do swipe.
#include <gtest/gtest.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "DetailsFixture.h"
#include "data/KTTodo.h"
#include "data/PoiStore.h"
#include "data/PoiStoreManager.h"
#include "details/pois/PoiGridLayout.h"
#include "details/pois/PoisViewController.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/kit/ProgressOverlay.h"
#include "ui/KTListItemTableViewCell.h"
#include "ui/NoResultsViewController.h"

namespace detailstest {
namespace {

using kestroval::PoisViewController;

// Drives the list screen by calling its table and search callbacks directly, over a small guide
// that the constructor puts into the builder. A test adds any further categories or POIs before
// openGuide, then openList pushes a screen and the helpers read its rows or feed its search.
// Searching is split in two, handing over the text and delivering the results, so that tests can
// change the search while an answer is still queued.
class PoiListTest : public DetailsFixture {
 protected:
  // The ranks give b, A, c, which differs from the alphabetical order, so the two orders can be
  // told apart. POI 3 carries addToDo "0" for the swipe test, and the coffee cart sits outside
  // category 1 and has no "Booth" in its texts, so it shows whether a category or a search really
  // narrows the rows.
  PoiListTest() {
    builder.poiCategory({.id = 1, .name = "Exhibitors"});
    builder.poi({.id = 1, .name = "b", .label = "Booth 1", .categories = {1}, .addToDo = "1", .rank = "1"});
    builder.poi({.id = 2, .name = "A", .label = "Booth 2", .categories = {1}, .addToDo = "1", .rank = "2"});
    builder.poi({.id = 3, .name = "c", .label = "Booth 3", .categories = {1}, .addToDo = "0", .rank = "3"});
    builder.poi({.id = 10, .name = "Coffee cart", .label = "Lobby", .categories = {2}, .rank = "4"});
  }

  // The parameters go in before the push, and the main loop is pumped so that work queued by the
  // opening is done before a test reads the rows. Each call pushes onto whatever is already on the
  // stack.
  std::shared_ptr<PoisViewController> openList(const kestroval::KTParameters& parameters) {
    auto screen = PoisViewController::create();
    screen->setupWithParameters(parameters);
    main->pushViewControllerAnimated(screen, false);
    support::pumpMainLoop();
    return screen;
  }

  // Reads the list's own rows in their order, which are kept apart from searchResults.
  static std::vector<std::string> names(const PoisViewController& screen) {
    std::vector<std::string> out;
    for (const auto& row : screen.poiDictionaries()) out.push_back(platform::stringForKey(row, kestroval::kPoiStoreName));
    return out;
  }

  // Asks the data source for the cell, so the answer comes from the screen's present state. Tests
  // call it again after a change instead of relying on a cell they already hold.
  std::shared_ptr<kestroval::KTListItemTableViewCell> rowAt(PoisViewController& screen, int row) {
    auto table = screen.tableView();
    return std::dynamic_pointer_cast<kestroval::KTListItemTableViewCell>(
        table->dataSource()->tableViewCellForRowAtIndexPath(*table, platform::IndexPath::indexPathForRowInSection(row, 0)));
  }

  // The to-do names its POI only through attachment_url, which for poiId 1 ends in "poi/?id=1".
  static void storeTodoFor(int poiId) {
    auto item = kestroval::KTTodo::initWithInfo(
        {{"todo_list_id", "7"},
         {"rank", {{"rank", 1}}},
         {"content", {{"title", "Visit"}, {"attachment_url", "kestroval://guide/7/poi/?id=" + std::to_string(poiId)}}}});
    EXPECT_TRUE(item->saveFromClientNewObject());
  }

  // Types into the search as the search bar would report it, then lets a queued search finish.
  void search(PoisViewController& screen, const std::string& text) {
    // Only hands over the text. The too-short message and the overlay can be checked right after
    // it, while results need finishSearches.
    screen.tableOrCollectionViewSearchDisplayControllerShouldReloadViewForSearchString(*screen.searchController(), text);
  }
  // The order matters: waiting first lets the search end and queue its results, and the pump then
  // delivers them. Tests about late results take the two steps apart.
  void finishSearches(PoisViewController& screen) {
    screen.waitForSearches();
    support::pumpMainLoop();
  }
};

TEST_F(PoiListTest, TheModeParameterChoosesTheForm) {
  openGuide();
  // The mode is matched without regard to case, and no mode or an unknown one such as "table"
  // gives the list.
  const std::pair<kestroval::KTParameters, unsigned> cases[] = {
      {{}, PoisViewController::kList},
      {{{"mode", "grid"}}, PoisViewController::kGrid},
      {{{"mode", "GRID"}}, PoisViewController::kGrid},
      {{{"mode", "table"}}, PoisViewController::kList},
  };
  for (const auto& [parameters, mode] : cases) {
    auto screen = openList(parameters);
    EXPECT_EQ(screen->viewControllerMode(), mode);
    // Both views exist in either form, and exactly one of them is visible.
    EXPECT_EQ(screen->tableView()->isHidden(), mode == PoisViewController::kGrid);
    EXPECT_EQ(screen->collectionView()->isHidden(), mode == PoisViewController::kList);
  }
}

TEST_F(PoiListTest, TheGuidesOrderUnlessAlphabetical) {
  openGuide();
  EXPECT_EQ(names(*openList({{"category", "1"}})), (std::vector<std::string>{"b", "A", "c"}));
  EXPECT_EQ(names(*openList({{"category", "1"}, {"alphabetical", "true"}})), (std::vector<std::string>{"A", "b", "c"}));
  EXPECT_EQ(names(*openList({})).size(), 4u) << "no category: the whole guide";
}

TEST_F(PoiListTest, GridTilesFillTheWidthInColumnsOfAtLeast175Points) {
  // The tiles leave 10 points at both edges and between columns: 768 wide with 4 columns has 5
  // gaps, so (768 - 50) / 4 = 179.5. Widths 330 and 200 still get two columns although their tiles
  // fall below 175, as (200 - 30) / 2 = 85 shows.
  const std::tuple<double, int, double> cases[] = {{330, 2, 150}, {768, 4, 179.5}, {1024, 5, 192.8}, {200, 2, 85}};
  for (const auto& [width, columns, tile] : cases) {
    EXPECT_EQ(kestroval::PoiGridLayout::columnsForWidth(width), columns) << width;
    EXPECT_NEAR(kestroval::PoiGridLayout::tileSizeForWidth(width).width, tile, 1e-9) << width;
    EXPECT_EQ(kestroval::PoiGridLayout::tileSizeForWidth(width).height, 255);
  }
}

TEST_F(PoiListTest, ShortTextsAskForMoreAndLongerOnesSearch) {
  openGuide();
  auto screen = openList({{"category", "1"}});
  screen->tableOrCollectionViewSearchDisplayControllerWillBeginSearch(*screen->searchController());
  // Two characters are too few and three are enough, so "Bo" and "Boo" stand on either side of the
  // limit.
  search(*screen, "Bo");
  EXPECT_EQ(screen->searchController()->noResultsViewController()->messageString(),
            platform::localizedString("SEARCH_TOO_SHORT"));
  EXPECT_FALSE(platform::ProgressOverlay::HUDForView(screen->view()));
  search(*screen, "Boo");
  EXPECT_TRUE(platform::ProgressOverlay::HUDForView(screen->view())) << "searching shows the overlay";
  finishSearches(*screen);
  ASSERT_TRUE(screen->searchResults());
  // "Boo" finds "Booth 1" to "Booth 3", so a word matches by its beginning, and in the label as
  // well as the name.
  EXPECT_EQ(screen->searchResults()->size(), 3u) << "the category's three booths";
}

TEST_F(PoiListTest, AnEmptyResultShowsOneRowThatCannotBeChosen) {
  openGuide();
  auto screen = openList({{"category", "1"}});
  screen->tableOrCollectionViewSearchDisplayControllerWillBeginSearch(*screen->searchController());
  search(*screen, "zebra");
  finishSearches(*screen);
  EXPECT_EQ(screen->searchController()->noResultsViewController()->messageString(),
            platform::localizedString("GUIDE_DOWNLOAD_NO_RESULTS"));
  auto results = screen->searchController()->searchResultsTableView();
  ASSERT_TRUE(results);
  const auto first = platform::IndexPath::indexPathForRowInSection(0, 0);
  // The table still reports one row for no results, but with height 0, and returning no index path
  // from the will-select callback is how a table delegate refuses the choice.
  EXPECT_EQ(screen->tableViewNumberOfRowsInSection(*results, 0), 1);
  EXPECT_EQ(screen->tableViewHeightForRowAtIndexPath(*results, first), 0);
  EXPECT_FALSE(screen->tableViewWillSelectRowAtIndexPath(*results, first));
}

TEST_F(PoiListTest, ASearchFinishingAfterTheSearchEndedChangesNothing) {
  openGuide();
  auto screen = openList({{"category", "1"}});
  auto& wrapper = *screen->searchController();
  screen->tableOrCollectionViewSearchDisplayControllerWillBeginSearch(wrapper);
  search(*screen, "Booth");
  screen->waitForSearches();  // its results wait on the main queue
  screen->tableOrCollectionViewSearchDisplayControllerWillEndSearch(wrapper);
  screen->tableOrCollectionViewSearchDisplayControllerDidEndSearch(wrapper);
  // The results are delivered only now, after the end, and have to be dropped.
  support::pumpMainLoop();
  EXPECT_FALSE(screen->searchResults()) << "the ended search stays without results";

  // The harder case: a new search has begun before the old results arrive, so checking only that
  // some search is active would let them in. The results must be tied to the search that asked for
  // them.
  search(*screen, "Booth");
  screen->waitForSearches();
  screen->tableOrCollectionViewSearchDisplayControllerWillEndSearch(wrapper);
  screen->tableOrCollectionViewSearchDisplayControllerDidEndSearch(wrapper);
  screen->tableOrCollectionViewSearchDisplayControllerWillBeginSearch(wrapper);
  support::pumpMainLoop();
  // A begun search holds an empty list, whereas an ended one holds no list at all.
  ASSERT_TRUE(screen->searchResults());
  EXPECT_TRUE(screen->searchResults()->empty()) << "a new search does not start with the old one's results";
}

TEST_F(PoiListTest, AnEarlierSearchDoesNotComeBackOverATooShortText) {
  openGuide();
  auto screen = openList({});
  auto& wrapper = *screen->searchController();
  screen->tableOrCollectionViewSearchDisplayControllerWillBeginSearch(wrapper);
  search(*screen, "Coffee");
  screen->waitForSearches();
  // The coffee cart's result is already queued when the text becomes too short. "Co" would match
  // it too, so an empty list shows that neither the old answer nor a new search got through.
  search(*screen, "Co");
  support::pumpMainLoop();
  EXPECT_TRUE(screen->searchResults()->empty());
  EXPECT_EQ(wrapper.noResultsViewController()->messageString(), platform::localizedString("SEARCH_TOO_SHORT"));
}

TEST_F(PoiListTest, OnlyTheNewestSearchShows) {
  openGuide();
  auto screen = openList({});
  screen->tableOrCollectionViewSearchDisplayControllerWillBeginSearch(*screen->searchController());
  search(*screen, "Coffee");
  // Waiting here without pumping leaves the first answer queued, so the next finishSearches meets
  // both answers and must keep only the second.
  screen->waitForSearches();
  search(*screen, "Booth");
  finishSearches(*screen);
  ASSERT_TRUE(screen->searchResults());
  EXPECT_EQ(screen->searchResults()->size(), 3u) << "the booths, not the coffee cart";
  search(*screen, "Co");
  finishSearches(*screen);
  EXPECT_TRUE(screen->searchResults()->empty()) << "too short a text empties the results";
}

TEST_F(PoiListTest, TheSwipeOffersWhatTheToDoListAllows) {
  openGuide();
  storeTodoFor(1);
  auto screen = openList({{"category", "1"}});
  // Without "alphabetical" the rows follow the ranks: row 0 is POI 1 with its stored to-do, row 1
  // is POI 2, which allows one, and row 2 is POI 3, which does not.
  auto withTodo = rowAt(*screen, 0);
  auto allowed = rowAt(*screen, 1);
  auto notAllowed = rowAt(*screen, 2);
  EXPECT_FALSE(withTodo->checkmarkHidden());
  EXPECT_EQ(withTodo->contextMenuState(), kestroval::KTAddRemoveContextMenuTableViewCell::kRemove);
  EXPECT_TRUE(allowed->checkmarkHidden());
  EXPECT_EQ(allowed->contextMenuState(), kestroval::KTAddRemoveContextMenuTableViewCell::kAdd);
  EXPECT_EQ(notAllowed->contextMenuState(), kestroval::KTAddRemoveContextMenuTableViewCell::kNone);

  // On a row that has a to-do the button removes it. The main loop runs for a while before the row
  // is read afresh, and the row then offers adding again because POI 1 allows to-dos.
  withTodo->contextButtonPressed();
  support::runMainLoopFor(1);
  auto after = rowAt(*screen, 0);
  EXPECT_TRUE(after->checkmarkHidden());
  EXPECT_EQ(after->contextMenuState(), kestroval::KTAddRemoveContextMenuTableViewCell::kAdd);
}

TEST_F(PoiListTest, AddingAToDoFromTheSwipeShowsTheSheetAndTheCheckMark) {
  openGuide();
  auto screen = openList({{"category", "1"}});
  rowAt(*screen, 1)->contextButtonPressed();
  support::runMainLoopFor(1);
  ASSERT_TRUE(screen->taskCreation());
  // The sheet is not filled in; the test builds the to-do it would yield and passes it to
  // taskCreated itself. The id=2 in the link is what ties it to row 1, and the rank comes from the
  // screen, as the next one for list 7.
  auto task = kestroval::KTTodo::initWithInfo(
      {{"todo_list_id", "7"}, {"rank", {{"rank", screen->newTaskRankForTaskListGUID("7")}}},
       {"content", {{"title", "Visit A"}, {"attachment_url", "kestroval://guide/7/poi/?id=2"}}}});
  screen->taskCreated(task);
  EXPECT_FALSE(rowAt(*screen, 1)->checkmarkHidden());
}

TEST_F(PoiListTest, ARowOpensThePoiPageWithOrWithoutItsToDoTag) {
  openGuide();
  std::vector<kestroval::KTParameters> opened;
  // Registering a recorder under the page's name means that a tap leaves its parameters in the log
  // instead of opening the real page.
  kestroval::KTScreenRegistry::sharedRegistry().registerScreen("PoiViewController", [&opened] {
    struct Recorder : apptest::TestScreen {
      explicit Recorder(std::vector<kestroval::KTParameters>& log) : TestScreen("PoiViewController"), log_(log) {}
      void setupWithParameters(const kestroval::KTParameters& p) override { log_.push_back(p); }
      std::vector<kestroval::KTParameters>& log_;
    };
    return std::make_shared<Recorder>(opened);
  });
  for (bool disabled : {false, true}) {
    auto screen = openList({{"category", "1"}, {"disableToDo", disabled ? "true" : "false"}});
    // The second round starts with the first round's recorder still on the stack, so this makes
    // sure the new list is on top before the tap.
    ASSERT_EQ(main->topViewController(), screen);
    screen->tableViewDidSelectRowAtIndexPath(*screen->tableView(), platform::IndexPath::indexPathForRowInSection(1, 0));
    support::runMainLoopFor(1);
  }
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0], (kestroval::KTParameters{{"id", "2"}, {"todoTag", "exhibitor"}, {"category_id", "1"}}));
  EXPECT_EQ(opened[1], (kestroval::KTParameters{{"id", "2"}, {"category_id", "1"}}));
}

// Searching goes through the data store's full-text search; what the visitor types is words, never the
// search syntax, a category is one whole id, and another guide never sees the first guide's answers.
TEST_F(PoiListTest, TheSearchTextIsPlainWords) {
  openGuide();
  auto screen = openList({});
  screen->tableOrCollectionViewSearchDisplayControllerWillBeginSearch(*screen->searchController());
  // Every typed word has to occur in the same row, "OR" included, so the first three find nothing.
  // Quotes and a star do not keep the words around them from matching.
  const std::pair<const char*, size_t> cases[] = {
      {"Coffee OR Booth", 0},  // as syntax: the coffee cart and the three booths
      {"label:Lobby", 0},      // as syntax: the column filter finds the coffee cart
      {"Booth -Lobby", 0},     // as syntax: the three booths
      {"\"Coffee cart\"", 1},
      {"Booth*", 3},
  };
  for (const auto& [text, count] : cases) {
    search(*screen, text);
    finishSearches(*screen);
    ASSERT_TRUE(screen->searchResults()) << text;
    EXPECT_EQ(screen->searchResults()->size(), count) << text;
  }
}

TEST_F(PoiListTest, ACategoryListsOnlyItsOwnWholeId) {
  builder.poiCategory({.id = 10, .name = "Ten"});
  builder.poiCategory({.id = 21, .name = "Twenty-one"});
  // Ids 10 and 21 both contain the digit 1, so comparing by substring would wrongly list POIs 20
  // and 21. POI 22 belongs to 21 and 1, and must be found although 1 is not its first category.
  builder.poi({.id = 20, .name = "Booth ten", .label = "Booth 10", .categories = {10}});
  builder.poi({.id = 21, .name = "Booth twenty-one", .label = "Booth 21", .categories = {21}});
  builder.poi({.id = 22, .name = "Booth shared", .label = "Booth 22", .categories = {21, 1}});
  openGuide();
  auto screen = openList({{"category", "1"}});
  auto listed = names(*screen);
  // Only membership matters here, so the names are sorted; the plain string order puts capitals
  // first, hence "Booth shared" before "b".
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (std::vector<std::string>{"A", "Booth shared", "b", "c"}));
  screen->tableOrCollectionViewSearchDisplayControllerWillBeginSearch(*screen->searchController());
  search(*screen, "Booth");
  finishSearches(*screen);
  ASSERT_TRUE(screen->searchResults());
  std::vector<int> ids;
  // The search must keep to the category as well, since all six booths match the word. Converting
  // the ids to numbers sorts 22 after 3, which text order would not.
  for (const auto& row : *screen->searchResults()) ids.push_back(std::stoi(platform::stringForKey(row, "id")));
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 22}));
}

TEST_F(PoiListTest, AnotherGuideStartsWithAnEmptySearchCache) {
  openGuide();
  auto screen = openList({});
  screen->tableOrCollectionViewSearchDisplayControllerWillBeginSearch(*screen->searchController());
  search(*screen, "Booth");
  finishSearches(*screen);
  ASSERT_EQ(screen->searchResults()->size(), 3u);
  // Shows that the cache was filled, without which the zero after the switch would prove nothing.
  EXPECT_GT(kestroval::PoiStoreManager::sharedManager().cachedEntryCount(), 0u);

  auto other = support::installedGuide("fair", 8, "Fair", "UTC");
  // Shares its id, label and category with a POI of the first guide and is searched with the same
  // word, so an answer left in the cache would show up as three rows instead of one.
  other.poi({.id = 1, .name = "Booth of the fair", .label = "Booth 1", .categories = {1}});
  other.write();
  guide.openInstalledGuide("fair", 8);
  // Checked before any new list opens, so it is opening the other guide that empties the cache.
  EXPECT_EQ(kestroval::PoiStoreManager::sharedManager().cachedEntryCount(), 0u) << "the first guide's answers are gone";
  main->popToRootViewControllerAnimated(false);
  auto second = openList({});
  second->tableOrCollectionViewSearchDisplayControllerWillBeginSearch(*second->searchController());
  search(*second, "Booth");
  finishSearches(*second);
  ASSERT_EQ(second->searchResults()->size(), 1u);
  EXPECT_EQ(platform::stringForKey(second->searchResults()->front(), "name"), "Booth of the fair");
}

}  // namespace
}  // namespace detailstest
