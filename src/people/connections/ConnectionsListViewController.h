#pragma once
// The signed-in user's connections in two tabs: CURRENT (active connections) and INCOMING (requests
// received), each grouped by the first character of the last name, the current tab with an A to Z index
// once it has six sections or more. Every load shows the stored lists at once; a pull on either table
// also asks the service. A current connection opens its profile, whose delete comes back here; accepting
// a request goes through the card-sharing overlay (which may first open the card editor, after which the
// overlay comes back for the same request); denying removes the row at once and lowers the badge.
#include <memory>
#include <optional>
#include <string>

#include "app/screens/ModalViewController.h"
#include "people/cards/ShareCardsDelegate.h"
#include "people/connections/ConnectionProfileViewController.h"
#include "people/connections/ConnectionSections.h"
#include "people/connections/ConnectionTableCell.h"
#include "people/LatestSearch.h"
#include "platform/kit/PullToRefreshHeader.h"
#include "platform/kit/SearchDisplayController.h"
#include "platform/kit/TableView.h"

namespace platform {
class Button;
class Label;
class OperationQueue;
class SearchBar;
}  // namespace platform

namespace kestroval {

class KTBadge;
class KTLockableScrollView;
class ShareCardsViewController;

class ConnectionsListViewController : public ModalViewController,
                                      public platform::TableViewDataSource,
                                      public platform::TableViewDelegate,
                                      public PendingConnectionsDelegate,
                                      public ShareCardsDelegate,
                                      public DeleteConnectionDelegate,
                                      public platform::PullToRefreshHeaderDelegate,
                                      public platform::SearchDisplayDelegate {
 public:
  using Rows = std::vector<std::shared_ptr<KTUserConnection>>;
  static constexpr int kCurrent = 1;
  static constexpr int kIncoming = 2;
  static constexpr double kTabHeight = 44;
  static constexpr double kSectionHeaderHeight = 25;
  static constexpr int kIndexMinimumSections = 6;

  static std::shared_ptr<ConnectionsListViewController> create();

  const ConnectionSections& currentConnections() const { return current_; }
  const ConnectionSections& pendingConnections() const { return pending_; }
  int connectionListType() const { return connectionListType_; }
  void setConnectionListType(int type);
  bool isLoading() const { return isLoading_; }
  std::shared_ptr<platform::TableView> currentTable() const { return currentTable_; }
  std::shared_ptr<platform::TableView> incomingTable() const { return incomingTable_; }
  std::shared_ptr<KTBadge> badge() const { return badge_; }
  std::shared_ptr<platform::View> noCurrentView() const { return noCurrentView_; }
  std::shared_ptr<platform::View> noPendingView() const { return noPendingView_; }
  std::shared_ptr<ShareCardsViewController> shareCardsVC() const { return shareCardsVC_; }
  std::shared_ptr<platform::Button> currentButton() const { return currentButton_; }
  std::shared_ptr<platform::Button> pendingButton() const { return pendingButton_; }

  void reloadData(bool cacheOnly);
  ~ConnectionsListViewController() override;
  std::shared_ptr<platform::SearchBar> searchBar() const { return searchBar_; }
  std::shared_ptr<platform::SearchDisplayController> searchController() const { return searchController_; }
  const std::optional<Rows>& activeSearchResults() const { return activeSearchResults_; }
  const std::optional<Rows>& incomingSearchResults() const { return incomingSearchResults_; }
  // Waits for the searches under way (tests).
  void waitForSearches();
  // Runs the search again with the bar's text (after an acceptance or a deletion).
  void triggerSearchIfNeeded();

  void searchDisplayControllerWillBeginSearch(platform::SearchDisplayController&) override;
  void searchDisplayControllerDidLoadSearchResultsTableView(platform::SearchDisplayController&, platform::TableView&) override;
  bool searchDisplayControllerShouldReloadTableForSearchString(platform::SearchDisplayController&, const std::string& text) override;
  void searchDisplayControllerWillEndSearch(platform::SearchDisplayController&) override;
  void searchDisplayControllerDidEndSearch(platform::SearchDisplayController&) override;
  void done();
  // The section the index letter jumps to, clamped to the table's last section.
  int sectionForSectionIndexTitle(const std::string& letter) const;

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void applyTheme(const KTTheme& theme) override;
  void configureContextMenu() override {}
  void dismiss() override;

  int numberOfSectionsInTableView(platform::TableView& table) override;
  int tableViewNumberOfRowsInSection(platform::TableView& table, int section) override;
  std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& table,
                                                                         const platform::IndexPath& path) override;
  std::vector<std::string> sectionIndexTitlesForTableView(platform::TableView& table) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override {
    return ConnectionTableCell::kRowHeight;
  }
  std::optional<double> tableViewHeightForHeaderInSection(platform::TableView&, int) override { return kSectionHeaderHeight; }
  std::shared_ptr<platform::View> tableViewViewForHeaderInSection(platform::TableView& table, int section) override;
  void tableViewDidSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;
  void scrollViewDidScroll(platform::ScrollView& scrollView) override;
  void scrollViewDidEndDraggingWillDecelerate(platform::ScrollView& scrollView, bool decelerate) override;

