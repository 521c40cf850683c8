/*
 * Runs the profile settings screen: it shows a KTUser in a form, gathers edits and sends them to
 * the store and the session services. user_ is the last accepted state; fillInForm copies it into
 * the widgets, and saveUserSettings builds an edited copy from them. A changed e-mail address
 * takes a detour first: a password dialog, then changeEmailWithPassword, whose success runs the
 * pending save. That chain depends on flags: didPressSave_, didPressCancel_ and the two picture
 * flags. Linking, sign-out and account deletion act at once, without waiting for Save.
 */
#include "accounts/UserSettingsViewController.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "accounts/AccountScreenSupport.h"
#include "accounts/ChangePasswordViewController.h"
#include "data/SQLManager.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/TextLayout.h"
#include "platform/kit/Animation.h"
#include "platform/kit/Button.h"
#include "platform/kit/Gestures.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/NavigationItem.h"
#include "platform/kit/RemoteImageLoader.h"
#include "platform/kit/SegmentedControl.h"
#include "service/KTSessionShell.h"
#include "service/KTUserActions.h"
#include "service/KTUserSessionManager.h"
#include "service/KTUserStore.h"
#include "service/KTUserUtilities.h"
#include "ui/KTControlAdditions.h"
#include "ui/KTImageAdditions.h"
#include "ui/KTTheme.h"

