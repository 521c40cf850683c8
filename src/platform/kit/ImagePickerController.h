#pragma once
// The picture picker with a crop step. Its sources: the photo library, a folder of pictures that the
// application names (none: no library), and the camera, a capture function that a camera stand-in
// installs (none: no camera). The library shows the folder's pictures as named thumbnails; choosing one
// (or taking one with the camera) goes to the crop step: a fixed frame of the caller's crop size's
// proportions, centred and as large as fits, over the picture, which first fills the frame with its
// centred part; a drag moves the picture under the frame and a pinch zooms it (up to kMaximumZoom times),
// never leaving part of the frame empty. "Use" hands back what the frame holds at the crop size (2 pixels
// a point), "Cancel" hands back nothing. With an empty crop size there is no crop step: the picture chosen
// or taken goes back as it is.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Geometry.h"
#include "platform/kit/ViewController.h"

namespace platform {

class Image;
class ImagePickerController;
class ImageView;
class ScrollView;

enum class ImagePickerSourceType { PhotoLibrary, Camera };

class ImagePickerDelegate {
 public:
  virtual ~ImagePickerDelegate() = default;
  virtual void imagePickerPickedImage(ImagePickerController&, const std::shared_ptr<Image>&) {}
  virtual void imagePickerDidCancel(ImagePickerController&) {}
};

class ImagePickerController : public ViewController {
 public:
  using CameraCapture = std::function<std::shared_ptr<Image>()>;
  static constexpr double kThumbnailSize = 96;
  static constexpr double kThumbnailSpacing = 8;
  static constexpr double kLabelHeight = 18;
  static constexpr double kCropBarHeight = 54;
  static constexpr double kStatusBarHeight = 20;
  // Space kept between the crop frame and the edges of the picture's area.
  static constexpr double kCropMargin = 12;
  static constexpr double kMaximumZoom = 4;
  // Files the library lists, by extension (lower case).
  static bool isPictureFileName(const std::string& name);

  static bool isSourceTypeAvailable(ImagePickerSourceType source);
  static void setPhotoLibraryFolder(std::optional<std::filesystem::path> folder);
  static std::optional<std::filesystem::path> photoLibraryFolder();
  static void setCameraCapture(CameraCapture capture);

  static std::shared_ptr<ImagePickerController> create(ImagePickerSourceType source, Size cropSize,
                                                       std::weak_ptr<ImagePickerDelegate> delegate);

  // The framed part of an image for a crop size: the largest rectangle of the crop size's proportions,
  // centred (in the image's points); empty for an empty image or crop size.
  static Rect cropRectForImageSize(Size imageSize, Size cropSize);
  // That part drawn at the crop size, 2 pixels a point; none for an empty image or crop size.
  static std::shared_ptr<Image> croppedImage(const Image& image, Size cropSize);
  // A given part (in the image's points) drawn at the crop size; none for an empty part or crop size.
  static std::shared_ptr<Image> croppedImage(const Image& image, const Rect& part, Size cropSize);

  ImagePickerSourceType sourceType() const { return source_; }
  Size cropSize() const { return cropSize_; }
  // The library's pictures in name order (empty without a library).
  const std::vector<std::filesystem::path>& libraryPictures() const { return pictures_; }
  // What a tap on a thumbnail does; false when the index is out of range or the file does not decode.
  bool choosePictureAtIndex(size_t index);
  // The camera's shot; false without a camera or when it gives nothing.
  bool takePicture();
  // The picture in the crop step, none before.
  std::shared_ptr<const Image> pickedImage() const { return picked_; }
  // The crop frame on the screen, in the view's coordinates (empty before the crop step).
  Rect cropFrameInView() const;
  // The part of the picked picture the frame holds now, in the picture's points (empty before the crop step).
  Rect cropRectInImage() const;
  // The view that moves and zooms the picture under the frame (none before the crop step).
  std::shared_ptr<ScrollView> cropScrollView() const { return cropScroll_; }
  void usePicture();
  void cancel();

  void loadView() override;
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  // Its ground is dark.
  StatusBarStyle preferredStatusBarStyle() const override { return StatusBarStyle::LightContent; }

 private:
  ImagePickerController() = default;
  void showLibrary();
  void showCropStep();
  void addCropShade(View& step, const Rect& area, const Rect& frame);
  struct CropZoom;
  void showCropStepOrHandOver();
  void handOverPicked();
  bool captureShot();
  std::shared_ptr<View> makeBar(bool cropStep);

  ImagePickerSourceType source_ = ImagePickerSourceType::PhotoLibrary;
  Size cropSize_;
  std::weak_ptr<ImagePickerDelegate> delegate_;
  std::vector<std::filesystem::path> pictures_;
  std::shared_ptr<Image> picked_;
  // A shot taken while the picker was still being put on the screen: its owner hears of it once the
  // picker is shown, so that the owner can take it away again.
  bool handOverWhenShown_ = false;
  std::shared_ptr<ScrollView> grid_;
  std::shared_ptr<View> cropStep_;
  std::shared_ptr<ImageView> cropImageView_;
  std::shared_ptr<ScrollView> cropScroll_;
  std::shared_ptr<CropZoom> cropZoom_;
  std::shared_ptr<View> cropFrame_;
};

}  // namespace platform
