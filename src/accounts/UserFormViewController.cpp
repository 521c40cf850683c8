/*
 * Collects the details needed to create an account, starting from the user info handed over at
 * creation. Whether that info holds an e-mail address and a password decides the layout, the
 * checks and the credentials sent. The isPhotoUploaded_ flag is shared by prefilling, cropping,
 * the gender picker and the submit, and separates a real photo from the placeholder. Submitting
 * hands the payload to the session manager, and the completion block runs later, when the sign-in
 * is announced while the form is on screen.
 */
#include "accounts/UserFormViewController.h"

#include "app/PasscodeViewController.h"

#include <nlohmann/json.hpp>

#include "accounts/AccountScreenSupport.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Text.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Application.h"
#include "platform/kit/Button.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "platform/kit/NavigationItem.h"
#include "platform/kit/RemoteImageLoader.h"
#include "platform/kit/ScrollView.h"
#include "platform/kit/SegmentedControl.h"
#include "service/KTUserSessionManager.h"
#include "service/KTUserUtilities.h"
#include "ui/KTImageAdditions.h"
#include "ui/KTKitAdditions.h"
#include "ui/KTStringAdditions.h"
#include "ui/KTTheme.h"

namespace kestroval {

namespace {

constexpr double kFormMargin = 10;
constexpr double kFormFieldHeight = 44;
constexpr double kPhotoSide = 100;
constexpr double kPhotoImageSide = 64;
// These tops are measured inside the scroll view and fit the heights set in loadView(). The name
// section spans 164 to 253, the gender picker 263 to 295, the button 305 to 349, and the terms
// begin at 359, which leaves 10 points between neighbours. Changing one height means moving
// everything below it.
constexpr double kNamesTop = 164;
constexpr double kGenderTop = 263;
constexpr double kSignUpTop = 305;
constexpr double kTermsTop = 359;

// A missing key, a null or a value of another type all give an empty string, so incomplete user
// info just leaves a field blank.
std::string textOf(const platform::Value& info, const char* key) {
  if (!info.is_object() || !info.contains(key) || !info[key].is_string()) return "";
  return info[key].get<std::string>();
}

std::shared_ptr<platform::View> makeDivider(platform::View& parent, const platform::Rect& frame) {
  auto divider = platform::View::create(frame);
  parent.addSubview(divider);
  return divider;
}

void moveUp(platform::View& view, double by) {
  platform::Rect frame = view.frame();
  frame.origin.y -= by;
  view.setFrame(frame);
}

}  // namespace

// Anything that is not an object is replaced by an empty one, so later look-ups by key can rely on
// having an object.
std::shared_ptr<UserFormViewController> UserFormViewController::createWithUserInfo(const platform::Value& userInfo) {
  auto form = std::shared_ptr<UserFormViewController>(new UserFormViewController());
  form->userInfo_ = std::make_shared<const platform::Value>(userInfo.is_object() ? userInfo : platform::Value::object());
  // The cropper needs a shared pointer to the form, which does not exist until construction is
  // over, so this cannot move into the constructor.
  form->imageCropper_ = KTImageCropper::createWithViewController(form);
  form->imageCropper_->setDelegate(std::static_pointer_cast<KTImageCropperDelegate>(form));
  return form;
}

// Header and terms get provisional heights here; resizeViews() corrects them once the text is
// measured.
void UserFormViewController::loadView() {
  const platform::Size size = accountContentSize();
  const double width = size.width;
  auto root = platform::View::create(platform::Rect(0, 0, width, size.height));
  header_ = platform::View::create(platform::Rect(0, 0, width, 60));
  headerBgd_ = platform::ImageView::create(platform::Rect(0, 0, width, 60));
  headerBgd_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  header_->addSubview(headerBgd_);
  headerText_ = platform::Label::create(platform::Rect(kFormMargin, kFormMargin, width - 2 * kFormMargin, 40));
  headerText_->setNumberOfLines(0);
  headerText_->setFont(platform::Font::fontWithName("HelveticaNeue", 14));
  headerText_->setTextAlignment(platform::TextAlignment::Center);
  header_->addSubview(headerText_);
  headerKeyline_ = platform::View::create(platform::Rect(0, 59, width, 1));
  // The flexible top margin keeps the line on the header's lower edge when the height changes: in
  // a header of 74 it moves from 59 to 73.
  headerKeyline_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleTopMargin);
  header_->addSubview(headerKeyline_);
  root->addSubview(header_);

