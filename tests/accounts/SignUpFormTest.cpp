// The sign-up screen's checks and the completion form: its checks in their fixed order, the layout of a
// provider sign-up, the names swapped for the locales that ask for the last name first, the placeholder
// that follows the gender until a photo is chosen, and the body it sends.
#include <functional>
#include <nlohmann/json.hpp>

#include "AccountScreenReading.h"
#include "AccountsFixture.h"
#include "accounts/AccountScreenSupport.h"
#include "accounts/SignUpViewController.h"
#include "accounts/UserFormViewController.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/SegmentedControl.h"
#include "support/KeptSnapshot.h"

namespace {

using accounts_test::samePicture;
using kestroval::UserFormViewController;
using platform::localizedString;
using platform::Value;

// openForm puts a completion form on a modal stack, and emailInfo and providerInfo are the two
// kinds of user info it can be built from. The tests fill in the fields directly, press the form's
// own button and read the result from the alert, from formInputErrors or from the requests the
// fake service recorded.
class SignUpFormTest : public AccountsFixture {
 protected:
  // The form as the sign-in screen pushes it after a 404, on a modal stack of its own.
  std::shared_ptr<UserFormViewController> openForm(const Value& userInfo) {
    auto form = UserFormViewController::createWithUserInfo(userInfo);
    auto root = kestroval::SignUpViewController::create();
    auto stack = kestroval::ModalNavigationViewController::createWithRootViewController(root);
    kestroval::KTAppManager::sharedManager().showUserViewController(stack);
    settle();
    // The sign-up screen is the root and the form goes above it, so the stack has to be shown and
    // settled before the push. The push is not animated, so the form can be used as soon as the
    // second settle returns.
    stack->pushViewControllerAnimated(form, false);
    settle();
    return form;
  }
  static Value emailInfo() {
    return {{"provider", "kestroval"}, {"bundle", "com.kestroval.tests"}, {"credentials", {{"email", "new@example.com"}, {"password", "fresh-pass1"}}}};
  }
  // Carries both names but no gender, so a form built from it has exactly one thing left to ask.
  static Value providerInfo() {
    return {{"provider", "twitter"}, {"bundle", "com.kestroval.tests"}, {"credentials", {{"oauth_token", "t"}, {"oauth_token_secret", "s"}}},
            {"firstName", "Tia"}, {"lastName", "Ro"}};
  }
  // Keeps the order of the keys, so comparing the result with a form's errors checks their order
  // as well as their presence. An empty list gives an empty vector, which stands for valid input.
  static std::vector<std::string> lines(std::initializer_list<const char*> keys) {
    std::vector<std::string> texts;
    for (const char* key : keys) texts.push_back(localizedString(key));
    return texts;
  }
};

TEST_F(SignUpFormTest, TheSignUpScreenChecksTheAddressThenThePassword) {
  struct Case {
    const char* email;
    const char* password;
    std::vector<std::string> errors;
  };
  // The passwords mark the edges of the rule. Eight characters with a digit pass, while "abcdef1"
  // is refused with seven, "abcdefgh" for having letters alone, "12345678" for having digits alone
  // and "abcd efg1" for its space. "abc!defg" has no digit but raises no password error, so a sign
  // serves as well as a digit.
  const std::vector<Case> cases = {
      {"new@example.com", "abcdefg1", {}},
      {"new@example.com", "abcdefgh", lines({"INVALID_PASSWORD"})},
      {"new@example.com", "abcdef1", lines({"INVALID_PASSWORD"})},
      {"new@example.com", "abcd efg1", lines({"INVALID_PASSWORD"})},
      {"new@", "12345678", lines({"INVALID_EMAIL", "INVALID_PASSWORD"})},
      {"new@", "abc!defg", lines({"INVALID_EMAIL"})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.email) + " " + c.password);
    kestroval::KTAppManager::sharedManager().showLoginViewOfTypeWithError("SignUpViewType", false);
    settle();
    auto screen = top<kestroval::SignUpViewController>();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->title(), localizedString("SIGN_UP"));
    // Drops what earlier cases sent, so the login requests looked at below belong to this case.
    fake.clearRequests();
    type(*screen->emailField(), c.email);
    type(*screen->passwordField(), c.password);
    press(*screen->mainButton());
    if (c.errors.empty()) {
      EXPECT_FALSE(alert());
      // Valid input is first tried as a sign-in, and the completion form comes up after that
      // request. The two waits follow the same order.
      ASSERT_TRUE(until([&] { return !fake.requestsTo("POST", "/ua/v1/login/").empty(); }));
      ASSERT_TRUE(until([&] { return top<UserFormViewController>() != nullptr; }));
    } else {
      ASSERT_TRUE(alert());
      EXPECT_EQ(alert()->message(), kestroval::invalidInputMessage(c.errors));
      answer(localizedString("OK"));
      // The screen refuses bad input by itself, so no login request may have left it.
      EXPECT_TRUE(fake.requestsTo("POST", "/ua/v1/login/").empty());
    }
    // Closes the modal stack so that the next case starts from a new screen with empty fields.
    nav->dismissViewControllerAnimatedCompletion(false);
    settle();
  }
}

