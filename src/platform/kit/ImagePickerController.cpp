/*
 * Offers a chooser of pictures from a folder or a capture function, and cuts the chosen one to a
 * wanted size. The two sources are process-wide settings behind one mutex, while a picker keeps
 * its own list of files and its picked picture. A tap or a shot stores the picture, then either
 * builds the crop step or passes the picture straight to the delegate. In the crop step a scroll
 * view with the frame's exact size holds the picture, so its visible bounds, converted to picture
 * points, are the part to cut out. The delegate is held weakly and is only told of the outcome;
 * nothing here dismisses the picker.
 */
#include "platform/kit/ImagePickerController.h"

#include <algorithm>
#include <cctype>
#include <mutex>

#include "platform/foundation/SharedSlot.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Button.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "platform/kit/Screen.h"
#include "platform/kit/ScrollView.h"

namespace platform {

namespace {

// The settings that pickers share. The static functions below take the mutex for each read or
// write of the other two fields.
struct PickerSources {
  std::mutex mutex;
  std::optional<std::filesystem::path> libraryFolder;
  ImagePickerController::CameraCapture camera;
};

PickerSources& pickerSources() {
  static SharedSlot<PickerSources> slot;
  return slot.get();
}

// Uses the error-code forms of the filesystem calls, so a missing or unreadable folder gives an
// empty list instead of an exception. An error partway ends the loop and keeps what was found so
// far.
std::vector<std::filesystem::path> picturesIn(const std::optional<std::filesystem::path>& folder) {
  std::vector<std::filesystem::path> pictures;
  if (!folder) return pictures;
  std::error_code error;
  for (std::filesystem::directory_iterator it(*folder, error), end; !error && it != end; it.increment(error)) {
    std::error_code typeError;
    if (!it->is_regular_file(typeError) || typeError) continue;
    if (ImagePickerController::isPictureFileName(it->path().filename().string())) pictures.push_back(it->path());
  }
  // Directory order is unspecified, so the sort makes the indexes predictable. It compares by
  // character code: "Zebra.png" comes before "apple.png".
  std::sort(pictures.begin(), pictures.end());
  return pictures;
}

}  // namespace

// Only the part after the last dot counts: "trip.old.PNG" passes and "photo." fails. A leading dot
// rules out hidden files, even ".png".
bool ImagePickerController::isPictureFileName(const std::string& name) {
  if (name.empty() || name.front() == '.') return false;
  auto dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  std::string extension = name.substr(dot + 1);
  // The unsigned char parameter matters: std::tolower is undefined for negative values, which
  // plain char can give for non-ASCII bytes.
  std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return std::tolower(c); });
  return extension == "png" || extension == "jpg" || extension == "jpeg";
}

// A folder without pictures still counts as available, while one that has vanished since it was
// set does not, because the disk is asked at each call.
bool ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType source) {
  auto& sources = pickerSources();
  std::lock_guard lock(sources.mutex);
  if (source == ImagePickerSourceType::Camera) return static_cast<bool>(sources.camera);
  std::error_code error;
  return sources.libraryFolder && std::filesystem::is_directory(*sources.libraryFolder, error);
}

void ImagePickerController::setPhotoLibraryFolder(std::optional<std::filesystem::path> folder) {
  auto& sources = pickerSources();
  std::lock_guard lock(sources.mutex);
  sources.libraryFolder = std::move(folder);
}

// Returns a copy made under the lock, so the caller can scan the folder without holding the mutex.
std::optional<std::filesystem::path> ImagePickerController::photoLibraryFolder() {
  auto& sources = pickerSources();
  std::lock_guard lock(sources.mutex);
  return sources.libraryFolder;
}

void ImagePickerController::setCameraCapture(CameraCapture capture) {
  auto& sources = pickerSources();
  std::lock_guard lock(sources.mutex);
  sources.camera = std::move(capture);
}

// The folder is read once, here. Later changes to the folder or to the setting don't reach this
// picker, which keeps the indexes held by the thumbnail buttons valid.
std::shared_ptr<ImagePickerController> ImagePickerController::create(ImagePickerSourceType source, Size cropSize,
                                                                     std::weak_ptr<ImagePickerDelegate> delegate) {
  auto picker = std::shared_ptr<ImagePickerController>(new ImagePickerController());
  picker->source_ = source;
  picker->cropSize_ = cropSize;
  picker->delegate_ = std::move(delegate);
  if (source == ImagePickerSourceType::PhotoLibrary) picker->pictures_ = picturesIn(photoLibraryFolder());
  picker->setTitle(source == ImagePickerSourceType::Camera ? "Camera" : "Photos");
  return picker;
}

