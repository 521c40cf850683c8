/*
 * Shows a guide's POIs as a list or a grid, searches them and switches their to-dos on and off.
 * Parameters pick category, order and mode; refreshData then loads the rows into poiDictionaries_,
 * which both main views read. Search results live apart in searchResults_, and since this object
 * also feeds the results views, the callbacks tell the views apart by address. Searches run one at
 * a time on a background queue and come back on the main queue, where searchGeneration_ decides
 * whether they still count. Tapping an entry pushes its page; the row's swipe button deletes its
 * to-dos or opens the creation sheet.
 */
#include "details/pois/PoisViewController.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "app/KTAppManager.h"
#include "app/routing/KTScreenRegistry.h"
#include "app/routing/KTURLManager.h"
#include "app/screens/KTDevice.h"
#include "data/GuideDataManager.h"
#include "data/Guide.h"
#include "data/KTTodo.h"
#include "data/POI.h"
#include "data/PoiStore.h"
#include "data/PoiStoreManager.h"
#include "data/SQLManager.h"
#include "details/pois/PoiGridLayout.h"
#include "details/pois/PoiListRow.h"
#include "details/pois/PoiTaskObject.h"
#include "details/pois/PoisCollectionViewCell.h"
#include "home/search/GuideSearchResultTableCell.h"
#include "notes/todo/TaskCreationViewController.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/Text.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/ProgressOverlay.h"
#include "service/KTSyncManager.h"
#include "ui/HeldPersonalData.h"
#include "ui/KTAddRemoveContextMenuTableViewCellDelegateHandler.h"
#include "ui/KTListItemTableViewCell.h"
#include "ui/KTTheme.h"
#include "ui/KTThemeManager.h"
#include "ui/NoResultsViewController.h"