  formScrollView_ = platform::ScrollView::create(platform::Rect(0, 60, width, size.height - 60));
  root->addSubview(formScrollView_);
  auto& form = *formScrollView_;

  // Leaves room for the photo and three margins. With a width of 320 this is 190, and 10 + 190 +
  // 10 + 100 + 10 fills the row.
  const double sectionWidth = width - 3 * kFormMargin - kPhotoSide;
  // Three fields of 44 and two dividers of 1 make 134. The fields begin at 0, 45 and 90, the
  // dividers lie at 44 and 89.
  emailPasswordSection_ = platform::View::create(platform::Rect(kFormMargin, kFormMargin, sectionWidth, 3 * kFormFieldHeight + 2));
  // Added before the fields so that it lies behind them.
  signUpBubbleEmailPass_ = platform::ImageView::create(emailPasswordSection_->bounds());
  emailPasswordSection_->addSubview(signUpBubbleEmailPass_);
  email_ = makeAccountTextField(platform::Rect(kFormMargin, 0, sectionWidth - 2 * kFormMargin, kFormFieldHeight), "EMAIL_PLACEHOLDER", false);
  email_->setKeyboardType(platform::KeyboardType::EmailAddress);
  password_ = makeAccountTextField(platform::Rect(kFormMargin, kFormFieldHeight + 1, sectionWidth - 2 * kFormMargin, kFormFieldHeight),
                                   "ACCOUNT_PASSWORD_PLACEHOLDER", true);
  confirmPassword_ = makeAccountTextField(
      platform::Rect(kFormMargin, 2 * kFormFieldHeight + 2, sectionWidth - 2 * kFormMargin, kFormFieldHeight), "CONFIRM_PASSWORD_PLACEHOLDER", true);
  emailPasswordSection_->addSubview(email_);
  dividers_.push_back(makeDivider(*emailPasswordSection_, platform::Rect(0, kFormFieldHeight, sectionWidth, 1)));
  emailPasswordSection_->addSubview(password_);
  dividers_.push_back(makeDivider(*emailPasswordSection_, platform::Rect(0, 2 * kFormFieldHeight + 1, sectionWidth, 1)));
  emailPasswordSection_->addSubview(confirmPassword_);
  form.addSubview(emailPasswordSection_);

  profileImageSection_ = platform::View::create(platform::Rect(width - kFormMargin - kPhotoSide, kFormMargin, kPhotoSide, kPhotoSide));
  profileImageBubble_ = platform::ImageView::create(profileImageSection_->bounds());
  profileImageSection_->addSubview(profileImageBubble_);
  profileImageView_ = platform::ImageView::create(platform::Rect((kPhotoSide - kPhotoImageSide) / 2, 8, kPhotoImageSide, kPhotoImageSide));
  profileImageView_->setContentMode(platform::ContentMode::ScaleAspectFit);
  // A placeholder until a photo arrives or a gender is picked. It does not set isPhotoUploaded_,
  // so it is not sent as the user's picture.
  profileImageView_->setImage(platform::Image::imageNamed("avatar-male-200"));
  profileImageSection_->addSubview(profileImageView_);
  profileImageLabel_ = platform::Label::create(platform::Rect(0, 74, kPhotoSide, 20));
  profileImageLabel_->setFont(platform::Font::fontWithName("HelveticaNeue", 12));
  profileImageLabel_->setTextAlignment(platform::TextAlignment::Center);
  profileImageSection_->addSubview(profileImageLabel_);
  // Covers the whole section and is added last, so a touch on the picture or its label starts the
  // editing.
  profileImageButton_ = platform::Button::create(profileImageSection_->bounds());
  profileImageSection_->addSubview(profileImageButton_);
  form.addSubview(profileImageSection_);

