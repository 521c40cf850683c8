#pragma once
// One photo album of the open guide as a grid of thumbnails, fetched from the service each time the screen
// loads and again on a pull. A tap opens the photo in the full-screen viewer; the add button (offered when
// the link allows uploads and a camera or a library is there) picks a picture, which the caption screen
// uploads and hands back as the album's first photo. A tablet can open the album full screen, and the
// context menu shares it. A reply that is not a list of photos is shown as the error it is.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "accounts/KTImageCropper.h"
#include "data/ShareText.h"
#include "app/screens/ModularViewController.h"
#include "feeds/photos/ImageDataDelegate.h"
#include "feeds/photos/ImageTableViewDelegate.h"
#include "feeds/photos/PhotoRecord.h"
#include "platform/kit/PullToRefreshHeader.h"
#include "platform/kit/TableView.h"
#include "service/KTQueuedRequestDelegate.h"

namespace platform {
class Button;
class Label;
}  // namespace platform

namespace kestroval {

class ContextMenuShareViewController;
class KTObjectLink;
class KTServiceRequest;

class AlbumViewController : public ModularViewController,
                            public platform::TableViewDataSource,
                            public platform::TableViewDelegate,
                            public platform::PullToRefreshHeaderDelegate,
                            public KTImageCropperDelegate,
                            public ImageTableViewDelegate,
                            public ImageDataDelegate {
 public:
  static constexpr const char* kFetchTag = "fetchImageUrls";
  static constexpr double kPhoneRowHeight = 79;
  static constexpr double kTabletLandscapeRowHeight = 92;
  static constexpr double kTabletPortraitRowHeight = 68;
  static constexpr double kBottomInset = 45;
  static constexpr double kLoadingOffset = 60;
  static constexpr double kUploadSide = 600;
  static constexpr double kAddBarHeight = 45;

  static std::shared_ptr<AlbumViewController> create();
  ~AlbumViewController() override;

  // "id" (the link's item) is copied into "album".
  void setupWithParameters(const KTParameters& parameters) override;
  // ".../<album>/photo/<photo id>": that photo opens once the list has arrived.
  bool handleExtraPathComponents(const std::vector<std::string>& components) override;

  PhotoList imageData() override { return imageData_; }
  bool reloading() const { return reloading_; }
  int albumID() const { return albumID_; }
  int64_t instaLaunchPhoto() const { return instaLaunchPhoto_; }
  bool disableAddPhotos() const { return disableAddPhotos_; }
  std::shared_ptr<platform::TableView> imagesTableView() const { return imagesTableView_; }
  std::shared_ptr<platform::View> noImagesView() const { return noImagesView_; }
  std::shared_ptr<platform::View> errorView() const { return errorView_; }
  std::shared_ptr<platform::PullToRefreshHeader> refreshHeaderView() const { return refreshHeaderView_; }
  std::shared_ptr<platform::Button> addPhotoButton() const { return addPhotoButton_; }
  std::shared_ptr<platform::View> addPhotoButtonContainer() const { return addPhotoButtonContainer_; }
  std::shared_ptr<platform::Button> maximizeButton() const { return maximizeButton_; }
  std::shared_ptr<platform::Label> errorLabel() const { return errorLabel_; }
  std::shared_ptr<platform::Label> addPhotosLabel() const { return addPhotosLabel_; }
  std::shared_ptr<platform::Label> noPhotosLabel() const { return noPhotosLabel_; }
  std::shared_ptr<platform::Label> dragDownLabel() const { return dragDownLabel_; }
  std::shared_ptr<KTServiceRequest> albumRequest() const { return albumRequest_; }
  std::shared_ptr<KTImageCropper> imagePicker() const { return picker_; }
  std::shared_ptr<KTObjectLink> shareMenuItem() const { return shareMenuItem_; }
  const std::vector<std::shared_ptr<KTObjectLink>>& moduleMenuItems() const { return moduleMenuItems_; }
  std::shared_ptr<ContextMenuShareViewController> contextMenuShareViewController() const { return shareSheet_; }
  // Whether adding is offered: the link allows it and a camera or a library is there.
  static bool canAddPhotos(const KTParameters& parameters);
  // The link that opens this album full screen.
  std::string maximizeLink() const;

  void reloadTableViewDataSource();
  void doneLoadingTableViewData();
  void setVisibility();
  void setTableRowHeight();
  void setAddPhotosButtonHidden(bool hidden);
  void addPhoto();
  void imageClickedWithIndex(int64_t index) override;
  void addImageData(const platform::Value& photo) override;
  void tryInstaLaunchPhoto();
  void maximize();
  void launchShareViewController();

  std::optional<std::string> getTwitterShareText() override;
  std::optional<std::string> getSMSShareText() override;
  std::optional<std::string> getEmailShareText() override;
  std::optional<std::string> getEmailShareSubject() override;
  std::optional<std::string> getShareURLString() override;
  std::optional<std::string> getGenericShareText() override;
  std::optional<std::string> getShareContentType() override;
  std::optional<std::string> getShareContentId() override;

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void applyTheme(const KTTheme& theme) override;
  void configureContextMenu() override;
  bool isModal() const override { return false; }
  bool canSwipeBodyToRevealContextMenu() const override { return true; }
  void willAnimateRotationToInterfaceOrientationDuration(platform::InterfaceOrientation orientation,
                                                         double duration) override;

  int tableViewNumberOfRowsInSection(platform::TableView& table, int section) override;
  std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& table,
                                                                         const platform::IndexPath& path) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(platform::TableView& table,
                                                        const platform::IndexPath& path) override;
  void scrollViewDidScroll(platform::ScrollView& scrollView) override;
  void scrollViewDidEndDraggingWillDecelerate(platform::ScrollView& scrollView, bool decelerate) override;