namespace kestroval {

namespace {

constexpr double kHeaderHeight = PoisViewController::kSearchBarHeight;

// Carries over just the id and the name; the other fields of the POI keep their defaults.
POI poiForRow(const platform::Value& row) {
  POI poi;
  poi.id = static_cast<int>(platform::integerForKey(row, kPoiStoreID));
  poi.name = platform::stringForKey(row, kPoiStoreName);
  return poi;
}

// A search result's POI id: "id", else "_id" (the grid's results may carry either).
int64_t resultPoiId(const platform::Value& result) {
  // A key that is present but null counts as missing, so the lookup goes on to "_id".
  if (platform::hasNonNull(result, "id")) return platform::integerForKey(result, "id");
  return platform::integerForKey(result, "_id");
}

void syncTodosUp() {
  // Without a sync manager this does nothing, and the change stays local.
  if (auto sync = KTAppManager::sharedManager().todoSyncManager()) sync->syncUp();
}

}  // namespace

std::shared_ptr<PoisViewController> PoisViewController::create() {
  // The screen must be owned by a shared_ptr, because viewDidLoad and the callbacks call
  // shared_from_this.
  return std::shared_ptr<PoisViewController>(new PoisViewController());
}

PoisViewController::PoisViewController() {
  setTitle(platform::localizedString("EXHIBITORS"));
  searchQueue_ = std::make_unique<platform::OperationQueue>();
  // One search at a time: a newer one waits for the running one to return, then starts.
  searchQueue_->setMaxConcurrentOperationCount(1);
  // This cell is not shown in the table; it is refilled again and again to measure list rows.
  // searchTableViewCell_ below does the same for search results.
  listItemTableViewCell_ = KTListItemTableViewCell::create();
  auto loaded = GuideSearchResultTableCell::interface();
  for (const auto& object : loaded.topLevelObjects) {
    if (auto cell = std::dynamic_pointer_cast<GuideSearchResultTableCell>(object)) searchTableViewCell_ = cell;
  }
}

PoisViewController::~PoisViewController() {
  // Results of a search still running go nowhere once the screen is gone.
  searchGeneration_->fetch_add(1);
  if (searchQueue_) searchQueue_->cancelAllOperations();
  // The table does not exist if the screen goes away before its view was loaded.
  if (tableView_) {
    tableView_->setDelegate({});
    tableView_->setDataSource({});
  }
}

// Must run before refreshData, which reads the category, order and mode set here.
void PoisViewController::setupWithParameters(const KTParameters& parameters) {
  ModularViewController::setupWithParameters(parameters);
  auto param = [&](const char* key) -> std::optional<std::string> {
    auto it = parameters.find(key);
    return it == parameters.end() ? std::nullopt : std::optional<std::string>(it->second);
  };
  // An absent category clears the filter, so refreshData loads the whole guide.
  category_ = param("category");
  // Without the parameter alphabetical_ keeps the value it had, unlike the settings around it,
  // which are worked out anew on each call.
  if (auto alphabetical = param("alphabetical")) alphabetical_ = platform::parseBoolText(*alphabetical);
  disableTodo_ = platform::parseBoolText(param("disableToDo").value_or(""));
  // The comparison ignores case, so "Grid" works too; any other text, or none, means the list.
  mode_ = platform::lowercaseString(param("mode").value_or("")) == "grid" ? kGrid : kList;
}

// Gives an empty string when no guide is current or the guide has no identifier, so callers need
// no check of their own.
std::string PoisViewController::productIdentifier() const {
  auto guide = GuideDataManager::sharedGuideDataManager().currentGuide();
  return guide && guide->productIdentifier ? *guide->productIdentifier : std::string();
}

void PoisViewController::loadView() {
  using namespace platform::Autoresizing;
  auto view = platform::View::create(platform::Rect(0, 0, 320, 480));
  mainView_ = platform::View::create(view->bounds());
  mainView_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
  view->addSubview(mainView_);

  const double width = view->bounds().size.width;
  // The lists start below the header and take the height that remains, so their first entries are
  // not covered by it.
  const platform::Rect body(0, kHeaderHeight, width, view->bounds().size.height - kHeaderHeight);
  tableView_ = platform::TableView::create(body);
  tableView_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
  tableView_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
  // Both views are built whatever the mode, and refreshData shows the one that applies. The grid
  // stays hidden until then.
  collectionView_ = platform::CollectionView::create(body);
  collectionView_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
  collectionView_->setHidden(true);
  view->addSubview(tableView_);
  view->addSubview(collectionView_);
  // The header goes over the lists: a search bar moved down under the status bar stays whole.
  blurredCover_ = platform::ImageView::create(platform::Rect(0, 0, width, kHeaderHeight));
  blurredCover_->setContentMode(platform::ContentMode::ScaleAspectFill);
  blurredCover_->setClipsToBounds(true);
  themeHeaderBgd_ = platform::View::create(platform::Rect(0, 0, width, kHeaderHeight));
  themeHeaderKeyline_ = platform::View::create(platform::Rect(0, kHeaderHeight - 1, width, 1));
  searchBar_ = platform::SearchBar::create(platform::Rect(0, 0, width, kHeaderHeight));
  // The order is back to front: blurred cover, theme tint, keyline, search bar. Adding the search
  // bar earlier would put the tint over it.
  for (const auto& header : std::initializer_list<std::shared_ptr<platform::View>>{blurredCover_, themeHeaderBgd_,
                                                                                   themeHeaderKeyline_, searchBar_}) {
    header->setAutoresizingMask(FlexibleWidth);
    view->addSubview(header);
  }

  setView(view);
}

void PoisViewController::viewDidLoad() {
  ModularViewController::viewDidLoad();
  // One object serves as data source and delegate for four views: the main table and grid and
  // their counterparts for results. The casts pick the base class each setter expects.
  auto self = std::static_pointer_cast<PoisViewController>(shared_from_this());
  tableView_->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self));
  tableView_->setDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self));
  collectionView_->setDataSource(std::static_pointer_cast<platform::CollectionViewDataSource>(self));
  collectionView_->setDelegate(std::static_pointer_cast<platform::CollectionViewDelegate>(self));

  // Needs searchBar_ from loadView. From here on the callbacks can be called for the results views
  // as well, which is why they begin by comparing the view they are given.
  searchController_ = TableOrCollectionSearchDisplayController::createWithSearchBarContentsController(searchBar_, self);
  searchController_->setDelegate(std::static_pointer_cast<TableOrCollectionSearchDisplayDelegate>(self));
  searchController_->setSearchResultsTableViewDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self));
  searchController_->setSearchResultsTableViewDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self));
  searchController_->setSearchResultsCollectionViewDataSource(
      std::static_pointer_cast<platform::CollectionViewDataSource>(self));
  searchController_->setSearchResultsCollectionViewDelegate(std::static_pointer_cast<platform::CollectionViewDelegate>(self));
  if (auto results = searchController_->searchResultsTableView())
    results->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
  searchBar_->setPlaceholder(platform::localizedString("SEARCH_HINT"));

  PoisCollectionViewCell::registerInterface();
  // Registration belongs to one grid, so the main grid and the results grid each need their own
  // before they can dequeue tiles.
  collectionView_->registerNibForCellWithReuseIdentifier(PoisCollectionViewCell::kInterfaceName,
                                                         PoisCollectionViewCell::kReuseIdentifier);
  searchController_->searchResultsCollectionView()->registerNibForCellWithReuseIdentifier(
      PoisCollectionViewCell::kInterfaceName, PoisCollectionViewCell::kReuseIdentifier);
  contextCellDelegateHandler_ = KTAddRemoveContextMenuTableViewCellDelegateHandler::create();
}

