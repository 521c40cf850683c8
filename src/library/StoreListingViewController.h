#pragma once
// The catalog screen: the categories and guides the service publishes, narrowed by the service's filters,
// searched 0.4 s after the last keystroke, and the guide the user picks downloaded. The root listing
// carries the redeem and scan buttons; picking a category pushes a listing of that category.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/screens/SwipeBackDelegateRole.h"
#include "app/screens/ThemedViewController.h"
#include "platform/foundation/Value.h"
#include "platform/kit/Application.h"
#include "platform/kit/GestureRecognizer.h"
#include "platform/kit/SearchDisplayController.h"
#include "platform/kit/TableView.h"

namespace platform {
class SegmentedControl;
class Timer;
class View;
}  // namespace platform

namespace kestroval {

class KTServiceRequest;
struct KTQueuedRequestDelegate;

class StoreListingViewController : public ThemedViewController,
                                   public platform::TableViewDataSource,
                                   public platform::TableViewDelegate,
                                   public platform::SearchDisplayDelegate,
                                   public platform::GestureRecognizerDelegate {
 public:
  static constexpr double kSearchDelay = 0.4;
  static constexpr double kRowHeight = 72;
  static constexpr int kListingTitleMaxWidth = 200;
  static constexpr double kHighlightDuration = 1.0;
  static constexpr const char* kListingTag = "storelisting";

  static std::shared_ptr<StoreListingViewController> create();
  // "categories/%d/" with the build's store category in a limited build, else "categories/".
  static std::string rootDataPath();

  const std::optional<std::string>& dataPath() const { return dataPath_; }
  void setDataPath(std::string path) { dataPath_ = std::move(path); }
  const std::optional<std::string>& categoryName() const { return categoryName_; }
  void setCategoryName(std::string name) { categoryName_ = std::move(name); }
  const std::optional<std::vector<std::string>>& filterStrings() const { return filterStrings_; }
  void setFilterStrings(std::vector<std::string> filters) { filterStrings_ = std::move(filters); }
  int filterIndex() const { return filterIndex_; }
  using Rows = std::vector<platform::Value>;
  const Rows& data() const { return data_; }
  const Rows& searchData() const { return searchData_; }
  bool loaded() const { return loaded_; }
  std::shared_ptr<platform::TableView> tableView() const { return tableView_; }
  std::shared_ptr<platform::View> filterView() const { return filterView_; }
  std::shared_ptr<platform::View> redeemButtonContainer() const { return redeemButtonContainer_; }
  std::shared_ptr<platform::SearchDisplayController> searchDisplay() const { return searchDisplay_; }
  // The header behind the search bar: its background, the keyline along its bottom and the shine line
  // along its top.
  std::shared_ptr<platform::View> headerBackgroundView() const { return headerBackground_; }
  std::shared_ptr<platform::View> headerBottomBorder() const { return headerBottomBorder_; }
  std::shared_ptr<platform::View> headerShineBorder() const { return headerShineBorder_; }
  bool allowsInteractivePopGesture() const { return allowsInteractivePopGesture_; }
  void setAllowsInteractivePopGesture(bool allows);

  StoreListingViewController();
  void viewDidLoad() override;
  void applyTheme(const KTTheme& theme) override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidLayoutSubviews() override;

  void startContentsRequest();
  void filterChanged(int selectedIndex);
  void redeemButtonPressed();
  void showScanner();
  // The container is about to close the catalog: logs where the user gave up.
  void viewControllerWillBeDismissed();
  // Selecting a row of the listing (search false) or of the search results (search true).
  void selectRow(const platform::Value& row, bool fromSearch);
  void searchTextChanged(const std::string& text);
  void doSearch();
  // Sends the search bar's text again at once, after a search that failed.
  void retrySearch();

  // Table.
  int tableViewNumberOfRowsInSection(platform::TableView& table, int section) override;
  std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& table,
                                                                          const platform::IndexPath& indexPath) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override {
    return kRowHeight;
  }
  void tableViewDidSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& indexPath) override;
  // Search display.
  bool searchDisplayControllerShouldReloadTableForSearchString(platform::SearchDisplayController&,
                                                               const std::string& text) override;
  void searchDisplayControllerDidLoadSearchResultsTableView(platform::SearchDisplayController&,
                                                            platform::TableView& table) override;
  void searchDisplayControllerWillBeginSearch(platform::SearchDisplayController&) override;
  void searchDisplayControllerWillEndSearch(platform::SearchDisplayController&) override;
  // Swipe-back, as the delegate of the container's swipe-back recogniser.
  bool gestureRecognizerShouldBegin(platform::GestureRecognizer& gesture) override;
  bool gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(platform::GestureRecognizer& a,
                                                                           platform::GestureRecognizer& b) override;
  bool gestureRecognizerShouldBeRequiredToFailByGestureRecognizer(platform::GestureRecognizer& gesture,
                                                                  platform::GestureRecognizer& other) override;

  ~StoreListingViewController() override;

 private:
  void requestDidComplete(KTServiceRequest& request, const platform::Value& reply);
  void requestDidPermanentlyFail(KTServiceRequest& request);
  void showListingFailure();
  void showFilterBar();
  // The header follows the search bar, also when an active search moves the bar below the status bar.
  void layoutHeaderAroundSearchBar();
  void applyTitleView();
  void endSearchLoading();
  // While the search is active the header lies behind the status bar: its text takes the style that
  // reads on the header, and the style it had before comes back when the search ends or the listing goes.
  void setStatusBarStyleForActiveSearch(bool active);
  bool isRootListing() const;
  const Rows& rowsOf(const platform::TableView& table) const;
  std::shared_ptr<platform::TableView> resultsTable() const;
  // Phone only: becomes the delegate of the container's swipe-back recogniser, or gives that role back.
  void takeOverInteractivePopGesture();
  void releaseInteractivePopGesture();
  bool isSwipeBack(const platform::GestureRecognizer& gesture) const;

  std::optional<std::string> dataPath_;
  std::optional<std::string> categoryName_;
  std::optional<std::vector<std::string>> filterStrings_;
  int filterIndex_ = 0;
  Rows data_;
  Rows searchData_;
  std::shared_ptr<KTServiceRequest> contentsRequest_;
  std::shared_ptr<KTServiceRequest> searchRequest_;
  std::shared_ptr<platform::Timer> delayTimer_;
  bool loaded_ = false;
  std::optional<platform::StatusBarStyle> statusBarStyleBeforeSearch_;
  bool allowsInteractivePopGesture_ = false;
  SwipeBackDelegateRole swipeBackRole_;
  std::shared_ptr<KTQueuedRequestDelegate> requestDelegate_;
  std::shared_ptr<platform::TableView> tableView_;
  std::shared_ptr<platform::View> filterView_;
  std::shared_ptr<platform::SegmentedControl> filterControl_;
  std::shared_ptr<platform::View> redeemButtonContainer_;
  std::shared_ptr<platform::SearchDisplayController> searchDisplay_;
  std::shared_ptr<platform::View> headerBackground_;
  std::shared_ptr<platform::View> headerBottomBorder_;
  std::shared_ptr<platform::View> headerShineBorder_;
};

}  // namespace kestroval
