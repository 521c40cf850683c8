// The forgotten-password and password-change screens against the fake service: the live check of the
// address, the sent state, the service's 404 and 429, the new password's rules and the service's own
// message, and the forced sign-out of an invalid session.
#include <nlohmann/json.hpp>

#include "AccountScreenReading.h"
#include "AccountsFixture.h"
#include "accounts/ChangePasswordViewController.h"
#include "accounts/ResetPasswordViewController.h"
#include "accounts/SignInViewController.h"
#include "app/screens/ModalViewController.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/NavigationController.h"

namespace {

using accounts_test::barTitle;
using accounts_test::pressBar;
using accounts_test::samePicture;
using kestroval::ChangePasswordViewController;
using kestroval::ResetPasswordViewController;
using platform::localizedString;

class PasswordScreensTest : public AccountsFixture {
 protected:
  // Goes through the sign-in screen, as a person would, so the reset screen is pushed and has a
  // way back. The result is null when another kind of screen is on top.
  std::shared_ptr<ResetPasswordViewController> openReset() {
    kestroval::KTAppManager::sharedManager().showLoginViewOfTypeWithError("SignInViewType", false);
    settle();
    top<kestroval::SignInViewController>()->resetPasswordButtonPressed();
    settle();
    return top<ResetPasswordViewController>();
  }
  // The callback writes to a local by reference, which holds because the function waits for it
  // before returning. A failed assertion leaves only this helper, not the test that called it.
  void signIn() {
    bool done = false;
    session().loginKestrovalWithCredentialsCompletion({{"email", kEmail}, {"password", kPassword}},
                                                      [&](const platform::Value&, const platform::Error*) { done = true; });
    ASSERT_TRUE(until([&] { return done; }));
    waitForSync();
  }
  // The screen is pushed over a plain root so that a successful change can be seen: the stack
  // shrinks back to one screen.
  std::shared_ptr<ChangePasswordViewController> openChange() {
    auto root = std::make_shared<kestroval::ModalViewController>();
    auto stack = kestroval::ModalNavigationViewController::createWithRootViewController(root);
    kestroval::KTAppManager::sharedManager().showUserViewController(stack);
    settle();
    auto screen = ChangePasswordViewController::createWithUserEmail(kEmail);
    stack->pushViewControllerAnimated(screen, false);
    settle();
    return screen;
  }
};

TEST_F(PasswordScreensTest, TheAddressIsCheckedAsItIsTyped) {
  auto screen = openReset();
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->title(), localizedString("SIGN_IN_HELP"));
  EXPECT_EQ(barTitle(*screen, true), localizedString("BACK_BUTTON"));
  EXPECT_EQ(barTitle(*screen, false), localizedString("CLOSE"));
  EXPECT_TRUE(screen->emailValidationImage()->isHidden());
  // This is the shortest ending that passes: one letter after the dot. Taking that letter away
  // below makes the address invalid again.
  type(*screen->emailField(), "ann@example.c");
  EXPECT_FALSE(screen->emailValidationImage()->isHidden());
  EXPECT_TRUE(samePicture(screen->emailValidationImage()->image(), platform::Image::imageNamed("ic-input-validation-success")));
  // The right button has two roles: it submits while the address is valid and closes the screen
  // otherwise, so it must follow each edit.
  EXPECT_EQ(barTitle(*screen, false), localizedString("SUBMIT"));
  screen->emailField()->deleteBackward();
  EXPECT_TRUE(samePicture(screen->emailValidationImage()->image(), platform::Image::imageNamed("ic-input-validation-error")));
  EXPECT_EQ(barTitle(*screen, false), localizedString("CLOSE"));
  // Return with an invalid address explains and sends nothing.
  screen->emailField()->becomeFirstResponder();
  screen->emailField()->pressReturnKey();
  ASSERT_TRUE(alert());
  EXPECT_EQ(alert()->message(), localizedString("PLEASE_FIX") + "\n" + localizedString("INVALID_EMAIL"));
  answer(localizedString("OK"));
  EXPECT_TRUE(fake.requestsTo("POST", "/ua/v1/startresetpassword/").empty());
}