void PoisViewController::viewWillAppear(bool animated) {
  ModularViewController::viewWillAppear(animated);
  // The rows are read again each time the screen appears, so coming back from a POI's page shows
  // what the store holds by then.
  refreshData();
}

void PoisViewController::viewWillLayoutSubviews() {
  ModularViewController::viewWillLayoutSubviews();
  // The search controller is made in viewDidLoad, so a layout pass before that has nothing to
  // reload.
  if (searchController_) searchController_->reloadInternalData();
}

void PoisViewController::applyTheme(const KTTheme& theme) {
  ModularViewController::applyTheme(theme);
  // A theme can arrive before the view is loaded. loadView makes mainView_ together with the
  // header views and the grid, so this one check covers them; the search controller comes later
  // and is checked on its own.
  if (!mainView_) return;
  // A colour missing from the theme leaves the present one as it is.
  if (auto c = theme.header_bgd_transparent()) themeHeaderBgd_->setBackgroundColor(*c);
  if (auto c = theme.app_bgd()) {
    mainView_->setBackgroundColor(*c);
    collectionView_->setBackgroundColor(*c);
    if (searchController_) searchController_->searchResultsCollectionView()->setBackgroundColor(*c);
  }
  if (auto c = theme.header_keyline()) themeHeaderKeyline_->setBackgroundColor(*c);
  blurredCover_->setImage(KTThemeManager::sharedManager().currentGuideBlurredCoverImage());
}

void PoisViewController::configureContextMenu() { ModularViewController::configureContextMenu(); }

void PoisViewController::refreshData() {
  // The code below uses the table, the grid and the search controller, which exist only after
  // loadView and viewDidLoad have run.
  loadViewIfNeeded();
  const std::string productId = productIdentifier();
  std::optional<std::vector<platform::Value>> rows;
  if (category_) {
    // The category arrives as text: "12" is looked up as category 12.
    rows = PoiStore::poisInCategoryWithIDInGuideWithProductIdentifier(
        static_cast<int>(platform::parseLeadingInteger(*category_)), productId);
  } else {
    rows = PoiStore::poisInGuideWithProductIdentifier(productId);
  }
  // When the store returns no list, the screen shows an empty one. The assignment also ends the
  // life of pointers handed out by poiWithId.
  poiDictionaries_ = rows.value_or(std::vector<platform::Value>{});
  if (alphabetical_) {
    // A stable sort keeps the store's order for names that compare equal, such as "Alba" and
    // "ALBA", so they do not change places between refreshes.
    std::stable_sort(poiDictionaries_.begin(), poiDictionaries_.end(), [](const auto& a, const auto& b) {
      return platform::localizedCaseInsensitiveCompare(platform::stringForKey(a, kPoiStoreName),
                                                       platform::stringForKey(b, kPoiStoreName)) < 0;
    });
  }
  if (mode_ == kGrid) {
    tableView_->setHidden(true);
    collectionView_->setHidden(false);
    collectionView_->reloadData();
    // The search controller must show results in the same form as the main view, so its type is
    // switched along with the mode.
    searchController_->setSearchControllerType(TableOrCollectionSearchDisplayController::kCollection);
  } else {
    searchController_->setSearchControllerType(TableOrCollectionSearchDisplayController::kTable);
    tableView_->setHidden(false);
    collectionView_->setHidden(true);
    tableView_->reloadData();
  }
}

std::shared_ptr<platform::TableView> PoisViewController::resultsTable() const {
  // Null before viewDidLoad. The callbacks compare addresses, so until then a table is taken for
  // the main one.
  return searchController_ ? searchController_->searchResultsTableView() : nullptr;
}

std::shared_ptr<platform::CollectionView> PoisViewController::resultsGrid() const {
  return searchController_ ? searchController_->internalCollectionView() : nullptr;
}