  nameSection_ = platform::View::create(platform::Rect(kFormMargin, kNamesTop, width - 2 * kFormMargin, 2 * kFormFieldHeight + 1));
  signUpBubbleName_ = platform::ImageView::create(nameSection_->bounds());
  nameSection_->addSubview(signUpBubbleName_);
  firstName_ = makeAccountTextField(platform::Rect(kFormMargin, 0, width - 4 * kFormMargin, kFormFieldHeight), "FIRST_NAME", false);
  lastName_ = makeAccountTextField(platform::Rect(kFormMargin, kFormFieldHeight + 1, width - 4 * kFormMargin, kFormFieldHeight), "LAST_NAME", false);
  nameSection_->addSubview(firstName_);
  dividers_.push_back(makeDivider(*nameSection_, platform::Rect(0, kFormFieldHeight, width - 2 * kFormMargin, 1)));
  nameSection_->addSubview(lastName_);
  form.addSubview(nameSection_);

  // The segments are created without titles because localize() fills them in by index.
  genderPicker_ = platform::SegmentedControl::createWithItems({"", "", ""});
  genderPicker_->setFrame(platform::Rect(kFormMargin, kGenderTop, width - 2 * kFormMargin, 32));
  form.addSubview(genderPicker_);
  signUpButton_ = makeFlatButton(platform::Rect(kFormMargin, kSignUpTop, width - 2 * kFormMargin, kFormFieldHeight), "", "blue-button-flat", 14);
  form.addSubview(signUpButton_);
  termsLabel_ = platform::Label::create(platform::Rect(2 * kFormMargin, kTermsTop, width - 4 * kFormMargin, 40));
  termsLabel_->setNumberOfLines(0);
  termsLabel_->setFont(platform::Font::fontWithName("HelveticaNeue", 12));
  termsLabel_->setTextAlignment(platform::TextAlignment::Center);
  form.addSubview(termsLabel_);
  // A sibling of the label, not its child, so it does not follow when the label moves. Code that
  // changes the label's frame has to copy it here again.
  termsButton_ = platform::Button::create(termsLabel_->frame());
  form.addSubview(termsButton_);
  setView(root);
}

void UserFormViewController::viewDidLoad() {
  ModalViewController::viewDidLoad();
  // Done after the base class's step, so a right button set there does not remain.
  navigationItem()->setRightBarButtonItem(nullptr);
  std::weak_ptr<UserFormViewController> weak = std::static_pointer_cast<UserFormViewController>(shared_from_this());
  // Wraps each action with a weak pointer, so the controls do not keep the form that owns them
  // alive.
  auto bind = [weak](const std::shared_ptr<platform::Control>& control, void (UserFormViewController::*action)(), unsigned events) {
    control->addTargetActionForControlEvents([run = onScreen(weak, action)](platform::Control&) { run(); }, events);
  };
  bind(profileImageButton_, &UserFormViewController::editProfileImage, platform::ControlEvents::TouchUpInside);
  bind(genderPicker_, &UserFormViewController::genderChanged, platform::ControlEvents::ValueChanged);
  bind(signUpButton_, &UserFormViewController::completeSignUp, platform::ControlEvents::TouchUpInside);
  bind(termsButton_, &UserFormViewController::viewTerms, platform::ControlEvents::TouchUpInside);
  for (const auto& field : {email_, password_, confirmPassword_, firstName_, lastName_})
    field->setDelegate(std::static_pointer_cast<platform::TextFieldDelegate>(weak.lock()));
  // Must run before localize(), because it writes the built-in terms sentence into the label and
  // would overwrite the localized one.
  resizeViews();
  formScrollView_->setContentSize({view()->bounds().size.width, kContentHeight});
  fillInFields();
  localize();
}

