// The account settings screen against the fake service: the form from the user and the service's
// fresh profile, the e-mail change before the save, offline saving, linking and unlinking, the cover's
// scrolling, deletion and sign-out.
#include <nlohmann/json.hpp>

#include "AccountScreenReading.h"
#include "AccountsFixture.h"
#include "accounts/ChangePasswordViewController.h"
#include "accounts/UserSettingsViewController.h"
#include "data/SQLManager.h"
#include "home/drawer/ContextMenuAccountScreens.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/ScrollView.h"
#include "platform/kit/SegmentedControl.h"
#include "support/FakeSignInClients.h"

namespace {

using accounts_test::barTitle;
using accounts_test::pressBar;
using kestroval::UserSettingsViewController;
using platform::localizedString;
using platform::Value;

// Tests sign in through the session, open the screen through the drawer's factory, then edit
// fields and press the bar buttons. What was saved is read back from the fake service's accounts
// and from its recorded requests. signInAs has to come before openSettings, which builds the
// screen from the session's current user.
class UserSettingsTest : public AccountsFixture {
 protected:
  void signInAs(const std::string& email, const std::string& password) {
    // The callback sets this whether the sign-in worked or failed, so the wait shows only that an
    // answer came. A failed ASSERT leaves this helper and not the test that called it.
    bool done = false;
    session().loginKestrovalWithCredentialsCompletion({{"email", email}, {"password", password}},
                                                      [&](const Value&, const platform::Error*) { done = true; });
    ASSERT_TRUE(until([&] { return done; }));
    waitForSync();
  }
  // As the drawer's settings row opens it, with the profile refresh answered.
  std::shared_ptr<UserSettingsViewController> openSettings() {
    auto& make = kestroval::ContextMenuAccountScreens::shared().makeUserSettingsViewController;
    EXPECT_TRUE(make);
    auto screen = std::dynamic_pointer_cast<UserSettingsViewController>(make(*session().currentUser()));
    kestroval::KTAppManager::sharedManager().showUserViewController(
        kestroval::ModalNavigationViewController::createWithRootViewController(screen));
    settle();
    EXPECT_TRUE(until([&] { return !fake.requestsTo("GET", "/ua/v1/profile/").empty(); }));
    // The wait above ends when the profile request has been sent, not when it has been answered.
    // This condition is never true, so the main loop runs for the full 0.2 seconds and the answer
    // can reach the form.
    support::runMainLoopUntil([] { return false; }, 0.2);
    return screen;
  }
  std::string linkTitle(UserSettingsViewController& screen, int tag) {
    // A button without a title reads as an empty string, so the comparison fails instead of the
    // access throwing.
    return screen.linkButton(tag)->titleForState(platform::ControlState::Normal).value_or("");
  }
  void answerPasswordDialog(const std::string& password) {
    auto dialog = alert();
    ASSERT_TRUE(dialog);
    ASSERT_EQ(dialog->title(), localizedString("ENTER_PASSWORD"));
    // The password is typed as a user would, into the focused field. The dialog has to be up
    // already, because the helper does not wait for it.
    dialog->textFieldAtIndex(0)->becomeFirstResponder();
    dialog->textFieldAtIndex(0)->insertText(password);
    answer(localizedString("CHANGE"));
  }
};

TEST_F(UserSettingsTest, TheFormShowsTheUserAndTakesTheServicesFreshProfile) {
  signInAs(kEmail, kPassword);
  // The record is changed on the service after the sign-in, so the session's user still has the
  // old name. "Annie" can reach the field only through the profile refresh.
  Value fresh = userRecord();
  fresh["firstName"] = "Annie";
  fakeservice::addAccount(fake, kEmail, kPassword, fresh);
  auto screen = openSettings();
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->title(), localizedString("MY_PROFILE"));
  EXPECT_EQ(barTitle(*screen, true), localizedString("CANCEL"));
  EXPECT_EQ(barTitle(*screen, false), localizedString("SAVE"));
  ASSERT_TRUE(screen->emailField());
  EXPECT_EQ(screen->emailField()->text(), kEmail);
  EXPECT_EQ(screen->genderPicker()->selectedSegmentIndex(), 1);
  for (int tag = 1; tag <= 4; ++tag) EXPECT_EQ(linkTitle(*screen, tag), localizedString("LINK"));
  EXPECT_TRUE(until([&] { return screen->fnameField()->text() == "Annie"; }));
  // The scroll area is 140 points taller than the content view: a view 500 high gives a content
  // height of 640.
  EXPECT_EQ(screen->contentScroll()->contentSize().height, screen->contentView()->frame().size.height + 140);
}