// The pointer leads into the current result list and holds only until searchResults_ is replaced
// or reset, so use it at once. A negative row turns into a huge size_t when cast and ends up as
// null here.
const platform::Value* PoisViewController::resultAt(size_t index) const {
  if (!searchResults_ || index >= searchResults_->size()) return nullptr;
  return &(*searchResults_)[index];
}

// Searches the loaded rows one by one and gives null for a POI outside them. The pointer holds
// until the next refreshData.
const platform::Value* PoisViewController::poiWithId(int64_t id) const {
  for (const auto& row : poiDictionaries_)
    if (platform::integerForKey(row, kPoiStoreID) == id) return &row;
  return nullptr;
}

// ---- the list and the results table ----

int PoisViewController::tableViewNumberOfRowsInSection(platform::TableView& table, int) {
  // The results table reports at least one row: no results or an empty list gives 1, three results
  // give 3. The spare row gets a blank cell, a height of 0 and refuses selection, so the other
  // callbacks must go on treating it as a row without a result.
  if (&table == resultsTable().get()) return std::max<int>(1, searchResults_ ? static_cast<int>(searchResults_->size()) : 0);
  return mode_ == kList ? static_cast<int>(poiDictionaries_.size()) : 0;
}

std::shared_ptr<platform::TableViewCell> PoisViewController::tableViewCellForRowAtIndexPath(
    platform::TableView& table, const platform::IndexPath& path) {
  if (&table == resultsTable().get()) {
    auto result = resultAt(static_cast<size_t>(path.row));
    if (!result) return platform::TableViewCell::create(platform::TableViewCellStyle::Default, "EmptyResult");
    auto cell = std::dynamic_pointer_cast<GuideSearchResultTableCell>(
        table.dequeueReusableCellWithIdentifier(GuideSearchResultTableCell::kInterfaceName));
    // With no cell to reuse, one is taken from a newly loaded interface.
    if (!cell) {
      for (const auto& object : GuideSearchResultTableCell::interface().topLevelObjects)
        if (auto made = std::dynamic_pointer_cast<GuideSearchResultTableCell>(object)) cell = made;
    }
    if (cell) cell->layoutCellWithDict(*result);
    return cell;
  }
  auto cell = std::dynamic_pointer_cast<KTListItemTableViewCell>(table.dequeueReusableCellWithIdentifier(kListReuseIdentifier));
  if (!cell) cell = KTListItemTableViewCell::create(platform::TableViewCellStyle::Default, kListReuseIdentifier);
  // A path past the end of the rows gets a cell without content instead of an out-of-range read.
  if (static_cast<size_t>(path.row) >= poiDictionaries_.size()) return cell;
  // A copy, not a reference: the button's callback keeps it, and refreshData may replace
  // poiDictionaries_ before the button is pressed.
  const platform::Value row = poiDictionaries_[static_cast<size_t>(path.row)];
  configureForPoiDictionaryWithProductIdentifierLoadThumbnailImage(*cell, row, productIdentifier(), true);
  if (auto theme = KTThemeManager::sharedManager().currentTheme()) cell->configureForKTTheme(*theme);
  cell->setTopSeparatorViewHidden(true);
  // The rows share one handler, which is how scrollViewWillBeginDragging can close an open menu
  // without knowing which row it belongs to.
  cell->setDelegate(contextCellDelegateHandler_);
  // The cell keeps this callback, so a strong pointer to the cell would make it own itself and
  // never be freed. A strong pointer to the screen would likewise tie it to its own rows.
  std::weak_ptr<PoisViewController> weak = std::static_pointer_cast<PoisViewController>(shared_from_this());
  std::weak_ptr<KTListItemTableViewCell> weakCell = cell;
  cell->setContextButtonPressedCallback([weak, weakCell, row](unsigned) {
    auto self = weak.lock();
    auto rowCell = weakCell.lock();
    if (self && rowCell) self->toggleTodoForRow(*rowCell, row);
  });
  return cell;
}

void PoisViewController::prepareResultHeights(double width) {
  const size_t count = searchResults_ ? searchResults_->size() : 0;
  // Heights depend on the width, so a rotation discards them; -1 marks a row not yet measured. A
  // new result list of the same length would pass this test, so whoever replaces the results must
  // also clear resultHeights_.
  if (width != resultHeightsWidth_ || resultHeights_.size() != count) {
    resultHeights_.assign(count, -1);
    resultHeightsWidth_ = width;
  }
}