void UserFormViewController::resizeViews() {
  const double width = view()->bounds().size.width;
  // The 20 stands for the margins of 10 above and below the text. A text 34 high gives a header of
  // 54, and the scroll view starts at 54. The height limit of 100000 is there so that wrapping is
  // bounded by the width alone.
  const double headerHeight = ktSizeWithFontConstrainedToSize(kHeaderSentence, headerText_->font(), {width - 2 * kFormMargin, 100000}).height + 20;
  header_->setFrame(platform::Rect(0, 0, width, headerHeight));
  headerText_->setFrame(platform::Rect(kFormMargin, kFormMargin, width - 2 * kFormMargin, headerHeight - 20));
  formScrollView_->setFrame(platform::Rect(0, headerHeight, width, view()->bounds().size.height - headerHeight));
  platform::Rect terms = termsLabel_->frame();
  // The 40 matches the four margins taken off the label's width in loadView(), so the text is
  // measured at the width it is shown in.
  terms.size.height = ktSizeWithFontConstrainedToSize(kTermsSentence, termsLabel_->font(), {width - 40, 100000}).height;
  termsLabel_->setFrame(terms);
  termsLabel_->setText(kTermsSentence);
  termsButton_->setFrame(terms);
  if (auto image = stretchableImage("blue-button-flat", 14, 14)) signUpButton_->setBackgroundImageForState(image, platform::ControlState::Normal);
  for (const auto& bubble : {signUpBubbleEmailPass_, signUpBubbleName_, profileImageBubble_})
    if (auto image = stretchableImage("input-bgd", 14, 14)) bubble->setImage(image);
}

void UserFormViewController::fillInFields() {
  const platform::Value& info = *userInfo_;
  firstName_->setText(textOf(info, "firstName"));
  lastName_->setText(textOf(info, "lastName"));
  const std::string avatar = textOf(info, "avatar");
  if (!avatar.empty()) {
    platform::RemoteImageLoader::shared().setImageWithURL(profileImageView_, avatar, platform::Image::imageNamed("avatar-male-200"));
    profileImageLabel_->setText(kChangePhotoText);
    // A picture from the user info counts as a photo: the gender picker then leaves it alone, and
    // the submit sends it along.
    isPhotoUploaded_ = true;
  }
  // The confirmation field stays empty, so a prefilled password has to be typed once more before
  // the match check passes.
  if (didUserSignUpWithEmail()) {
    email_->setText(textOf(info["credentials"], "email"));
    password_->setText(textOf(info["credentials"], "password"));
    return;
  }
  // This hidden flag also matters later: formInputErrors() reads it to skip the e-mail and
  // password checks.
  emailPasswordSection_->setHidden(true);
  platform::Rect photo = profileImageSection_->frame();
  // The photo takes the middle of the freed row: in a view 320 wide its x becomes 160 - 50 = 110.
  photo.origin.x = view()->bounds().size.width / 2 - photo.size.width / 2;
  profileImageSection_->setFrame(photo);
  shiftUpViews();
}

// Closes the gap left by the hidden section. The shift is relative to the present frames, so a
// second call would move everything again. The photo section keeps its height on the page.
void UserFormViewController::shiftUpViews() {
  for (const auto& moved : std::vector<std::shared_ptr<platform::View>>{nameSection_, genderPicker_, signUpButton_, termsLabel_})
    moveUp(*moved, kProviderShift);
  termsButton_->setFrame(termsLabel_->frame());
}

void UserFormViewController::localize() {
  headerText_->setText(platform::localizedString("USER_FORM_HEADER_TEXT"));
  // A photo that is already there keeps the text that offers to change it.
  if (!isPhotoUploaded_) profileImageLabel_->setText(platform::localizedString("ADD_PHOTO"));
  const auto titles = genderSegmentTitles();
  for (size_t i = 0; i < titles.size(); ++i) genderPicker_->setTitleForSegmentAtIndex(titles[i], i);
  signUpButton_->setTitleForState(platform::localizedString("COMPLETE_SIGNUP"), platform::ControlState::Normal);
  termsLabel_->setText(platform::localizedString("TERMS_OF_SERVICE"));
  setTitle(platform::localizedString("SIGN_UP"));
  // Just the positions change places; firstName_ still holds the first name, so checks and payload
  // are unaffected. Running localize() twice would swap the fields back.
  if (localeAsksLastNameFirst()) swapFrames(*firstName_, *lastName_);
}