namespace kestroval {

namespace {

constexpr double kSettingsMargin = 10;
constexpr double kSettingsFieldHeight = 44;
constexpr double kAvatarSide = 84;
constexpr double kLinkRowHeight = 44;
constexpr double kLinkButtonWidth = 80;
constexpr double kLinkButtonHeight = 30;
constexpr double kGenderSectionTop = 290;
// Height before any section is dropped. The gender section starts at 290 and so gets 690 - 290 =
// 400, enough for the delete button, which ends at 326 + 44 = 370 inside it.
constexpr double kContentHeight = 690;
constexpr double kCoverButtonHideOffset = 20;
// Negative so that scrolling down moves the cover up, at less than a fifth of the content's speed:
// an offset of 55 puts the cover at -10.
constexpr double kCoverParallaxDivisor = -5.5;
constexpr double kCoverMinimumAlpha = 0.3;
constexpr const char* kCoverButtonAnimationKey = "cell";
// The order is tied to the tags: row i gets tag i + 1, and accountOfTag and
// linkAccountButtonPressed map that tag to a provider. Reordering the names alone would put a
// label beside another provider's button.
const char* const kProviderNames[] = {"Facebook", "Google+", "Twitter", "LinkedIn"};

// The HUD is a hook on the session shell and may be unset, in which case this does nothing.
// Callers that show it must hide it again in their completion, on success and on failure.
void settingsHud(bool show, const std::string& text = {}) {
  if (auto& hud = KTSessionShell::shared().showHud) hud(show, text);
}

// Gives nullopt both for an unlinked provider and for an unknown tag, so callers can treat the two
// alike.
std::optional<KTAccountProvider> accountOfTag(const KTUser& user, int tag) {
  switch (tag) {
    case UserSettingsViewController::kFacebookTag: return user.facebookAccount();
    case UserSettingsViewController::kGoogleTag: return user.googleAccount();
    case UserSettingsViewController::kTwitterTag: return user.twitterAccount();
    case UserSettingsViewController::kLinkedInTag: return user.linkedInAccount();
    default: return std::nullopt;
  }
}

void plainAlert(const std::string& title, const std::string& message) { platform::AlertView::create(title, message, {}, "OK")->show(); }

}  // namespace

// The cropper needs a shared_ptr to the screen and the screen as its delegate, so both steps wait
// until the object is owned; neither could be done in the constructor.
std::shared_ptr<UserSettingsViewController> UserSettingsViewController::createWithUser(const KTUser& user) {
  auto screen = std::shared_ptr<UserSettingsViewController>(new UserSettingsViewController());
  screen->user_ = user;
  screen->imageCropper_ = KTImageCropper::createWithViewController(screen);
  screen->imageCropper_->setDelegate(std::static_pointer_cast<KTImageCropperDelegate>(screen));
  return screen;
}

// Tags count from 1 and the vector from 0, so tag 3 gives index 2, the Twitter row. Before
// loadView the vector is empty and any tag gives null.
std::shared_ptr<platform::Button> UserSettingsViewController::linkButton(int tag) const {
  if (tag < 1 || tag > static_cast<int>(linkButtons_.size())) return nullptr;
  return linkButtons_[tag - 1];
}

// Stacks two layers: the cover at the back and a full-size scroll view in front, whose content
// starts below the cover. It appends to providerLabels_, linkButtons_ and linkedAccountDividers_,
// so it must run once per screen; a second run would leave linkButton returning the first set of
// buttons.
void UserSettingsViewController::loadView() {
  const platform::Size size = accountContentSize();
  const double width = size.width;
  const double inner = width - 2 * kSettingsMargin;
  auto root = platform::View::create(platform::Rect(0, 0, width, size.height));
  std::weak_ptr<UserSettingsViewController> weak = std::static_pointer_cast<UserSettingsViewController>(shared_from_this());
  // The closure holds the screen weakly, since the screen owns the button and the button owns the
  // closure; a strong capture would keep all of them alive for good. Passing the sender's tag lets
  // several buttons share one action.
  auto onTap = [weak](const std::shared_ptr<platform::Control>& control, std::function<void(UserSettingsViewController&, int)> action) {
    control->addTargetActionForControlEvents(
        [weak, action](platform::Control& sender) { if (auto self = weak.lock()) action(*self, sender.tag()); },
        platform::ControlEvents::TouchUpInside);
  };

  coverView_ = platform::View::create(platform::Rect(0, 0, width, kCoverHeight));
  coverView_->setClipsToBounds(true);
  coverImage_ = platform::ImageView::create(coverView_->bounds());
  coverImage_->setContentMode(platform::ContentMode::ScaleAspectFill);
  coverView_->addSubview(coverImage_);
  themedHeaderBgd_ = platform::ImageView::create(platform::Rect(0, kCoverHeight - 40, width, 40));
  coverView_->addSubview(themedHeaderBgd_);
  themedHeaderKeyline_ = platform::View::create(platform::Rect(0, kCoverHeight - 1, width, 1));
  coverView_->addSubview(themedHeaderKeyline_);
  // The text starts at 104: the 10 margin, the 84 wide avatar and another 10 of gap.
  themedUserTitleLabel_ = platform::Label::create(platform::Rect(104, kCoverHeight - 38, width - 114, 18));
  themedUserCompanyLabel_ = platform::Label::create(platform::Rect(104, kCoverHeight - 20, width - 114, 16));
  coverView_->addSubview(themedUserTitleLabel_);
  coverView_->addSubview(themedUserCompanyLabel_);
  root->addSubview(coverView_);

  contentScroll_ = platform::ScrollView::create(platform::Rect(0, 0, width, size.height));
  // The scroll view lies over the whole cover, so it has to be clear for the picture to show
  // through.
  contentScroll_->setBackgroundColor(platform::Color::clearColor());
  root->addSubview(contentScroll_);

  // Placed in the scroll view rather than in the cover, so it lies in the front layer and moves
  // with the content instead of at the slower pace of the cover.
  changeCoverButton_ = platform::Button::create(platform::Rect(width - 130, 10, 120, 30));
  changeCoverButton_->setTag(kCoverTag);
  onTap(changeCoverButton_, [](UserSettingsViewController& self, int tag) { self.editImage(tag); });
  contentScroll_->addSubview(changeCoverButton_);

  // Starting at kCoverHeight leaves the cover in view at offset 0; setupScrollView has to add the
  // same height to the scrollable area.
  contentView_ = platform::View::create(platform::Rect(0, kCoverHeight, width, kContentHeight));
  blockView_ = platform::View::create(contentView_->bounds());
  contentView_->addSubview(blockView_);
  contentScroll_->addSubview(contentView_);

  // Straddles the cover's lower edge: of its 84 points, 50 lie over the cover and 34 below it. The
  // border view is inset by 2 and the picture by 4, which leaves rings of white and grey around a
  // 76 point image.
  avatarHolderView_ = platform::View::create(platform::Rect(kSettingsMargin, kCoverHeight - 50, kAvatarSide, kAvatarSide));
  avatarHolderView_->setBackgroundColor(platform::Color::whiteColor());
  avatarBorderView_ = platform::View::create(platform::Rect(2, 2, kAvatarSide - 4, kAvatarSide - 4));
  avatarBorderView_->setBackgroundColor(platform::Color::fromRGB255(220, 224, 228));
  avatarHolderView_->addSubview(avatarBorderView_);
  avatar_ = platform::ImageView::create(platform::Rect(4, 4, kAvatarSide - 8, kAvatarSide - 8));
  avatarHolderView_->addSubview(avatar_);
  // Covers the whole holder and is added last, so a tap anywhere on the picture reaches it.
  changePhotoButton_ = platform::Button::create(avatarHolderView_->bounds());
  changePhotoButton_->setTag(kAvatarTag);
  onTap(changePhotoButton_, [](UserSettingsViewController& self, int tag) { self.editImage(tag); });
  avatarHolderView_->addSubview(changePhotoButton_);
  contentScroll_->addSubview(avatarHolderView_);
  // Carries the same tag as the button over the picture, so both end up in the same avatar branch
  // of editImage.
  changePhotoButtonWithText_ = platform::Button::create(platform::Rect(104, kCoverHeight + 6, 130, 26));
  changePhotoButtonWithText_->setTag(kAvatarTag);
  changePhotoButtonWithText_->titleLabel()->setFont(platform::Font::fontWithName("HelveticaNeue", 14));
  onTap(changePhotoButtonWithText_, [](UserSettingsViewController& self, int tag) { self.editImage(tag); });
  contentScroll_->addSubview(changePhotoButtonWithText_);

  auto& content = *contentView_;
  // One background serves both name fields: 2 * 44 + 1 = 89 points, from 50 to 139, with the
  // divider at 94 and the last name starting at 95.
  fieldPodBgd_ = platform::ImageView::create(platform::Rect(kSettingsMargin, 50, inner, 2 * kSettingsFieldHeight + 1));
  content.addSubview(fieldPodBgd_);
  fnameField_ = makeAccountTextField(platform::Rect(2 * kSettingsMargin, 50, inner - 2 * kSettingsMargin, kSettingsFieldHeight), "FIRST_NAME", false);
  nameDivider_ = platform::View::create(platform::Rect(kSettingsMargin, 50 + kSettingsFieldHeight, inner, 1));
  lnameField_ = makeAccountTextField(platform::Rect(2 * kSettingsMargin, 51 + kSettingsFieldHeight, inner - 2 * kSettingsMargin, kSettingsFieldHeight),
                                     "LAST_NAME", false);
  content.addSubview(fnameField_);
  content.addSubview(nameDivider_);
  content.addSubview(lnameField_);

  // The e-mail field, its icon and the password button share one container so that fillInForm can
  // drop them together for a user without a Kestroval account.
  emailSection_ = platform::View::create(platform::Rect(0, 150, width, kEmailSectionHeight - 10));
  fieldPodBgd2_ = platform::ImageView::create(platform::Rect(kSettingsMargin, 0, inner, kSettingsFieldHeight));
  emailSection_->addSubview(fieldPodBgd2_);
  // Narrower than the name fields to leave room for the icon. At a width of 320 the field runs
  // from 20 to 262 and the icon from 282 to 300.
  emailField_ = makeAccountTextField(platform::Rect(2 * kSettingsMargin, 0, inner - 4 * kSettingsMargin - 18, kSettingsFieldHeight), "EMAIL_PLACEHOLDER", false);
  emailField_->setKeyboardType(platform::KeyboardType::EmailAddress);
  emailSection_->addSubview(emailField_);
  emailValidationImageView_ = platform::ImageView::create(platform::Rect(width - 2 * kSettingsMargin - 18, 13, 18, 18));
  // Stays hidden until the address is first edited, so an untouched address carries no verdict.
  emailValidationImageView_->setHidden(true);
  emailSection_->addSubview(emailValidationImageView_);
  changePWButton_ = makeFlatButton(platform::Rect(kSettingsMargin, 56, inner, kSettingsFieldHeight), "", "blue-button-flat", 14);
  onTap(changePWButton_, [](UserSettingsViewController& self, int) { self.changePassword(); });
  emailSection_->addSubview(changePWButton_);
  content.addSubview(emailSection_);

  genderAccountsSection_ = platform::View::create(platform::Rect(0, kGenderSectionTop, width, kContentHeight - kGenderSectionTop));
  auto& section = *genderAccountsSection_;
  // Created with three blank segments; localize writes the titles. The positions have meaning:
  // genderChanged and saveUserSettings read the gender from the index.
  genderPicker_ = platform::SegmentedControl::createWithItems({"", "", ""});
  genderPicker_->setFrame(platform::Rect(kSettingsMargin, 0, inner, 32));
  genderPicker_->addTargetActionForControlEvents([weak](platform::Control&) { if (auto self = weak.lock()) self->genderChanged(); },
                                                 platform::ControlEvents::ValueChanged);
  section.addSubview(genderPicker_);
  linkAccountHeader_ = platform::Label::create(platform::Rect(kSettingsMargin, 44, inner, 20));
  linkAccountHeader_->setFont(platform::Font::fontWithName("HelveticaNeue-Medium", 13));
  section.addSubview(linkAccountHeader_);
  // Four rows of 44 and three dividers of 1 make 179 points, ending at 247, above the logout
  // button at 270.
  linkedAcctsBgd_ = platform::ImageView::create(platform::Rect(kSettingsMargin, 68, inner, 4 * kLinkRowHeight + 3));
  section.addSubview(linkedAcctsBgd_);
  for (int i = 0; i < 4; ++i) {
    // Each row takes 44 points plus a divider, so the third (i = 2) starts at 68 + 2 * 45 = 158.
    // Its button is centred by an offset of (44 - 30) / 2 = 7.
    const double rowTop = 68 + i * (kLinkRowHeight + 1);
    auto label = platform::Label::create(platform::Rect(2 * kSettingsMargin, rowTop, 160, kLinkRowHeight));
    label->setText(kProviderNames[i]);
    section.addSubview(label);
    providerLabels_.push_back(label);
    auto button = platform::Button::create(
        platform::Rect(width - 2 * kSettingsMargin - kLinkButtonWidth, rowTop + (kLinkRowHeight - kLinkButtonHeight) / 2, kLinkButtonWidth, kLinkButtonHeight));
    button->setTag(i + 1);
    button->titleLabel()->setFont(platform::Font::fontWithName("HelveticaNeue", 14));
    onTap(button, [](UserSettingsViewController& self, int tag) { self.linkAccountButtonPressed(tag); });
    section.addSubview(button);
    linkButtons_.push_back(button);
    // Dividers go between rows, so the last row gets none.
    if (i < 3) {
      auto divider = platform::View::create(platform::Rect(kSettingsMargin, rowTop + kLinkRowHeight, inner, 1));
      section.addSubview(divider);
      linkedAccountDividers_.push_back(divider);
    }
  }
  logoutButton_ = makeFlatButton(platform::Rect(kSettingsMargin, 270, inner, kSettingsFieldHeight), "", "blue-button-flat", 14);
  onTap(logoutButton_, [](UserSettingsViewController& self, int) { self.logout(); });
  section.addSubview(logoutButton_);
  deleteAccountButton_ = makeFlatButton(platform::Rect(kSettingsMargin, 326, inner, kSettingsFieldHeight), "", "red-button-flat", 14);
  onTap(deleteAccountButton_, [](UserSettingsViewController& self, int) { self.deleteAccount(); });
  section.addSubview(deleteAccountButton_);
  content.addSubview(genderAccountsSection_);
  setView(root);
}

// The order matters: renderView sizes the link buttons before fillInForm sets their titles, and
// fillInForm may shorten the content before the scroll size is taken. It then asks the store for
// the user, whose later answer fills the form a second time.
void UserSettingsViewController::viewDidLoad() {
  ModalViewController::viewDidLoad();
  std::weak_ptr<UserSettingsViewController> weak = std::static_pointer_cast<UserSettingsViewController>(shared_from_this());
  contentScroll_->setDelegate(std::static_pointer_cast<platform::ScrollViewDelegate>(weak.lock()));
  // The e-mail field is left out because fillInForm sets its delegate, once it knows that the user
  // has a Kestroval account to go with it.
  for (const auto& field : {fnameField_, lnameField_}) field->setDelegate(std::static_pointer_cast<platform::TextFieldDelegate>(weak.lock()));
  renderView();
  fillInForm();
  setupScrollView();
  localize();
  addEndEditingTap(*view(), [weak] { if (auto self = weak.lock()) self->dismissKeyboard(); });
  navigationItem()->setRightBarButtonItem(
      makeAccountBarButton(platform::localizedString("SAVE"), false, onScreen(weak, &UserSettingsViewController::validateBeforeSaveSettings)));
  navigationItem()->setLeftBarButtonItem(
      makeAccountBarButton(platform::localizedString("CANCEL"), true, onScreen(weak, &UserSettingsViewController::didPressCancel)));
  // The first answer is the stored user, already shown; the service's fresh profile replaces it.
  KTUserStore::sharedStore().getCurrentUserWithCompletion([weak](const platform::Value& result, const platform::Error*) {
    // Lets through just a fresh answer with a user object in it. A missing "cached" counts as
    // false, so an answer without that key is taken as fresh.
    if (!result.is_object() || result.value("cached", false) || !result.contains("user") || !result["user"].is_object()) return;
    KTUser fresh(result["user"]);
    // The views are touched on the main queue. The user is captured by value because the result
    // belongs to the callback, and the screen weakly because it may be closed before the block
    // runs.
    platform::dispatchMain([weak, fresh] {
      auto self = weak.lock();
      if (!self) return;
      self->user_ = fresh;
      self->fillInForm();
      if (auto& refresh = KTSessionShell::shared().refreshMenu) refresh();
    });
  });
}

// The content width comes from the view's bounds, so it is taken again once the view has appeared.
void UserSettingsViewController::viewDidAppear(bool animated) {
  ModalViewController::viewDidAppear(animated);
  setupScrollView();
}

// Sets images and sizes that do not depend on the theme's colours or on the user. A background
// image that cannot be loaded is skipped, leaving that view as it was.
void UserSettingsViewController::renderView() {
  for (const auto& background : {fieldPodBgd_, fieldPodBgd2_})
    if (auto image = stretchableImage("input-bgd", 14, 14)) background->setImage(image);
  for (const auto& button : linkButtons_) {
    setStretchableBackground(*button, "floating_button_bgd_up_stretchable", 9, 9, platform::ControlState::Normal);
    setStretchableBackground(*button, "floating_button_bgd_down_stretchable", 9, 9, platform::ControlState::Highlighted);
  }
  // Both picture buttons look like buttons: a plain title beside the photo would read as a caption.
  for (const auto& button : {changeCoverButton_, changePhotoButtonWithText_}) {
    setStretchableBackground(*button, "floating_button_bgd_up_stretchable", 9, 9, platform::ControlState::Normal);
    setStretchableBackground(*button, "floating_button_bgd_down_stretchable", 9, 9, platform::ControlState::Highlighted);
  }
  if (auto image = stretchableImage("blocked-content-bgd", 31, 10)) linkedAcctsBgd_->setImage(image);
  avatarHolderView_->layer().setCornerRadius(2);
  avatarBorderView_->layer().setCornerRadius(3);
  avatar_->setContentMode(platform::ContentMode::ScaleAspectFit);
  // All link buttons get the width of the longer title, so switching between the two does not
  // resize them. Length is counted in UTF-16 units, not in points: titles of 6 and 4 units would
  // size the buttons for the first; a tie goes to the unlink title.
  const std::string unlink = platform::localizedString("UNLINK");
  const std::string link = platform::localizedString("LINK");
  const std::string longer = platform::utf16Length(unlink) >= platform::utf16Length(link) ? unlink : link;
  for (const auto& button : linkButtons_) sizeToFitWithTitleWithHorizontalPaddingAlignment(*button, longer, 10, 1);
}

void UserSettingsViewController::localize() {
  setTitle(platform::localizedString("MY_PROFILE"));
  changePhotoButtonWithText_->setTitleForState(platform::localizedString("CHANGE_PHOTO"), platform::ControlState::Normal);
  changeCoverButton_->setTitleForState(platform::localizedString("CHANGE_COVER"), platform::ControlState::Normal);
  changePWButton_->setTitleForState(platform::localizedString("CHANGE_PASSWORD"), platform::ControlState::Normal);
  const auto titles = genderSegmentTitles();
  for (size_t i = 0; i < titles.size(); ++i) genderPicker_->setTitleForSegmentAtIndex(titles[i], i);
  linkAccountHeader_->setText(platform::localizedString("LINKED_ACCOUNTS"));
  logoutButton_->setTitleForState(platform::localizedString("LOGOUT"), platform::ControlState::Normal);
  deleteAccountButton_->setTitleForState(platform::localizedString("DELETE_ACCOUNT"), platform::ControlState::Normal);
  // Swaps the frames and not the fields, so fnameField_ still holds the first name wherever it
  // stands. A second call of localize would swap them back, so it must run once.
  if (localeAsksLastNameFirst()) swapFrames(*fnameField_, *lnameField_);
}

// Colours are optional: where the theme lacks one, the view keeps what it had. The label shadow
// and the picker tint are handed on as they come, so there a missing colour is passed along too.
void UserSettingsViewController::applyTheme(const KTTheme& theme) {
  using Name = KTTheme::ColorName;
  for (const auto& view : {contentView_, blockView_})
    if (auto color = theme.color(Name::app_bgd)) view->setBackgroundColor(*color);
  if (auto color = theme.color(Name::app_bgd)) view()->setBackgroundColor(*color);
  if (auto color = theme.color(Name::header_keyline)) themedHeaderKeyline_->setBackgroundColor(*color);
  if (auto color = theme.color(Name::header_bgd_transparent)) themedHeaderBgd_->setBackgroundColor(*color);
  for (const auto& label : {themedUserTitleLabel_, themedUserCompanyLabel_}) {
    if (auto color = theme.color(Name::header_text_sub)) label->setTextColor(*color);
    label->setShadowColor(theme.color(Name::header_text_shadow));
  }
  if (auto color = theme.color(Name::text_sub1)) linkAccountHeader_->setTextColor(*color);
  if (auto color = theme.color(Name::floating_button_text)) changePhotoButtonWithText_->setTitleColorForState(*color, platform::ControlState::Normal);
  for (const auto& label : providerLabels_)
    if (auto color = theme.color(Name::blocked_content_text)) label->setTextColor(*color);
  for (const auto& field : {fnameField_, lnameField_, emailField_}) themeAccountTextField(*field, theme);
  genderPicker_->setTintColor(theme.color(Name::text_sub1));
  for (const auto& divider : linkedAccountDividers_)
    if (auto color = theme.color(Name::blocked_content_divider)) divider->setBackgroundColor(*color);
  if (auto color = theme.color(Name::input_divider)) nameDivider_->setBackgroundColor(*color);
  for (const auto& button : linkButtons_)
    if (auto color = theme.color(Name::text_sub1)) button->setTitleColorForState(*color, platform::ControlState::Normal);
  if (auto color = theme.color(Name::text_sub1)) changeCoverButton_->setTitleColorForState(*color, platform::ControlState::Normal);
}

// Must run again whenever contentView_ changes height, or the end of the form could not be
// scrolled to, or blank space would follow it.
void UserSettingsViewController::setupScrollView() {
  contentScroll_->setContentSize({view()->bounds().size.width, contentView_->frame().size.height + kCoverHeight});
}

// The title is also the button's state: linkAccountButtonPressed compares it with the same two
// localized strings to choose between linking and unlinking. Any other wording here would make the
// button do nothing.
void UserSettingsViewController::setLinkTitle(int tag, bool linked) {
  if (auto button = linkButton(tag))
    button->setTitleForState(platform::localizedString(linked ? "UNLINK" : "LINK"), platform::ControlState::Normal);
}

// Runs at load and again when the fresh profile arrives, so it has to bear repetition. Names,
// e-mail address, link titles and gender are written anew from user_, while pictures chosen on
// this screen are left alone.
void UserSettingsViewController::fillInForm() {
  fnameField_->setText(user_.firstName);
  lnameField_->setText(user_.lastName);
  std::weak_ptr<UserSettingsViewController> weak = std::static_pointer_cast<UserSettingsViewController>(shared_from_this());
  if (auto account = user_.kestrovalAccount()) {
    // The field can be gone even with an account present: an earlier pass without one removes the
    // section, and it is not built again.
    if (emailField_) {
      emailField_->setText(account->uuid);
      emailField_->setDelegate(std::static_pointer_cast<platform::TextFieldDelegate>(weak.lock()));
    }
  } else if (emailSection_) {
    // Runs once, because the reset makes the next pass skip this branch; otherwise the sections
    // would move up again. changePWButton_ leaves the screen with its container but keeps its own
    // pointer, so localize can still title it.
    emailSection_->removeFromSuperview();
    emailSection_.reset();
    emailField_.reset();
    emailValidationImageView_.reset();
    platform::Rect section = genderAccountsSection_->frame();
    // Closes the gap by moving the gender section up, then takes the same height off the content
    // view and the scroll area so the three stay in step.
    section.origin.y -= kEmailSectionHeight;
    genderAccountsSection_->setFrame(section);
    platform::Rect content = contentView_->frame();
    content.size.height -= kEmailSectionHeight;
    contentView_->setFrame(content);
    setupScrollView();
  }
  for (int tag = kFacebookTag; tag <= kLinkedInTag; ++tag) setLinkTitle(tag, accountOfTag(user_, tag).has_value());
  // A negative index means no known gender. The picker then shows no selection, and inputErrors
  // refuses to save until one is made.
  const int gender = user_.genderIndex();
  genderPicker_->setSelectedSegmentIndex(gender >= 0 ? gender : platform::SegmentedControl::kNoSegment);
  // A picture just chosen is not yet in user_, so reloading here would replace it with the old
  // one. Otherwise a cached picture wins over the URL, which is loaded behind a placeholder
  // matching the gender.
  if (!didChangeProfileImage_) {
    if (KTUser::hasCachedProfileImage()) {
      avatar_->setImage(user_.cachedProfileImage());
    } else {
      platform::RemoteImageLoader::shared().setImageWithURL(avatar_, user_.fullProfileImageURL(),
                                                            platform::Image::imageNamed(KTUserUtilities::profilePlaceholderForGender(user_.gender)));
    }
  }
  if (!didChangeCoverImage_) {
    if (KTUser::hasCachedCoverImage()) {
      coverImage_->setImage(user_.cachedCoverImage());
    } else {
      platform::RemoteImageLoader::shared().setImageWithURL(coverImage_, user_.fullCoverImageURL(), platform::Image::imageNamed("cover-placeholder"));
    }
  }
}

// ---- scrolling

void UserSettingsViewController::scrollViewDidScroll(platform::ScrollView& scrollView) {
  const double y = scrollView.contentOffset().y;
  scrollCoverView(y);
  // The flag makes the animation start on crossing the limit of 20 and not with each scroll step.
  // Going from 10 to 20 hides the button, going on to 60 does nothing, and coming back to 19 shows
  // it.
  if (y < kCoverButtonHideOffset && isCoverImageButtonHidden_) {
    isCoverImageButtonHidden_ = false;
    showCoverImageButton(true);
  } else if (y >= kCoverButtonHideOffset && !isCoverImageButtonHidden_) {
    isCoverImageButtonHidden_ = true;
    showCoverImageButton(false);
  }
}

// Pulled down or at rest, the cover stays at the top and opaque. Scrolled by 55 it sits at -10
// with alpha (100 - 55) * 0.01 = 0.45. From 70 on, alpha stays at 0.3; without the lower bound it
// would turn negative past 100.
void UserSettingsViewController::scrollCoverView(double offsetY) {
  platform::Rect cover = coverView_->frame();
  if (offsetY <= 0) {
    cover.origin.y = 0;
    coverImage_->setAlpha(1);
  } else {
    cover.origin.y = offsetY / kCoverParallaxDivisor;
    coverImage_->setAlpha(std::max(kCoverMinimumAlpha, (100 - offsetY) * 0.01));
  }
  coverView_->setFrame(cover);
}

// Showing grows the button from nothing past its size to 1.1 and settles at 1; hiding shrinks it
// in 0.15 seconds. keyTimes pairs with values by position, so the two lists must keep equal
// lengths.
void UserSettingsViewController::showCoverImageButton(bool show) {
  auto bounce = platform::KeyframeAnimation::animationWithKeyPath("transform");
  if (show) {
    bounce->values = {platform::AffineTransform::makeScale(0, 0), platform::AffineTransform::makeScale(1.1, 1.1),
                      platform::AffineTransform::identity()};
    bounce->keyTimes = {0, 0.5, 1};
    bounce->duration = 0.4;
    bounce->timingFunction = platform::TimingFunction::EaseIn;
  } else {
    bounce->values = {platform::AffineTransform::identity(), platform::AffineTransform::makeScale(0, 0)};
    bounce->keyTimes = {0, 1};
    bounce->duration = 0.15;
  }
  // Sets the layer's own transform to the end state, since the animation plays on top of it and
  // the button would otherwise return to its earlier size when it ends.
  changeCoverButton_->layer().setAffineTransform(show ? platform::AffineTransform::identity() : platform::AffineTransform::makeScale(0, 0));
  changeCoverButton_->layer().addAnimation(bounce, kCoverButtonAnimationKey);
}

// ---- images and gender

void UserSettingsViewController::editImage(int tag) {
  // The cropper's callback does not say which picture was asked for, so the tag is kept here for
  // imageCropperCroppedImage to read.
  editImageType_ = tag;
  // The crop size has to be set before start: a square for the avatar, and 320 by 140 for the
  // cover, the size to which the result is later scaled.
  if (tag == kAvatarTag) imageCropper_->setCropSize({320, 320});
  if (tag == kCoverTag) imageCropper_->setCropSize({320, 140});
  imageCropper_->start();
}

// Shows the scaled picture and raises its flag, without sending anything. The flag keeps
// fillInForm from overwriting the picture and tells saveUserSettings to attach it.
void UserSettingsViewController::imageCropperCroppedImage(KTImageCropper&, const std::shared_ptr<platform::Image>& image) {
  if (editImageType_ == kAvatarTag) {
    avatar_->setImage(imageScaledAspectToSize(image, {100, 100}));
    didChangeProfileImage_ = true;
  } else if (editImageType_ == kCoverTag) {
    coverImage_->setImage(imageScaledAspectToSize(image, {320, 140}));
    didChangeCoverImage_ = true;
  }
}

// Swaps the placeholder to match the picked gender, but just while there is no real picture: no
// URL, none chosen here and none cached. Segment 1 gets the female avatar, 0 and 2 the male one,
// and no selection changes nothing. user_ is untouched; the gender is read at save time.
void UserSettingsViewController::genderChanged() {
  if (!user_.profileImageURL.empty() || didChangeProfileImage_ || KTUser::hasCachedProfileImage()) return;
  const int segment = genderPicker_->selectedSegmentIndex();
  if (segment == 1) avatar_->setImage(platform::Image::imageNamed("avatar-female-200"));
  if (segment == 0 || segment == 2) avatar_->setImage(platform::Image::imageNamed("avatar-male-200"));
}

// ---- e-mail

bool UserSettingsViewController::textFieldShouldChangeCharactersInRangeReplacementString(platform::TextField& field, platform::TextRange range,
                                                                                         const std::string& replacement) {
  if (&field != emailField_.get()) return true;
  // The field still holds the old text at this point, so the check runs on the text as it will be:
  // typing c after ab tests abc.
  const bool valid = KTUserUtilities::isValidEmail(platform::stringByReplacingCharactersInRange(field.text(), range, replacement));
  emailValidationImageView_->setImage(platform::Image::imageNamed(valid ? "ic-input-validation-success" : "ic-input-validation-error"));
  emailValidationImageView_->setHidden(false);
  // Accepts the edit even when the address is not valid yet, since an address being typed passes
  // through invalid states; the icon informs, and inputErrors blocks the save.
  return true;
}

bool UserSettingsViewController::textFieldShouldReturn(platform::TextField& field) {
  // Giving up focus ends the editing, which for the e-mail field leads through
  // textFieldDidEndEditing to the password question.
  field.resignFirstResponder();
  return true;
}

void UserSettingsViewController::textFieldDidEndEditing(platform::TextField& field) {
  // Any end of editing counts, whether by the return key, a tap elsewhere or Save, so the question
  // does not depend on how the field was left.
  if (&field == emailField_.get()) askForPasswordOfNewEmail();
}

void UserSettingsViewController::askForPasswordOfNewEmail() {
  if (!emailField_) return;
  const std::string typed = emailField_->text();
  // Nothing is asked for an unchanged or invalid address, nor after Cancel, where closing the
  // screen may end the editing. A user without an address compares as empty.
  if (typed == user_.email().value_or("") || !KTUserUtilities::isValidEmail(typed) || didPressCancel_) return;
  std::weak_ptr<UserSettingsViewController> weak = std::static_pointer_cast<UserSettingsViewController>(shared_from_this());
  // Remembers whether this question came from Save. If the user merely left the field, the block
  // is emptied, so confirming changes the address but neither saves the other fields nor closes
  // the screen.
  saveSettingsBlock_ = didPressSave_ ? onScreen(weak, &UserSettingsViewController::saveUserSettings) : std::function<void()>();
  // The button order is relied on by alertViewClickedButtonAtIndex: Cancel is index 0 and Change
  // is index 1.
  passwordDialog_ = platform::AlertView::create(platform::localizedString("ENTER_PASSWORD"), "",
                                                std::static_pointer_cast<platform::AlertViewDelegate>(weak.lock()),
                                                platform::localizedString("CANCEL"), {platform::localizedString("CHANGE")});
  passwordDialog_->setAlertViewStyle(platform::AlertViewStyle::SecureTextInput);
  passwordDialog_->setTag(kPasswordDialogTag);
  passwordDialog_->show();
}

void UserSettingsViewController::changeEmailWithPassword(const std::string& password) {
  settingsHud(true, platform::localizedString("SAVING_NEW_EMAIL"));
  // Taken once, so the address sent is also the one stored on success, whatever the field holds by
  // then.
  const std::string newEmail = emailField_ ? emailField_->text() : "";
  // The old address and the typed password prove who is asking; the new address travels beside
  // them under "email".
  platform::Value body{{"provider", "kestroval"},
                       {"bundle", KTUserSessionManager::signInBundle()},
                       {"credentials", {{"email", user_.email().value_or("")}, {"password", password}}},
                       {"email", newEmail}};
  // A strong reference, unlike the other callbacks: the screen must live until the answer, as the
  // pending save runs on it afterwards.
  auto self = std::static_pointer_cast<UserSettingsViewController>(shared_from_this());
  KTUserActions::sharedActions().changeAccountPasswordCompletion(body, [self, newEmail](const platform::Value&, const platform::Error* error) {
    settingsHud(false);
    if (!error) {
      // Order matters: the address goes into user_ first, so the account written to the database
      // is read after the change, and the save that follows copies a user that already has it.
      // Clearing the memory cache keeps the old address from being served from there.
      self->user_.setEmail(newEmail);
      if (auto account = self->user_.kestrovalAccount()) SQLManager::sharedSQLManager().updateAccountProvider(*account);
      KTUserSessionManager::sharedManager().clearCurrentUserMemoryCache();
      if (auto save = self->saveSettingsBlock_) save();
      return;
    }
    // Some failures yield no message and then show no alert, but the field goes back to the stored
    // address either way.
    if (auto message = KTUserUtilities::serviceFailureMessage(*error)) plainAlert(platform::localizedString("CHANGE_CREDENTIALS_ERROR"), *message);
    if (self->emailField_) self->emailField_->setText(self->user_.email().value_or(""));
  });
}

// Both dialogs of this screen report here and are told apart by tag. In the delete dialog, just
// index 1 acts, so cancelling it does nothing.
void UserSettingsViewController::alertViewClickedButtonAtIndex(platform::AlertView& alert, int index) {
  if (alert.tag() == kPasswordDialogTag) {
    if (index == 0) {
      // Cancelling restores the stored address and withdraws the pending Save; otherwise leaving
      // the field later would count as saving.
      if (emailField_) emailField_->setText(user_.email().value_or(""));
      didPressSave_ = false;
    } else if (index == 1) {
      // A dialog without a text field gives an empty password, which is sent like any other and
      // left to the service to judge.
      auto field = alert.textFieldAtIndex(0);
      changeEmailWithPassword(field ? field->text() : "");
    }
  } else if (alert.tag() == kDeleteDialogTag && index == 1) {
    settingsHud(true, platform::localizedString("DELETING_ACCOUNT"));
    // Captures nothing from the screen, so the sign-out or the error alert still happens if the
    // screen has closed by the time the service answers.
    KTUserActions::sharedActions().deleteAccountWithCompletion([](const platform::Value&, const platform::Error* error) {
      settingsHud(false);
      if (!error) {
        KTUserSessionManager::sharedManager().completeUserLogout();
        return;
      }
      if (auto message = KTUserUtilities::serviceFailureMessage(*error)) plainAlert(platform::localizedString("DELETE_ACCOUNT_ERROR"), *message);
    });
  }
}

// ---- saving

std::vector<std::string> UserSettingsViewController::inputErrors() const {
  std::vector<std::string> errors;
  auto add = [&errors](const char* key) { errors.push_back(platform::localizedString(key)); };
  // One message covers both names, so two bad names do not list the same error twice.
  if (!KTUserUtilities::isValidUserName(fnameField_->text()) || !KTUserUtilities::isValidUserName(lnameField_->text()))
    add("FULL_NAME_REQUIRED");
  // Counted in UTF-16 units, where many emoji take two, so a name can reach the limit with fewer
  // visible characters.
  if (platform::utf16Length(fnameField_->text()) > kMaxNameLength) add("FIRST_NAME_LENGTH");
  if (platform::utf16Length(lnameField_->text()) > kMaxNameLength) add("LAST_NAME_LENGTH");
  if (genderPicker_->selectedSegmentIndex() == platform::SegmentedControl::kNoSegment) add("GENDER_REQUIRED");
  // A user without a Kestroval account has no e-mail field, and the address is then not checked.
  if (emailField_ && !KTUserUtilities::isValidEmail(emailField_->text())) add("INVALID_EMAIL");
  return errors;
}

// Has a visible effect despite being const: it shows the errors in an alert. With an empty list
// there is nothing to show and the input passes.
bool UserSettingsViewController::validInput() const { return !showInvalidInputAlert(inputErrors(), "OK"); }

void UserSettingsViewController::validateBeforeSaveSettings() {
  if (!validInput()) return;
  // Must be set before the field gives up focus below, because askForPasswordOfNewEmail reads it
  // during that step to decide whether a save follows.
  didPressSave_ = true;
  if (emailField_ && emailField_->text() != user_.email().value_or("")) {
    // The e-mail change runs first; its success saves the rest.
    if (emailField_->isEditing()) {
      // Ending the editing raises the password question through the delegate; calling it here as
      // well would ask twice. With the field not in focus no such event comes, so the other branch
      // asks directly.
      emailField_->resignFirstResponder();
    } else {
      askForPasswordOfNewEmail();
    }
    // Stops here because the rest is saved from the password answer through saveSettingsBlock_;
    // going on would close the screen under the open dialog.
    return;
  }
  saveUserSettings();
}

void UserSettingsViewController::saveUserSettings() {
  // Edits go into a copy, so user_ still holds the accepted state if the store refuses.
  KTUser edited = user_;
  edited.firstName = fnameField_->text();
  edited.lastName = lnameField_->text();
  edited.gender = genderValueForSegment(genderPicker_->selectedSegmentIndex());
  // Pictures are attached just when chosen here; otherwise a placeholder on display would be saved
  // as the user's own. The cast drops the const with which the image view hands out its image.
  if (didChangeProfileImage_) edited.setProfileImage(std::const_pointer_cast<platform::Image>(avatar_->image()));
  if (didChangeCoverImage_) edited.setCoverImage(std::const_pointer_cast<platform::Image>(coverImage_->image()));
  // Offline the store keeps and sends nothing and says so at once: the screen stays with the edits.
  auto refusedAtOnce = std::make_shared<bool>(false);
  // Tells an error reported during the call from a later one. Refused inside the call, it is still
  // false and refusedAtOnce is set; an error two seconds later finds it true and is ignored here.
  // Both flags live on the heap because the callback can outlast this function.
  auto returned = std::make_shared<bool>(false);
  KTUserStore::sharedStore().updateKTUserAccountCompletion(edited, [refusedAtOnce, returned](const platform::Value&, const platform::Error* error) {
    if (!*returned && error) *refusedAtOnce = true;
  });
  *returned = true;
  if (*refusedAtOnce) {
    didPressSave_ = false;
    plainAlert(platform::localizedString("PROFILE_SAVE_FAILED"), platform::localizedString("TRY_AGAIN_LATER"));
    return;
  }
  // Accepts the edits and closes without waiting for the service, once the store has not refused
  // at once.
  user_ = edited;
  dismiss();
}

void UserSettingsViewController::didPressCancel() {
  // Set before closing, since losing focus on the way out would otherwise bring up the password
  // question.
  didPressCancel_ = true;
  dismiss();
}

// ---- password, accounts, sign-out, deletion

void UserSettingsViewController::changePassword() {
  if (auto nav = navigationController()) nav->pushViewControllerAnimated(ChangePasswordViewController::createWithUserEmail(user_.email().value_or("")), true);
}

// Reads the wanted action from the button's title as setLinkTitle wrote it. The title changes just
// after the service confirms, so a failed attempt leaves the button offering the same action
// again.
void UserSettingsViewController::linkAccountButtonPressed(int tag) {
  auto button = linkButton(tag);
  if (!button) return;
  auto& session = KTUserSessionManager::sharedManager();
  const std::string title = button->titleForState(platform::ControlState::Normal).value_or("");
  std::weak_ptr<UserSettingsViewController> weak = std::static_pointer_cast<UserSettingsViewController>(shared_from_this());
  auto failed = [] { plainAlert(platform::localizedString("ERROR_LINKING_ACCOUNT"), platform::localizedString("TRY_AGAIN")); };
  if (title == platform::localizedString("UNLINK")) {
    // Asks the session for its current user, since linking on this screen does not update user_.
    // With two accounts one may go and one remains; with a single account the request is refused,
    // as no way to sign in would be left.
    auto current = session.currentUser();
    if (!current || current->numOfAccounts() < 2) {
      plainAlert(platform::localizedString("UNLINK_ACCOUNT_ERROR"), platform::localizedString("LINK_MIN_ERROR"));
      return;
    }
    auto account = accountOfTag(*current, tag);
    if (!account) return;
    session.unlinkAccountCompletion(*account, [weak, tag, failed](const platform::Value&, const platform::Error* error) {
      if (error) return failed();
      if (auto self = weak.lock()) self->setLinkTitle(tag, false);
    });
    return;
  }
  if (title != platform::localizedString("LINK")) return;
  // Shared by the four providers. Status 409, a conflict, gets its own message that the account is
  // already linked; other errors get the general one.
  auto done = [weak, tag, failed](const platform::Value&, const platform::Error* error) {
    if (error) {
      if (error->statusCode == 409) return plainAlert(platform::localizedString("LINK_ALREADY_EXISTS"), "");
      return failed();
    }
    if (auto self = weak.lock()) self->setLinkTitle(tag, true);
  };
  switch (tag) {
    case kFacebookTag: session.loginFacebookAndLinkCompletion(true, done); break;
    case kGoogleTag: session.loginGooglePlusAndLinkCompletion(true, done); break;
    case kTwitterTag: session.loginTwitterAndLinkCompletion(true, done); break;
    case kLinkedInTag: session.loginLinkedInAndLinkCompletion(true, done); break;
    default: break;
  }
}

void UserSettingsViewController::logout() {
  auto& defaults = platform::UserDefaults::standardUserDefaults();
  // Keeps the address for a later sign-in and does so before the session ends. A user without one
  // clears the entry, so an earlier user's address does not linger.
  if (auto email = user_.email()) {
    defaults.setObjectForKey(*email, "LastUserName");
  } else {
    defaults.removeObjectForKey("LastUserName");
  }
  KTUserSessionManager::sharedManager().logout();
}

// Just asks. The deletion itself runs in alertViewClickedButtonAtIndex, which recognises this
// dialog by its tag and acts on index 1, the Delete button.
void UserSettingsViewController::deleteAccount() {
  std::weak_ptr<UserSettingsViewController> weak = std::static_pointer_cast<UserSettingsViewController>(shared_from_this());
  deleteAccountDialog_ = platform::AlertView::create(platform::localizedString("CONFIRM_ACCOUNT_DELETE"), platform::localizedString("ACCOUNT_DELETE_MSG"),
                                                     std::static_pointer_cast<platform::AlertViewDelegate>(weak.lock()),
                                                     platform::localizedString("CANCEL"), {platform::localizedString("DELETE")});
  deleteAccountDialog_->setTag(kDeleteDialogTag);
  deleteAccountDialog_->show();
}

}  // namespace kestroval