TEST_F(UserSettingsTest, AProviderOnlyUserHasNoEmailGroupAndCannotUnlinkTheLastAccount) {
  fakeservice::addAccount(fake, "facebook:tok", "",
                          {{"user_id", "u2"}, {"firstName", "Fay"}, {"lastName", "Bo"}, {"gender", "male"},
                           {"accounts", Value::array({{{"name", "Fay Bo"}, {"uuid", "fb-9"}, {"provider", "facebook"}}})}});
  fakeservice::addProviderToken(fake, "facebook", "tok", "facebook:tok");
  auto facebook = std::make_shared<FakeFacebookClient>();
  facebook->token = "tok";
  session().setFacebookClient(facebook);
  bool done = false;
  // The login has to start first, because it leaves the handler in the fake client. The test then
  // calls that handler itself, in the place of Facebook's reply.
  session().loginFacebookAndLinkCompletion(false, [&](const Value&, const platform::Error*) { done = true; });
  facebook->handler(platform::FacebookSessionState::Open, nullptr);
  ASSERT_TRUE(until([&] { return done; }));
  waitForSync();

  // This user is never signed in. It exists to lay out a screen that has an e-mail group, whose
  // frames are then compared with the provider-only screen.
  kestroval::KTUser emailUser(userRecord());
  emailUser.accounts = {kestroval::KTAccountProvider(Value{{"name", kEmail}, {"uuid", kEmail}, {"provider", "kestroval"}})};
  auto withEmail = UserSettingsViewController::createWithUser(emailUser);
  withEmail->loadViewIfNeeded();
  // Before its profile refresh (of the signed-in user, who has no e-mail account) arrives.
  const double sectionTop = withEmail->genderAccountsSection()->frame().origin.y;
  const double contentHeight = withEmail->contentView()->frame().size.height;
  auto screen = openSettings();
  EXPECT_FALSE(screen->emailSection());
  EXPECT_FALSE(screen->emailField());
  // Without the e-mail group, the section below moves up by 140 points and the content gets
  // shorter by the same amount, so no gap is left.
  EXPECT_DOUBLE_EQ(screen->genderAccountsSection()->frame().origin.y, sectionTop - 140);
  EXPECT_DOUBLE_EQ(screen->contentView()->frame().size.height, contentHeight - 140);
  EXPECT_EQ(linkTitle(*screen, UserSettingsViewController::kFacebookTag), localizedString("UNLINK"));
  // Facebook is the one account this user has, and removing it would leave no way to sign in. The
  // screen refuses by itself: no DELETE is sent and the button keeps its UNLINK title.
  press(*screen->linkButton(UserSettingsViewController::kFacebookTag));
  ASSERT_TRUE(alert());
  EXPECT_EQ(alert()->title(), localizedString("UNLINK_ACCOUNT_ERROR"));
  EXPECT_EQ(alert()->message(), localizedString("LINK_MIN_ERROR"));
  answer("OK");
  EXPECT_TRUE(fake.requestsTo("DELETE", "/ua/v1/profile/account/").empty());
  EXPECT_EQ(linkTitle(*screen, UserSettingsViewController::kFacebookTag), localizedString("UNLINK"));
  // The form's check leaves out the missing e-mail field.
  EXPECT_TRUE(screen->inputErrors().empty());
}

TEST_F(UserSettingsTest, ANewAddressWithSaveChangesTheAddressFirstThenSavesAndCloses) {
  signInAs(kEmail, kPassword);
  auto screen = openSettings();
  replaceText(*screen->fnameField(), "Anna");
  replaceText(*screen->emailField(), "anna@example.com");
  pressBar(*screen, false);  // SAVE ends the field's editing, which asks for the password
  answerPasswordDialog(kPassword);
  // Finding the new name under the new address proves both steps, the move of the account and the
  // profile save after it.
  ASSERT_TRUE(until([&] { return fake.state("accounts")["anna@example.com"]["user"]["firstName"] == "Anna"; }));
  settle();
  EXPECT_FALSE(modal());
  EXPECT_TRUE(fake.state("accounts").contains("anna@example.com"));
  EXPECT_FALSE(fake.state("accounts").contains(kEmail));
  const auto changed = fakeservice::multipartFields(fake.requestsTo("POST", "/ua/v1/profile/account/kt/").at(0));
  // The change is authorised by the old address with its password, and the new address travels in
  // a field of its own.
  EXPECT_EQ(Value::parse(changed.find("credentials")->second), (Value{{"email", kEmail}, {"password", kPassword}}));
  EXPECT_EQ(changed.find("email")->second, "anna@example.com");
  // The signed-in user has to take the new address too, not just the service's record.
  EXPECT_EQ(session().currentUser()->email(), "anna@example.com");
}