// Compares proportions to decide which side is kept whole. For a 400 x 200 image and a 100 x 100
// crop size, 2 is greater than 1, so the full height stays, the frame is 200 x 200 and its origin
// is (100, 0). The crop step also uses this to fit its frame into the free area.
Rect ImagePickerController::cropRectForImageSize(Size imageSize, Size cropSize) {
  if (imageSize.width <= 0 || imageSize.height <= 0 || cropSize.width <= 0 || cropSize.height <= 0) return {};
  const double wanted = cropSize.width / cropSize.height;
  Size frame = imageSize.width / imageSize.height > wanted ? Size{imageSize.height * wanted, imageSize.height}
                                                           : Size{imageSize.width, imageSize.width / wanted};
  return Rect((imageSize.width - frame.width) / 2, (imageSize.height - frame.height) / 2, frame.width, frame.height);
}

std::shared_ptr<Image> ImagePickerController::croppedImage(const Image& image, Size cropSize) {
  return croppedImage(image, cropRectForImageSize(image.size(), cropSize), cropSize);
}

// Draws the whole image, scaled and shifted so that the part lands exactly on the bitmap; the
// bitmap's edges do the cutting. With part (100, 0, 200, 200) of a 400 x 200 image and crop size
// 100 x 100, both factors are 0.5 and the image is drawn at (-50, 0, 200, 100).
std::shared_ptr<Image> ImagePickerController::croppedImage(const Image& image, const Rect& part, Size cropSize) {
  if (part.size.width <= 0 || part.size.height <= 0 || cropSize.width <= 0 || cropSize.height <= 0) return nullptr;
  auto upright = image.upright();
  const Image& source = upright ? *upright : image;
  auto context = GraphicsContext::createBitmap(cropSize, 2.0, true);
  const double xFactor = cropSize.width / part.size.width, yFactor = cropSize.height / part.size.height;
  context->drawImage(source, Rect(-part.origin.x * xFactor, -part.origin.y * yFactor, image.size().width * xFactor,
                                  image.size().height * yFactor));
  return context->makeImage();
}

// The picked picture is replaced only after the file has decoded to a size above zero, so a failed
// choice leaves the earlier state alone. The crop step divides by that size.
bool ImagePickerController::choosePictureAtIndex(size_t index) {
  if (index >= pictures_.size()) return false;
  auto image = Image::imageWithContentsOfFile(pictures_[index]);
  if (!image || image->size().width <= 0 || image->size().height <= 0) return false;
  picked_ = image;
  showCropStepOrHandOver();
  return true;
}

void ImagePickerController::showCropStepOrHandOver() {
  if (cropSize_.width > 0 && cropSize_.height > 0) {
    showCropStep();
    return;
  }
  // No crop size: the picture goes back as taken.
  handOverPicked();
}

// The strong reference keeps the picker alive through the call, even if the delegate drops its own
// last reference to it there.
void ImagePickerController::handOverPicked() {
  auto self = std::static_pointer_cast<ImagePickerController>(shared_from_this());
  if (auto delegate = delegate_.lock()) delegate->imagePickerPickedImage(*self, picked_);
}

// Copies the capture function under the lock but calls it after the lock is released. The mutex is
// not recursive, so a capture function that called one of the static functions here would
// otherwise deadlock.
bool ImagePickerController::captureShot() {
  CameraCapture camera;
  {
    auto& sources = pickerSources();
    std::lock_guard lock(sources.mutex);
    camera = sources.camera;
  }
  auto image = camera ? camera() : nullptr;
  if (!image || image->size().width <= 0 || image->size().height <= 0) return false;
  picked_ = image;
  return true;
}

bool ImagePickerController::takePicture() {
  if (!captureShot()) return false;
  showCropStepOrHandOver();
  return true;
}

// The frame and the step are created together, so testing the frame also covers the step. The step
// fills the view's bounds, so the frame's coordinates serve as the view's.
Rect ImagePickerController::cropFrameInView() const { return cropFrame_ && !cropStep_->isHidden() ? cropFrame_->frame() : Rect(); }

