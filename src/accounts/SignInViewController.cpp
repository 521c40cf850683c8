/*
 * Supplies what AccountSignInScreen leaves open for signing in: the title, the button texts, the
 * input check and a forgotten-password row between the shared views. The row is built at full
 * width in addMiddleViews() and narrowed to its text in viewDidLoad(), once that text is known.
 * The two ways onward push a new screen, and just the sign-up screen receives the completion
 * block.
 */
#include "accounts/SignInViewController.h"

#include "accounts/AccountScreenSupport.h"
#include "accounts/ResetPasswordViewController.h"
#include "accounts/SignUpViewController.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/kit/Button.h"
#include "platform/kit/Label.h"
#include "service/KTUserUtilities.h"
#include "ui/KTStringAdditions.h"
#include "ui/KTTheme.h"

namespace kestroval {

namespace {
// The label takes the upper 26 points, and the underline lies directly below it at 26.
constexpr double kResetRowHeight = 30;
}

std::shared_ptr<SignInViewController> SignInViewController::create() {
  return std::shared_ptr<SignInViewController>(new SignInViewController());
}

// Returns the y at which the views below may begin: a row placed at 200 gives back 230.
double SignInViewController::addMiddleViews(platform::View& root, double top) {
  const double width = root.bounds().size.width;
  resetPasswordView_ = platform::View::create(platform::Rect(kMargin, top, width - 2 * kMargin, kResetRowHeight));
  resetPasswordLabel_ = platform::Label::create(platform::Rect(0, 0, width - 2 * kMargin, kResetRowHeight - 4));
  resetPasswordLabel_->setFont(platform::Font::fontWithName("HelveticaNeue", 14));
  resetPasswordLabel_->setTextAlignment(platform::TextAlignment::Center);
  resetPasswordView_->addSubview(resetPasswordLabel_);
  resetPasswordBorder_ = platform::View::create(platform::Rect(0, kResetRowHeight - 4, width - 2 * kMargin, 1));
  // The children follow the row's width, which viewDidLoad() reduces later. Without these masks
  // they would keep the full width and stick out of the row.
  resetPasswordBorder_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  resetPasswordLabel_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  resetPasswordView_->addSubview(resetPasswordBorder_);
  // Carries no title and is added last, so it covers label and underline and a touch on either one
  // counts.
  resetPasswordButton_ = platform::Button::create(platform::Rect(0, 0, width - 2 * kMargin, kResetRowHeight));
  resetPasswordButton_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  // Weak, because the button belongs to this screen and must not keep it alive in turn.
  std::weak_ptr<SignInViewController> weak = std::static_pointer_cast<SignInViewController>(shared_from_this());
  resetPasswordButton_->addTargetActionForControlEvents(
      [weak](platform::Control&) { if (auto self = weak.lock()) self->resetPasswordButtonPressed(); },
      platform::ControlEvents::TouchUpInside);
  resetPasswordView_->addSubview(resetPasswordButton_);
  root.addSubview(resetPasswordView_);
  return top + kResetRowHeight;
}

void SignInViewController::viewDidLoad() {
  AccountSignInScreen::viewDidLoad();
  setTitle(platform::localizedString("LOGIN"));
  resetPasswordLabel_->setText(platform::localizedString("FORGOT_PASSWORD"));
  // The forgotten-password row is as wide as its text, centred.
  const std::string text = resetPasswordLabel_->text();
  // The label must have its text by now, since the width is measured from it. An empty text counts
  // as 0 and is not measured.
  const double textWidth = text.empty() ? 0 : ktSizeWithFont(text, resetPasswordLabel_->font()).width;
  platform::Rect row = resetPasswordView_->frame();
  row.size.width = textWidth;
  // In a view 320 wide, a text of 120 gives an x of 160 - 60 = 100, so the row spans 100 to 220.
  row.origin.x = view()->bounds().size.width / 2 - textWidth / 2;
  resetPasswordView_->setFrame(row);
}

void SignInViewController::applyTheme(const KTTheme& theme) {
  AccountSignInScreen::applyTheme(theme);
  if (auto color = theme.color(KTTheme::ColorName::text_sub1)) {
    resetPasswordButton_->setTitleColorForState(*color, platform::ControlState::Normal);
    resetPasswordButton_->setTitleColorForState(*color, platform::ControlState::Highlighted);
    resetPasswordBorder_->setBackgroundColor(*color);
    resetPasswordLabel_->setTextColor(*color);
  }
}

// Looks at the e-mail address alone; a password of the wrong form adds no error here. An empty
// list means the input passes.
std::vector<std::string> SignInViewController::validationErrors() const {
  std::vector<std::string> errors;
  if (!KTUserUtilities::isValidEmail(emailField()->text())) errors.push_back(platform::localizedString("INVALID_EMAIL"));
  return errors;
}

std::string SignInViewController::mainButtonTitle() const { return platform::localizedString("LOGIN"); }

std::shared_ptr<platform::BarButtonItem> SignInViewController::rootRightBarButton() {
  std::weak_ptr<SignInViewController> weak = std::static_pointer_cast<SignInViewController>(shared_from_this());
  return makeAccountBarButton(platform::localizedString("SIGN_UP"), false, onScreen(weak, &SignInViewController::signUpButtonPressed));
}

void SignInViewController::signUpButtonPressed() {
  auto signUp = SignUpViewController::create();
  // Hands the opener's block on, so a sign-in that happens on the pushed screen can still reach
  // the opener. An unset block is passed on as unset.
  signUp->setSignUpCompletionBlock(signInCompletionBlock_);
  push(signUp);
}

void SignInViewController::resetPasswordButtonPressed() { push(ResetPasswordViewController::create()); }

}  // namespace kestroval
