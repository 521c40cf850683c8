#pragma once
// The full-screen viewer of one album: the photos side by side in a paging scroll view, each page a
// zooming PhotoZoomView; only the pages near the current one exist and pages leaving that window are
// reused. It shows "%i of %i" as its title and the current caption, previous and next buttons in a bottom
// toolbar, hides its bars on a tap and by itself 5 s after paging, and offers save, report and share in
// the context menu. Opened by a link it fetches the album itself; a list that cannot be fetched shows an
// error that a tap retries.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/screens/KTNavigationHooks.h"
#include "data/ShareText.h"
#include "app/screens/ModularViewController.h"
#include "feeds/photos/PhotoRecord.h"
#include "platform/graphics/Color.h"
#include "platform/kit/AlertView.h"
#include "platform/kit/ScrollView.h"
#include "service/KTQueuedRequestDelegate.h"
#include "ui/BorrowedNavigationBar.h"

namespace platform {
class Animation;
class BarButtonItem;
class Button;
class ImageView;
class Label;
class Timer;
class Toolbar;
}  // namespace platform

namespace kestroval {

class ContextMenuShareViewController;
class KTObjectLink;
class KTServiceRequest;
class PhotoZoomView;

class PhotoViewController : public ModularViewController,
                            public platform::ScrollViewDelegate,
                            public platform::AlertViewDelegate,
                            public KTNavigationHooks {
 public:
  static constexpr double kPagePadding = 4;
  // Pages kept on each side of the visible ones.
  static constexpr int kPagesKeptAside = 3;
  static constexpr double kControlHidingDelay = 5;
  static constexpr double kControlFadeDuration = 0.35;
  static constexpr double kLaunchAnimationDuration = 0.45;
  static constexpr double kPortraitToolbarHeight = 44;
  static constexpr double kLandscapeToolbarHeight = 32;
  static constexpr const char* kFetchTag = "fetchImageUrls";
  static constexpr const char* kReportTag = "flagImage";

  static std::shared_ptr<PhotoViewController> create();
  static std::shared_ptr<PhotoViewController> createWithImageDataStartingIndex(PhotoList imageData, int64_t startingIndex);
  ~PhotoViewController() override;

  // "id", then "index" (which wins) into the current index; "albumId".
  void setupWithParameters(const KTParameters& parameters) override;

  PhotoList imageDataArray() const { return imageDataArray_; }
  size_t currentPageIndex() const { return currentPageIndex_; }
  int albumID() const { return albumID_; }
  std::shared_ptr<platform::ScrollView> pagingScrollView() const { return pagingScrollView_; }
  const std::set<std::shared_ptr<PhotoZoomView>>& visiblePages() const { return visiblePages_; }
  const std::set<std::shared_ptr<PhotoZoomView>>& recycledPages() const { return recycledPages_; }
  const std::multiset<std::string>& urlsFetchedSet() const { return urlsFetchedSet_; }
  std::shared_ptr<platform::Toolbar> toolbar() const { return toolbar_; }
  std::shared_ptr<platform::BarButtonItem> previousButton() const { return previousButton_; }
  std::shared_ptr<platform::BarButtonItem> nextButton() const { return nextButton_; }
  std::shared_ptr<platform::Button> previousSideButton() const { return previousSideButton_; }
  std::shared_ptr<platform::Button> nextSideButton() const { return nextSideButton_; }
  std::shared_ptr<platform::Button> maximizeButton() const { return maximizeButton_; }
  std::shared_ptr<platform::Label> captionLabel() const { return captionLabel_; }
  std::shared_ptr<platform::View> captionHolder() const { return captionHolder_; }
  std::shared_ptr<platform::View> errorView() const { return errorView_; }
  std::shared_ptr<platform::ImageView> currentImageDisplayed() const;
  std::shared_ptr<platform::AlertView> flagPhotoAlert() const { return flagPhotoAlert_; }
  bool isRotating() const { return rotating_; }
  // The pending automatic hiding of the bars, none when there is none.
  std::shared_ptr<platform::Timer> controlVisibilityTimer() const { return controlVisibilityTimer_; }
  // The photo-list request in flight, none when there is none.
  std::shared_ptr<KTServiceRequest> listRequest() const { return listRequest_; }
  int listRequestsSent() const { return listRequestsSent_; }

  // Geometry for the paging scroll view's current bounds.
  platform::Rect frameForPageAtIndex(size_t index) const;
  platform::Size contentSizeForPagingScrollView() const;
  platform::Point contentOffsetForPageAtIndex(size_t index) const;
  platform::Rect frameForToolbarAtOrientation(platform::InterfaceOrientation orientation);
  // The window of page indexes kept for the visible pages first to last, in an album of count photos:
  // start and end, inclusive. Empty albums keep nothing (end below start).
  static std::pair<int64_t, int64_t> pageWindow(int64_t first, int64_t last, int64_t count);

  void configureScrollView();
  void tilePages();
  bool isDisplayingPageForIndex(int64_t index) const;
  // The current photo loads first: the pages beside it start their downloads once it has arrived (or
  // failed), so a person sees it as soon as it is decoded instead of after its neighbours.
  bool mayLoadPageNow(int64_t index) const;
  void pageFinishedLoading(PhotoZoomView& page);
  void loadPagesCurrentFirst();
  std::shared_ptr<PhotoZoomView> dequeueRecycledPage();
  void jumpToPageAtIndex(size_t index);
  void gotoPreviousPage();
  void gotoNextPage();
  void updateNavigation();
  void updateCurrentImage();
  void reloadDataSource();
  void doneLoadingTableViewData();
  // Empty hook run when the current index changes while scrolling.
  virtual void didStartViewingPageAtIndex(size_t index) { (void)index; }

  // Bars.
  bool controlsHidden() const { return controlsHidden_; }
  void setControlsHidden(bool hidden);
  void hideControls() { setControlsHidden(true); }
  void toggleControls();
  void hideControlsAfterDelay();
  void cancelControlHiding();
  // A single tap's toggle, after a delay that a double tap cancels.
  void performToggleControlsAfterDelay(double delay);
  void cancelPreviousPerformRequests();
  bool isPresentedModally() const;

  void savePhoto();
  void confirmReport();
  void shareImage();
  void maximize();
  // The launch fade and scale, each keyed, for a layer.
  static void addPhotoLaunchAnimation(platform::Layer& layer);
  void resetNavigationBarStyle();
  std::shared_ptr<KTObjectLink> shareMenuItem() const { return shareMenuItem_; }
  const std::vector<std::shared_ptr<KTObjectLink>>& moduleMenuItems() const { return moduleMenuItems_; }
  std::shared_ptr<ContextMenuShareViewController> contextMenuShareViewController() const { return shareSheet_; }
  void launchShareViewController();

  // Sharing.
  std::optional<std::string> getTwitterShareText() override;
  std::optional<std::string> getSMSShareText() override;
  std::optional<std::string> getEmailShareText() override;
  std::optional<std::string> getEmailShareSubject() override;
  std::optional<std::string> getShareURLString() override;
  std::optional<std::string> getGenericShareText() override;
  std::optional<std::string> getShareContentType() override;
  std::optional<std::string> getShareContentId() override;
  std::shared_ptr<const platform::Image> getSharedImage() override;
  bool offersSharedImage() const override { return true; }

  // Screen.
  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void configureContextMenu() override;
  bool isModal() const override { return false; }
  void willRotateToInterfaceOrientationDuration(platform::InterfaceOrientation orientation, double duration) override;
  void willAnimateRotationToInterfaceOrientationDuration(platform::InterfaceOrientation orientation,
                                                         double duration) override;
  void didRotateFromInterfaceOrientation(platform::InterfaceOrientation fromOrientation) override;
  void willPushNewVC() override;
  void willPopViewController() override;
  bool addPopAnimation() override;

  void scrollViewDidScroll(platform::ScrollView& scrollView) override;
  void scrollViewDidEndDecelerating(platform::ScrollView& scrollView) override;
  void alertViewClickedButtonAtIndex(platform::AlertView& alert, int index) override;

 protected:
  PhotoViewController();

 private:
  std::shared_ptr<PhotoViewController> self();
  size_t photoCount() const { return PhotoRecord::count(imageDataArray_); }
  const platform::Value& currentPhoto() const;
  void placeSideButtonsAndToolbar();
  void showListError(bool shown);
  // The text over the black viewer (a KTAPI key; none hides it); a tap on it asks for the album again.
  void showListMessage(const char* key);
  void prepareRequestAnswers();
  void configureTabletBarItems();
  // Asks for the album unless the last request failed (the error's retry asks then).
  void requestListUnlessFailed();
  void listArrived(PhotoList photos);
  void listFailed();
  void reportPhoto();
  void showAlert(const std::string& title, const std::string& message);
  std::string guideName() const;
  std::string shareTextWithFormat(const char* key, ShareMarkup markup = ShareMarkup::Plain);

  PhotoList imageDataArray_;
  std::shared_ptr<platform::ScrollView> pagingScrollView_;
  std::set<std::shared_ptr<PhotoZoomView>> visiblePages_;
  std::set<std::shared_ptr<PhotoZoomView>> recycledPages_;
  std::multiset<std::string> urlsFetchedSet_;
  size_t currentPageIndex_ = 0;
  int albumID_ = 0;
  std::shared_ptr<platform::Toolbar> toolbar_;
  std::shared_ptr<platform::BarButtonItem> previousButton_;
  std::shared_ptr<platform::BarButtonItem> nextButton_;
  std::shared_ptr<platform::Button> previousSideButton_;
  std::shared_ptr<platform::Button> nextSideButton_;
  std::shared_ptr<platform::Button> maximizeButton_;
  std::shared_ptr<platform::Label> captionLabel_;
  std::shared_ptr<platform::View> captionHolder_;
  std::shared_ptr<platform::View> errorView_;
  std::shared_ptr<PhotoZoomView> currentPage_;
  std::shared_ptr<platform::Timer> controlVisibilityTimer_;
  std::shared_ptr<platform::Timer> pendingToggle_;
  bool controlsHidden_ = false;
  bool rotating_ = false;
  size_t indexBeforeRotation_ = 0;
  bool listFailed_ = false;
  // The stack's background while the viewer has it black.
  std::optional<platform::Color> stackBackground_;
  // The stack's bar, faded with the controls.
  BorrowedNavigationBar bar_;
  std::shared_ptr<platform::AlertView> flagPhotoAlert_;
  std::shared_ptr<KTServiceRequest> listRequest_;
  std::shared_ptr<KTServiceRequest> reportRequest_;
  int listRequestsSent_ = 0;
  std::shared_ptr<KTQueuedRequestDelegate> requestDelegate_;
  std::shared_ptr<KTObjectLink> shareMenuItem_;
  std::vector<std::shared_ptr<KTObjectLink>> moduleMenuItems_;
  std::shared_ptr<ContextMenuShareViewController> shareSheet_;
  std::recursive_mutex tilingLock_;
};

}  // namespace kestroval
