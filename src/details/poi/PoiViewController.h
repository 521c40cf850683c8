#pragma once
// The page of one point of interest: its picture or a small live map at the top, then the stacked rows
// (title header, rating with the location or the note button, location row, description, linked
// objects), the bar that fades in with its name once the header has scrolled away, the to-do button at
// the bottom, and the drawer's entries for sharing, the map and the to-do. Given no POI it is the open
// guide's information page: the guide's name, cover, venue address, description and ratings, with the
// venue as its location.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/screens/ModularViewController.h"
#include "data/Location.h"
#include "data/POI.h"
#include "details/cells/DetailDataSources.h"
#include "details/page/DetailPageViews.h"
#include "notes/todo/TaskCreationSheetDelegate.h"
#include "ui/KTRowButton.h"
#include "ui/ToolTipView.h"

namespace platform {
class Image;
class View;
enum class InterfaceOrientation;
}  // namespace platform

namespace kestroval {

class ContextMenuShareViewController;
class DetailRowStack;
class DetailsDescriptionWebView;
class DetailsHeaderCell;
class DetailsObjectLinkCell;
class DetailsRatingCell;
class Guide;
class KTFooterButton;
class KTMapsViewController;
class KTObjectLink;
class KTServiceRequest;
class RatingPostGate;
class TaskCreationViewController;
struct KTQueuedRequestDelegate;

class PoiViewController : public ModularViewController,
                          public TaskCreationSheetDelegate,
                          public DetailButtonProtocol,
                          public ToolTipViewProtocol,
                          public KTRowButtonDelegate {
 public:
  static constexpr const char* kClassName = "PoiViewController";
  static constexpr const char* kTodoTag = "exhibitor";
  static constexpr double kTodoContainerHeight = 60;
  static constexpr double kTabletTodoGrowth = 7;
  static constexpr double kLocationRowHeight = 65;
  static constexpr double kDescriptionHeight = 30;
  static constexpr double kCoverFadeDuration = 0.25;
  static constexpr double kTabletRowImageInset = 6;
  static constexpr double kNoPictureFillerTop = 20;
  // The bottom filler after a rotation sits this much above the rows' total.
  static constexpr double kRotationFillerLift = 100;
  static constexpr int kNoteObjectType = 2;

  static std::shared_ptr<PoiViewController> create();
  // A POI handed over in code (the in-guide search), with the parameters of a link.
  static std::shared_ptr<PoiViewController> createWithPoi(const POI& poi, const KTParameters& parameters);
  ~PoiViewController() override;

  // "id" (read when no POI was handed over; none found: the guide information page) and "category_id";
  // "todoTag" and other keys are not read.
  void setupWithParameters(const KTParameters& parameters) override;

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void applyTheme(const KTTheme& theme) override;
  void willRotateToInterfaceOrientationDuration(platform::InterfaceOrientation orientation, double duration) override;
  void willAnimateRotationToInterfaceOrientationDuration(platform::InterfaceOrientation orientation,
                                                         double duration) override;
  void didRotateFromInterfaceOrientation(platform::InterfaceOrientation fromOrientation) override;

  // Drawer.
  void configureContextMenu() override;
  bool canSwipeBodyToRevealContextMenu() const override { return true; }
  bool canSwipeBodyToRevealContextMenu(platform::GestureRecognizer& gesture) const override;

  // Location, notes, rating.
  void locationButtonPressed(bool fromRatingRow = false);
  void detailButtonPressed(DetailsRatingCell& cell) override;
  void rowButtonPressed() override { locationButtonPressed(false); }
  void refreshNotesButton();
  void toolTipAdded() override;
  void toolTipRemoved() override;

  // To-do.
  void todoButtonPressed();
  void updateTaskButton();
  void taskCreated(const std::shared_ptr<KTTodo>& task) override;
  void taskCreationCancelled() override {}
  int32_t newTaskRankForTaskListGUID(const std::string& todoListId) override;

  // Sharing.
  void launchShareView();
  std::optional<std::string> getTwitterShareText() override;
  std::optional<std::string> getSMSShareText() override;
  std::optional<std::string> getEmailShareText() override;
  std::optional<std::string> getEmailShareSubject() override;
  std::optional<std::string> getShareURLString() override;
  std::optional<std::string> getGenericShareText() override;
  std::optional<std::string> getShareContentType() override { return std::string("POI"); }
  std::optional<std::string> getShareContentId() override;

  // Yes when the first location is on an indoor map, or outdoors at a non-zero position.
  bool hasInteractiveLocation() const;

  const std::optional<POI>& poi() const { return poi_; }
  const std::vector<Location>& poiLocations() const { return poiLocations_; }
  bool enableTodo() const { return enableTodo_; }
  const std::string& todoTag() const { return todoTag_; }
  const std::optional<std::string>& categoryComingFrom() const { return categoryComingFrom_; }
  const std::string& poiTitle() const { return poiTitle_; }
  const std::optional<std::string>& poiSubtitle() const { return poiSubtitle_; }
  const std::optional<std::string>& poiSubtitle2() const { return poiSubtitle2_; }
  const std::string& poiThumbnailImage() const { return poiThumbnailImage_; }
  const std::vector<std::shared_ptr<platform::View>>& uiviewArray() const;
  const DetailPageViews& pageViews() const { return views_; }
  std::shared_ptr<DetailRowStack> rowStack() const { return rows_; }
  std::shared_ptr<DetailsHeaderCell> detailHeaderCell() const { return detailHeaderCell_; }
  std::shared_ptr<DetailsRatingCell> detailsRatingCell() const { return detailsRatingCell_.lock(); }
  std::shared_ptr<KTRowButton> locationButtonView() const { return locationButtonView_; }
  std::shared_ptr<DetailsDescriptionWebView> descriptionWebView() const { return descriptionWebView_; }
  std::shared_ptr<DetailsObjectLinkCell> detailLinksCell() const { return detailLinksCell_; }
  std::shared_ptr<KTMapsViewController> smallMap() const { return ktmap_; }
  std::shared_ptr<platform::View> spacerRow() const { return spacerRow_; }
  std::shared_ptr<KTFooterButton> todoButton() const { return views_.footerButton; }
  std::shared_ptr<platform::View> todoContainer() const { return views_.footerContainer; }
  std::shared_ptr<TaskCreationViewController> taskCreation() const { return taskCreation_; }
  std::shared_ptr<KTServiceRequest> rateRequest() const { return rateRequest_; }
  std::shared_ptr<ContextMenuShareViewController> contextMenuShareViewController() const {
    return contextMenuShareViewController_.lock();
  }
  const std::vector<std::shared_ptr<KTObjectLink>>& contextMenuItems() const { return contextMenuItems_; }
  std::shared_ptr<KTObjectLink> shareMenuItem() const { return shareMenuItem_; }
  int totalHeightOfViews() const;
  int prevRating() const;

 protected:
  PoiViewController();

 private:
  std::shared_ptr<PoiViewController> self();
  void readParameters(const KTParameters& parameters);
  void fillFromPoi(std::shared_ptr<const platform::Image>& headerImage, std::string& description, std::string& rightText);
  void fillFromGuide(const Guide& guide, std::shared_ptr<const platform::Image>& headerImage, std::string& description);
  void layoutHeaderArea(const std::shared_ptr<const platform::Image>& headerImage);
  void appendRatingRows(const std::shared_ptr<Guide>& guide);
  void appendDescriptionRow(const std::string& description);
  void appendLinksRow();
  std::optional<double> heightForRow(size_t row, platform::View& view);
  void descriptionDidLoad();
  void placeFillerAfterRotation();
  void logView();
  std::string shareTitleText() const;

  std::optional<POI> poi_;
  bool poiHandedOver_ = false;
  std::shared_ptr<POI> poiRecord_;
  std::vector<Location> poiLocations_;
  bool enableTodo_ = false;
  std::string todoTag_;
  std::optional<std::string> categoryComingFrom_;
  std::string poiTitle_;
  std::optional<std::string> poiSubtitle_;
  std::optional<std::string> poiSubtitle2_;
  std::string poiThumbnailImage_;

  DetailPageViews views_;
  std::shared_ptr<DetailRowStack> rows_;
  std::shared_ptr<platform::View> spacerRow_;
  std::shared_ptr<DetailsHeaderCell> detailHeaderCell_;
  std::weak_ptr<DetailsRatingCell> detailsRatingCell_;
  std::shared_ptr<KTRowButton> locationButtonView_;
  std::shared_ptr<DetailsDescriptionWebView> descriptionWebView_;
  std::shared_ptr<DetailsObjectLinkCell> detailLinksCell_;
  std::shared_ptr<KTMapsViewController> ktmap_;
  // The record the rating and location rows read (the POI, or the guide on the information page).
  std::shared_ptr<void> recordDataSource_;
  std::shared_ptr<RatingButtonDelegate> ratingsSource_;
  std::shared_ptr<LocationButtonDelegate> locationSource_;
  std::shared_ptr<KTQueuedRequestDelegate> rateReplyDelegate_;
  std::shared_ptr<KTServiceRequest> rateRequest_;
  std::unique_ptr<RatingPostGate> ratingGate_;
  std::shared_ptr<TaskCreationViewController> taskCreation_;
  std::weak_ptr<ContextMenuShareViewController> contextMenuShareViewController_;
  std::shared_ptr<KTObjectLink> shareMenuItem_;
  std::vector<std::shared_ptr<KTObjectLink>> contextMenuItems_;
};

}  // namespace kestroval