  void connectionAcceptPressedCell(KTUserConnection& connection, ConnectionTableCell& cell) override;
  void connectionDenyPressedCell(KTUserConnection& connection, ConnectionTableCell& cell) override;
  void acceptConnection(const KTUserConnection& connection);

  void shareCardSelectedWithConnection(const KTUserCard& card, const KTUserConnection& connection) override;
  void shareCardCancel() override;
  void shareCardCreateCardWithConnection(const KTUserConnection& connection) override;
  void deleteConnection(const KTUserConnection& connection) override;

  void pullToRefreshHeaderDidTriggerRefresh(platform::PullToRefreshHeader& header) override;
  bool pullToRefreshHeaderDataSourceIsLoading(platform::PullToRefreshHeader&) override { return isLoading_; }
  std::optional<platform::Date> pullToRefreshHeaderDataSourceLastUpdated(platform::PullToRefreshHeader&) override;

 protected:
  ConnectionsListViewController();

 private:
  const ConnectionSections* sectionsOf(const platform::TableView& table) const;
  bool isSearchTable(const platform::TableView& table) const;
  // The search table's sections: the incoming hits (when any), then the active hits (when any).
  std::vector<std::pair<std::string, const Rows*>> searchSections() const;
  void cleanupSearch();
  void applySearchResults(unsigned number, Rows active, Rows incoming);
  void applyUsers(std::vector<KTUserConnection> connections);
  void showIncomingCount(int count);
  void finishLoading();
  void adjustScrollView(bool animated);
  void updateEmptyViews();
  void removeShareOverlay();
  void layoutViews();

  ConnectionSections current_;
  ConnectionSections pending_;
  int connectionListType_ = kCurrent;
  bool isLoading_ = false;
  unsigned loadTurn_ = 0;
  bool popupShareOnAppear_ = false;
  std::optional<KTUserConnection> shareConnection_;
  std::shared_ptr<ShareCardsViewController> shareCardsVC_;

  std::optional<Rows> activeSearchResults_;
  std::optional<Rows> incomingSearchResults_;
  std::unique_ptr<platform::OperationQueue> searchQueue_;
  LatestSearch latestSearch_;
  std::shared_ptr<platform::SearchBar> searchBar_;
  std::shared_ptr<platform::SearchDisplayController> searchController_;
  std::shared_ptr<platform::View> tabView_;
  std::shared_ptr<platform::Button> currentButton_;
  std::shared_ptr<platform::Button> pendingButton_;
  std::shared_ptr<KTBadge> badge_;
  std::shared_ptr<KTLockableScrollView> container_;
  std::shared_ptr<platform::TableView> currentTable_;
  std::shared_ptr<platform::TableView> incomingTable_;
  std::shared_ptr<platform::View> noCurrentView_;
  std::shared_ptr<platform::View> noPendingView_;
  std::shared_ptr<platform::PullToRefreshHeader> currentRefresh_;
  std::shared_ptr<platform::PullToRefreshHeader> incomingRefresh_;
};

}  // namespace kestroval
