// The sign-up form in the application as the executable composes it (reached as the drawer's sign-up
// reaches it): its terms and privacy pages open in the person's language.
#include <gtest/gtest.h>

#include "app/KTAppManager.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/kit/Application.h"
#include "HarbourGuide.h"
#include "support/composed/ComposedApplication.h"

namespace {

// The form's terms sentence as the screen shows it (without its closing blank).
constexpr const char* kTerms = "By signing up you agree to Kestroval's Terms of Service and Privacy Policy.";

class SignUpJourney : public ::testing::TestWithParam<support::ComposedApplication::Device> {
 protected:
  ~SignUpJourney() override { platform::Locale::setPreferredLanguages({"en"}); }
};

TEST_P(SignUpJourney, TheTermsSheetOpensThePagesOfThePersonsLanguage) {
  struct Case {
    const char* language;
    const char* button;
    const char* page;
  };
  const Case cases[] = {
      {"ko", "TERMS_AND_CONDITIONS", "https://www.kestroval.example/ko/terms/"},
      {"ko", "PRIVACY_POLICY", "https://www.kestroval.example/ko/privacy/"},
      {"en", "PRIVACY_POLICY", "https://www.kestroval.example/privacy/"},
  };
  support::ComposedApplication app(GetParam());
  exetest::openHarbourGuide(app);
  if (HasFatalFailure()) return;
  // A new address goes on to the form that completes the sign-up, where the terms are.
  kestroval::KTAppManager::sharedManager().showLoginViewOfTypeWithError(kestroval::KTAppManager::kSignUpViewType, false);
  ASSERT_TRUE(app.waitForScreen("SignUpViewController", 5)) << app.textsForMessage();
  ASSERT_TRUE(app.tap("E-mail"));
  ASSERT_TRUE(app.type("nia@example.com"));
  ASSERT_TRUE(app.tap("Password"));
  ASSERT_TRUE(app.type("fresh-pass1\n"));
  ASSERT_TRUE(app.waitFor("Complete Sign Up")) << app.textsForMessage();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.language) + " " + c.button);
    platform::Locale::setPreferredLanguages({c.language});
    const auto& opened = platform::Application::sharedApplication().openedURLs();
    const size_t openedBefore = opened.size();
    ASSERT_TRUE(app.waitFor(kTerms)) << app.textsForMessage();
    ASSERT_TRUE(app.tap(kTerms));
    ASSERT_TRUE(app.waitFor(platform::localizedString(c.button))) << app.textsForMessage();
    ASSERT_TRUE(app.tap(platform::localizedString(c.button)));
    ASSERT_EQ(opened.size(), openedBefore + 1);
    EXPECT_EQ(opened.back(), c.page);
  }
}

INSTANTIATE_TEST_SUITE_P(PhoneAndTablet, SignUpJourney,
                         ::testing::Values(support::ComposedApplication::Device::Phone,
                                           support::ComposedApplication::Device::Tablet));

}  // namespace
