/*
 * Builds two panels in the same place and shows one at a time, so moving from asking to confirming
 * only flips their hidden flags. Each edit of the e-mail field is judged before it lands, and the
 * verdict picks the icon and the right bar button. The return key, that bar button and the resend
 * button all end in submitPasswordReset(), which reads the address from the field. The answer to
 * the request then swaps the panels or raises an alert.
 */
#include "accounts/ResetPasswordViewController.h"

#include "accounts/AccountScreenSupport.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/TextLayout.h"
#include "platform/kit/AlertView.h"
#include "platform/kit/Button.h"
#include "platform/kit/Gestures.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "platform/kit/NavigationItem.h"
#include "service/KTSessionShell.h"
#include "service/KTUserActions.h"
#include "service/KTUserUtilities.h"
#include "ui/KTTheme.h"

namespace kestroval {

namespace {

constexpr double kResetMargin = 15;
constexpr double kResetFieldHeight = 44;
constexpr double kValidationIconSide = 18;

// Puts the label into its parent as well as returning it, so the caller keeps the pointer just for
// setting text and colour later.
std::shared_ptr<platform::Label> makeResetLabel(platform::View& parent, const platform::Rect& frame, double size, bool bold) {
  auto label = platform::Label::create(frame);
  label->setFont(platform::Font::fontWithName(bold ? "HelveticaNeue-Medium" : "HelveticaNeue", size));
  label->setNumberOfLines(0);
  label->setTextAlignment(platform::TextAlignment::Center);
  parent.addSubview(label);
  return label;
}

// The HUD is an optional hook of the session shell. When none is set, nothing is shown and the
// reset goes on without it.
void showResetHud(bool show, const std::string& text = {}) {
  if (auto& hud = KTSessionShell::shared().showHud) hud(show, text);
}

}  // namespace

// The constructor is private, so std::make_shared cannot reach it. The object must live in a
// shared_ptr, because other methods call shared_from_this().
std::shared_ptr<ResetPasswordViewController> ResetPasswordViewController::create() {
  return std::shared_ptr<ResetPasswordViewController>(new ResetPasswordViewController());
}

void ResetPasswordViewController::loadView() {
  const platform::Size size = accountContentSize();
  const double width = size.width;
  // With a width of 320 this is 290.
  const double inner = width - 2 * kResetMargin;
  auto root = platform::View::create(platform::Rect(0, 0, width, size.height));

  enterEmailView_ = platform::View::create(platform::Rect(0, 0, width, 220));
  forgotPasswordLabel_ = makeResetLabel(*enterEmailView_, platform::Rect(kResetMargin, 20, inner, 24), 18, true);
  forgotPasswordText_ = makeResetLabel(*enterEmailView_, platform::Rect(kResetMargin, 50, inner, 60), 14, false);
  emailFieldBgd_ = platform::ImageView::create(platform::Rect(kResetMargin, 120, inner, kResetFieldHeight));
  enterEmailView_->addSubview(emailFieldBgd_);
  // The field stops short of the icon so that long addresses do not run under it. With a width of
  // 320 it spans 30 to 264, and the icon begins at 277.
  emailField_ = makeAccountTextField(platform::Rect(2 * kResetMargin, 120, inner - 2 * kResetMargin - kValidationIconSide - 8, kResetFieldHeight),
                                     "EMAIL_PLACEHOLDER", false);
  emailField_->setKeyboardType(platform::KeyboardType::EmailAddress);
  emailField_->setReturnKeyType(platform::ReturnKeyType::Send);
  enterEmailView_->addSubview(emailField_);
  emailValidationImage_ = platform::ImageView::create(
      platform::Rect(width - kResetMargin - kValidationIconSide - 10, 120 + (kResetFieldHeight - kValidationIconSide) / 2, kValidationIconSide, kValidationIconSide));
  // Stays hidden until the first edit gives a verdict to show.
  emailValidationImage_->setHidden(true);
  enterEmailView_->addSubview(emailValidationImage_);
  root->addSubview(enterEmailView_);

  // Has the same frame as enterEmailView_, so exactly one of the two should be visible at a time.
  emailSubmittedView_ = platform::View::create(platform::Rect(0, 0, width, 220));
  emailSubmittedView_->setHidden(true);
  passwordResetSentLabel_ = makeResetLabel(*emailSubmittedView_, platform::Rect(kResetMargin, 20, inner, 24), 18, true);
  passwordResetSentText_ = makeResetLabel(*emailSubmittedView_, platform::Rect(kResetMargin, 50, inner, 60), 14, false);
  resendPasswordResetLabel_ = makeResetLabel(*emailSubmittedView_, platform::Rect(kResetMargin, 124, inner, 22), 14, false);
  // Acts as an underline: the label above ends at 146 and this line lies at 147.
  resendPasswordResetButtonBorder_ = platform::View::create(platform::Rect(width / 2 - 50, 147, 100, 1));
  emailSubmittedView_->addSubview(resendPasswordResetButtonBorder_);
  // Gets no title of its own. It spans 116 to 152, over the label and its underline, and is added
  // after them so that it lies on top and takes the touch.
  resendPasswordResetButton_ = platform::Button::create(platform::Rect(width / 2 - 80, 116, 160, 36));
  emailSubmittedView_->addSubview(resendPasswordResetButton_);
  root->addSubview(emailSubmittedView_);
  setView(root);
}

void ResetPasswordViewController::viewDidLoad() {
  ModalViewController::viewDidLoad();
  // The closures below are held by views this controller owns, so a strong pointer in them would
  // form a cycle and keep the screen alive.
  std::weak_ptr<ResetPasswordViewController> weak = std::static_pointer_cast<ResetPasswordViewController>(shared_from_this());
  addEndEditingTap(*view(), [weak] { if (auto self = weak.lock()) self->dismissKeyboard(); });
  // The field starts empty, so the bar button begins as CLOSE.
  setRightButtonSubmits(false);
  resendPasswordResetButton_->addTargetActionForControlEvents(
      [weak](platform::Control&) { if (auto self = weak.lock()) self->resendButtonPressed(); },
      platform::ControlEvents::TouchUpInside);
  emailField_->setDelegate(std::static_pointer_cast<platform::TextFieldDelegate>(weak.lock()));
  setTitle(platform::localizedString("SIGN_IN_HELP"));
  forgotPasswordLabel_->setText(platform::localizedString("FORGOT_PASSWORD"));
  forgotPasswordText_->setText(platform::localizedString("TO_RESET_PASSWORD"));
  passwordResetSentLabel_->setText(platform::localizedString("PASSWORD_RESET_SENT"));
  passwordResetSentText_->setText(platform::localizedString("PASSWORD_RESET_SENT_TEXT"));
  resendPasswordResetLabel_->setText(platform::localizedString("RESEND_PASSWORD_RESET"));
}

// Needs the views from loadView(). A colour the theme lacks leaves the views concerned as they
// are.
void ResetPasswordViewController::applyTheme(const KTTheme& theme) {
  if (auto color = theme.color(KTTheme::ColorName::app_bgd)) view()->setBackgroundColor(*color);
  themeAccountTextField(*emailField_, theme);
  if (auto color = theme.color(KTTheme::ColorName::text_sub1)) {
    for (const auto& label : {resendPasswordResetLabel_, forgotPasswordLabel_, forgotPasswordText_, passwordResetSentLabel_, passwordResetSentText_})
      label->setTextColor(*color);
    resendPasswordResetButtonBorder_->setBackgroundColor(*color);
  }
  if (auto image = stretchableImage("blocked-content-bgd", 31, 10)) emailFieldBgd_->setImage(image);
}

// Installs a new bar button item each time instead of changing the present one, since title and
// action change together.
void ResetPasswordViewController::setRightButtonSubmits(bool submits) {
  std::weak_ptr<ResetPasswordViewController> weak = std::static_pointer_cast<ResetPasswordViewController>(shared_from_this());
  if (submits) {
    navigationItem()->setRightBarButtonItem(makeAccountBarButton(platform::localizedString("SUBMIT"), false,
                                                                 onScreen(weak, &ResetPasswordViewController::submitPasswordReset)));
  } else {
    navigationItem()->setRightBarButtonItem(makeAccountBarButton(platform::localizedString("CLOSE"), false, [weak] {
      if (auto self = weak.lock()) self->dismiss();
    }));
  }
}

bool ResetPasswordViewController::textFieldShouldChangeCharactersInRangeReplacementString(platform::TextField& field,
                                                                                          platform::TextRange range,
                                                                                          const std::string& replacement) {
  // The field still holds the old text at this point, so the text to judge is put together first:
  // "abc" with "b" replaced by "x" is judged as "axc".
  const bool valid = KTUserUtilities::isValidEmail(platform::stringByReplacingCharactersInRange(field.text(), range, replacement));
  emailValidationImage_->setImage(platform::Image::imageNamed(valid ? "ic-input-validation-success" : "ic-input-validation-error"));
  emailValidationImage_->setHidden(false);
  setRightButtonSubmits(valid);
  // The edit is accepted whatever the verdict, otherwise an address could not be typed through its
  // unfinished stages.
  return true;
}

// Judges the text already in the field, unlike the change handler, which judges the text about to
// be there.
bool ResetPasswordViewController::validInput() const { return KTUserUtilities::isValidEmail(emailField_->text()); }

bool ResetPasswordViewController::textFieldShouldReturn(platform::TextField& field) {
  field.resignFirstResponder();
  // A valid address gives an empty error list. A true result means the input was refused, so the
  // method ends before the request.
  if (showInvalidInputAlert(validInput() ? std::vector<std::string>{} : std::vector<std::string>{platform::localizedString("INVALID_EMAIL")},
                            platform::localizedString("OK")))
    return true;
  submitPasswordReset();
  return true;
}

// The field lives on in the hidden panel, so a resend uses the same address again.
void ResetPasswordViewController::resendButtonPressed() { submitPasswordReset(); }

// Does not check the address itself: the return key does so beforehand, and SUBMIT is offered only
// while the last edit was valid.
void ResetPasswordViewController::submitPasswordReset() {
  view()->endEditing(true);
  showResetHud(true, platform::localizedString("RESETTING_PASSWORD"));
  // The request keeps the screen until it answers.
  auto self = std::static_pointer_cast<ResetPasswordViewController>(shared_from_this());
  KTUserActions::sharedActions().resetPasswordCompletion(emailField_->text(), [self](const platform::Value&, const platform::Error* error) {
    // Comes before the error is looked at, so the HUD goes away on success and failure alike.
    showResetHud(false);
    if (!error) {
      // After a resend the panels are already in this state, and setting it again changes nothing.
      // The bar button returns to CLOSE because nothing is left to submit.
      self->enterEmailView_->setHidden(true);
      self->emailSubmittedView_->setHidden(false);
      self->setRightButtonSubmits(false);
      return;
    }
    // On an error the panels stay as they are, so the address can be corrected or sent again.
    // Status 429 means too many requests, and 404 is reported as an invalid address.
    const int status = error->statusCode;
    if (status == 429) {
      platform::AlertView::create(platform::localizedString("PASSWORD_RESET_LIMIT_REACHED"), platform::localizedString("TRY_AGAIN_LATER"),
                                  {}, platform::localizedString("OK"))
          ->show();
    } else if (status == 404) {
      platform::AlertView::create(platform::localizedString("INVALID_EMAIL"), platform::localizedString("TRY_AGAIN"), {},
                                  platform::localizedString("OK"))
          ->show();
    }
  });
}

}  // namespace kestroval
