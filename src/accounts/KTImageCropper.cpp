/*
 * Leads the user from a choice of photo source to a cropped image handed to the delegate. start()
 * shows the action sheet, the button tapped there decides which picker is created, and the picker
 * reports back to this object, which then hides it. The sheet and the picker get weak pointers to
 * the cropper, so whoever starts it must hold on to it until the picture arrives.
 */
#include "accounts/KTImageCropper.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/PopoverController.h"
#include "platform/kit/Screen.h"
#include "platform/kit/View.h"
#include "platform/kit/ViewController.h"
#include "ui/KTKitAdditions.h"

namespace kestroval {

namespace {
constexpr double kPopoverAnchorSide = 10;
constexpr platform::Size kPopoverContentSize{540, 576};

bool isTabletScreen() { return platform::Screen::mainScreen().idiom() == platform::UserInterfaceIdiom::Pad; }
}  // namespace

std::shared_ptr<KTImageCropper> KTImageCropper::createWithViewController(const std::shared_ptr<platform::ViewController>& base) {
  auto cropper = std::shared_ptr<KTImageCropper>(new KTImageCropper());
  cropper->base_ = base;
  return cropper;
}

void KTImageCropper::start() {
  std::vector<std::string> buttons;
  // The order of these two checks matters: the click handler takes index 0 for the camera whenever
  // a camera is available.
  if (platform::ImagePickerController::isSourceTypeAvailable(platform::ImagePickerSourceType::Camera))
    buttons.push_back(platform::localizedString("PHOTO_CAPTURE_IMAGE"));
  if (platform::ImagePickerController::isSourceTypeAvailable(platform::ImagePickerSourceType::PhotoLibrary))
    buttons.push_back(platform::localizedString("PHOTO_CHOOSE_GALLERY"));
  auto sheet = platform::ActionSheet::create("", weak_from_this(), "", "", buttons);
  // Cancel is added after the sources, and the index returned for it is what the click handler
  // compares against.
  sheet->setCancelButtonIndex(sheet->addButtonWithTitle(platform::localizedString("CANCEL")));
  auto base = base_.lock();
  if (!base) return;
  // The popover needs an anchor that is in a window; otherwise the sheet is shown through the base
  // screen's navigation controller.
  if (auto source = sourceView_.lock(); isTabletScreen() && source && source->window()) {
    sheet->showFromRectInViewAnimated(source->bounds(), source, true);
    return;
  }
  showInNavController(*sheet, base->navigationController());
}

void KTImageCropper::actionSheetClickedButtonAtIndex(platform::ActionSheet& sheet, int index) {
  if (index == sheet.cancelButtonIndex() || index < 0) return;
  const bool camera = platform::ImagePickerController::isSourceTypeAvailable(platform::ImagePickerSourceType::Camera);
  // With a camera, index 0 means the camera and index 1 the library. Without one, index 0 is
  // already the library button, which is why the index alone can't decide.
  const auto source = camera && index == 0 ? platform::ImagePickerSourceType::Camera : platform::ImagePickerSourceType::PhotoLibrary;
  auto base = base_.lock();
  if (!base) return;
  picker_ = platform::ImagePickerController::create(source, cropSize_, weak_from_this());
  if (isTabletScreen()) {
    picker_->setPreferredContentSize(kPopoverContentSize);
    popover_ = platform::PopoverController::create(picker_);
    popover_->setPopoverContentSize(kPopoverContentSize);
    const platform::Rect bounds = base->view()->bounds();
    // The anchor is a 10 by 10 square whose origin is the centre of the base view: in a view of
    // 768 by 1024 it starts at (384, 512).
    popover_->presentPopoverFromRectInViewPermittedArrowDirectionsAnimated(
        platform::Rect(bounds.size.width / 2, bounds.size.height / 2, kPopoverAnchorSide, kPopoverAnchorSide), base->view(), 0, true);
  } else {
    base->presentViewControllerAnimatedCompletion(picker_, true);
  }
}

void KTImageCropper::imagePickerPickedImage(platform::ImagePickerController&, const std::shared_ptr<platform::Image>& image) {
  // The delegate gets the image while the picker is still up, and a delegate that has gone is
  // skipped; the picker is hidden in both cases.
  if (auto delegate = delegate_.lock()) delegate->imageCropperCroppedImage(*this, image);
  hidePicker();
}

void KTImageCropper::imagePickerDidCancel(platform::ImagePickerController&) { hidePicker(); }

// Mirrors the way the picker was shown: the popover on a tablet, the modal screen elsewhere. Both
// pointers stay set afterwards, so the accessors still return the last picker and popover.
void KTImageCropper::hidePicker() {
  if (isTabletScreen()) {
    if (popover_) popover_->dismissPopoverAnimated(true);
  } else if (picker_) {
    picker_->dismissViewControllerAnimatedCompletion(true);
  }
}

}  // namespace kestroval
