#pragma once
// Takes a photo with the camera or picks one from the library and has it cropped to a fixed size before
// handing it back: offers the sources available in an action sheet from its base screen, then shows the
// picker with its crop step in a popover on a tablet and modally on a phone.
#include <memory>

#include "platform/graphics/Geometry.h"
#include "platform/kit/ActionSheet.h"
#include "platform/kit/ImagePickerController.h"

namespace platform {
class Image;
class PopoverController;
class View;
class ViewController;
}  // namespace platform

namespace kestroval {

class KTImageCropper;

class KTImageCropperDelegate {
 public:
  virtual ~KTImageCropperDelegate() = default;
  virtual void imageCropperCroppedImage(KTImageCropper&, const std::shared_ptr<platform::Image>&) {}
  virtual void imagePickerDidCancel(KTImageCropper&) {}
};

class KTImageCropper : public platform::ActionSheetDelegate,
                       public platform::ImagePickerDelegate,
                       public std::enable_shared_from_this<KTImageCropper> {
 public:
  static constexpr double kDefaultCropSide = 320;
  static std::shared_ptr<KTImageCropper> createWithViewController(const std::shared_ptr<platform::ViewController>& base);

  platform::Size cropSize() const { return cropSize_; }
  void setCropSize(platform::Size size) { cropSize_ = size; }
  std::shared_ptr<platform::ViewController> baseViewController() const { return base_.lock(); }
  void setBaseViewController(const std::shared_ptr<platform::ViewController>& base) { base_ = base; }
  void setDelegate(std::weak_ptr<KTImageCropperDelegate> delegate) { delegate_ = std::move(delegate); }

  // Offers the sources; nothing is shown without a base screen. On a tablet the sources are a popover
  // that points at the source view when one is set and on screen (the control that asked), else one in
  // the middle of the screen.
  void start();
  void setSourceView(const std::shared_ptr<platform::View>& view) { sourceView_ = view; }
  // The picker of the last choice (none before), and the tablet's popover that holds it.
  std::shared_ptr<platform::ImagePickerController> pickerController() const { return picker_; }
  std::shared_ptr<platform::PopoverController> popover() const { return popover_; }

  void actionSheetClickedButtonAtIndex(platform::ActionSheet& sheet, int index) override;
  void imagePickerPickedImage(platform::ImagePickerController& picker, const std::shared_ptr<platform::Image>& image) override;
  void imagePickerDidCancel(platform::ImagePickerController& picker) override;

 private:
  KTImageCropper() = default;
  void hidePicker();

  platform::Size cropSize_{kDefaultCropSide, kDefaultCropSide};
  std::weak_ptr<platform::ViewController> base_;
  std::weak_ptr<platform::View> sourceView_;
  std::weak_ptr<KTImageCropperDelegate> delegate_;
  std::shared_ptr<platform::ImagePickerController> picker_;
  std::shared_ptr<platform::PopoverController> popover_;
};

}  // namespace kestroval