std::optional<double> PoisViewController::tableViewEstimatedHeightForRowAtIndexPath(platform::TableView& table,
                                                                                   const platform::IndexPath& path) {
  // A keystroke measures only the results that come into view; the others wait for the scrolling.
  const size_t row = static_cast<size_t>(path.row);
  if (&table != resultsTable().get() || !searchResults_ || row >= searchResults_->size()) return std::nullopt;
  prepareResultHeights(table.frame().size.width);
  // A measured row gives no estimate, since its exact height can be read from the cache at no
  // cost.
  if (resultHeights_[row] >= 0) return std::nullopt;
  return kEstimatedResultHeight;
}

std::optional<double> PoisViewController::tableViewHeightForRowAtIndexPath(platform::TableView& table,
                                                                          const platform::IndexPath& path) {
  if (&table == resultsTable().get()) {
    const size_t row = static_cast<size_t>(path.row);
    auto result = resultAt(row);
    // The spare row of an empty result list takes no space.
    if (!result || !searchTableViewCell_) return 0;
    prepareResultHeights(table.frame().size.width);
    // Laying out a result is the costly part, so it happens once per row for a given width and
    // result list.
    if (resultHeights_[row] < 0) {
      const bool large = KTDevice::isPad();
      searchTableViewCell_->layoutCellWithDictLargeCellLayout(*result, large);
      double height = searchTableViewCell_->frame().size.height;
      // The large layout takes 10 points off a row whose snippet is no shorter there: the row still holds
      // its snippet whole, so the snippet never runs into the next row's name.
      if (large && !platform::stringForKey(*result, "snippet").empty())
        height = std::max(height, searchTableViewCell_->snippetResultView()->frame().maxY());
      // For example, a large cell 60 points high whose snippet ends at 66 is stored as 66.
      resultHeights_[row] = height;
    }
    return resultHeights_[row];
  }
  if (static_cast<size_t>(path.row) >= poiDictionaries_.size()) return 0;
  configureForPoiDictionaryWithProductIdentifierLoadThumbnailImage(
      *listItemTableViewCell_, poiDictionaries_[static_cast<size_t>(path.row)], productIdentifier(), false);
  listItemTableViewCell_->setTopSeparatorViewHidden(true);
  // The height of 1e9 amounts to no limit, so the cell's own content decides.
  return listItemTableViewCell_->sizeThatFits({table.frame().size.width, 1e9}).height;
}

void PoisViewController::tableViewWillDisplayCellForRowAtIndexPath(platform::TableView& table,
                                                                   platform::TableViewCell& cell,
                                                                   const platform::IndexPath&) {
  // Rows of the results table keep the background they came with.
  if (&table != tableView_.get()) return;
  if (auto theme = KTThemeManager::sharedManager().currentTheme())
    if (auto c = theme->row_bgd()) cell.setBackgroundColor(*c);
}

std::optional<platform::IndexPath> PoisViewController::tableViewWillSelectRowAtIndexPath(platform::TableView& table,
                                                                                         const platform::IndexPath& path) {
  // Returning no path refuses the selection, so a tap on the spare row of an empty result list
  // does nothing.
  if (&table == resultsTable().get() && !resultAt(static_cast<size_t>(path.row))) return std::nullopt;
  if (auto cell = table.cellForRowAtIndexPath(path)) cell->setHighlighted(false);
  return path;
}

void PoisViewController::tableViewDidSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) {
  if (&table == resultsTable().get()) {
    auto result = resultAt(static_cast<size_t>(path.row));
    if (!result) return;
    // Passing true hands the category on to the POI's page, as for the main list; the grids pass
    // false.
    openPoi(static_cast<int>(resultPoiId(*result)), true);
    return;
  }
  // The cell is null when the row is not on screen, so each use below checks it.
  auto cell = std::dynamic_pointer_cast<KTListItemTableViewCell>(table.cellForRowAtIndexPath(path));
  // While the swipe menu is open a tap must not open the page. This comes before the highlight, so
  // the row does not flash either.
  if (cell && cell->isMenuShown()) return;
  if (static_cast<size_t>(path.row) >= poiDictionaries_.size()) return;
  if (cell) cell->setHighlighted(true);
  openPoi(static_cast<int>(platform::integerForKey(poiDictionaries_[static_cast<size_t>(path.row)], kPoiStoreID)), true);
  // The weak pointer lets the cell go if the table drops it during the delay; the block then does
  // nothing.
  std::weak_ptr<platform::TableViewCell> weakCell = cell;
  platform::dispatchMainAfter(kUnhighlightDelay, [weakCell] {
    if (auto c = weakCell.lock()) c->setHighlighted(false);
  });
}