TEST_F(PasswordScreensTest, ResetAnswersByTheServicesStatus) {
  struct Case {
    const char* name;
    const char* email;
    const char* title;  // alert title key; none: sent
  };
  for (const Case& c : {Case{"known", kEmail, nullptr}, Case{"unknown", "nobody@example.com", "INVALID_EMAIL"}}) {
    SCOPED_TRACE(c.name);
    auto screen = openReset();
    type(*screen->emailField(), c.email);
    pressBar(*screen, false);  // SUBMIT
    // Waits for the request and for its visible result, either an alert or the hidden entry view.
    // The request alone would not do, because the reply may not have been handled yet.
    ASSERT_TRUE(until([&] { return !fake.requestsTo("POST", "/ua/v1/startresetpassword/").empty() && (alert() || screen->enterEmailView()->isHidden()); }));
    const auto request = fake.requestsTo("POST", "/ua/v1/startresetpassword/").back();
    EXPECT_FALSE(request.hasParam("ktst"));
    if (c.title) {
      EXPECT_EQ(alert()->title(), localizedString(c.title));
      EXPECT_EQ(alert()->message(), localizedString("TRY_AGAIN"));
      answer(localizedString("OK"));
      // After a refusal the entry view stays, so the address can be corrected and sent again.
      EXPECT_FALSE(screen->enterEmailView()->isHidden());
    } else {
      EXPECT_FALSE(screen->emailSubmittedView()->isHidden());
      EXPECT_TRUE(screen->enterEmailView()->isHidden());
      EXPECT_EQ(barTitle(*screen, false), localizedString("CLOSE"));
    }
    // The wait above looks for any request, so one left from this pass would let the next pass go
    // on too early.
    fake.clearRequests();
    nav->dismissViewControllerAnimatedCompletion(false);
    settle();
  }
}

TEST_F(PasswordScreensTest, TheLimitOfResetRequestsKeepsTheSentStateOnAResend) {
  // The service accepts one request, so the first submit succeeds and the resend is the one that
  // is refused.
  fake.setState("resetLimit", 1);
  auto screen = openReset();
  type(*screen->emailField(), kEmail);
  pressBar(*screen, false);
  ASSERT_TRUE(until([&] { return screen->enterEmailView()->isHidden(); }));
  press(*screen->resendPasswordResetButton());
  ASSERT_TRUE(until([&] { return alert() != nullptr; }));
  EXPECT_EQ(alert()->title(), localizedString("PASSWORD_RESET_LIMIT_REACHED"));
  EXPECT_EQ(alert()->message(), localizedString("TRY_AGAIN_LATER"));
  answer(localizedString("OK"));
  // A refused resend does not undo the first success, so the screen must not fall back to the
  // entry view.
  EXPECT_TRUE(screen->enterEmailView()->isHidden());
  EXPECT_FALSE(screen->emailSubmittedView()->isHidden());
  // Both attempts reached the service: the limit is enforced there and not by the screen.
  EXPECT_EQ(fake.requestsTo("POST", "/ua/v1/startresetpassword/").size(), 2u);
}

