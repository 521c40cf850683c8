/*
 * Builds the three password fields, checks the new password on the device and sends the change to
 * the service. The Save button and the Return key in the last field both lead to saveNewPassword,
 * which goes no further unless isValidPassword agrees. The field tags run in sequence, and the
 * keyboard's Return handling relies on that to find the next field. The reply either pops the
 * screen or shows an alert.
 */
#include "accounts/ChangePasswordViewController.h"

#include <nlohmann/json.hpp>

#include "accounts/AccountScreenSupport.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/kit/AlertView.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/NavigationItem.h"
#include "service/KTSessionShell.h"
#include "service/KTUserActions.h"
#include "service/KTUserSessionManager.h"
#include "service/KTUserUtilities.h"
#include "ui/KTTheme.h"

namespace kestroval {

namespace {

constexpr double kChangeMargin = 10;
constexpr double kChangeFieldHeight = 44;
constexpr double kChangeFieldSpacing = 12;

}  // namespace

std::shared_ptr<ChangePasswordViewController> ChangePasswordViewController::createWithUserEmail(const std::string& email) {
  auto screen = std::shared_ptr<ChangePasswordViewController>(new ChangePasswordViewController());
  screen->email_ = email;
  return screen;
}

void ChangePasswordViewController::loadView() {
  const platform::Size size = accountContentSize();
  auto root = platform::View::create(platform::Rect(0, 0, size.width, size.height));
  const double inner = size.width - 2 * kChangeMargin;
  auto addField = [&](int index, const char* placeholder, std::shared_ptr<platform::ImageView>& background) {
    // Each row starts 56 points below the one before (44 for the field and 12 for the gap), so the
    // three rows lie at y 20, 76 and 132.
    const double y = 20 + index * (kChangeFieldHeight + kChangeFieldSpacing);
    background = platform::ImageView::create(platform::Rect(kChangeMargin, y, inner, kChangeFieldHeight));
    root->addSubview(background);
    // The text sits 10 points inside its background on both sides. At a width of 320 the
    // background spans 10 to 310 and the field 20 to 300.
    auto field = platform::TextField::create(platform::Rect(2 * kChangeMargin, y, inner - 2 * kChangeMargin, kChangeFieldHeight));
    field->setPlaceholder(placeholder);
    field->setSecureTextEntry(true);
    field->setFont(platform::Font::fontWithName("HelveticaNeue", 16));
    // Gives the tags 1234, 1235 and 1236 from top to bottom, so the last field gets
    // kConfirmFieldTag. A new field must keep the run unbroken and the confirmation at its end.
    field->setTag(kConfirmFieldTag - 2 + index);
    root->addSubview(field);
    return field;
  };
  currentPasswordTextField_ = addField(0, "Current Password", currentBgd_);
  newPasswordTextField_ = addField(1, "New Password", newBgd_);
  newPasswordConfirmTextField_ = addField(2, "Confirm New Password", confirmBgd_);
  setView(root);
}

void ChangePasswordViewController::viewDidLoad() {
  ModalViewController::viewDidLoad();
  std::weak_ptr<ChangePasswordViewController> weak = std::static_pointer_cast<ChangePasswordViewController>(shared_from_this());
  // The button is given a weak pointer, as the screen owns the button through its navigation item
  // and a strong one would form a cycle.
  navigationItem()->setRightBarButtonItem(makeAccountBarButton("Save", false, onScreen(weak, &ChangePasswordViewController::saveNewPassword)));
  setTitle(platform::localizedString("CHANGE_PASSWORD"));
  for (const auto& background : {currentBgd_, newBgd_, confirmBgd_})
    if (auto image = stretchableImage("input-bgd", 14, 14)) background->setImage(image);
  for (const auto& field : {currentPasswordTextField_, newPasswordTextField_, newPasswordConfirmTextField_})
    field->setDelegate(std::static_pointer_cast<platform::TextFieldDelegate>(weak.lock()));
}

void ChangePasswordViewController::applyTheme(const KTTheme& theme) {
  if (auto color = theme.color(KTTheme::ColorName::app_bgd)) view()->setBackgroundColor(*color);
  for (const auto& field : {currentPasswordTextField_, newPasswordTextField_, newPasswordConfirmTextField_}) themeAccountTextField(*field, theme);
}

bool ChangePasswordViewController::textFieldShouldReturn(platform::TextField& field) {
  if (field.tag() == kConfirmFieldTag) {
    saveNewPassword();
    field.resignFirstResponder();
    return true;
  }
  // Return in the field tagged 1234 moves the focus to 1235, and from there to 1236. The cast
  // gives null when no text field has the next tag, and the focus then stays where it is.
  if (auto next = std::dynamic_pointer_cast<platform::TextField>(view()->viewWithTag(field.tag() + 1))) next->becomeFirstResponder();
  return true;
}

bool ChangePasswordViewController::isValidPassword() {
  // The comparison comes first, so at most one alert appears per attempt. Two empty fields are
  // equal and go on to the password rule below.
  if (newPasswordTextField_->text() != newPasswordConfirmTextField_->text()) {
    platform::AlertView::create(kMismatchTitle, "", {}, "OK")->show();
    return false;
  }
  if (!KTUserUtilities::isValidPassword(newPasswordTextField_->text())) {
    platform::AlertView::create(kInvalidTitle, kInvalidMessage, {}, "OK")->show();
    return false;
  }
  return true;
}

void ChangePasswordViewController::saveNewPassword() {
  if (!isValidPassword()) return;
  auto& shell = KTSessionShell::shared();
  if (shell.showHud) shell.showHud(true, "Saving New Password");
  // Pairs that start with a string make this a JSON object. The current password travels inside
  // "credentials" as proof of the account, while the top-level "password" is the new one.
  platform::Value body{{"provider", "kestroval"},
                       {"bundle", KTUserSessionManager::signInBundle()},
                       {"credentials", {{"email", email_}, {"password", currentPasswordTextField_->text()}}},
                       {"email", email_},
                       {"password", newPasswordTextField_->text()}};
  // The strong pointer keeps the screen alive until the reply has been handled, even if the user
  // has left it by then.
  auto self = std::static_pointer_cast<ChangePasswordViewController>(shared_from_this());
  KTUserActions::sharedActions().changeAccountPasswordCompletion(body, [self](const platform::Value&, const platform::Error* error) {
    // The progress display is taken down before the result is looked at, so success and failure
    // both clear it.
    if (auto& hud = KTSessionShell::shared().showHud) hud(false, "");
    if (!error) {
      if (auto nav = self->navigationController()) nav->popViewControllerAnimated(true);
      return;
    }
    // An error for which the utility gives no message ends without an alert, and the screen stays
    // open for another try.
    if (auto message = KTUserUtilities::serviceFailureMessage(*error)) platform::AlertView::create(kFailureTitle, *message, {}, "OK")->show();
  });
}

}  // namespace kestroval