void PoisViewController::scrollViewWillBeginDragging(platform::ScrollView& scrollView) {
  // An open swipe menu closes as soon as a scroll view reporting here is dragged.
  contextCellDelegateHandler_->hideExpandedCell();
  // Dragging the results grid also puts the keyboard away, making room for the tiles.
  if (&scrollView == resultsGrid().get() && searchBar_->isFirstResponder()) searchBar_->resignFirstResponder();
}

// ---- the grid and the results grid ----

int PoisViewController::collectionViewNumberOfItemsInSection(platform::CollectionView& grid, int) {
  // Unlike the results table, the grid reports no spare entry: an empty result list has 0 items.
  if (&grid == resultsGrid().get()) return searchResults_ ? static_cast<int>(searchResults_->size()) : 0;
  return mode_ == kGrid ? static_cast<int>(poiDictionaries_.size()) : 0;
}

std::shared_ptr<platform::CollectionViewCell> PoisViewController::collectionViewCellForItemAtIndexPath(
    platform::CollectionView& grid, const platform::IndexPath& path) {
  auto tile = std::dynamic_pointer_cast<PoisCollectionViewCell>(
      grid.dequeueReusableCellWithReuseIdentifierForIndexPath(PoisCollectionViewCell::kReuseIdentifier, path));
  if (!tile) tile = PoisCollectionViewCell::create();
  const size_t index = static_cast<size_t>(path.item());
  if (&grid == resultsGrid().get()) {
    auto result = resultAt(index);
    // A result supplies the id and snippet; name, picture and check mark come from the loaded row
    // with that id. When no loaded row matches, the tile is filled from an empty object and still
    // shows its snippet.
    const platform::Value* poi = result ? poiWithId(resultPoiId(*result)) : nullptr;
    const std::optional<std::string> snippet =
        result ? std::optional<std::string>(platform::stringForKey(*result, "snippet")) : std::nullopt;
    tile->configureForPoiDictionaryWithProductIdentifierLoadThumbnailImageSnippet(
        poi ? *poi : platform::Value::object(), productIdentifier(), true, snippet);
  } else if (index < poiDictionaries_.size()) {
    // Without a snippet the tile shows the POI's label.
    tile->configureForPoiDictionaryWithProductIdentifierLoadThumbnailImageSnippet(poiDictionaries_[index],
                                                                                productIdentifier(), true, std::nullopt);
  }
  if (auto theme = KTThemeManager::sharedManager().currentTheme()) tile->configureForKTTheme(*theme);
  return tile;
}

std::optional<platform::Size> PoisViewController::collectionViewLayoutSizeForItemAtIndexPath(
    platform::CollectionView& grid, const platform::IndexPath&) {
  // The tile width counts on the insets and spacings returned below. For 768 points there are
  // floor(758 / 175) = 4 columns of 179.5, and 4 * 179.5 plus five gaps of 10 makes 768 again.
  // Changing a gap here without PoiGridLayout would break that sum.
  return PoiGridLayout::tileSizeForWidth(grid.frame().size.width);
}

std::optional<platform::EdgeInsets> PoisViewController::collectionViewLayoutInsetForSectionAtIndex(
    platform::CollectionView&, int) {
  return platform::EdgeInsets{PoiGridLayout::kInset, PoiGridLayout::kInset, PoiGridLayout::kInset, PoiGridLayout::kInset};
}

std::optional<double> PoisViewController::collectionViewLayoutMinimumLineSpacingForSectionAtIndex(
    platform::CollectionView&, int) {
  return PoiGridLayout::kInset;
}

std::optional<double> PoisViewController::collectionViewLayoutMinimumInteritemSpacingForSectionAtIndex(
    platform::CollectionView&, int) {
  return PoiGridLayout::kInset;
}

void PoisViewController::collectionViewDidSelectItemAtIndexPath(platform::CollectionView& grid,
                                                               const platform::IndexPath& path) {
  if (auto tile = grid.cellForItemAtIndexPath(path)) tile->setHighlighted(true);
  const size_t index = static_cast<size_t>(path.item());
  if (&grid == resultsGrid().get()) {
    // The results grid looks up the id from the result itself, so a POI outside the loaded rows
    // opens as well.
    if (auto result = resultAt(index)) openPoi(static_cast<int>(resultPoiId(*result)), false);
    return;
  }
  if (index < poiDictionaries_.size())
    openPoi(static_cast<int>(platform::integerForKey(poiDictionaries_[index], kPoiStoreID)), false);
}

