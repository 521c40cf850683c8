// The avatar and cover picker: the sources it offers, the picker in a popover on a tablet and modally on
// a phone, the crop to the caller's size, and cancelling.
#include <filesystem>
#include <fstream>

#include "AccountsFixture.h"
#include "accounts/KTImageCropper.h"
#include "app/screens/ModalViewController.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/graphics/Image.h"
#include "platform/kit/ImagePickerController.h"
#include "platform/kit/PopoverController.h"
#include "platform/kit/ScrollView.h"
#include "platform/kit/Touches.h"

namespace {

using kestroval::KTImageCropper;
using platform::ImagePickerController;
using platform::localizedString;

// Left half red, right half blue.
std::shared_ptr<platform::Image> halves(int width, int height) {
  // Pixels are stored row by row, so (x, y) sits at y * width + x. The cast comes before the
  // multiplication so that the product is computed in size_t rather than int.
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  // Each value holds alpha in the top byte, then red, green and blue. The integer width / 2 is the
  // first blue column: for a width of 64, columns 0 to 31 are red and 32 to 63 blue.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) pixels[static_cast<size_t>(y) * width + x] = x < width / 2 ? 0xffff0000 : 0xff0000ff;
  return std::make_shared<platform::Image>(width, height, std::move(pixels));
}

// Keeps what the cropper reports, so that tests can compare counts as well as contents: an
// unexpected second delivery or a cancel shows up as a wrong number.
class RecordingCropperDelegate : public kestroval::KTImageCropperDelegate {
 public:
  void imageCropperCroppedImage(KTImageCropper&, const std::shared_ptr<platform::Image>& image) override { images.push_back(image); }
  void imagePickerDidCancel(KTImageCropper&) override { ++cancels; }
  std::vector<std::shared_ptr<platform::Image>> images;
  int cancels = 0;
};

// Every test starts with a folder of two real pictures and two files that must not be offered, and
// with an empty base screen on which the cropper can present.
class ImageCropperTest : public AccountsFixture {
 protected:
  void SetUp() override {
    AccountsFixture::SetUp();
    pictures = sandbox.home() / "Pictures";
    std::filesystem::create_directories(pictures);
    // The picture that sorts last is written first, and the other has an upper-case extension, so
    // the order and the filter are both put to the test. In the picker, index 0 is a-tower (48 x
    // 64) and index 1 is b-harbour (64 x 48). A failed write ends the set-up here.
    ASSERT_TRUE(halves(64, 48)->writePNG(pictures / "b-harbour.png"));
    ASSERT_TRUE(halves(48, 64)->writePNG(pictures / "a-tower.PNG"));
    // Two files the picker must leave out: one has the wrong extension, the other has a picture's
    // extension but a hidden name.
    std::ofstream(pictures / "notes.txt") << "not a picture";
    std::ofstream(pictures / ".hidden.png") << "not a picture";
    // The folder is set on the class, not on one picker, so it must be in place before the cropper
    // offers its sources; a null value takes the library away again.
    ImagePickerController::setPhotoLibraryFolder(pictures);
    base = std::make_shared<kestroval::ModalViewController>();
    auto stack = kestroval::ModalNavigationViewController::createWithRootViewController(base);
    kestroval::KTAppManager::sharedManager().showUserViewController(stack);
    // The modal stack has to be on screen before the cropper uses its root as the presenting
    // screen.
    settle();
    cropper = KTImageCropper::createWithViewController(base);
    delegate = std::make_shared<RecordingCropperDelegate>();
    cropper->setDelegate(delegate);
  }
  // Gives the titles in button order, or an empty list when no sheet is shown; the loop condition
  // checks the pointer before it asks for the count.
  std::vector<std::string> sheetButtons() {
    std::vector<std::string> titles;
    auto shown = sheet();
    for (int i = 0; shown && i < shown->numberOfButtons(); ++i) titles.push_back(shown->buttonTitleAtIndex(i));
    return titles;
  }

  // The same base screen and cropper, shown again on a tablet.
  void moveToATablet() {
  // The phone's modal goes before the device changes. The base screen and the cropper are then
  // built anew, because the old cropper was created for the old base.
  nav->dismissViewControllerAnimatedCompletion(false);
  settle();
  useTablet();
  nav = support::showAsMainStackRoot(window, std::make_shared<platform::ViewController>());
  base = std::make_shared<kestroval::ModalViewController>();
  kestroval::KTAppManager::sharedManager().showUserViewController(kestroval::ModalNavigationViewController::createWithRootViewController(base));
  settle();
  cropper = KTImageCropper::createWithViewController(base);
  // The delegate is the one from SetUp, so pictures recorded on the phone still count after the
  // move.
  cropper->setDelegate(delegate);
  }

