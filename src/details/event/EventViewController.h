#pragma once
// The page of one event of the open guide: its picture (or a small live map of its place) behind the top
// of a stack of rows — the title, the date, time and tracks, the rating row with notes or location, the
// location row, the user's connections who attend, the description and the linked objects — with a
// sticky subtitle header that fades in once the title has scrolled away and the add-to-schedule bar at the
// bottom. It posts the person's star rating when it changed, offers its share texts, fills the context
// menu and logs "EventView" on every appearance.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/screens/ModularViewController.h"
#include "data/Event.h"
#include "details/cells/DetailDataSources.h"
#include "details/page/DetailPageViews.h"
#include "details/ratings/RatingPostGate.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/kit/IndexPath.h"
#include "schedule/AddToScheduleDelegate.h"
#include "ui/KTRowButton.h"
#include "ui/ToolTipView.h"

namespace kestroval {

class AddToScheduleButtonView;
class ConnectionAttendeesCell;
class ContextMenuShareViewController;
class DetailRowStack;
class DetailsDateTimeCell;
class DetailsDescriptionWebView;
class DetailsHeaderCell;
class DetailsObjectLinkCell;
class DetailsRatingCell;
class KTMapsViewController;
class KTServiceRequest;
struct KTQueuedRequestDelegate;

class EventViewController : public ModularViewController,
                            public AddToScheduleDelegate,
                            public DetailButtonProtocol,
                            public ToolTipViewProtocol,
                            public KTRowButtonDelegate {
 public:
  static constexpr const char* kClassName = "EventViewController";
  static constexpr double kLocationRowHeight = 65;
  static constexpr double kPlainFooterHeight = 45;
  static constexpr double kTabletFirstRowInset = 6;
  static constexpr double kConnectionsRefreshDuration = 0.4;
  static constexpr double kCoverFadeDuration = 0.33;
  static constexpr int kDateTimeRowTag = 1;
  static constexpr int kEventObjectType = 1;

  // The plain screen (then setupWithParameters with "id").
  static std::shared_ptr<EventViewController> create();
  // The screen of an event in hand (the search results): no parent, no index path.
  static std::shared_ptr<EventViewController> initWithEventParentEventIndexPath(
      const Event& event, std::weak_ptr<platform::ViewController> parent = {},
      std::optional<platform::IndexPath> eventIndexPath = std::nullopt);
  ~EventViewController() override;

  // "id": the event read from the open guide; without one no event is set.
  void setupWithParameters(const KTParameters& parameters) override;

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  // A reminder sheet of the footer still up goes with the page (another page came over it by a link).
  void viewWillDisappear(bool animated) override;
  void viewWillLayoutSubviews() override;
  void applyTheme(const KTTheme& theme) override;
  void willRotateToInterfaceOrientationDuration(platform::InterfaceOrientation orientation, double duration) override;
  void willAnimateRotationToInterfaceOrientationDuration(platform::InterfaceOrientation orientation, double duration) override;
  void didRotateFromInterfaceOrientation(platform::InterfaceOrientation fromOrientation) override;

  // Context menu and sharing.
  void configureContextMenu() override;
  bool canSwipeBodyToRevealContextMenu() const override { return true; }
  bool canSwipeBodyToRevealContextMenu(platform::GestureRecognizer& gesture) const override;
  void launchShareView();
  std::optional<std::string> getTwitterShareText() override;
  std::optional<std::string> getSMSShareText() override;
  std::optional<std::string> getEmailShareSubject() override;
  std::optional<std::string> getEmailShareText() override;
  std::optional<std::string> getGenericShareText() override;
  std::optional<std::string> getShareURLString() override;
  std::optional<std::string> getShareContentId() override;
  std::optional<std::string> getShareContentType() override;

  // The footer bar's host.
  std::shared_ptr<platform::NavigationController> navigationControllerToPresentReminderActionSheet() override;
  bool respondsToDidPressAddToScheduleButton() const override { return true; }
  void didPressAddToScheduleButton() override;

  // Rows' callbacks.
  void detailButtonPressed(DetailsRatingCell& cell) override;
  void rowButtonPressed() override { locationButtonPressed(); }
  void toolTipAdded() override;
  void toolTipRemoved() override;
  void locationButtonPressed();

  bool hasInteractiveLocation() const;
  void refreshNotesButton();
  void checkForUserConnections(bool signedIn);
  void updateUserConnectionsCell();
  int calculateTotalViewHeight();

  // What tests and neighbours read.
  std::shared_ptr<Event> event() const { return event_; }
  const std::vector<Location>& eventLocations() const { return eventLocations_; }
  const std::vector<std::shared_ptr<platform::View>>& uiviewArray() const;
  const DetailPageViews& pageViews() const { return views_; }
  std::shared_ptr<KTTableView> tableView() const { return views_.tableView; }
  std::shared_ptr<DetailRowStack> rowStack() const { return rows_; }
  std::shared_ptr<KTMapsViewController> ktmap() const { return ktmap_; }
  std::shared_ptr<DetailsHeaderCell> detailHeaderCell() const { return detailHeaderCell_; }
  std::shared_ptr<DetailsDateTimeCell> eventDateTimeCell() const { return eventDateTimeCell_; }
  std::shared_ptr<DetailsRatingCell> detailsRatingCell() const { return detailsRatingCell_; }
  std::shared_ptr<KTRowButton> locationButtonView() const { return locationButtonView_; }
  std::shared_ptr<ConnectionAttendeesCell> connectionAttendeesCell() const { return connectionAttendeesCell_; }
  std::shared_ptr<DetailsDescriptionWebView> descriptionWebView() const { return descriptionWebView_; }
  std::shared_ptr<DetailsObjectLinkCell> eventLinksCell() const { return eventLinksCell_; }
  std::shared_ptr<AddToScheduleButtonView> addToScheduleButtonView() const { return addToScheduleButtonView_; }
  std::shared_ptr<KTServiceRequest> setRatingsRequest() const { return setRatingsRequest_; }
  std::shared_ptr<ContextMenuShareViewController> contextMenuShareViewController() const { return shareSheet_; }
  int prevRating() const { return ratingGate_.prevRating(); }
  bool enableAttend() const { return enableAttend_; }
  bool subTitleIsVisible() const;
  std::weak_ptr<platform::ViewController> parentController() const { return parentController_; }
  const std::optional<platform::IndexPath>& parentEventIndexPath() const { return parentEventIndexPath_; }

 protected:
  EventViewController() = default;

 private:
  std::shared_ptr<EventViewController> self();
  void setEvent(const Event& event);
  bool onTablet() const;
  double screenHeight() const;
  double pictureHeight() const;
  bool guideAllowsNotes() const;
  void buildRows();
  void buildPicture();
  void buildRatingRows();
  void buildSubheader();
  void buildDescription();
  void buildFooter();
  void hideAttendButton();
  void setAttendButtonTitle();
  void descriptionDidLoad();
  std::optional<double> heightForRow(size_t row, platform::View& view);
  double stickyThreshold() const;
  void refreshConnectionsAttending(const std::string& notification);
  void placeFiller();
  void ratingPostCompleted();
  std::string guideName() const;
  void resetHeaderTexts();
  void relayoutRowsForWidth();

  std::shared_ptr<Event> event_;
  std::vector<Location> eventLocations_;
  std::weak_ptr<platform::ViewController> parentController_;
  std::optional<platform::IndexPath> parentEventIndexPath_;
  DetailPageViews views_;
  std::shared_ptr<DetailRowStack> rows_;
  std::shared_ptr<RecordDataSource<Event>> dataSource_;
  std::shared_ptr<KTMapsViewController> ktmap_;
  bool enableAttend_ = false;
  double rowsWidth_ = 0;
  std::shared_ptr<platform::View> spacerRow_;
  std::shared_ptr<DetailsHeaderCell> detailHeaderCell_;
  std::shared_ptr<DetailsDateTimeCell> eventDateTimeCell_;
  std::shared_ptr<DetailsRatingCell> detailsRatingCell_;
  std::shared_ptr<KTRowButton> locationButtonView_;
  std::shared_ptr<ConnectionAttendeesCell> connectionAttendeesCell_;
  std::shared_ptr<DetailsDescriptionWebView> descriptionWebView_;
  std::shared_ptr<DetailsObjectLinkCell> eventLinksCell_;
  std::shared_ptr<AddToScheduleButtonView> addToScheduleButtonView_;
  std::shared_ptr<KTServiceRequest> setRatingsRequest_;
  std::shared_ptr<KTQueuedRequestDelegate> ratingPostDelegate_;
  std::shared_ptr<ContextMenuShareViewController> shareSheet_;
  RatingPostGate ratingGate_;
  std::vector<std::shared_ptr<platform::NotificationCenter::Token>> observers_;
};

}  // namespace kestroval
