#pragma once
// The open guide's attendees: first the signed-in user's connections who attend, then every other
// attendee, read 100 rows at a time as the list is scrolled. From here the user checks in or out, searches
// attendees by name, asks for a connection or answers a request with a card, dismisses a connection and
// opens a connection's profile. Signed out the list is read-only. In the filtered mode (the event's
// attending connections) only the given connections show, titled "Attending", without footer or paging.
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/screens/ModularViewController.h"
#include "data/KTUser.h"
#include "data/KTUserConnection.h"
#include "people/LatestSearch.h"
#include "people/cards/ShareCardsDelegate.h"
#include "people/connections/ConnectionProfileViewController.h"
#include "people/connections/ConnectionTableCell.h"
#include "platform/kit/ActionSheet.h"
#include "platform/kit/AlertView.h"
#include "platform/kit/PullToRefreshHeader.h"
#include "platform/kit/SearchDisplayController.h"
#include "platform/kit/TableView.h"

namespace platform {
class Button;
class ImageView;
class Label;
class OperationQueue;
class SearchBar;
}  // namespace platform

namespace kestroval {

class KTFooterButton;
class ShareCardsViewController;

class AttendeesViewController : public ModularViewController,
                                public platform::TableViewDataSource,
                                public platform::TableViewDelegate,
                                public platform::SearchDisplayDelegate,
                                public platform::AlertViewDelegate,
                                public platform::ActionSheetDelegate,
                                public PendingConnectionsDelegate,
                                public ShareCardsDelegate,
                                public DeleteConnectionDelegate,
                                public platform::PullToRefreshHeaderDelegate {
 public:
  using Rows = std::vector<std::shared_ptr<KTUserConnection>>;
  static constexpr int kPageSize = 100;
  static constexpr double kSectionHeaderHeight = 25;
  static constexpr double kSearchRowHeight = 50;
  static constexpr double kHeaderHeight = 44;
  static constexpr double kFooterHeight = 50;

  static std::shared_ptr<AttendeesViewController> create();
  ~AttendeesViewController() override;

  // "shouldShowOnlyFilteredConnections" turns the filtered mode on; the connections come with
  // setFilteredConnections (a link's parameters carry text only).
  void setupWithParameters(const KTParameters& parameters) override;
  void setFilteredConnections(std::vector<KTUser> connections) { filteredConnections_ = std::move(connections); }
  const std::vector<KTUser>& filteredConnections() const { return filteredConnections_; }
  bool shouldShowOnlyFilteredConnections() const { return shouldShowOnlyFilteredConnections_; }

  void cacheAttendees();
  void reloadDataFromCache();
  void reloadDataFromServer();
  void loadMoreAttendees();
  void configureAttendButton();
  bool isUserAttending();
  void attendButtonPressed();

  const std::vector<Rows>& attendeeCache() const { return attendeeCache_; }
  const std::optional<std::vector<Rows>>& searchResults() const { return searchResults_; }
  bool isReadOnlyMode() const { return isReadOnlyMode_; }
  bool isLoading() const { return isLoading_; }
  bool isLoadingAttendees() const { return isLoadingAttendees_; }
  bool isSearchMode() const { return isSearchMode_; }
  bool popupShareOnAppear() const { return popupShareOnAppear_; }
  std::shared_ptr<platform::TableView> attendeesTableView() const { return attendeesTableView_; }
  std::shared_ptr<platform::View> noAttendeesView() const { return noAttendeesView_; }
  std::shared_ptr<platform::Label> noOneCheckedInLabel() const { return noOneCheckedInLabel_; }
  std::shared_ptr<platform::Button> firstCheckinButton() const { return firstCheckinButton_; }
  std::shared_ptr<platform::SearchBar> headerSearchBar() const { return headerSearchBar_; }
  std::shared_ptr<platform::View> headerKeyline() const { return headerKeyline_; }
  std::shared_ptr<platform::View> headerBgd() const { return headerBgd_; }
  std::shared_ptr<platform::View> footerButtonView() const { return footerButtonView_; }
  std::shared_ptr<KTFooterButton> attendButton() const { return attendButton_; }
  std::shared_ptr<platform::SearchDisplayController> searchController() const { return searchController_; }
  std::shared_ptr<ShareCardsViewController> shareCardsVC() const { return shareCardsVC_; }
  std::shared_ptr<platform::AlertView> requiresLoginAlert() const { return requiresLoginAlert_; }
  // Waits for the page loads and searches under way (tests and tours).
  void waitForQueue();
  platform::OperationQueue& searchQueueForTests() { return *searchQueue_; }

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void applyTheme(const KTTheme& theme) override;
  using ModularViewController::applyTheme;

  int numberOfSectionsInTableView(platform::TableView& table) override;
  int tableViewNumberOfRowsInSection(platform::TableView& table, int section) override;
  std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& table,
                                                                         const platform::IndexPath& path) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(platform::TableView& table, const platform::IndexPath&) override;
  std::optional<double> tableViewHeightForHeaderInSection(platform::TableView& table, int section) override;
  std::shared_ptr<platform::View> tableViewViewForHeaderInSection(platform::TableView& table, int section) override;
  void tableViewDidSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;
  void scrollViewDidScroll(platform::ScrollView& scrollView) override;
  void scrollViewDidEndDraggingWillDecelerate(platform::ScrollView& scrollView, bool decelerate) override;