void PoisViewController::openPoi(int poiId, bool withCategory) {
  // The page is made by name through the registry, so this screen does not depend on its class. An
  // unknown name or a screen of another kind ends in the alert, and nothing is pushed.
  auto screen = std::dynamic_pointer_cast<ModularViewController>(
      KTScreenRegistry::sharedRegistry().makeScreen("PoiViewController"));
  if (!screen) {
    KTURLManager::alertModuleNotSupported();
    return;
  }
  KTParameters parameters{{"id", std::to_string(poiId)}};
  // With to-dos disabled the tag is left out altogether.
  if (!disableTodo_) parameters["todoTag"] = "exhibitor";
  if (withCategory && category_) parameters["category_id"] = *category_;
  // The parameters go in before the push, so the page has them by the time its view is loaded.
  screen->setupWithParameters(parameters);
  if (auto nav = navigationController()) nav->pushViewControllerAnimated(screen, true);
}

// ---- the search ----

void PoisViewController::tableOrCollectionViewSearchDisplayControllerWillBeginSearch(Wrapper&) {
  // An empty list and no list mean different things: a non-null searchResults_ says that a search
  // session is open, and applySearchResults drops whatever arrives while it is null.
  searchResults_ = std::make_shared<const std::vector<platform::Value>>();
  resultHeights_.clear();
}

void PoisViewController::tableOrCollectionViewSearchDisplayControllerWillEndSearch(Wrapper&) {
  searchQueue_->cancelAllOperations();
  // Cancelling may leave the running search to finish; raising the generation makes its result
  // stale.
  searchGeneration_->fetch_add(1);
}

void PoisViewController::tableOrCollectionViewSearchDisplayControllerDidEndSearch(Wrapper&) {
  // Released here and not in WillEndSearch, so the results views still have their rows while the
  // search closes.
  searchResults_.reset();
  resultHeights_.clear();
  // The result that would have taken the overlay down is now dropped, so it has to be removed
  // here.
  platform::ProgressOverlay::hideHUDForViewAnimated(view(), false);
}

// Returning true has the results view reloaded at once, for the hint. Returning false leaves it
// alone, because applySearchResults reloads it when the search is done.
std::optional<bool> PoisViewController::tableOrCollectionViewSearchDisplayControllerShouldReloadViewForSearchString(
    Wrapper& wrapper, const std::string& text) {
  // Each keystroke comes through here, so the overlay of the one before is removed first;
  // otherwise they would pile up.
  platform::ProgressOverlay::hideHUDForViewAnimated(view(), false);
  // The length counts UTF-16 units, so a character outside the basic plane, such as most emoji,
  // counts as two.
  if (platform::utf16Length(text) < kMinimumSearchLength) {
    // Nothing of an earlier, longer text may come back over the hint.
    searchGeneration_->fetch_add(1);
    searchQueue_->cancelAllOperations();
    wrapper.noResultsViewController()->setMessageString(platform::localizedString("SEARCH_TOO_SHORT"));
    wrapper.setShowNoResultsView(true);
    // The list is emptied but stays non-null, so the session remains open for the next keystroke.
    if (searchResults_) searchResults_ = std::make_shared<const std::vector<platform::Value>>();
    resultHeights_.clear();
    tableView_->setScrollsToTop(true);
    return true;
  }
  auto overlay = platform::ProgressOverlay::showHUDAddedToViewAnimated(view(), true);
  overlay->setLabelText(platform::localizedString("SEARCHING"));
  overlay->setSquare(true);
  overlay->setYOffset(overlay->yOffset() - kSearchOverlayRise);
  searchQueue_->cancelAllOperations();
  // fetch_add returns the old value, so 1 is added to get this search's own number: with the
  // counter at 4 it becomes 5, and generation is 5 as well.
  const unsigned generation = searchGeneration_->fetch_add(1) + 1;
  const std::string category = category_.value_or("");
  std::weak_ptr<PoisViewController> weak = std::static_pointer_cast<PoisViewController>(shared_from_this());
  // The block works on copies, since the screen may change or go away while it waits. It has its
  // own pointer to the counter, so the check below does not touch the screen.
  searchQueue_->addOperationWithBlock([weak, generation, text, category, current = searchGeneration_] {
    // A search overtaken while it waited in the queue stops before the costly lookup.
    if (current->load() != generation) return;
    std::shared_ptr<const std::vector<platform::Value>> results =
        PoiStoreManager::sharedManager().sharedPoiSearchForStringWithCategory(text, category);
    // The weak pointer is locked on the main queue and not on the worker; otherwise the worker
    // could hold the last reference and destroy the screen off the main thread.
    platform::dispatchMain([weak, generation, results = std::move(results)]() mutable {
      if (auto self = weak.lock()) self->applySearchResults(generation, std::move(results));
    });
  });
  return false;
}

