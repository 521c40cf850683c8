/*
 * Builds and runs a sign-in form with e-mail and password fields and four provider buttons. Views
 * are made in loadView, then given texts, delegates and bar buttons in viewDidLoad, which also
 * prepares the one completion block that all the sign-in methods hand to the session manager. That
 * block either pushes a user form or refreshes the menu and dismisses the screen. Separately, a
 * watch that runs while the screen is showing calls the screen's completion block on a sign-in.
 * Derived screens fit in through hooks for the middle views, main button title, root bar button
 * and validation.
 */
#include "accounts/AccountSignInScreen.h"

#include <nlohmann/json.hpp>

#include "accounts/AccountScreenSupport.h"
#include "accounts/UserFormViewController.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Image.h"
#include "platform/kit/BarButtonItem.h"
#include "platform/kit/Button.h"
#include "platform/kit/Gestures.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/NavigationItem.h"
#include "service/KTSessionShell.h"
#include "service/KTUserSessionManager.h"
#include "ui/KTTheme.h"

namespace kestroval {

namespace {
constexpr double kProviderRowSpacing = 8;
constexpr double kCaptionHeight = 20;
}  // namespace

// Lays the form out from top to bottom with y as a running cursor: each block is placed at y,
// which then moves past the block and its gap. Changing the height of one block therefore shifts
// everything below it.
void AccountSignInScreen::loadView() {
  const platform::Size size = accountContentSize();
  const double width = size.width;
  auto root = platform::View::create(platform::Rect(0, 0, width, size.height));
  root->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);

  const double inner = width - 2 * kMargin;
  double y = 20;
  // One background lies behind both fields; the extra 1 is the divider line between them.
  blockContentBgdImageView_ = platform::ImageView::create(platform::Rect(kMargin, y, inner, 2 * kFieldHeight + 1));
  root->addSubview(blockContentBgdImageView_);
  // The field starts one margin inside the background and ends one margin before its right edge:
  // the background spans kMargin to width - kMargin, the field 2 * kMargin to width - 2 * kMargin.
  emailField_ = makeAccountTextField(platform::Rect(2 * kMargin, y, inner - 2 * kMargin, kFieldHeight), "EMAIL_PLACEHOLDER", false);
  emailField_->setKeyboardType(platform::KeyboardType::EmailAddress);
  emailField_->setReturnKeyType(platform::ReturnKeyType::Next);
  root->addSubview(emailField_);
  inputDivider_ = platform::View::create(platform::Rect(kMargin, y + kFieldHeight, inner, 1));
  root->addSubview(inputDivider_);
  passwordField_ =
      makeAccountTextField(platform::Rect(2 * kMargin, y + kFieldHeight + 1, inner - 2 * kMargin, kFieldHeight), "ACCOUNT_PASSWORD_PLACEHOLDER", true);
  passwordField_->setReturnKeyType(platform::ReturnKeyType::Go);
  root->addSubview(passwordField_);
  y += 2 * kFieldHeight + 1 + kMargin;

  // The screen owns the button and the button owns its handler, so a strong pointer in the handler
  // would keep the screen alive for good. shared_from_this also requires that the screen is
  // already held by a shared_ptr.
  std::weak_ptr<AccountSignInScreen> weak = std::static_pointer_cast<AccountSignInScreen>(shared_from_this());
  // The title stays empty here and is filled in by viewDidLoad from mainButtonTitle().
  mainButton_ = makeFlatButton(platform::Rect(kMargin, y, inner, kButtonHeight), "", "blue-button-flat", 14);
  mainButton_->addTargetActionForControlEvents([weak](platform::Control&) { if (auto self = weak.lock()) self->loginKestroval(); },
                                               platform::ControlEvents::TouchUpInside);
  root->addSubview(mainButton_);
  // The hook receives the y at which its views may begin and returns the y where they end, and the
  // layout carries on one margin below that. A hook that adds nothing should return the value it
  // was given.
  y = addMiddleViews(*root, y + kButtonHeight + kMargin) + kMargin;

  useExistingAccountLabel_ = platform::Label::create(platform::Rect(kMargin, y, inner, kCaptionHeight));
  useExistingAccountLabel_->setTextAlignment(platform::TextAlignment::Center);
  useExistingAccountLabel_->setFont(platform::Font::fontWithName("HelveticaNeue", 13));
  root->addSubview(useExistingAccountLabel_);
  // The two lines run at half the caption's height, 10 below its top, and each takes a quarter of
  // the inner width, leaving the middle half free for the centred text.
  existingAccountBorderLeft_ = platform::View::create(platform::Rect(kMargin, y + kCaptionHeight / 2, inner / 4, 1));
  existingAccountBorderRight_ = platform::View::create(platform::Rect(width - kMargin - inner / 4, y + kCaptionHeight / 2, inner / 4, 1));
  root->addSubview(existingAccountBorderLeft_);
  root->addSubview(existingAccountBorderRight_);
  y += kCaptionHeight + kMargin;