// The scroll view's bounds are its visible window, and converting them to the picture view takes
// out both scrolling and zoom. A 400 x 200 picture shown at 592 x 296 with window (148, 0, 296,
// 296) gives (100, 0, 200, 200); zooming in makes the part smaller.
Rect ImagePickerController::cropRectInImage() const {
  if (!picked_ || !cropScroll_ || !cropImageView_) return {};
  const Size shown = cropImageView_->bounds().size;
  if (shown.width <= 0 || shown.height <= 0) return {};
  // The frame's corners in the picture view's own (unzoomed) points, then in the picture's.
  Rect inView = cropImageView_->convertRectFromView(cropScroll_->bounds(), cropScroll_.get());
  const double sx = picked_->size().width / shown.width, sy = picked_->size().height / shown.height;
  return Rect(inView.origin.x * sx, inView.origin.y * sy, inView.size.width * sx, inView.size.height * sy);
}

// Before the crop step the framed part is empty, so no picture is made and the delegate hears
// nothing.
void ImagePickerController::usePicture() {
  if (!picked_) return;
  auto result = croppedImage(*picked_, cropRectInImage(), cropSize_);
  auto self = std::static_pointer_cast<ImagePickerController>(shared_from_this());
  if (auto delegate = delegate_.lock(); delegate && result) delegate->imagePickerPickedImage(*self, result);
}

void ImagePickerController::cancel() {
  auto self = std::static_pointer_cast<ImagePickerController>(shared_from_this());
  if (auto delegate = delegate_.lock()) delegate->imagePickerDidCancel(*self);
}

// Falls back to the whole screen when either side of the preferred size is not positive.
void ImagePickerController::loadView() {
  Size size = preferredContentSize();
  if (size.width <= 0 || size.height <= 0) size = Screen::mainScreen().bounds().size;
  auto root = View::create(Rect(0, 0, size.width, size.height));
  root->setBackgroundColor(Color::fromRGB255(24, 24, 26));
  setView(root);
}

// The bar sits along the bottom edge, and both the library and the crop step leave kCropBarHeight
// free for it. Its button handlers hold the picker weakly: the picker owns the view that owns the
// buttons, so a strong capture would form a cycle.
std::shared_ptr<View> ImagePickerController::makeBar(bool cropStep) {
  const Rect bounds = view()->bounds();
  auto bar = View::create(Rect(0, bounds.size.height - kCropBarHeight, bounds.size.width, kCropBarHeight));
  bar->setBackgroundColor(Color::colorWithWhite(0, 0.85));
  std::weak_ptr<ViewController> weak = weak_from_this();
  auto addButton = [&](const std::string& title, double x, std::function<void(ImagePickerController&)> action) {
    auto button = Button::create(Rect(x, 7, 100, 40));
    button->setTitleForState(title, ControlState::Normal);
    button->setTitleColorForState(Color::whiteColor(), ControlState::Normal);
    button->addTargetActionForControlEvents(
        [weak, action](Control&) {
          if (auto self = std::static_pointer_cast<ImagePickerController>(weak.lock())) action(*self);
        },
        ControlEvents::TouchUpInside);
    bar->addSubview(button);
  };
  addButton("Cancel", 10, [](ImagePickerController& self) { self.cancel(); });
  // 110 is the button's width of 100 plus the same 10-point margin that Cancel has on the left.
  if (cropStep) addButton("Use", bounds.size.width - 110, [](ImagePickerController& self) { self.usePicture(); });
  return bar;
}

// The camera is fired as the view loads. A failed shot leaves only the Cancel bar, so the user can
// still get out.
void ImagePickerController::viewDidLoad() {
  ViewController::viewDidLoad();
  if (source_ == ImagePickerSourceType::Camera) {
    if (!captureShot()) {
      view()->addSubview(makeBar(false));
    } else if (cropSize_.width > 0 && cropSize_.height > 0) {
      showCropStep();
    } else {
      // The view loads while the picker is being presented: an owner handed the shot now would dismiss a
      // picker that is not up yet, and the picker would stay over its screen. It shows the shot until then.
      auto shot = ImageView::create(view()->bounds());
      shot->setContentMode(ContentMode::ScaleAspectFit);
      shot->setImage(picked_);
      view()->addSubview(shot);
      handOverWhenShown_ = true;
    }
    return;
  }
  showLibrary();
}

void ImagePickerController::viewDidAppear(bool animated) {
  ViewController::viewDidAppear(animated);
  if (!handOverWhenShown_) return;
  // Cleared before the delegate is called, so a later or nested appearance does not hand over the
  // same shot again.
  handOverWhenShown_ = false;
  handOverPicked();
}

