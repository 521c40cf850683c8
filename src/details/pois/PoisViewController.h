/*
 * Serves as data source and delegate for a table, a grid and the results views of the search, all
 * working from one list of POI dictionaries and one optional set of hits. Search text arrives
 * through the search display callbacks, and hits come back through applySearchResults with the
 * generation number their search was given. The counter behind that number is atomic and held by
 * shared pointer, so queued work can read it without keeping the screen alive. To-do changes come
 * in through the sheet's callbacks or toggleTodoForRow.
 */
#pragma once
// The POIs of one category or of the whole guide, as a list of rows or a grid of picture tiles, with a
// live full-text search over them. In the list a swipe adds a POI to the to-do list or takes it off.
// A POI opens its detail page.
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/screens/ModularViewController.h"
#include "notes/todo/TaskCreationSheetDelegate.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/Value.h"
#include "platform/kit/CollectionView.h"
#include "platform/kit/SearchBar.h"
#include "platform/kit/TableView.h"
#include "ui/TableOrCollectionSearchDisplayController.h"

namespace kestroval {

// Forward declarations are enough because these types appear below only by reference or inside a
// shared_ptr, which can be a member while its type is still incomplete.
class GuideSearchResultTableCell;
class KTAddRemoveContextMenuTableViewCellDelegateHandler;
class KTListItemTableViewCell;
class TaskCreationViewController;

// One object answers for the normal views and the results views alike, so a callback that is
// handed its table or grid can tell from that argument which data is being asked for.
class PoisViewController : public ModularViewController,
                           public platform::TableViewDataSource,
                           public platform::TableViewDelegate,
                           public platform::CollectionViewDataSource,
                           public platform::CollectionViewDelegate,
                           public TableOrCollectionSearchDisplayDelegate,
                           public TaskCreationSheetDelegate {
 public:
  // The mode is stored and returned as a plain unsigned, so the compiler does not stop a value
  // other than these two from being held.
  enum Mode : unsigned { kList = 0, kGrid = 1 };
  static constexpr int kMinimumSearchLength = 3;
  static constexpr double kSearchOverlayRise = 80;
  static constexpr double kUnhighlightDelay = 1.0;
  static constexpr double kSearchBarHeight = 44;
  // A reuse identifier works only if registering and dequeuing use the same string, which is why
  // it is kept in one place.
  static constexpr const char* kListReuseIdentifier = "KTListItemTableViewCellReuseIdentifier";

  // The constructor is protected, so outside code gets its instance here, under shared ownership
  // from the start.
  static std::shared_ptr<PoisViewController> create();
  ~PoisViewController() override;

  void setupWithParameters(const KTParameters& parameters) override;
  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillLayoutSubviews() override;
  void applyTheme(const KTTheme& theme) override;
  void configureContextMenu() override;

  void refreshData();
  // Costs a whole refreshData, not a change to one button.
  void updateTaskButton() { refreshData(); }
  void toggleTodoForRow(KTListItemTableViewCell& cell, const platform::Value& poi);

  // The list, its rows and the results table.
  int tableViewNumberOfRowsInSection(platform::TableView& table, int section) override;
  std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& table,
                                                                         const platform::IndexPath& path) override;
  // An empty optional is a different answer from a height of 0: it means that no height is given.
  std::optional<double> tableViewHeightForRowAtIndexPath(platform::TableView& table,
                                                        const platform::IndexPath& path) override;
  void tableViewWillDisplayCellForRowAtIndexPath(platform::TableView& table, platform::TableViewCell& cell,
                                                 const platform::IndexPath& path) override;
  std::optional<platform::IndexPath> tableViewWillSelectRowAtIndexPath(platform::TableView& table,
                                                                      const platform::IndexPath& path) override;
  void tableViewDidSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;
  void scrollViewWillBeginDragging(platform::ScrollView& scrollView) override;

  // The grid and the results grid.
  int collectionViewNumberOfItemsInSection(platform::CollectionView& grid, int section) override;
  std::shared_ptr<platform::CollectionViewCell> collectionViewCellForItemAtIndexPath(
      platform::CollectionView& grid, const platform::IndexPath& path) override;
  std::optional<platform::Size> collectionViewLayoutSizeForItemAtIndexPath(platform::CollectionView& grid,
                                                                          const platform::IndexPath& path) override;
  std::optional<platform::EdgeInsets> collectionViewLayoutInsetForSectionAtIndex(platform::CollectionView&, int) override;
  std::optional<double> collectionViewLayoutMinimumLineSpacingForSectionAtIndex(platform::CollectionView&, int) override;
  std::optional<double> collectionViewLayoutMinimumInteritemSpacingForSectionAtIndex(platform::CollectionView&,
                                                                                      int) override;
  void collectionViewDidSelectItemAtIndexPath(platform::CollectionView& grid, const platform::IndexPath& path) override;

