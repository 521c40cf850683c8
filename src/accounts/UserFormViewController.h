/*
 * Declares a modal form screen that acts as its own delegate for text fields, the photo action
 * sheet and the image cropper, so their callbacks arrive on the same object that holds the form.
 * Instances come from createWithUserInfo, which takes the attempt's data; a caller may then set a
 * completion block before presenting the screen. The public accessors expose the widgets and the
 * photo state for reading, while input checks and the payload are const queries that leave the
 * form as it is. User actions such as completeSignUp and editProfileImage are separate entry
 * points beside the overridden view callbacks.
 */
#pragma once
// The sign-up completion form, pushed when the service knows no account for an attempt: names, gender
// and a photo (and, for an e-mail sign-up, the address and the password typed twice), checked in a fixed
// order and sent to create the account. It keeps what the attempt knew: the provider, the build's bundle
// text, the credentials (an e-mail sign-up's password in memory only) and the service's names and photo.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "accounts/KTImageCropper.h"
#include "accounts/SignInAnnouncementWatch.h"
#include "app/screens/ModalViewController.h"
#include "platform/foundation/Value.h"
#include "platform/kit/ActionSheet.h"
#include "platform/kit/TextField.h"

namespace platform {
// Forward declarations are enough here because a shared_ptr member may point to an incomplete
// type. Code that calls into one of these widgets through an accessor has to include that widget's
// own header.
class Button;
class ImageView;
class Label;
class ScrollView;
class SegmentedControl;
}  // namespace platform