TEST_F(PasswordScreensTest, TheNewPasswordIsCheckedOnTheDevice) {
  signIn();
  struct Case {
    const char* fresh;
    const char* confirm;
    const char* title;  // none: sent
  };
  // Eight letters without a digit fail, as do a password with a space and one of only seven
  // characters; "abcdefg1" passes. The last pair differs only in the case of one letter, which
  // shows that the comparison is exact.
  for (const Case& c : {Case{"abcdefgh", "abcdefgh", ChangePasswordViewController::kInvalidTitle},
                        Case{"abcdefg1", "abcdefg1", nullptr}, Case{"abcd efg1", "abcd efg1", ChangePasswordViewController::kInvalidTitle},
                        Case{"abcde1!", "abcde1!", ChangePasswordViewController::kInvalidTitle},
                        Case{"abcdefg1", "Abcdefg1", ChangePasswordViewController::kMismatchTitle}}) {
    SCOPED_TRACE(c.fresh);
    auto screen = openChange();
    EXPECT_EQ(screen->title(), localizedString("CHANGE_PASSWORD"));
    EXPECT_EQ(barTitle(*screen, false), "Save");
    EXPECT_EQ(screen->newPasswordConfirmTextField()->tag(), ChangePasswordViewController::kConfirmFieldTag);
    // The second case really changes the account's password, yet the later cases still type the
    // old one. That works because they are refused on the device; another case that is sent would
    // have to type the new password here.
    type(*screen->currentPasswordTextField(), kPassword);
    type(*screen->newPasswordTextField(), c.fresh);
    type(*screen->newPasswordConfirmTextField(), c.confirm);
    // Cleared just before submitting, so that the checks below see only what this pass sends.
    fake.clearRequests();
    // Return in the last field submits the form in the same way as the Save button.
    screen->newPasswordConfirmTextField()->pressReturnKey();
    if (c.title) {
      ASSERT_TRUE(alert());
      EXPECT_EQ(alert()->title(), c.title);
      answer("OK");
      EXPECT_TRUE(fake.requestsTo("POST", "/ua/v1/profile/account/kt/").empty());
    } else {
      // Success is recognised by the screen leaving the stack, with only the root remaining.
      ASSERT_TRUE(until([&] { return modal()->viewControllers().size() == 1; }));
      const auto sent = fakeservice::multipartFields(fake.requestsTo("POST", "/ua/v1/profile/account/kt/").at(0));
      EXPECT_EQ(sent.find("password")->second, c.fresh);
      // The new password is a form field of its own, while the current one travels inside the JSON
      // of the credentials field as proof of who is asking.
      EXPECT_EQ(platform::Value::parse(sent.find("credentials")->second)["password"], kPassword);
      EXPECT_EQ(fake.state("accounts")[kEmail]["password"], c.fresh);
    }
    nav->dismissViewControllerAnimatedCompletion(false);
    settle();
  }
}

TEST_F(PasswordScreensTest, AWrongCurrentPasswordShowsTheServicesMessageAndAnInvalidSessionSignsOut) {
  signIn();
  auto screen = openChange();
  type(*screen->currentPasswordTextField(), "wrong-pass1");
  type(*screen->newPasswordTextField(), "abcdefg1");
  type(*screen->newPasswordConfirmTextField(), "abcdefg1");
  pressBar(*screen, false);
  ASSERT_TRUE(until([&] { return alert() != nullptr; }));
  EXPECT_EQ(alert()->title(), ChangePasswordViewController::kFailureTitle);
  // The text comes from the service's reply and is shown as it stands, under the screen's own
  // title.
  EXPECT_EQ(alert()->message(), "The current password is not correct.");
  answer("OK");
  // The screen stays with its fields as typed, so the next attempt needs only the button.
  EXPECT_EQ(top<ChangePasswordViewController>(), screen);

  // Makes the next change request fail with 401 and code 3, so the outcome depends on this reply
  // and not on the wrong password still in the field.
  fake.addFault(fakeservice::FakeFault::failing("/ua/v1/profile/account/kt/", 401, R"({"code": 3})", 1));
  pressBar(*screen, false);
  // An invalid session removes the user instead of showing a message; the checks after it make
  // sure that no alert appears and that the modal closes too.
  ASSERT_TRUE(until([&] { return !session().doesUserExist(); }));
  settle();
  EXPECT_FALSE(alert());
  EXPECT_FALSE(modal());
}

}  // namespace