TEST_F(UserSettingsTest, CancellingOrFailingTheAddressChangePutsTheOldAddressBackAndSavesNothing) {
  signInAs(kEmail, kPassword);
  auto screen = openSettings();
  replaceText(*screen->emailField(), "anna@example.com");
  pressBar(*screen, false);
  ASSERT_TRUE(alert());
  answer(localizedString("CANCEL"));
  // Cancelling the password dialog restores the address and also drops the pending save, so ending
  // an edit later does not set off a save nobody asked for.
  EXPECT_EQ(screen->emailField()->text(), kEmail);
  EXPECT_FALSE(screen->didPressSave());
  EXPECT_TRUE(modal());

  replaceText(*screen->emailField(), "anna@example.com");
  pressBar(*screen, false);
  // This time the dialog is answered, so the refusal comes back from the service and the alert has
  // to be waited for.
  answerPasswordDialog("wrong-pass1");
  ASSERT_TRUE(until([&] { return alert() != nullptr; }));
  EXPECT_EQ(alert()->title(), localizedString("CHANGE_CREDENTIALS_ERROR"));
  EXPECT_EQ(alert()->message(), "The current password is not correct.");
  answer("OK");
  EXPECT_EQ(screen->emailField()->text(), kEmail);
  EXPECT_TRUE(modal());
  // The refused change was itself a POST, but to /ua/v1/profile/account/kt/. This path is that of
  // the profile save, which must not follow a failed change.
  EXPECT_TRUE(fake.requestsTo("POST", "/ua/v1/profile/").empty());
  // An address that is not valid asks nothing; SAVE refuses it.
  replaceText(*screen->emailField(), "anna@");
  // Leaving the field with a malformed address opens no password dialog, since there is nothing
  // worth confirming yet.
  screen->emailField()->resignFirstResponder();
  EXPECT_FALSE(alert());
  pressBar(*screen, false);
  ASSERT_TRUE(alert());
  EXPECT_EQ(alert()->message(), localizedString("PLEASE_FIX") + "\n" + localizedString("INVALID_EMAIL"));
}

TEST_F(UserSettingsTest, SavingOnlineClosesAtOnceAndOfflineKeepsTheEditsAndSaysSo) {
  signInAs(kEmail, kPassword);
  auto screen = openSettings();
  platform::Reachability::setSimulatedStatus(platform::NetworkStatus::NotReachable);
  // Lets the change of network status be delivered before SAVE is pressed.
  support::pumpMainLoop();
  replaceText(*screen->lnameField(), "Leeds");
  pressBar(*screen, false);
  ASSERT_TRUE(alert());
  EXPECT_EQ(alert()->title(), localizedString("PROFILE_SAVE_FAILED"));
  answer("OK");
  EXPECT_TRUE(modal());
  EXPECT_EQ(screen->lnameField()->text(), "Leeds");
  // The edit stays in the field and is not written to the session's user, so the app does not show
  // a name that the service never got.
  EXPECT_EQ(session().currentUser()->lastName, "Lee");

  platform::Reachability::setSimulatedStatus(platform::NetworkStatus::ReachableViaWiFi);
  support::pumpMainLoop();
  // Nothing is typed again: the edits kept from the offline attempt are the ones that now go out.
  pressBar(*screen, false);
  settle();
  EXPECT_FALSE(modal());
  // The screen is already closed here, and the record is waited for separately, because closing
  // does not depend on the service's answer.
  ASSERT_TRUE(until([&] { return fake.state("accounts")[kEmail]["user"]["lastName"] == "Leeds"; }));
}