  // Two columns with a gap of 8 fill the inner width exactly: an inner width of 300 gives 146 for
  // each button.
  const double half = (inner - kProviderRowSpacing) / 2;
  facebookButton_ = makeProviderButton(platform::Rect(kMargin, y, half, kButtonHeight), "Facebook", "fb-button-flat", &AccountSignInScreen::loginFacebook);
  twitterButton_ = makeProviderButton(platform::Rect(kMargin + half + kProviderRowSpacing, y, half, kButtonHeight), "Twitter",
                                      "tw-button-flat", &AccountSignInScreen::loginTwitter);
  y += kButtonHeight + kProviderRowSpacing;
  linkedInButton_ = makeProviderButton(platform::Rect(kMargin, y, half, kButtonHeight), "LinkedIn", "li-button-flat",
                                       &AccountSignInScreen::loginLinkedIn);
  googleButton_ = makeProviderButton(platform::Rect(kMargin + half + kProviderRowSpacing, y, half, kButtonHeight), "Google+",
                                     "google-button-flat", &AccountSignInScreen::loginGooglePlus);
  for (const auto& button : {facebookButton_, twitterButton_, linkedInButton_, googleButton_}) root->addSubview(button);
  // Handed over last, once the whole tree is complete. Calling view() earlier in this method could
  // start loading the view again.
  setView(root);
}

std::shared_ptr<platform::Button> AccountSignInScreen::makeProviderButton(const platform::Rect& frame, const std::string& title,
                                                                          const std::string& image,
                                                                          void (AccountSignInScreen::*action)()) {
  auto button = makeFlatButton(frame, title, image, 4);
  std::weak_ptr<AccountSignInScreen> weak = std::static_pointer_cast<AccountSignInScreen>(shared_from_this());
  // onScreen binds the member function to a weak pointer, so a press that arrives after the screen
  // has gone does nothing.
  button->addTargetActionForControlEvents([run = onScreen(weak, action)](platform::Control&) { run(); },
                                          platform::ControlEvents::TouchUpInside);
  return button;
}

// Relies on the controls that loadView created. The completion block set up at the end must exist
// before any sign-in method runs, since they all pass it on.
void AccountSignInScreen::viewDidLoad() {
  ModalViewController::viewDidLoad();
  std::weak_ptr<AccountSignInScreen> weak = std::static_pointer_cast<AccountSignInScreen>(shared_from_this());
  addEndEditingTap(*view(), [weak] { if (auto self = weak.lock()) self->dismissKeyboard(); });
  // The screen itself is the delegate of both fields, which brings their return keys to
  // textFieldShouldReturn.
  emailField_->setDelegate(std::static_pointer_cast<platform::TextFieldDelegate>(weak.lock()));
  passwordField_->setDelegate(std::static_pointer_cast<platform::TextFieldDelegate>(weak.lock()));
  mainButton_->setTitleForState(mainButtonTitle(), platform::ControlState::Normal);
  useExistingAccountLabel_->setText(platform::localizedString("USE_EXISTING_ACCOUNT"));
  if (auto image = stretchableImage("blocked-content-bgd", 31, 10)) blockContentBgdImageView_->setImage(image);
  renderBarButtons();
  setupAuthCompletionBlock();
}

void AccountSignInScreen::renderBarButtons() {
  auto nav = navigationController();
  std::weak_ptr<AccountSignInScreen> weak = std::static_pointer_cast<AccountSignInScreen>(shared_from_this());
  auto close = [weak] { if (auto self = weak.lock()) self->dismiss(); };
  // With more than one screen on the stack this one was pushed, so Close goes to the right and the
  // left side is not touched, leaving it to the way back. As the root screen it has Close on the
  // left and the right side free for rootRightBarButton().
  if (nav && nav->viewControllers().size() > 1) {
    navigationItem()->setRightBarButtonItem(makeAccountBarButton(platform::localizedString("CLOSE"), false, close));
  } else {
    navigationItem()->setLeftBarButtonItem(makeAccountBarButton(platform::localizedString("CLOSE"), true, close));
    navigationItem()->setRightBarButtonItem(rootRightBarButton());
  }
}

void AccountSignInScreen::setupAuthCompletionBlock() {
  std::weak_ptr<AccountSignInScreen> weak = std::static_pointer_cast<AccountSignInScreen>(shared_from_this());
  // Runs when an attempt ends, possibly after the screen has gone, hence the weak pointer and the
  // separate checks on self in the two branches.
  authAttemptBlock_ = [weak](const platform::Value& result, const platform::Error* error) {
    auto self = weak.lock();
    // An error leads on to the user form, filled from the result that came with it. The form takes
    // over this screen's completion block, so finishing there reports to the same caller.
    if (error) {
      if (!self) return;
      auto form = UserFormViewController::createWithUserInfo(result);
      form->setAccountCreateCompletionBlock(self->completionBlock());
      self->push(form);
      return;
    }
    // Does not depend on self: the menu is refreshed after a successful sign-in even when the
    // screen no longer exists. The hook may be unset, so it is tested before the call.
    if (auto& refresh = KTSessionShell::shared().refreshMenu) refresh();
    if (self) self->dismiss();
  };
}