void UserFormViewController::applyTheme(const KTTheme& theme) {
  using Name = KTTheme::ColorName;
  if (auto color = theme.color(Name::app_bgd)) view()->setBackgroundColor(*color);
  if (auto color = theme.color(Name::header_keyline)) headerKeyline_->setBackgroundColor(*color);
  if (auto color = theme.color(Name::header_bgd_transparent)) headerBgd_->setBackgroundColor(*color);
  if (auto color = theme.color(Name::header_text_main)) headerText_->setTextColor(*color);
  // Shadow and tint take the theme's answer as it comes, even when it holds no colour, unlike the
  // guarded settings around them.
  headerText_->setShadowColor(theme.color(Name::header_text_shadow));
  if (auto color = theme.color(Name::text_sub1)) termsLabel_->setTextColor(*color);
  for (const auto& field : {email_, password_, confirmPassword_, firstName_, lastName_}) themeAccountTextField(*field, theme);
  for (const auto& divider : dividers_)
    if (auto color = theme.color(Name::input_divider)) divider->setBackgroundColor(*color);
  genderPicker_->setTintColor(theme.color(Name::text_sub1));
}

// Both keys must be present; their types are not checked here, since textOf() deals with that when
// the fields are filled. Credentials of another shape, such as one with just a token, give false.
bool UserFormViewController::didUserSignUpWithEmail() const {
  const platform::Value& info = *userInfo_;
  if (!info.contains("credentials") || !info["credentials"].is_object()) return false;
  return info["credentials"].contains("email") && info["credentials"].contains("password");
}

// Gathers every failed check instead of stopping at the first, so one alert can name them all.
std::vector<std::string> UserFormViewController::formInputErrors() const {
  std::vector<std::string> errors;
  auto add = [&errors](const char* key) { errors.push_back(platform::localizedString(key)); };
  // Length is counted in UTF-16 units, so a character outside the basic plane, as many emoji are,
  // counts as two.
  if (platform::utf16Length(firstName_->text()) > kMaxNameLength) add("FIRST_NAME_LENGTH");
  if (platform::utf16Length(lastName_->text()) > kMaxNameLength) add("LAST_NAME_LENGTH");
  // The two names share one message, so it appears once even when both are bad.
  if (!KTUserUtilities::isValidUserName(firstName_->text()) || !KTUserUtilities::isValidUserName(lastName_->text()))
    add("FULL_NAME_REQUIRED");
  if (!emailPasswordSection_->isHidden()) {
    if (!KTUserUtilities::isValidEmail(email_->text())) add("INVALID_EMAIL");
    if (password_->text() != confirmPassword_->text()) add("PASSWORD_MATCH_ERROR");
    if (!KTUserUtilities::isValidPassword(password_->text())) add("INVALID_PASSWORD");
  }
  if (genderPicker_->selectedSegmentIndex() == platform::SegmentedControl::kNoSegment) add("GENDER_REQUIRED");
  return errors;
}

// More than a query: it puts up the alert when there are errors, so it should be called once for
// each attempt to submit.
bool UserFormViewController::isFormInputValid() const { return !showInvalidInputAlert(formInputErrors(), "OK"); }

// The values behind the segments must keep the same order as genderSegmentTitles() and the
// pictures chosen in genderChanged().
std::string UserFormViewController::selectedGender() const { return genderValueForSegment(genderPicker_->selectedSegmentIndex()); }

// A missing bundle or provider is sent as an empty string, so both keys are present in every
// payload.
platform::Value UserFormViewController::signUpPayload() const {
  const platform::Value& info = *userInfo_;
  platform::Value payload{{"firstName", firstName_->text()},
                          {"lastName", lastName_->text()},
                          {"gender", selectedGender()},
                          {"bundle", info.value("bundle", platform::Value(""))},
                          {"provider", info.value("provider", platform::Value(""))}};
  // With e-mail the credentials are built from the fields, because the user may have edited the
  // prefilled values. Otherwise the ones received are passed on unchanged, or as an empty object
  // if there were none.
  payload["credentials"] = didUserSignUpWithEmail() ? platform::Value{{"email", email_->text()}, {"password", password_->text()}}
                                                    : info.value("credentials", platform::Value::object());
  return payload;
}