TEST_F(UserSettingsTest, TheNameChecksComeInTheirOrder) {
  signInAs(kEmail, kPassword);
  auto screen = openSettings();
  replaceText(*screen->fnameField(), std::string(51, 'a'));
  replaceText(*screen->lnameField(), " ");
  screen->genderPicker()->setSelectedSegmentIndex(platform::SegmentedControl::kNoSegment);
  // A last name of one space counts as missing, and 51 letters is one over the limit. The missing
  // name comes first here, ahead of the length, unlike on the sign-up form.
  EXPECT_EQ(screen->inputErrors(), (std::vector<std::string>{localizedString("FULL_NAME_REQUIRED"), localizedString("FIRST_NAME_LENGTH"),
                                                             localizedString("GENDER_REQUIRED")}));
}

TEST_F(UserSettingsTest, LinkingAProviderAndAProfileThatHasItAlready) {
  signInAs(kEmail, kPassword);
  auto facebook = std::make_shared<FakeFacebookClient>();
  session().setFacebookClient(facebook);
  auto screen = openSettings();
  press(*screen->linkButton(UserSettingsViewController::kFacebookTag));
  // Stands in for Facebook opening its session. The button changes to UNLINK only after the
  // service has taken the link, hence the wait.
  facebook->handler(platform::FacebookSessionState::Open, nullptr);
  ASSERT_TRUE(until([&] { return linkTitle(*screen, UserSettingsViewController::kFacebookTag) == localizedString("UNLINK"); }));
  // Two accounts now: unlinking is allowed.
  press(*screen->linkButton(UserSettingsViewController::kFacebookTag));
  ASSERT_TRUE(until([&] { return linkTitle(*screen, UserSettingsViewController::kFacebookTag) == localizedString("LINK"); }));
  EXPECT_EQ(fake.requestsTo("DELETE", "/ua/v1/profile/account/").at(0).param("provider"), "facebook");

  // A Google account that belongs to another profile: 409.
  fakeservice::addProviderToken(fake, "facebook", "taken", "someone@example.com");
  facebook->token = "taken";
  press(*screen->linkButton(UserSettingsViewController::kFacebookTag));
  facebook->handler(platform::FacebookSessionState::Open, nullptr);
  ASSERT_TRUE(until([&] { return alert() != nullptr; }));
  EXPECT_EQ(alert()->title(), localizedString("LINK_ALREADY_EXISTS"));
  answer("OK");
  EXPECT_EQ(linkTitle(*screen, UserSettingsViewController::kFacebookTag), localizedString("LINK"));
}

TEST_F(UserSettingsTest, TheCoverSlidesSlowerAndFadesAndItsButtonShrinksAway) {
  signInAs(kEmail, kPassword);
  auto screen = openSettings();
  screen->contentScroll()->setContentOffset({0, 60});
  // Scrolling by 60 moves the cover up by about 10.9 points (60 / 5.5), so it lags behind the
  // content. The opacity fits 1 - 60 / 100 = 0.4.
  EXPECT_NEAR(screen->coverView()->frame().origin.y, 60 / -5.5, 1e-9);
  EXPECT_NEAR(screen->coverImage()->alpha(), 0.4, 1e-9);
  EXPECT_TRUE(screen->isCoverImageButtonHidden());
  screen->contentScroll()->setContentOffset({0, 95});
  // The same line would give 0.05 at an offset of 95, but the fade stops at 0.3, so the cover
  // stays faintly visible.
  EXPECT_NEAR(screen->coverImage()->alpha(), 0.3, 1e-9);
  screen->contentScroll()->setContentOffset({0, 10});
  EXPECT_FALSE(screen->isCoverImageButtonHidden());
  // Pulling down past the top gives a negative offset. The cover must then stay at 0 rather than
  // slide down by about 5.5 points, and its opacity stays at 1.
  screen->contentScroll()->setContentOffset({0, -30});
  EXPECT_DOUBLE_EQ(screen->coverView()->frame().origin.y, 0);
  EXPECT_DOUBLE_EQ(screen->coverImage()->alpha(), 1);
}