// Lays out a button for each picture, row by row, in a grid that ends where the bottom bar starts.
void ImagePickerController::showLibrary() {
  const Rect bounds = view()->bounds();
  // Shown over the whole phone screen, the grid starts below the status bar.
  const double top = Screen::mainScreen().idiom() == UserInterfaceIdiom::Phone ? kStatusBarHeight : 0;
  grid_ = ScrollView::create(Rect(0, top, bounds.size.width, bounds.size.height - kCropBarHeight - top));
  const double cell = kThumbnailSize + kThumbnailSpacing;
  // At least one column, since the code below divides by this number. At width 320 a cell is 104,
  // so (320 - 8) / 104 gives 3 columns.
  const int columns = std::max(1, static_cast<int>((bounds.size.width - kThumbnailSpacing) / cell));
  // The last column needs no gap after it, hence the added spacing. At width 320 this is (320 -
  // 312 + 8) / 2 = 8, the same as the margin left on the right.
  const double left = (bounds.size.width - columns * cell + kThumbnailSpacing) / 2;
  std::weak_ptr<ViewController> weak = weak_from_this();
  for (size_t i = 0; i < pictures_.size(); ++i) {
    const double x = left + static_cast<double>(i % columns) * cell;
    // With 3 columns, picture 4 falls in column 1 of row 1, at x = 112 and y = 8 + 122 = 130.
    const double y = kThumbnailSpacing + static_cast<double>(i / columns) * (cell + kLabelHeight);
    auto button = Button::create(Rect(x, y, kThumbnailSize, kThumbnailSize + kLabelHeight));
    auto thumbnail = ImageView::create(Rect(0, 0, kThumbnailSize, kThumbnailSize));
    thumbnail->setContentMode(ContentMode::ScaleAspectFill);
    thumbnail->setClipsToBounds(true);
    // A file that does not decode keeps its cell and name but shows no picture.
    if (auto image = Image::imageWithContentsOfFile(pictures_[i])) {
      const Size full = image->size();
      // Scales the shorter side to the thumbnail size so that the square is covered: 400 x 200
      // becomes 192 x 96, and the clipping hides the overhang.
      const double factor = full.width > 0 && full.height > 0 ? kThumbnailSize / std::min(full.width, full.height) : 0;
      if (factor > 0) thumbnail->setImage(image->scaledToSize({full.width * factor, full.height * factor}, 2.0));
    }
    // Touches must reach the button beneath, so neither the picture nor the name may take them.
    thumbnail->setUserInteractionEnabled(false);
    button->addSubview(thumbnail);
    auto name = Label::create(Rect(0, kThumbnailSize, kThumbnailSize, kLabelHeight));
    name->setText(pictures_[i].stem().string());
    name->setFont(Font::systemFontOfSize(11));
    name->setTextColor(Color::whiteColor());
    name->setTextAlignment(TextAlignment::Center);
    name->setUserInteractionEnabled(false);
    button->addSubview(name);
    button->addTargetActionForControlEvents(
        [weak, i](Control&) {
          if (auto self = std::static_pointer_cast<ImagePickerController>(weak.lock())) self->choosePictureAtIndex(i);
        },
        ControlEvents::TouchUpInside);
    grid_->addSubview(button);
  }
  // Rounds up: 7 pictures in 3 columns need 3 rows, and none need 0.
  const size_t rows = (pictures_.size() + columns - 1) / columns;
  grid_->setContentSize({bounds.size.width, kThumbnailSpacing + static_cast<double>(rows) * (cell + kLabelHeight)});
  view()->addSubview(grid_);
  if (pictures_.empty()) {
    auto empty = Label::create(Rect(20, bounds.size.height / 2 - 20, bounds.size.width - 40, 40));
    empty->setText("No Photos");
    empty->setTextColor(Color::lightGrayColor());
    empty->setTextAlignment(TextAlignment::Center);
    view()->addSubview(empty);
  }
  view()->addSubview(makeBar(false));
}

// Names the picture view as the one the crop step's scroll view zooms.
struct ImagePickerController::CropZoom : ScrollViewDelegate {
  // Weak, so this object does not keep the picture view of a replaced crop step alive.
  std::weak_ptr<View> picture;
  std::shared_ptr<View> viewForZoomingInScrollView(ScrollView&) override { return picture.lock(); }
};

