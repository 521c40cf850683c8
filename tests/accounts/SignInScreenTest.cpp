// The sign-in screen: its checks, its buttons as root and pushed, what follows an attempt, and the
// completion block that runs only on a sign-in announced while it (or what it pushed) is visible.
#include <nlohmann/json.hpp>

#include "AccountScreenReading.h"
#include "AccountsFixture.h"
#include "accounts/ResetPasswordViewController.h"
#include "accounts/SignInViewController.h"
#include "accounts/SignUpViewController.h"
#include "accounts/UserFormViewController.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kit/SegmentedControl.h"
#include "support/FakeSignInClients.h"

namespace {

using accounts_test::barTitle;
using accounts_test::pressBar;
using kestroval::SignInViewController;
using platform::localizedString;
using platform::Value;

class SignInScreenTest : public AccountsFixture {
 protected:
  // Gives null when something other than the sign-in screen is on top, so the tests assert the
  // result before using it.
  std::shared_ptr<SignInViewController> openSignIn() {
    kestroval::KTAppManager::sharedManager().showLoginViewOfTypeWithError("SignInViewType", false);
    settle();
    return top<SignInViewController>();
  }
  // Reads as an empty string when no name is stored, which lets a test compare it with "" after
  // removing the key.
  std::string lastUserName() { return platform::UserDefaults::standardUserDefaults().stringForKey("LastUserName"); }
};

TEST_F(SignInScreenTest, AnAddressIsCheckedBeforeAnythingIsSentAndAnEmptyPasswordIsSent) {
  struct Case {
    const char* email;
    bool valid;
  };
  // The refused addresses lack an at sign, a dot after it, or everything. The accepted ones mark
  // the edges: a one-letter ending, and signs such as + _ % and - along with a two-part ending.
  for (const Case& c : {Case{"ann", false}, Case{"ann@example", false}, Case{"ann.example.com", false}, Case{"", false},
                        Case{"ann@example.c", true}, Case{"a+b_c%d-e@ex-ample.co.uk", true}}) {
    SCOPED_TRACE(c.email);
    auto screen = openSignIn();
    ASSERT_TRUE(screen);
    fake.clearRequests();
    // An accepted address is stored, so without this a name from an earlier run or pass could hide
    // a missing write or look like a wrong one.
    platform::UserDefaults::standardUserDefaults().removeObjectForKey("LastUserName");
    type(*screen->emailField(), c.email);
    press(*screen->mainButton());
    if (!c.valid) {
      auto shown = alert();
      ASSERT_TRUE(shown);
      EXPECT_EQ(shown->title(), localizedString("INVALID_INPUT"));
      EXPECT_EQ(shown->message(), localizedString("PLEASE_FIX") + "\n" + localizedString("INVALID_EMAIL"));
      EXPECT_EQ(shown->buttonTitleAtIndex(shown->cancelButtonIndex()), localizedString("OK"));
      // The address is remembered only after it has passed the check.
      EXPECT_EQ(lastUserName(), "");
      answer(localizedString("OK"));
      // Gives a request that was sent by mistake the time to arrive; otherwise the list could be
      // empty just because it was read too soon.
      support::pumpMainLoop();
      EXPECT_TRUE(fake.requestsTo("POST", "/ua/v1/login/").empty());
    } else {
      ASSERT_TRUE(until([&] { return !fake.requestsTo("POST", "/ua/v1/login/").empty(); }));
      auto credentials = Value::parse(fakeservice::multipartFields(fake.requestsTo("POST", "/ua/v1/login/")[0]).find("credentials")->second);
      // The empty password goes out as an empty string: the screen checks only the address and
      // leaves judging the password to the service.
      EXPECT_EQ(credentials["password"], "");
      EXPECT_EQ(lastUserName(), c.email);
      // The service does not know these addresses, so the form opens. Waiting for it means the
      // reply has been handled before the modal is dismissed.
      ASSERT_TRUE(until([&] { return top<kestroval::UserFormViewController>() != nullptr; }));
    }
    if (c.valid) {
      // In the accepted cases the form lies over the sign-in screen, so the whole modal is
      // dismissed; in the others the sign-in screen is still the root, and its own button closes
      // it.
      nav->dismissViewControllerAnimatedCompletion(false);
    } else {
      pressBar(*screen, true);  // CLOSE
    }
    settle();
    // The next pass opens a modal of its own, so a leftover one must stop the test.
    ASSERT_FALSE(modal());
  }
}

// An account's password is asked for as a password, not as a guide's passcode.
TEST_F(SignInScreenTest, ThePasswordFieldAsksForAPassword) {
  auto screen = openSignIn();
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->passwordField()->placeholder(), "Password");
}

