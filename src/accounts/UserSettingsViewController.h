/*
 * Declares a modal screen that edits one user and is itself the delegate of its scroll view, text
 * fields, alerts and image cropper, so their callbacks all arrive at one object. The private
 * constructor leaves createWithUser as the way to get an instance. Two dialogs share one click
 * callback and two images share one cropper callback; tags and stored pointers let the class tell
 * them apart. The edited user, the change flags and the views are private state, read from outside
 * through const accessors.
 */
#pragma once
// The signed-in user's profile: names, gender, avatar and cover (saved together with SAVE, dropped with
// CANCEL), the e-mail address of an e-mail account (changed at once, with the password), the password
// change, the linked Facebook, Google+, Twitter and LinkedIn accounts (linked and unlinked at once),
// sign-out and deletion. The cover band slides up slower than the content and fades as it scrolls.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "accounts/KTImageCropper.h"
#include "app/screens/ModalViewController.h"
#include "data/KTUser.h"
#include "platform/kit/AlertView.h"
#include "platform/kit/ScrollView.h"
#include "platform/kit/TextField.h"

namespace platform {
// Forward declarations are enough here because the class holds only shared pointers to these
// types; code that calls a member through an accessor must include the type's own header.
class Button;
class ImageView;
class Label;
class SegmentedControl;
}  // namespace platform