// Builds the step afresh each time, so a newly picked picture starts centred and unzoomed. Callers
// check that the crop size is positive first.
void ImagePickerController::showCropStep() {
  if (!isViewLoaded() || !picked_) return;
  // The grid is hidden rather than removed.
  if (grid_) grid_->setHidden(true);
  if (cropStep_) cropStep_->removeFromSuperview();
  const Rect bounds = view()->bounds();
  cropStep_ = View::create(bounds);
  cropStep_->setBackgroundColor(Color::blackColor());
  const Rect area(0, 0, bounds.size.width, bounds.size.height - kCropBarHeight);
  const Size imageSize = picked_->size();
  // The frame: the crop size's proportions, as large as fits inside the margins, centred.
  const Rect inner = area.insetBy(kCropMargin, kCropMargin);
  // In a 320 x 480 view the inner area is 296 x 402. A square crop size gives (0, 53, 296, 296)
  // there, which the offset moves to (12, 65) in the view.
  const Rect framePart = cropRectForImageSize(inner.size, cropSize_);
  const Rect frame = framePart.offsetBy(inner.origin.x, inner.origin.y);
  // The picture at the scale that just covers the frame; the scroll view is the frame, so its offsets are
  // exactly the picture positions that keep the frame covered.
  const double cover = std::max(frame.size.width / imageSize.width, frame.size.height / imageSize.height);
  const Size shown{imageSize.width * cover, imageSize.height * cover};
  cropScroll_ = ScrollView::create(frame);
  // Lets the picture show beyond the frame, where the shade then darkens it.
  cropScroll_->setClipsToBounds(false);
  // Bouncing would let a drag or pinch go past the limits for a moment and bare part of the frame.
  cropScroll_->setBounces(false);
  cropScroll_->setBouncesZoom(false);
  cropScroll_->setShowsHorizontalScrollIndicator(false);
  cropScroll_->setShowsVerticalScrollIndicator(false);
  cropImageView_ = ImageView::create(Rect(0, 0, shown.width, shown.height));
  cropImageView_->setContentMode(ContentMode::ScaleToFill);
  cropImageView_->setImage(picked_);
  cropScroll_->addSubview(cropImageView_);
  cropScroll_->setContentSize(shown);
  cropZoom_ = std::make_shared<CropZoom>();
  cropZoom_->picture = cropImageView_;
  cropScroll_->setDelegate(cropZoom_);
  // Zoom 1 is the covering scale, so anything smaller would leave part of the frame empty.
  cropScroll_->setMinimumZoomScale(1);
  cropScroll_->setMaximumZoomScale(kMaximumZoom);
  // Starts on the picture's centre, the same part that cropRectForImageSize would choose.
  cropScroll_->setContentOffset({(shown.width - frame.size.width) / 2, (shown.height - frame.size.height) / 2});
  cropStep_->addSubview(cropScroll_);
  // Added after the scroll view so that it lies over the overflowing picture; the border and the
  // bar then go on top.
  addCropShade(*cropStep_, area, frame);
  cropFrame_ = View::create(frame);
  cropFrame_->setBackgroundColor(Color::clearColor());
  cropFrame_->layer().setBorderColor(Color::whiteColor());
  cropFrame_->layer().setBorderWidth(2);
  // The border view covers the scroll view exactly and would otherwise catch its drags and
  // pinches.
  cropFrame_->setUserInteractionEnabled(false);
  cropStep_->addSubview(cropFrame_);
  cropStep_->addSubview(makeBar(true));
  view()->addSubview(cropStep_);
}

// The picture outside the frame shows darkened; it is moved and zoomed from inside the frame.
void ImagePickerController::addCropShade(View& step, const Rect& area, const Rect& frame) {
  // Four strips that do not overlap, as an overlap would show darker. The top and bottom ones take
  // the full width, and the side ones only the frame's height.
  const Rect parts[] = {Rect(area.minX(), area.minY(), area.size.width, frame.minY() - area.minY()),
                        Rect(area.minX(), frame.maxY(), area.size.width, area.maxY() - frame.maxY()),
                        Rect(area.minX(), frame.minY(), frame.minX() - area.minX(), frame.size.height),
                        Rect(frame.maxX(), frame.minY(), area.maxX() - frame.maxX(), frame.size.height)};
  for (const Rect& part : parts) {
    if (part.size.width <= 0 || part.size.height <= 0) continue;
    auto shade = View::create(part);
    shade->setBackgroundColor(Color::colorWithWhite(0, 0.6));
    shade->setUserInteractionEnabled(false);
    step.addSubview(shade);
  }
}

}  // namespace platform