TEST_F(SignInScreenTest, AsRootItOffersCloseAndSignUpAndPushedCloseClosesTheWholeModal) {
  auto screen = openSignIn();
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->title(), localizedString("LOGIN"));
  EXPECT_EQ(barTitle(*screen, true), localizedString("CLOSE"));
  EXPECT_EQ(barTitle(*screen, false), localizedString("SIGN_UP"));
  pressBar(*screen, false);
  settle();
  auto signUp = top<kestroval::SignUpViewController>();
  ASSERT_TRUE(signUp);
  EXPECT_EQ(barTitle(*signUp, true), localizedString("BACK_BUTTON"));
  EXPECT_EQ(barTitle(*signUp, false), localizedString("CLOSE"));
  pressBar(*signUp, false);
  settle();
  // Close on a pushed screen ends the whole modal and does not merely go back to the sign-in
  // screen.
  EXPECT_FALSE(modal());

  // Opened as sign-up: LOGIN pushes a sign-in screen with BACK and CLOSE.
  kestroval::KTAppManager::sharedManager().showLoginViewOfTypeWithError("SignUpViewType", false);
  settle();
  auto root = top<kestroval::SignUpViewController>();
  ASSERT_TRUE(root);
  EXPECT_EQ(barTitle(*root, true), localizedString("CLOSE"));
  EXPECT_EQ(barTitle(*root, false), localizedString("LOGIN"));
  pressBar(*root, false);
  settle();
  auto pushed = top<SignInViewController>();
  ASSERT_TRUE(pushed);
  EXPECT_EQ(barTitle(*pushed, true), localizedString("BACK_BUTTON"));
  EXPECT_EQ(barTitle(*pushed, false), localizedString("CLOSE"));
  // The sign-in screen lies on top of the sign-up screen rather than replacing it, which is why it
  // has a way back.
  EXPECT_EQ(modal()->viewControllers().size(), 2u);
  pressBar(*pushed, false);
  settle();
  EXPECT_FALSE(modal());
}

TEST_F(SignInScreenTest, ASignInRunsTheBlockOnceBeforeTheModalClosesAndRebuildsTheMenu) {
  auto screen = openSignIn();
  ASSERT_TRUE(screen);
  int runs = 0;
  bool modalWasShown = false;
  // The block looks for the modal at the moment it runs, so the flag records the order: had the
  // modal closed first, it would stay false.
  screen->setSignInCompletionBlock([&] {
    ++runs;
    modalWasShown = modal() != nullptr;
  });
  type(*screen->emailField(), kEmail);
  type(*screen->passwordField(), kPassword);
  screen->passwordField()->pressReturnKey();  // Return in the password field signs in
  ASSERT_TRUE(until([&] { return session().doesUserExist(); }));
  // The user exists before the modal has gone, so the screen changes must finish before the
  // checks.
  settle();
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(modalWasShown);
  EXPECT_FALSE(modal());
  // A later sign-in, with the screen gone, runs nothing.
  session().completeUserLogout();
  bool done = false;
  // Signs in through the session alone. The test still holds the old screen, so its block still
  // exists; what keeps the count at 1 is that the screen is no longer visible.
  session().loginKestrovalWithCredentialsCompletion({{"email", kEmail}, {"password", kPassword}},
                                                    [&](const Value&, const platform::Error*) { done = true; });
  ASSERT_TRUE(until([&] { return done; }));
  EXPECT_EQ(runs, 1);
}

