#pragma once
// One page of the photo viewer: a scroll view that downloads one photo of the album with a progress ring
// over it, fits it to the page (never enlarging a small photo), zooms it by pinching or a double tap up
// to one image pixel a device pixel, and hands single taps to the viewer, which shows or hides its bars.
// The viewer makes the pages, places them, gives them their index and recycles them.
#include <cstdint>
#include <memory>
#include <vector>

#include "feeds/photos/PhotoRecord.h"
#include "platform/kit/ProgressOverlay.h"
#include "platform/kit/RemoteImageLoader.h"
#include "platform/kit/ScrollView.h"

namespace platform {
class ImageView;
}

namespace kestroval {

class PhotoViewController;

class PhotoZoomView : public platform::ScrollView,
                      public platform::ScrollViewDelegate,
                      public platform::ProgressOverlayDelegate {
 public:
  // How long a single tap waits for a second one before the bars toggle.
  static constexpr double kSingleTapDelay = 0.2;
  static constexpr double kMaximumPixelsPerPoint = 2;

  static std::shared_ptr<PhotoZoomView> createWithImageDataPhotoBrowser(PhotoList imageData,
                                                                         const std::shared_ptr<PhotoViewController>& browser);
  ~PhotoZoomView() override;

  int64_t index() const { return index_; }
  // A new index shows that photo (its download starts); the index it has already changes nothing.
  void setIndex(int64_t index);
  std::shared_ptr<platform::ImageView> imageView() const { return imageView_; }
  std::shared_ptr<platform::ProgressOverlay> progressOverlay() const { return overlay_; }
  // Downloads started by this page (a test counts them).
  int downloadsStarted() const { return downloadsStarted_; }

  // Starts the photo's download; a neighbour of the viewer's current photo waits its turn (see
  // loadIfWaiting) so that the photo a person looks at is not shared out with the ones beside it.
  void displayImage();
  // A page that waits for its turn starts its download now.
  void loadIfWaiting();
  bool isWaitingForTurn() const { return waitingForTurn_; }
  // The page's download has ended: its photo arrived, failed or has no address.
  bool hasSettled() const { return index_ >= 0 && !waitingForTurn_ && downloads_.empty(); }
  // Back to an empty page for reuse.
  void removeImage();
  void cancelRequests();
  void setMaxMinZoomScalesForCurrentBounds();
  void handleSingleTap(platform::Point point);
  void handleDoubleTap(platform::Point point);

  void layoutSubviews() override;
  void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override;

  std::shared_ptr<platform::View> viewForZoomingInScrollView(platform::ScrollView&) override;
  void scrollViewWillBeginDragging(platform::ScrollView&) override;
  void scrollViewWillBeginZoomingWithView(platform::ScrollView&, platform::View*) override;
  void scrollViewDidEndDraggingWillDecelerate(platform::ScrollView&, bool decelerate) override;
  void hudWasHidden(platform::ProgressOverlay& overlay) override;

 protected:
  PhotoZoomView(PhotoList imageData, const std::shared_ptr<PhotoViewController>& browser);

 private:
  void startDownload();
  void imageArrived(std::shared_ptr<const platform::Image> image);
  void dropOverlay();

  PhotoList imageDataArray_;
  int64_t index_ = -1;
  std::weak_ptr<PhotoViewController> photoGallery_;
  std::shared_ptr<platform::ImageView> imageView_;
  std::shared_ptr<platform::ProgressOverlay> overlay_;
  std::vector<std::shared_ptr<platform::RemoteImageLoader::Request>> downloads_;
  int downloadsStarted_ = 0;
  bool waitingForTurn_ = false;
};

}  // namespace kestroval