  std::filesystem::path pictures;
  std::shared_ptr<kestroval::ModalViewController> base;
  std::shared_ptr<KTImageCropper> cropper;
  std::shared_ptr<RecordingCropperDelegate> delegate;
};

TEST_F(ImageCropperTest, TheSheetOffersTheSourcesThereAreAndCancelLast) {
  cropper->start();
  EXPECT_EQ(sheetButtons(), (std::vector<std::string>{localizedString("PHOTO_CHOOSE_GALLERY"), localizedString("CANCEL")}));
  // Counted from 0, index 1 is the last of the two buttons.
  EXPECT_EQ(sheet()->cancelButtonIndex(), 1);
  ASSERT_TRUE(sheet()->pressButtonAtIndex(0));
  settle();
  auto picker = cropper->pickerController();
  ASSERT_TRUE(picker);
  EXPECT_EQ(picker->sourceType(), platform::ImagePickerSourceType::PhotoLibrary);
  // On a phone the picker is presented by the base screen itself, which is how the tests tell this
  // route from the popover.
  EXPECT_EQ(base->presentedViewController(), picker);
  // Only pictures, in name order.
  ASSERT_EQ(picker->libraryPictures().size(), 2u);
  // The upper-case extension is accepted, and the name decides the order although this file was
  // written second.
  EXPECT_EQ(picker->libraryPictures()[0].filename(), "a-tower.PNG");
  // The first picker must be gone before the cropper is started again with other sources.
  picker->cancel();
  settle();

  // A capture function is what makes the camera available: from here on its button comes first,
  // and the gallery moves from index 0 to index 1.
  ImagePickerController::setCameraCapture([] { return halves(80, 60); });
  cropper->start();
  EXPECT_EQ(sheetButtons(), (std::vector<std::string>{localizedString("PHOTO_CAPTURE_IMAGE"), localizedString("PHOTO_CHOOSE_GALLERY"),
                                                      localizedString("CANCEL")}));
  ASSERT_TRUE(sheet()->pressButtonAtIndex(0));
  settle();
  EXPECT_EQ(cropper->pickerController()->sourceType(), platform::ImagePickerSourceType::Camera);
  // No choosing step is needed with the camera: once the picker has settled, the 80 x 60 shot is
  // already the picked image.
  EXPECT_EQ(cropper->pickerController()->pickedImage()->size(), (platform::Size{80, 60}));
  cropper->pickerController()->cancel();
  settle();

  // The capture function is still set, so taking the folder away leaves the camera as the only
  // source.
  ImagePickerController::setPhotoLibraryFolder(std::nullopt);
  cropper->start();
  EXPECT_EQ(sheetButtons(), (std::vector<std::string>{localizedString("PHOTO_CAPTURE_IMAGE"), localizedString("CANCEL")}));
  ASSERT_TRUE(sheet()->pressButtonAtIndex(1));  // CANCEL
  settle();
  EXPECT_FALSE(base->presentedViewController());
}

TEST_F(ImageCropperTest, WithoutABaseScreenNothingIsShown) {
  auto alone = KTImageCropper::createWithViewController(nullptr);
  // With nothing to present on, start() must return without showing even the sheet of sources.
  alone->start();
  EXPECT_FALSE(sheet());
}

TEST_F(ImageCropperTest, TheCropIsTheCentredPartOfTheCallersProportionsAtItsSize) {
  struct Case {
    platform::Size image, crop;
    platform::Rect part;
  };
  // The part is the crop size enlarged until it meets the nearer side. For 640 x 480 and 320 x 140
  // the factors are 2 and about 3.43; the smaller gives 640 x 280, and (480 - 280) / 2 puts it at
  // y = 100. For 300 x 900 the factor is 0.9375, giving 300 x 131.25 at y = 384.375. A zero side
  // in the image or the crop gives an empty rectangle.
  for (const Case& c : {Case{{640, 480}, {320, 320}, {80, 0, 480, 480}}, Case{{640, 480}, {320, 140}, {0, 100, 640, 280}},
                        Case{{300, 900}, {320, 140}, {0, 384.375, 300, 131.25}}, Case{{0, 480}, {320, 320}, {}},
                        Case{{640, 480}, {0, 140}, {}}}) {
    EXPECT_EQ(ImagePickerController::cropRectForImageSize(c.image, c.crop), c.part);
  }
  auto avatar = ImagePickerController::croppedImage(*halves(640, 480), {320, 320});
  ASSERT_TRUE(avatar);
  EXPECT_EQ(avatar->size(), (platform::Size{320, 320}));
  // The size is in points and the bitmap holds two pixels for each: 320 points are 640 pixels.
  EXPECT_EQ(avatar->pixelWidth(), 640);
  auto cover = ImagePickerController::croppedImage(*halves(640, 480), {320, 140});
  ASSERT_TRUE(cover);
  EXPECT_EQ(cover->size(), (platform::Size{320, 140}));
  // A zero crop size has no proportions to cut to, so the function returns no image instead of the
  // whole picture.
  EXPECT_FALSE(ImagePickerController::croppedImage(*halves(640, 480), {0, 0}));
}

TEST_F(ImageCropperTest, AChosenPictureComesBackCroppedAndThePickerGoes) {
  // A square and a wide size go through the same cropper, which shows that a new crop size applies
  // to the next start.
  for (platform::Size size : {platform::Size{320, 320}, platform::Size{320, 140}}) {
    cropper->setCropSize(size);
    cropper->start();
    // No camera is set here, so index 0 is the gallery.
    ASSERT_TRUE(sheet()->pressButtonAtIndex(0));
    settle();
    auto picker = cropper->pickerController();
    EXPECT_EQ(picker->cropSize(), size);
    ASSERT_TRUE(picker->choosePictureAtIndex(1));
    const auto frame = picker->cropFrameInView();
    // The frame may be drawn at another scale to suit the view, so only the proportions are
    // compared: 1 for the square and about 2.29 for 320 x 140.
    EXPECT_NEAR(frame.size.width / frame.size.height, size.width / size.height, 0.01);
    picker->usePicture();
    settle();
    // Stops the test here when nothing was delivered, since back() on an empty vector is
    // undefined.
    ASSERT_FALSE(delegate->images.empty());
    EXPECT_EQ(delegate->images.back()->size(), size);
    EXPECT_FALSE(base->presentedViewController());
  }
  // One picture for each pass; a second delivery of the same choice would make this larger.
  EXPECT_EQ(delegate->images.size(), 2u);
  // Cancelling in the picker hides it and tells the delegate nothing.
  cropper->start();
  ASSERT_TRUE(sheet()->pressButtonAtIndex(0));
  settle();
  cropper->pickerController()->cancel();
  settle();
  EXPECT_FALSE(base->presentedViewController());
  EXPECT_EQ(delegate->images.size(), 2u);
  EXPECT_EQ(delegate->cancels, 0);
  // A file that does not decode is not chosen.
  std::ofstream(pictures / "c-broken.jpg") << "nope";
  cropper->start();
  ASSERT_TRUE(sheet()->pressButtonAtIndex(0));
  settle();
  // By name the broken file comes third, at index 2, while 7 lies past the end of the list. Both
  // are refused with false, and neither leaves a picked image behind.
  EXPECT_FALSE(cropper->pickerController()->choosePictureAtIndex(2));
  EXPECT_FALSE(cropper->pickerController()->choosePictureAtIndex(7));
  EXPECT_FALSE(cropper->pickerController()->pickedImage());
}

// A person drags the picture under the frame and pinches it larger; "Use" hands back what the frame
// then holds, and the picture can never leave part of the frame empty.
TEST_F(ImageCropperTest, DraggingAndPinchingChooseThePartTheFrameHolds) {
  // A square crop of a 64 x 48 picture leaves room to move sideways only, which the drag below
  // relies on.
  cropper->setCropSize({320, 320});
  cropper->start();
  ASSERT_TRUE(sheet()->pressButtonAtIndex(0));
  settle();
  auto picker = cropper->pickerController();
  ASSERT_TRUE(picker->choosePictureAtIndex(1));  // 64 x 48, left half red, right half blue
  settle();
  const platform::Rect frame = picker->cropFrameInView();
  // The touches are sent to the window, so the middle of the frame is converted from the picker's
  // view to window coordinates.
  const platform::Point centre = picker->view()->convertPointToView({frame.midX(), frame.midY()}, nullptr);
  // At first the frame holds the centred square.
  const platform::Rect first = picker->cropRectInImage();
  // The rectangle is in the picture's own points: the largest square is 48 wide, and (64 - 48) / 2
  // leaves 8 on each side.
  EXPECT_NEAR(first.origin.x, 8, 0.01);
  EXPECT_NEAR(first.origin.y, 0, 0.01);
  EXPECT_NEAR(first.size.width, 48, 0.01);
  EXPECT_NEAR(first.size.height, 48, 0.01);
  // Dragged far to the right, the picture stops with its left edge on the frame's.
  platform::Touches::drag(*window, centre, {centre.x + 150, centre.y});
  settle();
  const platform::Rect moved = picker->cropRectInImage();
  // Only 8 points of the picture lie to the left of the frame, and the drag asks for more. The
  // origin stops at 0 and the size stays 48, so dragging moves the part without scaling it.
  EXPECT_NEAR(moved.origin.x, 0, 0.01);
  EXPECT_NEAR(moved.size.width, 48, 0.01);
  // Pinched open, the frame holds a smaller part of the picture, still inside it.
  platform::Touches::pinch(*window, centre, 40, 120);
  settle();
  const platform::Rect zoomed = picker->cropRectInImage();
  // The fingers end three times as far apart as they began. The two bounds belong together: at a
  // zoom of 1.5 the frame holds 48 / 1.5 = 32 points, so a larger zoom must hold fewer.
  EXPECT_GT(picker->cropScrollView()->zoomScale(), 1.5);
  EXPECT_LT(zoomed.size.width, 32);
  EXPECT_NEAR(zoomed.size.width, zoomed.size.height, 0.01);
  // The four edges are checked against the 64 x 48 picture, with 0.01 of slack for rounding.
  EXPECT_GE(zoomed.origin.x, -0.01);
  EXPECT_GE(zoomed.origin.y, -0.01);
  EXPECT_LE(zoomed.maxX(), 64.01);
  EXPECT_LE(zoomed.maxY(), 48.01);
  // Zoom stops at its limit.
  picker->cropScrollView()->setZoomScale(50);
  // A request for 50 is cut to the maximum, so the frame still holds 48 points divided by that
  // maximum.
  EXPECT_NEAR(picker->cropRectInImage().size.width, 48 / ImagePickerController::kMaximumZoom, 0.01);
  // Puts the picture in a known place for the pixel checks: at zoom 1 and offset 0 the frame holds
  // x from 0 to 48.
  picker->cropScrollView()->setZoomScale(1);
  picker->cropScrollView()->setContentOffset({0, 0});
  picker->usePicture();
  settle();
  ASSERT_EQ(delegate->images.size(), 1u);
  const auto& image = *delegate->images.back();
  EXPECT_EQ(image.size(), (platform::Size{320, 320}));
  // The picture's left 48 points: two thirds red, then blue (the centred crop would be half and half).
  auto redAt = [&](int x) { return (image.pixelAt(x, 320) & 0x00ff0000u) > 0x00800000u; };
  EXPECT_TRUE(redAt(20));
  // Red covers 32 of the 48 points, so it ends near 640 * 2 / 3 = 427 pixels: 400 is red and 460
  // blue. A centred crop would change at 320 and make 400 blue, so this pixel proves that the
  // moved part was used.
  EXPECT_TRUE(redAt(400));
  EXPECT_FALSE(redAt(460));
}

TEST_F(ImageCropperTest, OnATabletThePickerIsAPopoverFromTheCentreWithoutArrow) {
  moveToATablet();
  cropper->start();
  ASSERT_TRUE(sheet()->pressButtonAtIndex(0));
  settle();
  auto popover = cropper->popover();
  ASSERT_TRUE(popover);
  EXPECT_TRUE(popover->isPopoverVisible());
  // In a popover the picker is not presented by the base screen, so the two ways of showing it
  // exclude each other.
  EXPECT_FALSE(base->presentedViewController());
  ASSERT_TRUE(cropper->pickerController()->choosePictureAtIndex(0));
  cropper->pickerController()->usePicture();
  settle();
  // Using the picture has to close the popover as well as deliver the image.
  EXPECT_FALSE(popover->isPopoverVisible());
  EXPECT_EQ(delegate->images.size(), 1u);
}

}  // namespace