TEST_F(SignInScreenTest, AWrongPasswordSaysSoKeepsTheScreenAndRunsNothing) {
  auto screen = openSignIn();
  ASSERT_TRUE(screen);
  int runs = 0;
  screen->setSignInCompletionBlock([&] { ++runs; });
  type(*screen->emailField(), kEmail);
  type(*screen->passwordField(), "not-the-password1");
  press(*screen->mainButton());
  ASSERT_TRUE(until([&] { return alert() != nullptr; }));
  EXPECT_EQ(alert()->title(), localizedString("INVALID_CREDENTIALS"));
  EXPECT_EQ(alert()->message(), localizedString("TRY_AGAIN"));
  // The name is stored by the attempt and not by its success, so it is kept after a wrong
  // password.
  EXPECT_EQ(platform::UserDefaults::standardUserDefaults().stringForKey("LastUserName"), kEmail);
  answer("OK");
  // Compares the pointers: it must be the same screen with its typed address, not a new one.
  EXPECT_EQ(top<SignInViewController>(), screen);
  EXPECT_EQ(screen->emailField()->text(), kEmail);
  EXPECT_FALSE(session().doesUserExist());
  // Closing reports nothing either.
  pressBar(*screen, true);
  settle();
  EXPECT_FALSE(modal());
  // Neither the failed attempt nor closing the screen counts as a sign-in.
  EXPECT_EQ(runs, 0);
}

// Any other refusal of a sign-in (too many of them, a full store, a failing service, a reply without a session)
// says what the service said of it, or asks to try again when it said nothing; the screen stays as it was.
TEST_F(SignInScreenTest, ARefusedSignInSaysWhatTheServiceSaidAndKeepsTheScreen) {
  struct Case {
    int status;
    std::string body;
    std::string message;
  };
  // The first two bodies carry a message to show. "{}" is valid JSON without one, the 503 body is
  // not JSON at all, and the 200 reply has data but no session, so a success status alone must not
  // count as signed in.
  const Case cases[] = {
      {429, R"({"code":13,"message":"Too many new accounts are being made."})", "Too many new accounts are being made."},
      {507, R"({"code":12,"message":"The store is full."})", "The store is full."},
      {500, "{}", localizedString("TRY_AGAIN")},
      {503, "Service Unavailable", localizedString("TRY_AGAIN")},
      {200, R"({"data":{}})", localizedString("TRY_AGAIN")},
  };
  auto screen = openSignIn();
  ASSERT_TRUE(screen);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    // Each pass sets up its own failure before the button is pressed, so that it meets the very
    // next login request.
    fake.addFault(fakeservice::FakeFault::failing("/ua/v1/login/", c.status, c.body, 1));
    // One screen serves all the passes and its fields keep their text, so the text is replaced
    // instead of typed afresh.
    replaceText(*screen->emailField(), kEmail);
    replaceText(*screen->passwordField(), kPassword);
    press(*screen->mainButton());
    ASSERT_TRUE(until([&] { return alert() != nullptr; }));
    EXPECT_EQ(alert()->title(), localizedString("AUTHENTICATION_ERROR"));
    EXPECT_EQ(alert()->message(), c.message);
    answer("OK");
    EXPECT_EQ(top<SignInViewController>(), screen);
    EXPECT_EQ(screen->emailField()->text(), kEmail);
    // Matters most for the 200 reply: no user may be left behind by an answer that had no session
    // in it.
    EXPECT_FALSE(session().doesUserExist());
  }
}

TEST_F(SignInScreenTest, AnUnknownProviderAccountOpensTheFormWithOnlyThePersonsFieldsOfTheReply) {
  auto facebook = std::make_shared<FakeFacebookClient>();
  // The session keeps the test's client, so the test can play the provider's part by calling the
  // handler itself.
  session().setFacebookClient(facebook);
  auto screen = openSignIn();
  ASSERT_TRUE(screen);
  int runs = 0;
  screen->setSignInCompletionBlock([&] { ++runs; });
  // The reply tries to replace what the account will be created with.
  fake.setReply("POST", "/ua/v1/login/",
                fakeservice::FakeReply::json({{"code", 4},
                                              {"data",
                                               {{"firstName", "Zoe"},
                                                {"lastName", "Park"},
                                                {"avatar", ""},
                                                {"provider", "kestroval"},
                                                {"bundle", "com.elsewhere"},
                                                {"credentials", {{"email", "x@example.com"}, {"password", "pw-999999"}}}}}},
                                             404));
  press(*screen->facebookButton());
  // Pressing the button only asks the provider and stores the handler; the login request follows
  // once the handler reports an open session.
  ASSERT_TRUE(facebook->handler);
  facebook->handler(platform::FacebookSessionState::Open, nullptr);
  ASSERT_TRUE(until([&] { return top<kestroval::UserFormViewController>() != nullptr; }));
  settle();
  auto form = top<kestroval::UserFormViewController>();
  // Provider, bundle and credentials keep the values the app sent, although the reply names others
  // for all three. Taking them over would create a different account from the one the person
  // signed in with.
  EXPECT_EQ(form->userInfo()["provider"], "facebook");
  EXPECT_EQ(form->userInfo()["bundle"], "com.kestroval.tests");
  EXPECT_EQ(form->userInfo()["credentials"], (Value{{"access_token", "fb-token"}}));
  // Names are harmless to take from the reply and save the person typing them.
  EXPECT_EQ(form->firstName()->text(), "Zoe");
  EXPECT_EQ(form->lastName()->text(), "Park");
  // The provider's token stands for an address and password, so the form does not ask for them.
  EXPECT_TRUE(form->emailPasswordSection()->isHidden());

  // Completing the form creates the provider's account and runs the sign-in screen's block once.
  fake.clearReplies();
  // Index 2 is the choice that is sent as "not_specified", checked at the end.
  form->genderPicker()->setSelectedSegmentIndex(2);
  press(*form->signUpButton());
  ASSERT_TRUE(until([&] { return session().doesUserExist(); }));
  settle();
  // The form creates the account, yet the block was set on the sign-in screen: it has been handed
  // on and must still run only once.
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(modal());
  const auto created = fakeservice::multipartFields(fake.requestsTo("POST", "/ua/v1/user/").at(0));
  EXPECT_EQ(created.find("provider")->second, "facebook");
  // The token has gone through the form unchanged and is what the account is created with.
  EXPECT_EQ(Value::parse(created.find("credentials")->second), (Value{{"access_token", "fb-token"}}));
  EXPECT_EQ(created.find("gender")->second, "not_specified");
}