void PoisViewController::applySearchResults(unsigned generation,
                                            std::shared_ptr<const std::vector<platform::Value>> results) {
  // Only the newest search of a search still going on shows: a slower older one, or one that finished
  // after the search ended, is dropped.
  if (generation != searchGeneration_->load() || !searchResults_) return;
  searchResults_ = std::move(results);
  // Needed even when the new list is as long as the old one: prepareResultHeights compares just
  // count and width and would keep the old heights.
  resultHeights_.clear();
  if (!searchResults_->empty()) {
    searchController_->setShowNoResultsView(false);
  } else {
    searchController_->noResultsViewController()->setMessageString(platform::localizedString("GUIDE_DOWNLOAD_NO_RESULTS"));
    searchController_->setShowNoResultsView(true);
  }
  // Both results views are reloaded, so neither keeps rows of the earlier list, whichever is
  // showing.
  if (auto table = resultsTable()) table->reloadData();
  if (auto grid = resultsGrid()) grid->reloadData();
  tableView_->setScrollsToTop(false);
  platform::ProgressOverlay::hideHUDForViewAnimated(view(), true);
}

// Waits for the background work alone. Results are handed over through the main queue, so when
// this returns on the main thread they are not yet applied until that queue runs.
void PoisViewController::waitForSearches() { searchQueue_->waitUntilAllOperationsAreFinished(); }

// ---- the to-do toggle ----

void PoisViewController::toggleTodoForRow(KTListItemTableViewCell& cell, const platform::Value& row) {
  POI poi = poiForRow(row);
  // The to-dos are asked for afresh, because the row is a copy made when the cell was filled and
  // its flag may be out of date.
  auto todos = poi.KTTodos();
  std::weak_ptr<PoisViewController> weak = std::static_pointer_cast<PoisViewController>(shared_from_this());
  if (!todos.empty()) {
    // A POI may have several to-dos. All are deleted before the single sync, so it sends the
    // finished state.
    for (const auto& todo : todos) todo->deleteTodoItem();
    syncTodosUp();
    // The button is updated once the menu has closed, and the weak pointer covers a screen that is
    // gone by then.
    cell.setMenuViewHiddenAnimatedCompletionHandler(true, true, [weak] {
      if (auto self = weak.lock()) self->updateTaskButton();
    });
    return;
  }
  cell.setMenuViewHiddenAnimatedCompletionHandler(true, true);
  // A to-do that could not be kept is not asked for.
  if (HeldPersonalData::tellNotKept(HeldPersonalData::Kind::Todos)) return;
  // The screen keeps the sheet in taskCreation_ and is told of the new to-do through taskCreated.
  // A POI named "Alba Hall" is suggested as "Visit Alba Hall".
  taskCreation_ = TaskCreationViewController::presentTaskCreationSheetWithDefaultNameTaskObjectInViewDelegate(
      platform::stringWithObjectFormat("Visit %@", {poi.name.value_or("")}),
      std::make_shared<PoiTaskObject>(poi), view(),
      std::static_pointer_cast<TaskCreationSheetDelegate>(std::static_pointer_cast<PoisViewController>(shared_from_this())));
}

int32_t PoisViewController::newTaskRankForTaskListGUID(const std::string& todoListId) {
  // One above the highest rank in the list: if that is 4, the new to-do gets 5 and shares its rank
  // with no other.
  return SQLManager::sharedSQLManager().getMaxTodoRankFromTodoListWithID(todoListId) + 1;
}

void PoisViewController::taskCreated(const std::shared_ptr<KTTodo>& task) {
  // A failed save is reported to the person, and the answer is ignored because nothing more
  // depends on it. A null task skips the save, but the sync and the button update still run.
  if (task && !task->saveFromClientNewObject()) (void)HeldPersonalData::tellNotKept(HeldPersonalData::Kind::Todos);
  syncTodosUp();
  updateTaskButton();
}

}  // namespace kestroval