void AccountSignInScreen::push(const std::shared_ptr<platform::ViewController>& screen) {
  // Without a navigation controller the request is dropped.
  if (auto nav = navigationController()) nav->pushViewControllerAnimated(screen, true);
}

void AccountSignInScreen::applyTheme(const KTTheme& theme) {
  // Each colour is optional, and one that the theme lacks leaves its view unchanged. The views
  // must already be loaded, as their pointers are used without a check.
  if (auto color = theme.color(KTTheme::ColorName::app_bgd)) view()->setBackgroundColor(*color);
  for (const auto& border : {existingAccountBorderLeft_, existingAccountBorderRight_})
    if (auto color = theme.color(KTTheme::ColorName::app_bgd_keyline)) border->setBackgroundColor(*color);
  if (auto color = theme.color(KTTheme::ColorName::text_sub1)) useExistingAccountLabel_->setTextColor(*color);
  if (auto color = theme.color(KTTheme::ColorName::blocked_content_divider)) inputDivider_->setBackgroundColor(*color);
  themeAccountTextField(*emailField_, theme);
  themeAccountTextField(*passwordField_, theme);
}

void AccountSignInScreen::viewDidAppear(bool animated) {
  ModalViewController::viewDidAppear(animated);
  std::weak_ptr<AccountSignInScreen> weak = std::static_pointer_cast<AccountSignInScreen>(shared_from_this());
  // Started on each appearance and stopped on disappearance, so a sign-in is acted on only while
  // this screen is showing, not while another one covers it.
  signInWatch_.start([weak] {
    if (auto self = weak.lock()) self->userLoggedIn();
  });
}

void AccountSignInScreen::viewDidDisappear(bool animated) {
  ModalViewController::viewDidDisappear(animated);
  signInWatch_.stop();
}

void AccountSignInScreen::dismiss() {
  // Stops the watch before the closing begins instead of waiting for viewDidDisappear, so a
  // sign-in during the closing doesn't call the completion block. The watch may thus be stopped
  // twice in one closing.
  signInWatch_.stop();
  ModalViewController::dismiss();
}

void AccountSignInScreen::userLoggedIn() {
  // The completion block is optional. This method only reports the sign-in; dismissing the screen
  // is left to the authentication block or to whoever supplied the completion.
  if (auto block = completionBlock()) block();
}

void AccountSignInScreen::loginKestroval() {
  // With any validation error the alert is shown and nothing is stored or sent.
  if (showInvalidInputAlert(validationErrors(), platform::localizedString("OK"))) return;
  // The address is saved before the outcome is known, so it is kept after a failed attempt too.
  platform::UserDefaults::standardUserDefaults().setObjectForKey(emailField_->text(), kLastUserNameDefaultsKey);
  KTUserSessionManager::sharedManager().loginKestrovalWithCredentialsCompletion(
      {{"email", emailField_->text()}, {"password", passwordField_->text()}}, authAttemptBlock_);
}

// The four provider methods differ only in the manager call. Each passes false for the linking
// argument and shares authAttemptBlock_, so their results are handled just like those of the
// e-mail form.
void AccountSignInScreen::loginFacebook() { KTUserSessionManager::sharedManager().loginFacebookAndLinkCompletion(false, authAttemptBlock_); }
void AccountSignInScreen::loginTwitter() { KTUserSessionManager::sharedManager().loginTwitterAndLinkCompletion(false, authAttemptBlock_); }
void AccountSignInScreen::loginLinkedIn() { KTUserSessionManager::sharedManager().loginLinkedInAndLinkCompletion(false, authAttemptBlock_); }
void AccountSignInScreen::loginGooglePlus() {
  KTUserSessionManager::sharedManager().loginGooglePlusAndLinkCompletion(false, authAttemptBlock_);
}

bool AccountSignInScreen::textFieldShouldReturn(platform::TextField& field) {
  // Fields are told apart by address. Return in the e-mail field moves on to the password, and
  // return in the password field submits exactly as the main button does, validation included.
  if (&field == emailField_.get()) {
    field.resignFirstResponder();
    passwordField_->becomeFirstResponder();
  } else if (&field == passwordField_.get()) {
    // The keyboard is put away first, so it is no longer up when loginKestroval shows an alert or
    // starts the request.
    field.resignFirstResponder();
    loginKestroval();
  }
  return true;
}

}  // namespace kestroval