namespace kestroval {

class UserSettingsViewController : public ModalViewController,
                                   public platform::ScrollViewDelegate,
                                   public platform::TextFieldDelegate,
                                   public platform::AlertViewDelegate,
                                   public KTImageCropperDelegate {
 public:
  // The image, dialog and link tags are separate sets that reuse the same numbers: 1 is the
  // avatar, the password dialog or Facebook. A tag therefore means something only together with
  // the set it belongs to.
  static constexpr int kAvatarTag = 1;
  static constexpr int kCoverTag = 2;
  static constexpr int kPasswordDialogTag = 1;
  static constexpr int kDeleteDialogTag = 2;
  // This height and the next are both 140 but independent, so changing one leaves the other as it
  // is.
  static constexpr double kCoverHeight = 140;
  static constexpr double kEmailSectionHeight = 140;
  // The type is unsigned: subtracting a length of 51 from it wraps to a huge number instead of
  // giving -1, so compare lengths rather than subtract.
  static constexpr size_t kMaxNameLength = 50;
  // Link buttons by tag: 1 Facebook, 2 Google+, 3 Twitter, 4 LinkedIn.
  static constexpr int kFacebookTag = 1;
  static constexpr int kGoogleTag = 2;
  static constexpr int kTwitterTag = 3;
  static constexpr int kLinkedInTag = 4;

  // std::make_shared cannot reach the private constructor, so the definition has to construct the
  // object inside a member function and wrap it there.
  static std::shared_ptr<UserSettingsViewController> createWithUser(const KTUser& user);

  // The reference points into this object: it shows later changes to user_ and is valid only while
  // the controller lives. Copy it to keep a snapshot.
  const KTUser& user() const { return user_; }
  std::shared_ptr<KTImageCropper> imageCropper() const { return imageCropper_; }
  int editImageType() const { return editImageType_; }
  bool didChangeProfileImage() const { return didChangeProfileImage_; }
  bool didChangeCoverImage() const { return didChangeCoverImage_; }
  bool isCoverImageButtonHidden() const { return isCoverImageButtonHidden_; }
  bool didPressSave() const { return didPressSave_; }
  // The dialog pointers start empty, so a caller must allow for null here and in
  // deleteAccountDialog().
  std::shared_ptr<platform::AlertView> passwordDialog() const { return passwordDialog_; }
  std::shared_ptr<platform::AlertView> deleteAccountDialog() const { return deleteAccountDialog_; }

  // The view pointers also start empty, so a caller that comes too early gets null. A returned
  // pointer shares ownership and can keep its view alive after the controller is gone.
  std::shared_ptr<platform::View> coverView() const { return coverView_; }
  std::shared_ptr<platform::ImageView> coverImage() const { return coverImage_; }
  std::shared_ptr<platform::ImageView> avatar() const { return avatar_; }
  std::shared_ptr<platform::Button> changePhotoButton() const { return changePhotoButton_; }
  std::shared_ptr<platform::Button> changeCoverButton() const { return changeCoverButton_; }
  std::shared_ptr<platform::ScrollView> contentScroll() const { return contentScroll_; }
  std::shared_ptr<platform::View> contentView() const { return contentView_; }
  std::shared_ptr<platform::TextField> fnameField() const { return fnameField_; }
  std::shared_ptr<platform::TextField> lnameField() const { return lnameField_; }
  // None once the user without an e-mail account has seen the screen.
  std::shared_ptr<platform::View> emailSection() const { return emailSection_; }
  std::shared_ptr<platform::TextField> emailField() const { return emailField_; }
  std::shared_ptr<platform::ImageView> emailValidationImageView() const { return emailValidationImageView_; }
  std::shared_ptr<platform::View> genderAccountsSection() const { return genderAccountsSection_; }
  std::shared_ptr<platform::SegmentedControl> genderPicker() const { return genderPicker_; }
  // The link button of a tag (1 to 4), none for another.
  std::shared_ptr<platform::Button> linkButton(int tag) const;
  std::shared_ptr<platform::Button> changePWButton() const { return changePWButton_; }
  std::shared_ptr<platform::Button> logoutButton() const { return logoutButton_; }
  std::shared_ptr<platform::Button> deleteAccountButton() const { return deleteAccountButton_; }

  // This check and validInput are const, so asking for errors leaves user_ and the change flags
  // untouched.
  std::vector<std::string> inputErrors() const;
  bool validInput() const;
  // Neither this nor saveUserSettings returns a result; validInput() is the call that answers
  // whether the input is acceptable.
  void validateBeforeSaveSettings();
  void saveUserSettings();
  // An action, not a query like didPressSave(): it returns nothing, and the flag didPressCancel_
  // has no accessor.
  void didPressCancel();
  void editImage(int tag);
  void changePassword();
  void linkAccountButtonPressed(int tag);
  void genderChanged();
  void logout();
  void deleteAccount();
  void fillInForm();
  void scrollCoverView(double offsetY);

  void loadView() override;
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void applyTheme(const KTTheme& theme) override;
  void scrollViewDidScroll(platform::ScrollView& scrollView) override;
  // The edit is only proposed at this point, so the resulting length must be worked out: 48
  // characters with 3 replaced by 6 give 48 - 3 + 6 = 51.
  bool textFieldShouldChangeCharactersInRangeReplacementString(platform::TextField& field, platform::TextRange range,
                                                               const std::string& replacement) override;
  void textFieldDidEndEditing(platform::TextField& field) override;
  bool textFieldShouldReturn(platform::TextField& field) override;
  // Both dialogs report here, so find out which alert it is before reading the index; the same
  // index can stand for different buttons.
  void alertViewClickedButtonAtIndex(platform::AlertView& alert, int index) override;
  // The arguments do not say whether the avatar or the cover was being edited, so that choice has
  // to be kept in the object until this call.
  void imageCropperCroppedImage(KTImageCropper& cropper, const std::shared_ptr<platform::Image>& image) override;

 private:
  UserSettingsViewController() = default;
  void renderView();
  void localize();
  void setupScrollView();
  void showCoverImageButton(bool show);
  void askForPasswordOfNewEmail();
  void changeEmailWithPassword(const std::string& password);
  void setLinkTitle(int tag, bool linked);

  KTUser user_;
  std::shared_ptr<KTImageCropper> imageCropper_;
  // The initial 0 equals neither kAvatarTag (1) nor kCoverTag (2), so it stands for no image
  // chosen yet.
  int editImageType_ = 0;
  bool didChangeProfileImage_ = false;
  bool didChangeCoverImage_ = false;
  // The sense is the reverse of showCoverImageButton's argument: a shown button corresponds to
  // false here.
  bool isCoverImageButtonHidden_ = false;
  std::shared_ptr<platform::AlertView> passwordDialog_;
  std::shared_ptr<platform::AlertView> deleteAccountDialog_;
  // Empty until assigned, and calling an empty std::function throws, so test it first. A closure
  // that captures a shared pointer to this controller would keep the controller alive until the
  // member is cleared.
  std::function<void()> saveSettingsBlock_;
  // Save and cancel have separate flags, so "neither pressed yet" remains distinguishable from
  // both.
  bool didPressSave_ = false;
  bool didPressCancel_ = false;
  // A shared_ptr<void> can hold an object of any type and still destroys it correctly, because the
  // deleter is stored when the pointer is first made.
  std::shared_ptr<void> profileRequestKeepAlive_;

  std::shared_ptr<platform::View> coverView_;
  std::shared_ptr<platform::ImageView> coverImage_;
  std::shared_ptr<platform::ImageView> themedHeaderBgd_;
  std::shared_ptr<platform::View> themedHeaderKeyline_;
  std::shared_ptr<platform::Label> themedUserTitleLabel_;
  std::shared_ptr<platform::Label> themedUserCompanyLabel_;
  std::shared_ptr<platform::ImageView> avatar_;
  std::shared_ptr<platform::View> avatarHolderView_;
  std::shared_ptr<platform::View> avatarBorderView_;
  std::shared_ptr<platform::Button> changePhotoButton_;
  std::shared_ptr<platform::Button> changePhotoButtonWithText_;
  std::shared_ptr<platform::Button> changeCoverButton_;
  std::shared_ptr<platform::ScrollView> contentScroll_;
  std::shared_ptr<platform::View> contentView_;
  std::shared_ptr<platform::View> blockView_;
  std::shared_ptr<platform::ImageView> fieldPodBgd_;
  std::shared_ptr<platform::TextField> fnameField_;
  std::shared_ptr<platform::TextField> lnameField_;
  std::shared_ptr<platform::View> nameDivider_;
  // Resetting this pointer does not clear emailField_ or emailValidationImageView_, which hold
  // their views separately; a non-null field does not prove that the section is still present.
  std::shared_ptr<platform::View> emailSection_;
  std::shared_ptr<platform::ImageView> fieldPodBgd2_;
  std::shared_ptr<platform::TextField> emailField_;
  std::shared_ptr<platform::ImageView> emailValidationImageView_;
  std::shared_ptr<platform::Button> changePWButton_;
  std::shared_ptr<platform::View> genderAccountsSection_;
  std::shared_ptr<platform::SegmentedControl> genderPicker_;
  std::shared_ptr<platform::Label> linkAccountHeader_;
  std::shared_ptr<platform::ImageView> linkedAcctsBgd_;
  std::vector<std::shared_ptr<platform::Label>> providerLabels_;
  // Link tags count from 1 and vector indexes from 0: with the buttons stored in tag order,
  // Twitter's tag 3 is at index 2. Tags outside 1 to 4 must be caught before indexing.
  std::vector<std::shared_ptr<platform::Button>> linkButtons_;
  std::vector<std::shared_ptr<platform::View>> linkedAccountDividers_;
  std::shared_ptr<platform::Button> logoutButton_;
  std::shared_ptr<platform::Button> deleteAccountButton_;
};

}  // namespace kestroval
