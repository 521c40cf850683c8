/*
 * Adapts AccountSignInScreen to signing up by overriding its hooks for the title, the button
 * texts, the input check and the right bar button. The completion block is stored here and handed
 * to the base class through completionBlock(), so the base class needs no knowledge of which
 * screen it serves.
 */
#include "accounts/SignUpViewController.h"

#include "accounts/AccountScreenSupport.h"
#include "accounts/SignInViewController.h"
#include "platform/foundation/LocalizedString.h"
#include "service/KTUserUtilities.h"

namespace kestroval {

std::shared_ptr<SignUpViewController> SignUpViewController::create() {
  return std::shared_ptr<SignUpViewController>(new SignUpViewController());
}

void SignUpViewController::viewDidLoad() {
  AccountSignInScreen::viewDidLoad();
  setTitle(platform::localizedString("SIGN_UP"));
}

// Both checks run even when the first one fails, so the user learns of a bad address and a bad
// password together.
std::vector<std::string> SignUpViewController::validationErrors() const {
  std::vector<std::string> errors;
  if (!KTUserUtilities::isValidEmail(emailField()->text())) errors.push_back(platform::localizedString("INVALID_EMAIL"));
  if (!KTUserUtilities::isValidPassword(passwordField()->text())) errors.push_back(platform::localizedString("INVALID_PASSWORD"));
  return errors;
}

std::string SignUpViewController::mainButtonTitle() const { return platform::localizedString("SIGN_UP"); }

std::shared_ptr<platform::BarButtonItem> SignUpViewController::rootRightBarButton() {
  std::weak_ptr<SignUpViewController> weak = std::static_pointer_cast<SignUpViewController>(shared_from_this());
  return makeAccountBarButton(platform::localizedString("LOGIN"), false, onScreen(weak, &SignUpViewController::loginButtonPressed));
}

void SignUpViewController::loginButtonPressed() { push(SignInViewController::create()); }

}  // namespace kestroval