  // The search.
  void tableOrCollectionViewSearchDisplayControllerWillBeginSearch(Wrapper&) override;
  void tableOrCollectionViewSearchDisplayControllerWillEndSearch(Wrapper&) override;
  void tableOrCollectionViewSearchDisplayControllerDidEndSearch(Wrapper&) override;
  // There are three possible answers: true, false and none. An optional that holds false still
  // tests as true, so callers must look at the value inside it.
  std::optional<bool> tableOrCollectionViewSearchDisplayControllerShouldReloadViewForSearchString(
      Wrapper&, const std::string& text) override;

  // The to-do sheet.
  void taskCreated(const std::shared_ptr<KTTodo>& task) override;
  // Cancelling changes nothing on this screen; in particular, taskCreation_ is not released here.
  void taskCreationCancelled() override {}
  int32_t newTaskRankForTaskListGUID(const std::string& todoListId) override;

  const std::optional<std::string>& category() const { return category_; }
  bool alphabetical() const { return alphabetical_; }
  bool disableTodo() const { return disableTodo_; }
  unsigned viewControllerMode() const { return mode_; }
  // A reference into the screen's own storage: elements taken from it become invalid once the list
  // is replaced.
  const std::vector<platform::Value>& poiDictionaries() const { return poiDictionaries_; }
  // Unset means that there is no result set at all, while an empty vector is a set without hits.
  // Code that treats the two alike loses that difference.
  const std::optional<std::vector<platform::Value>>& searchResults() const { return searchResults_; }
  std::shared_ptr<platform::TableView> tableView() const { return tableView_; }
  std::shared_ptr<platform::CollectionView> collectionView() const { return collectionView_; }
  std::shared_ptr<platform::SearchBar> searchBar() const { return searchBar_; }
  std::shared_ptr<TableOrCollectionSearchDisplayController> searchController() const { return searchController_; }
  std::shared_ptr<TaskCreationViewController> taskCreation() const { return taskCreation_; }
  // Waits until no search is queued or running (tests, and the screen's release).
  void waitForSearches();

 protected:
  PoisViewController();

 private:
  std::string productIdentifier() const;
  void openPoi(int poiId, bool withCategory);
  // The generation is the number the search started under. With the counter now at 5, hits that
  // come in with 4 belong to an older search and are dropped. The vector is taken by value so that
  // a caller can move its hits in without copying them.
  void applySearchResults(unsigned generation, std::vector<platform::Value> results);
  // Gives back a value of its own, so the caller does not hold a reference into searchResults_,
  // and an empty optional can stand for an index without a result.
  std::optional<platform::Value> resultAt(size_t index) const;
  // Null is a possible answer and the pointer is only borrowed, so check it and do not keep it
  // across a change of the POI data.
  const platform::Value* poiWithId(int64_t id) const;
  std::shared_ptr<platform::TableView> resultsTable() const;
  std::shared_ptr<platform::CollectionView> resultsGrid() const;

  // Unset and an empty string are two different values, so a test for having no category must ask
  // the optional itself.
  std::optional<std::string> category_;
  bool alphabetical_ = false;
  bool disableTodo_ = false;
  unsigned mode_ = kList;
  std::vector<platform::Value> poiDictionaries_;
  std::optional<std::vector<platform::Value>> searchResults_;
  // Bumped by every new search and by the end of searching: results of an older one are dropped.
  std::shared_ptr<std::atomic<unsigned>> searchGeneration_ = std::make_shared<std::atomic<unsigned>>(0);
  // Members are destroyed in reverse order, so the views declared below go before this queue,
  // while the result data and counter above outlast it. Work still running must therefore be
  // finished before the members start to go, which is what waitForSearches is for.
  std::unique_ptr<platform::OperationQueue> searchQueue_;
  std::shared_ptr<TableOrCollectionSearchDisplayController> searchController_;
  std::shared_ptr<platform::TableView> tableView_;
  std::shared_ptr<platform::CollectionView> collectionView_;
  std::shared_ptr<platform::SearchBar> searchBar_;
  std::shared_ptr<platform::View> mainView_;
  std::shared_ptr<platform::View> themeHeaderBgd_;
  std::shared_ptr<platform::View> themeHeaderKeyline_;
  std::shared_ptr<platform::ImageView> blurredCover_;
  std::shared_ptr<KTListItemTableViewCell> listItemTableViewCell_;
  std::shared_ptr<GuideSearchResultTableCell> searchTableViewCell_;
  // Heights of the current results, measured once per result set and width: the results table is
  // reloaded more than once for one set (the no-results view's switch reloads it too).
  std::vector<double> resultHeights_;
  // No real width is negative, so -1 matches no table and cannot pass for a measured width.
  double resultHeightsWidth_ = -1;
  std::shared_ptr<KTAddRemoveContextMenuTableViewCellDelegateHandler> contextCellDelegateHandler_;
  std::shared_ptr<TaskCreationViewController> taskCreation_;
};

}  // namespace kestroval