namespace {

// Without a crop size the camera's shot goes back as taken, and the picker is gone from the screen
// afterwards, whether it came up over the whole phone screen or in a tablet's popover.
TEST_F(ImageCropperTest, AnUncroppedShotComesBackAndTheCameraLeavesTheScreen) {
  ImagePickerController::setCameraCapture([] { return halves(80, 60); });
  cropper->setCropSize({0, 0});
  cropper->start();
  ASSERT_TRUE(sheet()->pressButtonAtIndex(0));
  settle();
  // Nothing calls usePicture() here: with a zero crop size the shot is delivered by itself.
  ASSERT_EQ(delegate->images.size(), 1u);
  EXPECT_EQ(delegate->images.back()->size(), (platform::Size{80, 60}));
  EXPECT_FALSE(base->presentedViewController());
  auto picker = cropper->pickerController();
  // Asking for isViewLoaded() first means view() is called only on a view that already exists. The
  // check passes when the view was never loaded and when it was loaded but has left its window.
  EXPECT_FALSE(picker->isViewLoaded() && picker->view()->window());

  moveToATablet();
  // The move made a new cropper, so the zero size must be set again; the capture function belongs
  // to the class and remains.
  cropper->setCropSize({0, 0});
  cropper->start();
  ASSERT_TRUE(sheet()->pressButtonAtIndex(0));
  settle();
  ASSERT_EQ(delegate->images.size(), 2u);
  // The popover object is still there after it was hidden, so the test can ask whether it is
  // visible.
  ASSERT_TRUE(cropper->popover());
  EXPECT_FALSE(cropper->popover()->isPopoverVisible());
  picker = cropper->pickerController();
  EXPECT_FALSE(picker->isViewLoaded() && picker->view()->window());
}

}  // namespace