void UserFormViewController::completeSignUp() {
  if (!isFormInputValid()) return;
  std::shared_ptr<platform::Image> avatar;
  // Without a photo the avatar stays null, which keeps the placeholder from being sent. The cast
  // is needed because the image view hands out a pointer to a const image.
  if (isPhotoUploaded_) avatar = std::const_pointer_cast<platform::Image>(profileImageView_->image());
  KTUserSessionManager::sharedManager().createKTAccountWithParams(signUpPayload(), avatar);
}

void UserFormViewController::editProfileImage() {
  imageCropper_->setSourceView(profileImageButton_);
  imageCropper_->start();
}

void UserFormViewController::imageCropperCroppedImage(KTImageCropper&, const std::shared_ptr<platform::Image>& image) {
  // The reduced image replaces the one on screen and is also what completeSignUp() sends, as that
  // method takes the picture from this view.
  profileImageView_->setImage(imageScaledAspectToSize(image, {100, 100}));
  isPhotoUploaded_ = true;
  profileImageLabel_->setText(kChangePhotoText);
}

void UserFormViewController::genderChanged() {
  // A real photo takes precedence over the placeholders. With no segment selected neither
  // condition below holds, and the picture stays.
  if (isPhotoUploaded_) return;
  const int segment = genderPicker_->selectedSegmentIndex();
  if (segment == 0 || segment == 2) profileImageView_->setImage(platform::Image::imageNamed("avatar-male-200"));
  if (segment == 1) profileImageView_->setImage(platform::Image::imageNamed("avatar-female-200"));
}

void UserFormViewController::viewTerms() {
  // The cast goes through the form's own type because the base pointer from shared_from_this() is
  // not related to the delegate interface. The order of the last two titles fixes the page numbers
  // used when a button is pressed.
  auto sheet = platform::ActionSheet::create("", std::static_pointer_cast<platform::ActionSheetDelegate>(
                                                     std::static_pointer_cast<UserFormViewController>(shared_from_this())),
                                             platform::localizedString("CANCEL"), "",
                                             {platform::localizedString("TERMS_AND_CONDITIONS"), platform::localizedString("PRIVACY_POLICY")});
  showInNavController(*sheet, navigationController());
}

void UserFormViewController::actionSheetClickedButtonAtIndex(platform::ActionSheet& sheet, int index) {
  if (index == sheet.cancelButtonIndex()) return;
  // Counts from the first ordinary button: if that one has index 1, a press on index 2 gives page
  // 1, the privacy policy. Other results are ignored.
  const int page = index - sheet.firstOtherButtonIndex();
  if (page != 0 && page != 1) return;
  // The same pages, chosen by the same language rule, as the passcode screen's.
  const std::string address = page == 0 ? PasscodeViewController::tosURL() : PasscodeViewController::privacyPolicyURL();
  if (!address.empty()) platform::Application::sharedApplication().openURL(address);
}

void UserFormViewController::viewDidAppear(bool animated) {
  ModalViewController::viewDidAppear(animated);
  std::weak_ptr<UserFormViewController> weak = std::static_pointer_cast<UserFormViewController>(shared_from_this());
  // The form owns the watch, so the block holds the form weakly to avoid a cycle.
  signInWatch_.start([weak] {
    if (auto self = weak.lock()) self->userLoggedIn();
  });
}

void UserFormViewController::viewDidDisappear(bool animated) {
  ModalViewController::viewDidDisappear(animated);
  signInWatch_.stop();
}

void UserFormViewController::dismiss() {
  // Stopped before the base class closes the screen, so an announcement made during the closing no
  // longer runs the completion block.
  signInWatch_.stop();
  ModalViewController::dismiss();
}

// The form does not close itself here; what follows the sign-in is left to the block, which may be
// unset.
void UserFormViewController::userLoggedIn() {
  if (accountCreateCompletionBlock_) accountCreateCompletionBlock_();
}

// Return just puts the keyboard away; the form is sent by its button alone.
bool UserFormViewController::textFieldShouldReturn(platform::TextField& field) {
  field.resignFirstResponder();
  return true;
}

}  // namespace kestroval