TEST_F(SignInScreenTest, AnUnknownAddressOpensTheFormWithTheAddressAndPasswordToConfirm) {
  auto screen = openSignIn();
  ASSERT_TRUE(screen);
  int runs = 0;
  screen->setSignInCompletionBlock([&] { ++runs; });
  type(*screen->emailField(), "new@example.com");
  type(*screen->passwordField(), "fresh-pass1");
  press(*screen->mainButton());
  ASSERT_TRUE(until([&] { return top<kestroval::UserFormViewController>() != nullptr; }));
  settle();
  auto form = top<kestroval::UserFormViewController>();
  EXPECT_FALSE(form->emailPasswordSection()->isHidden());
  EXPECT_EQ(form->email()->text(), "new@example.com");
  EXPECT_EQ(form->password()->text(), "fresh-pass1");
  // The password is carried over but the confirmation is left empty, so a typing error made on the
  // sign-in screen can still be noticed.
  EXPECT_EQ(form->confirmPassword()->text(), "");
  EXPECT_EQ(barTitle(*form, true), localizedString("BACK_BUTTON"));
  // The form has no button on the right; the way out is back to the sign-in screen.
  EXPECT_EQ(barTitle(*form, false), "");

  // The screen below does not react while the form shows: only the form's block (the same block) runs.
  type(*form->confirmPassword(), "fresh-pass1");
  type(*form->firstName(), "Nia");
  type(*form->lastName(), "Ode");
  form->genderPicker()->setSelectedSegmentIndex(1);
  press(*form->signUpButton());
  ASSERT_TRUE(until([&] { return session().doesUserExist(); }));
  settle();
  // Both screens hold the block when the sign-in is announced, so a reaction from the covered
  // screen would make this 2.
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(modal());
  EXPECT_EQ(session().currentUser()->firstName, "Nia");
  // The account must exist at the service as well as in the session.
  EXPECT_TRUE(fake.state("accounts").contains("new@example.com"));
}

TEST_F(SignInScreenTest, TheForgottenPasswordRowIsAsWideAsItsTextCentredAndOpensTheResetScreen) {
  auto screen = openSignIn();
  ASSERT_TRUE(screen);
  const auto row = screen->resetPasswordView()->frame();
  // Compares the middle of the row with the middle of the view, allowing half a point for
  // rounding.
  EXPECT_NEAR(row.origin.x + row.size.width / 2, screen->view()->bounds().size.width / 2, 0.5);
  // The upper bound rules out a row stretched across the screen, and the lower one a row that has
  // collapsed because its text was not measured.
  EXPECT_LT(row.size.width, screen->view()->bounds().size.width - 40);
  EXPECT_GT(row.size.width, 50);
  screen->resetPasswordButtonPressed();
  settle();
  EXPECT_TRUE(top<kestroval::ResetPasswordViewController>());
}

}  // namespace
