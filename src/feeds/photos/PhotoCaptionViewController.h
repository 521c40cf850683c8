#pragma once
// The picked picture with a caption, uploaded to the album: the caption is typed in a panel that rises
// above the keyboard, the upload shows its progress, and the service's record of the new photo goes back
// to the album before the screen closes. Only a 2xx reply holding a photo record is a finished upload;
// any other ending puts the screen back as it was before the upload and tells the person.
#include <memory>
#include <string>

#include "platform/kit/TextField.h"
#include "platform/kit/ViewController.h"
#include "service/KTQueuedRequestDelegate.h"
#include "ui/BorrowedNavigationBar.h"

namespace platform {
class BarButtonItem;
class Button;
class Image;
class ImageView;
class ProgressView;
class Toolbar;
}  // namespace platform

namespace kestroval {

class ImageDataDelegate;
class KTServiceRequest;

class PhotoCaptionViewController : public platform::ViewController, public platform::TextFieldDelegate {
 public:
  static constexpr const char* kUploadTag = "uploadImage";
  static constexpr double kPanelDuration = 0.3;
  static constexpr double kPanelHeight = 44;
  static constexpr double kPhoneKeyboardHeight = 216;
  static constexpr double kTabletPortraitKeyboardHeight = 263;
  static constexpr double kTabletLandscapeKeyboardHeight = 352;
  static constexpr double kBarHeight = 44;
  static constexpr double kCaptionButtonHeight = 60;

  static std::shared_ptr<PhotoCaptionViewController> createWithImageDelegateAlbumID(
      std::shared_ptr<const platform::Image> image, std::weak_ptr<ImageDataDelegate> delegate, int albumID);
  ~PhotoCaptionViewController() override;

  std::shared_ptr<const platform::Image> image() const { return image_; }
  int albumID() const { return albumID_; }
  bool keyboardShown() const { return keyboardShown_; }
  bool isUploading() const { return uploadRequest_ != nullptr; }
  std::shared_ptr<KTServiceRequest> uploadRequest() const { return uploadRequest_; }
  std::shared_ptr<platform::ImageView> imageView() const { return imageView_; }
  std::shared_ptr<platform::Button> captionButton() const { return captionButton_; }
  std::shared_ptr<platform::Button> addButton() const { return addButton_; }
  std::shared_ptr<platform::BarButtonItem> uploadButton() const { return uploadButton_; }
  std::shared_ptr<platform::BarButtonItem> cancelButton() const { return cancelButton_; }
  std::shared_ptr<platform::ProgressView> progressBar() const { return progressBar_; }
  std::shared_ptr<platform::View> textInputView() const { return textInputView_; }
  std::shared_ptr<platform::TextField> captionInput() const { return captionInput_; }
  // The keyboard's room under the raised panel on this device and orientation.
  static double keyboardHeight();

  void uploadClicked();
  void cancelClicked();
  void captionDown();
  void captionUp();
  void captionClicked();
  void animateTextInput(bool up);
  void configureContextMenu();

  void loadView() override;
  void viewDidLoad() override;
  // The screen hides the bar of its stack while it shows and gives it back as it found it.
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  unsigned supportedInterfaceOrientations() const override;
  void didRotateFromInterfaceOrientation(platform::InterfaceOrientation fromOrientation) override;

  void textFieldDidEndEditing(platform::TextField& field) override;
  bool textFieldShouldReturn(platform::TextField& field) override;

 protected:
  PhotoCaptionViewController(std::shared_ptr<const platform::Image> image, std::weak_ptr<ImageDataDelegate> delegate, int albumID);

 private:
  std::shared_ptr<PhotoCaptionViewController> self();
  void prepareRequestAnswers();
  void uploadFinished(KTServiceRequest& request, const std::string& text);
  // Back to ready after an upload that did not finish, with the alert that says so.
  void uploadFailed();
  void showCaption();
  void close();

  std::shared_ptr<const platform::Image> image_;
  int albumID_;
  std::weak_ptr<ImageDataDelegate> delegate_;
  std::shared_ptr<KTServiceRequest> uploadRequest_;
  std::shared_ptr<KTQueuedRequestDelegate> requestDelegate_;
  bool keyboardShown_ = false;
  std::shared_ptr<platform::ImageView> imageView_;
  std::shared_ptr<platform::Button> captionButton_;
  std::shared_ptr<platform::Button> addButton_;
  std::shared_ptr<platform::Toolbar> toolbar_;
  std::shared_ptr<platform::BarButtonItem> uploadButton_;
  std::shared_ptr<platform::BarButtonItem> cancelButton_;
  std::shared_ptr<platform::ProgressView> progressBar_;
  std::shared_ptr<platform::View> textInputView_;
  std::shared_ptr<platform::TextField> captionInput_;
  BorrowedNavigationBar bar_;
};

}  // namespace kestroval