  void pullToRefreshHeaderDidTriggerRefresh(platform::PullToRefreshHeader& header) override;
  bool pullToRefreshHeaderDataSourceIsLoading(platform::PullToRefreshHeader& header) override;
  std::optional<platform::Date> pullToRefreshHeaderDataSourceLastUpdated(platform::PullToRefreshHeader& header) override;

  void imageCropperCroppedImage(KTImageCropper& cropper, const std::shared_ptr<platform::Image>& image) override;

 protected:
  AlbumViewController();

 private:
  std::shared_ptr<AlbumViewController> self();
  void prepareRequestAnswers();
  void listArrived(PhotoList photos);
  void listFailed();
  std::string guideName() const;
  std::string shareTextWithFormat(const char* key, ShareMarkup markup = ShareMarkup::Plain);

  std::shared_ptr<platform::TableView> imagesTableView_;
  std::shared_ptr<platform::View> noImagesView_;
  std::shared_ptr<platform::View> errorView_;
  std::shared_ptr<platform::PullToRefreshHeader> refreshHeaderView_;
  PhotoList imageData_;
  bool reloading_ = false;
  std::shared_ptr<platform::Button> addPhotoButton_;
  std::shared_ptr<platform::View> addPhotoButtonContainer_;
  std::shared_ptr<platform::Button> maximizeButton_;
  std::shared_ptr<platform::Label> errorLabel_;
  std::shared_ptr<platform::Label> addPhotosLabel_;
  std::shared_ptr<platform::Label> noPhotosLabel_;
  std::shared_ptr<platform::Label> dragDownLabel_;
  std::shared_ptr<KTServiceRequest> albumRequest_;
  std::shared_ptr<KTQueuedRequestDelegate> requestDelegate_;
  bool disableAddPhotos_ = false;
  int albumID_ = 0;
  int64_t instaLaunchPhoto_ = 0;
  std::shared_ptr<KTImageCropper> picker_;
  std::shared_ptr<KTObjectLink> shareMenuItem_;
  std::vector<std::shared_ptr<KTObjectLink>> moduleMenuItems_;
  std::shared_ptr<ContextMenuShareViewController> shareSheet_;
};

}  // namespace kestroval
