#pragma once
// Runs a search inside the open guide as the user types and shows its hits: one section per group, rows
// that measure themselves, further pages as the table is scrolled to its end, a hint when there is
// nothing to show. Searches run one at a time on the view's own worker; everything else is main-thread.
//
// Every new text starts a new generation of pages: a page still running for an older text when a newer
// one arrives completes, but its reply is dropped on the main thread, so it neither mixes its hits into
// the newer search nor moves the offset at which the newer search goes on. The next page's offset is
// kept on the main thread and handed to the worker with each request.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "home/search/GuideSearchDataSource.h"
#include "home/search/GuideSearchResultGroup.h"
#include "home/search/GuideSearchResultsDelegate.h"
#include "platform/kit/TableView.h"
#include "platform/kit/View.h"

namespace platform {
class ActivityIndicatorView;
class Label;
class NavigationController;
class OperationQueue;
class Responder;
class ViewController;
}  // namespace platform

namespace kestroval {

class Guide;

class GuideSearchResultsView : public platform::View,
                               public platform::TableViewDataSource,
                               public platform::TableViewDelegate {
 public:
  using SearchFunction = std::function<GuideSearchPage(const std::string& text, int offset, int limit, unsigned type,
                                                       const std::shared_ptr<Guide>& guide)>;
  // Makes the screen for a tapped hit of a group; none pushes nothing. Unset, the shared event and POI
  // screen makers (GuideSearchResultScreens) make it from the hit's record.
  using ResultScreenMaker = std::function<std::shared_ptr<platform::ViewController>(
      const GuideSearchResultGroup& group, const platform::Value& row)>;

  static constexpr double kFooterHeight = 40;
  static constexpr double kTableAlpha = 0.95;
  static constexpr double kReloadTransitionSeconds = 0.1;
  static constexpr double kHintFadeSeconds = 0.3;

  static std::shared_ptr<GuideSearchResultsView> create(const platform::Rect& frame = {});
  ~GuideSearchResultsView() override;

  void setupWithGuide(std::shared_ptr<Guide> guide) { guide_ = guide; }
  void updateSearchText(const std::string& text);
  unsigned dataSourceType() const { return dataSourceType_; }
  void setDataSourceType(unsigned type) { dataSourceType_ = type; }
  unsigned minimumSearchLength() const { return minimumSearchLength_; }
  void setMinimumSearchLength(unsigned length) { minimumSearchLength_ = length; }
  void setFirstResponder(std::weak_ptr<platform::Responder> responder) { firstResponder_ = std::move(responder); }
  void setTargetNavigationController(std::weak_ptr<platform::NavigationController> controller) {
    targetNavigationController_ = std::move(controller);
  }
  std::shared_ptr<GuideSearchResultsDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<GuideSearchResultsDelegate> delegate) { delegate_ = std::move(delegate); }
  // The engine by default; a test or a benchmark may put another in its place.
  void setSearchFunction(SearchFunction function) { searchFunction_ = std::move(function); }
  void setResultScreenMaker(ResultScreenMaker maker) { resultScreenMaker_ = std::move(maker); }

  const std::vector<GuideSearchResultGroup>& searchResults() const { return searchResults_; }
  const std::optional<std::string>& searchText() const { return searchText_; }
  int currentOffset() const { return currentOffset_; }
  int limit() const { return limit_; }
  bool isSearching() const { return isSearching_; }
  bool didReachEndOfSearch() const { return didReachEndOfSearch_; }
  bool shouldClearSearchResults() const { return shouldClearSearchResults_; }
  const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<platform::ActivityIndicatorView>& loadingTableFooterView() const { return spinner_; }
  const std::shared_ptr<platform::Label>& feedbackLabel() const { return feedbackLabel_; }

  // The "todoTag" a POI screen opened from a hit of the group gets: "exhibitor", none when the group's menu
  // item sets "disableToDo" to true.
  static std::optional<std::string> todoTagForGroup(const GuideSearchResultGroup& group);
  // The event's or POI's screen for a hit, from the shared makers; none without a record or a maker.
  static std::shared_ptr<platform::ViewController> resultScreenForRow(const GuideSearchResultGroup& group,
                                                                      const platform::Value& row);

  // Runs the next page (nothing while the text is shorter than the minimum).
  void reloadData();
  void resetSearchResults();
  void updateHelperText();

  int numberOfSectionsInTableView(platform::TableView&) override;
  int tableViewNumberOfRowsInSection(platform::TableView&, int section) override;
  std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView&,
                                                                          const platform::IndexPath&) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
  std::optional<double> tableViewHeightForHeaderInSection(platform::TableView&, int section) override;
  std::shared_ptr<platform::View> tableViewViewForHeaderInSection(platform::TableView&, int section) override;
  void tableViewDidSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
  void scrollViewDidScroll(platform::ScrollView&) override;

 protected:
  explicit GuideSearchResultsView(const platform::Rect& frame);

 private:
  void setup();
  bool textIsLongEnough() const;
  void showPage(unsigned generation, GuideSearchPage page);
  std::string cellNibName();
  std::string headerNibName();
  std::shared_ptr<platform::TableViewCell> loadFilledCell(const platform::IndexPath& indexPath);
  const platform::Value* rowAt(const platform::IndexPath& indexPath) const;
  double cellWidth() const;
  platform::Value shownRow(const platform::Value& row) const;

  std::weak_ptr<GuideSearchResultsDelegate> delegate_;
  std::weak_ptr<platform::Responder> firstResponder_;
  std::weak_ptr<platform::NavigationController> targetNavigationController_;
  std::weak_ptr<Guide> guide_;
  unsigned dataSourceType_ = 0;
  std::vector<GuideSearchResultGroup> searchResults_;
  unsigned minimumSearchLength_ = 3;
  int currentOffset_ = 0;
  int limit_ = 20;
  std::optional<std::string> searchText_;
  std::optional<std::string> tableCellNibString_;
  std::optional<std::string> tableHeaderNibString_;
  bool isSearching_ = false;
  bool didReachEndOfSearch_ = false;
  bool shouldClearSearchResults_ = false;
  // Raised by every reset; a reply of an older generation is dropped.
  unsigned searchGeneration_ = 0;
  std::shared_ptr<platform::TableView> tableView_;
  std::shared_ptr<platform::ActivityIndicatorView> spinner_;
  std::shared_ptr<platform::Label> feedbackLabel_;
  std::unique_ptr<platform::OperationQueue> searchOperationQueue_;
  SearchFunction searchFunction_;
  ResultScreenMaker resultScreenMaker_;
};

}  // namespace kestroval