TEST_F(UserSettingsTest, ThePicturesTakeTheirSizesAndTravelWithTheSave) {
  signInAs(kEmail, kPassword);
  auto screen = openSettings();
  auto photo = std::make_shared<platform::Image>(30, 20, std::vector<uint32_t>(600, 0xff884422));
  // The tag passed here decides the crop size and which picture the next cropped image replaces,
  // so it has to come before the cropper's callback.
  screen->editImage(UserSettingsViewController::kCoverTag);
  EXPECT_EQ(screen->imageCropper()->cropSize(), (platform::Size{320, 140}));
  ASSERT_TRUE(sheet());
  // The sheet is closed with its cancel button, so the picture comes from the direct call below
  // and not from a picker.
  sheet()->dismissWithClickedButtonIndexAnimated(sheet()->cancelButtonIndex(), false);
  screen->imageCropperCroppedImage(*screen->imageCropper(), photo);
  EXPECT_EQ(screen->coverImage()->image()->size(), (platform::Size{320, 140}));
  screen->editImage(UserSettingsViewController::kAvatarTag);
  // The avatar is cropped as a 320 square but kept at 100 x 100, whereas the cover keeps its crop
  // size of 320 x 140.
  EXPECT_EQ(screen->imageCropper()->cropSize(), (platform::Size{320, 320}));
  sheet()->dismissWithClickedButtonIndexAnimated(sheet()->cancelButtonIndex(), false);
  screen->imageCropperCroppedImage(*screen->imageCropper(), photo);
  EXPECT_EQ(screen->avatar()->image()->size(), (platform::Size{100, 100}));
  EXPECT_TRUE(screen->didChangeProfileImage() && screen->didChangeCoverImage());
  pressBar(*screen, false);
  ASSERT_TRUE(until([&] { return !fake.requestsTo("POST", "/ua/v1/profile/").empty(); }));
  // Both pictures have to be parts of the same profile request, once each.
  const auto parts = fakeservice::multipartFields(fake.requestsTo("POST", "/ua/v1/profile/")[0]);
  EXPECT_EQ(parts.count("avatar"), 1u);
  EXPECT_EQ(parts.count("cover"), 1u);
}

TEST_F(UserSettingsTest, SignOutKeepsTheAddressAndDeletionAsksFirst) {
  signInAs(kEmail, kPassword);
  auto screen = openSettings();
  press(*screen->logoutButton());
  settle();
  EXPECT_FALSE(session().doesUserExist());
  // The address outlives the session in the user defaults, although the user is gone.
  EXPECT_EQ(platform::UserDefaults::standardUserDefaults().stringForKey("LastUserName"), kEmail);
  EXPECT_FALSE(modal());

  // The sign-out ended the first session and closed its screen, so the deletion half needs a new
  // sign-in and a new screen.
  signInAs(kEmail, kPassword);
  screen = openSettings();
  press(*screen->deleteAccountButton());
  ASSERT_TRUE(alert());
  EXPECT_EQ(alert()->title(), localizedString("CONFIRM_ACCOUNT_DELETE"));
  // Cancelling must leave the session as it was; the second press then confirms the deletion.
  answer(localizedString("CANCEL"));
  EXPECT_TRUE(session().doesUserExist());
  press(*screen->deleteAccountButton());
  answer(localizedString("DELETE"));
  ASSERT_TRUE(until([&] { return !session().doesUserExist(); }));
  settle();
  EXPECT_FALSE(modal());
  // Deleting removes the account on the service as well, where signing out merely ends the
  // session.
  EXPECT_FALSE(fake.state("accounts").contains(kEmail));
}

TEST_F(UserSettingsTest, AnInvalidSessionOnTheRefreshSignsOutAndClosesTheScreen) {
  signInAs(kEmail, kPassword);
  // The fault is added after the sign-in, so it hits the refresh that opening the screen sends.
  // openSettings still returns, because it waits for the request and not for a good answer.
  fake.addFault(fakeservice::FakeFault::failing("/ua/v1/profile/", 401, R"({"code": 3})", 1));
  auto screen = openSettings();
  ASSERT_TRUE(until([&] { return !session().doesUserExist(); }));
  settle();
  EXPECT_FALSE(modal());
}

TEST_F(UserSettingsTest, ThePasswordButtonOpensTheChangeForTheUsersAddress) {
  signInAs(kEmail, kPassword);
  auto screen = openSettings();
  press(*screen->changePWButton());
  settle();
  auto change = top<kestroval::ChangePasswordViewController>();
  ASSERT_TRUE(change);
  // The change screen gets its address from the signed-in user, so it does not have to ask for it.
  EXPECT_EQ(change->email(), kEmail);
}

}  // namespace