  void searchDisplayControllerWillBeginSearch(platform::SearchDisplayController&) override;
  void searchDisplayControllerDidLoadSearchResultsTableView(platform::SearchDisplayController&, platform::TableView&) override;
  bool searchDisplayControllerShouldReloadTableForSearchString(platform::SearchDisplayController&, const std::string& text) override;
  void searchDisplayControllerWillEndSearch(platform::SearchDisplayController&) override;
  void searchDisplayControllerDidEndSearch(platform::SearchDisplayController&) override;

  void alertViewClickedButtonAtIndex(platform::AlertView& alert, int index) override;
  void actionSheetClickedButtonAtIndex(platform::ActionSheet& sheet, int index) override;

  void connectionRequestPressedCell(KTUserConnection& connection, ConnectionTableCell& cell) override;
  void connectionAcceptPressedCell(KTUserConnection& connection, ConnectionTableCell& cell) override;
  void connectionDenyPressedCell(KTUserConnection& connection, ConnectionTableCell& cell) override;
  void connectionDismissPressedCell(KTUserConnection& connection, ConnectionTableCell& cell) override;
  void connectionProfilePressedCell(KTUserConnection& connection, ConnectionTableCell& cell) override;
  void showShareCards(const KTUserConnection& connection);

  void shareCardSelectedWithConnection(const KTUserCard& card, const KTUserConnection& connection) override;
  void shareCardCancel() override;
  void shareCardCreateCardWithConnection(const KTUserConnection& connection) override;
  void deleteConnection(const KTUserConnection& connection) override;

  void pullToRefreshHeaderDidTriggerRefresh(platform::PullToRefreshHeader& header) override;
  bool pullToRefreshHeaderDataSourceIsLoading(platform::PullToRefreshHeader&) override { return isLoading_; }
  std::optional<platform::Date> pullToRefreshHeaderDataSourceLastUpdated(platform::PullToRefreshHeader&) override;

  void userLoggedIn();
  void userLoggedOut();

 protected:
  AttendeesViewController();

 private:
  std::vector<Rows>* listsOf(const platform::TableView& table);
  void finishRefresh();
  // The empty view's sentence and button: nobody checked in yet, or the list could not be loaded.
  void configureEmptyView();
  void emptyViewButtonPressed();
  void showSignInPrompt();
  void removeShareOverlay();
  void localize();
  void renderView();
  void applySearchResults(unsigned number, std::vector<Rows> results);
  void appendPage(unsigned cacheTurn, Rows page);
  std::vector<std::string> filteredIds() const;
  std::shared_ptr<AttendeesViewController> self();

  std::vector<Rows> attendeeCache_;
  std::optional<std::vector<Rows>> searchResults_;
  std::unique_ptr<platform::OperationQueue> searchQueue_;
  LatestSearch latestSearch_;
  unsigned cacheTurn_ = 0;
  // How many attendees the store holds for the second section, counted once per read of the lists: only
  // a read of the lists (a refresh, a decline, the end of a search) changes who is in it.
  std::optional<int> otherAttendeeCount_;
  std::set<std::string> shownOtherIds_;  // the user ids of the second section, so a page adds no one twice
  bool isReadOnlyMode_ = true;
  bool isLoading_ = false;
  // The last refresh from the service failed: an empty list is then no news about who checked in.
  bool lastRefreshFailed_ = false;
  bool isLoadingAttendees_ = false;
  bool isSearchMode_ = false;
  bool isUserAttending_ = false;
  bool shouldShowOnlyFilteredConnections_ = false;
  std::vector<KTUser> filteredConnections_;
  std::shared_ptr<platform::AlertView> requiresLoginAlert_;
  std::shared_ptr<platform::ActionSheet> dismissSheet_;
  std::optional<KTUserConnection> connectionToDismiss_;
  std::shared_ptr<ShareCardsViewController> shareCardsVC_;
  bool popupShareOnAppear_ = false;
  std::optional<KTUserConnection> shareConnection_;
  std::shared_ptr<platform::PullToRefreshHeader> refreshAttendeesView_;
  std::vector<std::shared_ptr<void>> observers_;

  std::shared_ptr<platform::TableView> attendeesTableView_;
  std::shared_ptr<platform::View> noAttendeesView_;
  std::shared_ptr<platform::Label> noOneCheckedInLabel_;
  std::shared_ptr<platform::Button> firstCheckinButton_;
  std::shared_ptr<platform::View> headerBgd_;
  std::shared_ptr<platform::ImageView> blurredCover_;
  std::shared_ptr<platform::View> headerKeyline_;
  std::shared_ptr<platform::SearchBar> headerSearchBar_;
  std::shared_ptr<platform::SearchDisplayController> searchController_;
  std::shared_ptr<platform::View> footerButtonView_;
  std::shared_ptr<KTFooterButton> attendButton_;
};

}  // namespace kestroval