TEST_F(SignUpFormTest, TheFormCollectsItsErrorsInTheirFixedOrder) {
  // Fifty letters is the longest name accepted. The cases add one more letter to reach fifty-one,
  // the first length that is refused.
  const std::string fifty(50, 'a');
  struct Case {
    const char* name;
    std::string first, last, email, password, confirm;
    int gender;
    std::vector<std::string> errors;
  };
  // A last name of three spaces counts as missing, and two empty names give one
  // FULL_NAME_REQUIRED, not two. "abc" against "abd" reports the mismatch before the invalid
  // password, and a gender of -1 means that no segment is chosen. In "long and blank" the length
  // error comes before the missing name; the settings screen lists those two the other way round.
  const std::vector<Case> cases = {
      {"valid", "Nia", "Ode", "new@example.com", "fresh-pass1", "fresh-pass1", 0, {}},
      {"fifty letters", fifty, fifty, "new@example.com", "fresh-pass1", "fresh-pass1", 1, {}},
      {"fifty-one", fifty + "b", "Ode", "new@example.com", "fresh-pass1", "fresh-pass1", 1, lines({"FIRST_NAME_LENGTH"})},
      {"long and blank", fifty + "b", "   ", "new@example.com", "fresh-pass1", "fresh-pass1", 2,
       lines({"FIRST_NAME_LENGTH", "FULL_NAME_REQUIRED"})},
      {"both long", fifty + "b", fifty + "c", "new@example.com", "fresh-pass1", "fresh-pass1", 0,
       lines({"FIRST_NAME_LENGTH", "LAST_NAME_LENGTH"})},
      {"everything", "", "", "new@", "abc", "abd", -1,
       lines({"FULL_NAME_REQUIRED", "INVALID_EMAIL", "PASSWORD_MATCH_ERROR", "INVALID_PASSWORD", "GENDER_REQUIRED"})},
      {"case of the confirmation", "Nia", "Ode", "new@example.com", "fresh-pass1", "Fresh-pass1", 0, lines({"PASSWORD_MATCH_ERROR"})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto form = openForm(emailInfo());
    ASSERT_TRUE(form);
    replaceText(*form->firstName(), c.first);
    replaceText(*form->lastName(), c.last);
    replaceText(*form->email(), c.email);
    replaceText(*form->password(), c.password);
    replaceText(*form->confirmPassword(), c.confirm);
    form->genderPicker()->setSelectedSegmentIndex(c.gender);
    fake.clearRequests();
    // The errors are read without pressing the button, so the valid cases are checked without
    // creating an account.
    EXPECT_EQ(form->formInputErrors(), c.errors);
    if (!c.errors.empty()) {
      press(*form->signUpButton());
      ASSERT_TRUE(alert());
      EXPECT_EQ(alert()->title(), localizedString("INVALID_INPUT"));
      EXPECT_EQ(alert()->buttonTitleAtIndex(alert()->cancelButtonIndex()), "OK");
      answer("OK");
      // Gives a request that might have been queued on the main loop a chance to go out before the
      // test claims that there was none.
      support::pumpMainLoop();
      EXPECT_TRUE(fake.requestsTo("POST", "/ua/v1/user/").empty());
    }
    nav->dismissViewControllerAnimatedCompletion(false);
    settle();
  }
}

TEST_F(SignUpFormTest, AProviderSignUpHidesTheAddressCentresThePhotoAndChecksOnlyNamesAndGender) {
  auto emailForm = openForm(emailInfo());
  // The frames of the e-mail layout are copied before that form is dismissed, and they are the
  // baseline for the provider layout below.
  const auto names = emailForm->nameSection()->frame();
  const auto gender = emailForm->genderPicker()->frame();
  const auto terms = emailForm->termsLabel()->frame();
  nav->dismissViewControllerAnimatedCompletion(false);
  settle();

  auto form = openForm(providerInfo());
  EXPECT_TRUE(form->emailPasswordSection()->isHidden());
  const auto photo = form->profileImageSection()->frame();
  // The left edge plus half the width is the photo's centre, which must fall on the middle of the
  // view.
  EXPECT_DOUBLE_EQ(photo.origin.x + photo.size.width / 2, form->view()->bounds().size.width / 2);
  // With the address section hidden, the names, the gender picker and the terms each move up by
  // the same 50 points: a section at 200 would now start at 150.
  EXPECT_DOUBLE_EQ(form->nameSection()->frame().origin.y, names.origin.y - 50);
  EXPECT_DOUBLE_EQ(form->genderPicker()->frame().origin.y, gender.origin.y - 50);
  EXPECT_DOUBLE_EQ(form->termsLabel()->frame().origin.y, terms.origin.y - 50);
  EXPECT_EQ(form->termsButton()->frame(), form->termsLabel()->frame());
  // The photo's lower edge must stay within the view and must not run into the names that moved
  // up.
  EXPECT_GE(photo.origin.y + photo.size.height, 0);
  EXPECT_LE(photo.origin.y + photo.size.height, form->nameSection()->frame().origin.y);
  EXPECT_EQ(form->firstName()->text(), "Tia");
  // The address and password fields are not checked while hidden.
  EXPECT_EQ(form->formInputErrors(), lines({"GENDER_REQUIRED"}));
  // The names came with the provider's info, so choosing a gender clears the last error. Segment 0
  // is sent as "male" in the payload below.
  form->genderPicker()->setSelectedSegmentIndex(0);
  EXPECT_TRUE(form->formInputErrors().empty());
  const Value payload = form->signUpPayload();
  EXPECT_EQ(payload["provider"], "twitter");
  // The comparison is of the whole object, so an e-mail or password slipping in beside the tokens
  // would fail it.
  EXPECT_EQ(payload["credentials"], (Value{{"oauth_token", "t"}, {"oauth_token_secret", "s"}}));
  EXPECT_EQ(payload["gender"], "male");
  EXPECT_EQ(payload["bundle"], "com.kestroval.tests");
}

TEST_F(SignUpFormTest, JapaneseAndKoreanLocalesAskForTheLastNameFirst) {
  for (const char* locale : {"en_US", "ja_JP", "ko_KR", "ja"}) {
    SCOPED_TRACE(locale);
    platform::Locale::setCurrent(locale);
    auto form = openForm(emailInfo());
    // The swap needs the language together with its region: plain "ja" keeps the first name on
    // top, as "en_US" does.
    const bool swapped = std::string(locale) == "ja_JP" || std::string(locale) == "ko_KR";
    EXPECT_EQ(form->lastName()->frame().origin.y < form->firstName()->frame().origin.y, swapped);
    // Swapping moves the fields but not their meaning: the text typed into firstName is still sent
    // as firstName.
    replaceText(*form->firstName(), "Taro");
    replaceText(*form->lastName(), "Yamada");
    EXPECT_EQ(form->signUpPayload()["firstName"], "Taro");
    nav->dismissViewControllerAnimatedCompletion(false);
    settle();
  }
  // The current locale is set through a static call and outlives the form, so without this the
  // loop's last value, "ja", would stay in force.
  platform::Locale::setCurrent("en_US");
}

TEST_F(SignUpFormTest, TheGenderChoosesThePlaceholderUntilAPhotoIsThere) {
  auto form = openForm(emailInfo());
  EXPECT_EQ(form->profileImageLabel()->text(), localizedString("ADD_PHOTO"));
  const auto female = platform::Image::imageNamed("avatar-female-200");
  const auto male = platform::Image::imageNamed("avatar-male-200");
  ASSERT_TRUE(female && male);
  form->genderPicker()->setSelectedSegmentIndex(1);
  // The handler is called by hand after the segment is set from code, in place of a user's tap.
  form->genderChanged();
  EXPECT_TRUE(samePicture(form->profileImageView()->image(), female));
  form->genderPicker()->setSelectedSegmentIndex(2);
  form->genderChanged();
  EXPECT_TRUE(samePicture(form->profileImageView()->image(), male));

  // The pixel buffer has to match the size, 40 x 40 = 1600. Calling the cropper's callback
  // directly skips the cropping screen, and the picture ends up at 100 x 100 whatever size went
  // in.
  auto photo = std::make_shared<platform::Image>(40, 40, std::vector<uint32_t>(1600, 0xff2255aa));
  form->imageCropperCroppedImage(*form->imageCropper(), photo);
  EXPECT_TRUE(form->isPhotoUploaded());
  EXPECT_EQ(form->profileImageLabel()->text(), "Change Photo");
  EXPECT_EQ(form->profileImageView()->image()->size(), (platform::Size{100, 100}));
  const auto chosen = form->profileImageView()->image();
  form->genderPicker()->setSelectedSegmentIndex(1);
  form->genderChanged();
  // Compares the pointers and not the pixels: after a photo is chosen, a change of gender must
  // leave the very same image object in place.
  EXPECT_EQ(form->profileImageView()->image(), chosen);
}

TEST_F(SignUpFormTest, AProviderPhotoCountsAsAPhotoAndTravelsAsTheAvatarFile) {
  Value info = providerInfo();
  // An avatar address in the info is enough for the form to count a photo as present, before the
  // user has picked one.
  info["avatar"] = fake.baseURL() + "ua/v1/media/none.jpg";
  auto form = openForm(info);
  EXPECT_TRUE(form->isPhotoUploaded());
  EXPECT_EQ(form->profileImageLabel()->text(), "Change Photo");
  form->genderPicker()->setSelectedSegmentIndex(0);
  press(*form->signUpButton());
  ASSERT_TRUE(until([&] { return session().doesUserExist(); }));
  const auto created = fake.requestsTo("POST", "/ua/v1/user/").at(0);
  // The body is multipart, so the picture is recognised by the header of its part.
  EXPECT_NE(created.body.find("name=\"avatar\"; filename=\"avatar.jpg\""), std::string::npos);
}

// A refused sign-up says so with what the service said of it (the address is taken, a field is longer than
// it keeps), or asks to try again when it said nothing; the form stays as it was.
TEST_F(SignUpFormTest, AFailedSignUpSaysSoAndKeepsTheForm) {
  fakeservice::addAccount(fake, "new@example.com", "other-pass1", userRecord());
  // 2001 characters with a digit at the end satisfy the form's own password check, so the refusal
  // has to come from the service.
  const std::string longPassword = std::string(2000, 'p') + "1";
  struct Case {
    const char* name;
    std::string email, password;
    std::function<void()> setUp;
    std::string message;
  };
  // The faults are added in setUp, when a case's turn comes. Added while the table is built, all
  // four would be waiting on the same path before the first case ran. A JSON body with a message
  // has that text shown as it is; "{}" and the plain "Bad Gateway" have none and lead to
  // TRY_AGAIN.
  const Case cases[] = {
      {"the address is taken", "new@example.com", "fresh-pass1", [] {}, "An account with this e-mail address exists."},
      {"the password is longer than the service keeps", "long@example.com", longPassword, [] {},
       "The password is too long (at most 1024 bytes)."},
      {"the service fails without a word", "other@example.com", "fresh-pass1",
       [&] { fake.addFault(fakeservice::FakeFault::failing("/ua/v1/user/", 500, "{}", 1)); }, localizedString("TRY_AGAIN")},
      {"too many new accounts", "other@example.com", "fresh-pass1",
       [&] { fake.addFault(fakeservice::FakeFault::failing("/ua/v1/user/", 429, R"({"code":13,"message":"Too many."})", 1)); },
       "Too many."},
      {"the store is full", "other@example.com", "fresh-pass1",
       [&] { fake.addFault(fakeservice::FakeFault::failing("/ua/v1/user/", 507, R"({"code":12,"message":"Full."})", 1)); },
       "Full."},
      {"the service answers no page it knows", "other@example.com", "fresh-pass1",
       [&] { fake.addFault(fakeservice::FakeFault::failing("/ua/v1/user/", 502, "Bad Gateway", 1)); }, localizedString("TRY_AGAIN")},
  };
  // One form serves all the cases. The names and the gender are filled in once and must survive
  // each refusal, or the next press would end in INVALID_INPUT instead of AUTHENTICATION_ERROR.
  auto form = openForm(emailInfo());
  replaceText(*form->firstName(), "Nia");
  replaceText(*form->lastName(), "Ode");
  form->genderPicker()->setSelectedSegmentIndex(0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.setUp();
    replaceText(*form->email(), c.email);
    replaceText(*form->password(), c.password);
    replaceText(*form->confirmPassword(), c.password);
    press(*form->signUpButton());
    ASSERT_TRUE(until([&] { return alert() != nullptr; }));
    EXPECT_EQ(alert()->title(), localizedString("AUTHENTICATION_ERROR"));
    EXPECT_EQ(alert()->message(), c.message);
    // The distance of c from the start of the array is the index of the case, so the first picture
    // is sign-up-refused-0.png. This works because c is a reference into a plain array.
    if (auto shot = window->snapshot()) support::keepSnapshot(*shot, "sign-up-refused-" + std::to_string(&c - cases) + ".png");
    answer("OK");
    EXPECT_EQ(top<UserFormViewController>(), form);
    EXPECT_FALSE(session().doesUserExist());
  }
}

}  // namespace