namespace kestroval {

// The three delegate bases let one shared_ptr to the screen be handed out under whichever delegate
// type a text field, sheet or cropper asks for.
class UserFormViewController : public ModalViewController,
                               public platform::TextFieldDelegate,
                               public platform::ActionSheetDelegate,
                               public KTImageCropperDelegate {
 public:
  using CompletionBlock = std::function<void()>;
  static constexpr double kContentHeight = 475;
  static constexpr double kProviderShift = 50;
  static constexpr size_t kMaxNameLength = 50;
  static constexpr const char* kHeaderSentence =
      "Please fill out the following fields in order to complete your registration.";
  static constexpr const char* kTermsSentence =
      "By signing up you agree to Kestroval's Terms of Service and Privacy Policy. ";
  static constexpr const char* kChangePhotoText = "Change Photo";

  // The constructor is private, so outside callers get a screen here, already owned by a
  // shared_ptr.
  static std::shared_ptr<UserFormViewController> createWithUserInfo(const platform::Value& userInfo);

  // Dereferences userInfo_ without a test, so it needs the pointer to be set first. The reference
  // is good for as long as that value lives; copy it if it must outlast the screen.
  const platform::Value& userInfo() const { return *userInfo_; }
  bool isPhotoUploaded() const { return isPhotoUploaded_; }
  std::shared_ptr<KTImageCropper> imageCropper() const { return imageCropper_; }
  // Hands out the stored function itself, which may be empty; test it before calling, since
  // invoking an empty std::function throws.
  const CompletionBlock& accountCreateCompletionBlock() const { return accountCreateCompletionBlock_; }
  // Takes the block by value and moves it in, replacing an earlier one. Passing an empty function
  // clears it.
  void setAccountCreateCompletionBlock(CompletionBlock block) { accountCreateCompletionBlock_ = std::move(block); }

  // The widget accessors return null until the widgets exist, because their members start as empty
  // pointers. The returned shared_ptr shares ownership, so a caller that keeps it also keeps the
  // widget alive.
  std::shared_ptr<platform::View> header() const { return header_; }
  std::shared_ptr<platform::ScrollView> formScrollView() const { return formScrollView_; }
  std::shared_ptr<platform::View> emailPasswordSection() const { return emailPasswordSection_; }
  std::shared_ptr<platform::View> nameSection() const { return nameSection_; }
  std::shared_ptr<platform::View> profileImageSection() const { return profileImageSection_; }
  std::shared_ptr<platform::TextField> email() const { return email_; }
  std::shared_ptr<platform::TextField> password() const { return password_; }
  std::shared_ptr<platform::TextField> confirmPassword() const { return confirmPassword_; }
  std::shared_ptr<platform::TextField> firstName() const { return firstName_; }
  std::shared_ptr<platform::TextField> lastName() const { return lastName_; }
  std::shared_ptr<platform::ImageView> profileImageView() const { return profileImageView_; }
  std::shared_ptr<platform::Label> profileImageLabel() const { return profileImageLabel_; }
  std::shared_ptr<platform::SegmentedControl> genderPicker() const { return genderPicker_; }
  std::shared_ptr<platform::Button> signUpButton() const { return signUpButton_; }
  std::shared_ptr<platform::Label> termsLabel() const { return termsLabel_; }
  std::shared_ptr<platform::Button> termsButton() const { return termsButton_; }

  // "credentials" holds both "email" and "password".
  bool didUserSignUpWithEmail() const;
  // The errors in their fixed order (empty: valid).
  std::vector<std::string> formInputErrors() const;
  bool isFormInputValid() const;
  std::string selectedGender() const;
  // The sign-up body (without the picture, which travels as a file).
  platform::Value signUpPayload() const;

  void completeSignUp();
  void editProfileImage();
  void genderChanged();
  void viewTerms();
  void userLoggedIn();

  void loadView() override;
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  void dismiss() override;
  void applyTheme(const KTTheme& theme) override;
  bool textFieldShouldReturn(platform::TextField& field) override;
  void actionSheetClickedButtonAtIndex(platform::ActionSheet& sheet, int index) override;
  void imageCropperCroppedImage(KTImageCropper& cropper, const std::shared_ptr<platform::Image>& image) override;

 private:
  // std::make_shared cannot call a private constructor directly, which leaves the factory to wrap
  // a plain new.
  UserFormViewController() = default;
  void resizeViews();
  void fillInFields();
  void localize();
  void shiftUpViews();

  // Behind a pointer, so that this header needs no JSON header.
  std::shared_ptr<const platform::Value> userInfo_;
  bool isPhotoUploaded_ = false;
  std::shared_ptr<KTImageCropper> imageCropper_;
  CompletionBlock accountCreateCompletionBlock_;
  SignInAnnouncementWatch signInWatch_;

  // These are owning references apart from the view tree: a widget taken out of its superview
  // stays alive until its member here is released too.
  std::shared_ptr<platform::View> header_;
  std::shared_ptr<platform::View> headerBgd_;
  std::shared_ptr<platform::View> headerKeyline_;
  std::shared_ptr<platform::Label> headerText_;
  std::shared_ptr<platform::ScrollView> formScrollView_;
  std::shared_ptr<platform::View> emailPasswordSection_;
  std::shared_ptr<platform::View> nameSection_;
  std::shared_ptr<platform::View> profileImageSection_;
  std::shared_ptr<platform::TextField> email_;
  std::shared_ptr<platform::TextField> password_;
  std::shared_ptr<platform::TextField> confirmPassword_;
  std::shared_ptr<platform::TextField> firstName_;
  std::shared_ptr<platform::TextField> lastName_;
  std::shared_ptr<platform::ImageView> profileImageView_;
  std::shared_ptr<platform::Button> profileImageButton_;
  std::shared_ptr<platform::ImageView> profileImageBubble_;
  std::shared_ptr<platform::Label> profileImageLabel_;
  std::shared_ptr<platform::SegmentedControl> genderPicker_;
  std::shared_ptr<platform::Button> signUpButton_;
  std::shared_ptr<platform::Label> termsLabel_;
  std::shared_ptr<platform::Button> termsButton_;
  std::shared_ptr<platform::ImageView> signUpBubbleEmailPass_;
  std::shared_ptr<platform::ImageView> signUpBubbleName_;
  std::vector<std::shared_ptr<platform::View>> dividers_;
};

}  // namespace kestroval
