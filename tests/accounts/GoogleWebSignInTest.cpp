// The Google web sign-in from the sign-in screen, through the fake service's authorisation page and token
// endpoint over real HTTP: the page in the app's web view, the redirect caught, the code exchanged, the
// token sent to the service. Every way it can end, and that only the attempt's own redirect is acted on.
#include <nlohmann/json.hpp>

#include "AccountScreenReading.h"
#include "AccountsFixture.h"
#include "accounts/KTGooglePlusAuthViewController.h"
#include "accounts/SignInViewController.h"
#include "accounts/UserFormViewController.h"
#include "fake-service/FakeGoogleSignInRoutes.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Log.h"
#include "platform/kit/ScreenText.h"
#include "platform/kit/Touches.h"
#include "platform/kit/WebView.h"
#include "platform/social/OAuth2CodeClient.h"
#include "platform/system/KeychainStore.h"

namespace {

using kestroval::KTGooglePlusAuthViewController;
using platform::Value;

constexpr const char* kClientID = "web-client-0001.apps.example";
constexpr const char* kSecret = "web-secret-24-characters";
constexpr const char* kRedirect = "com.kestroval.tests:/oauth2callback";
constexpr const char* kGoogleToken = "ya29.ann-on-google";

class GoogleWebSignInTest : public AccountsFixture {
 protected:
  void SetUp() override {
    AccountsFixture::SetUp();
    for (auto [key, value] : {std::pair{"KTGoogleWebClientID", std::string(kClientID)},
                              {"KTGoogleWebClientSecret", std::string(kSecret)},
                              {"KTGoogleWebRedirectURL", std::string(kRedirect)},
                              {"KTGoogleAuthorizationURL", fake.baseURL() + "o/oauth2/auth"},
                              {"KTGoogleTokenURL", fake.baseURL() + "o/oauth2/token"}}) {
      kestroval::KTSignInSettings::setOverride(key, value);
    }
    fakeservice::addGoogleSignInClient(fake, kClientID, kSecret, kRedirect);
    fakeservice::setGoogleSignInAccount(fake, kGoogleToken, "Ann Lee");
    fakeservice::addProviderToken(fake, "google", kGoogleToken, kEmail);
  }

  std::shared_ptr<kestroval::SignInViewController> openSignIn() {
    kestroval::KTAppManager::sharedManager().showLoginViewOfTypeWithError("SignInViewType", false);
    settle();
    return top<kestroval::SignInViewController>();
  }
  // The Google view, in its own modal over the sign-in modal.
  std::shared_ptr<KTGooglePlusAuthViewController> googleView() const {
    auto signIn = modal();
    auto stack = signIn ? std::dynamic_pointer_cast<platform::NavigationController>(signIn->presentedViewController()) : nullptr;
    return stack ? std::dynamic_pointer_cast<KTGooglePlusAuthViewController>(stack->topViewController()) : nullptr;
  }
  // Taps the Google button and waits for the authorisation page's links.
  std::shared_ptr<KTGooglePlusAuthViewController> openGooglePage() {
    auto screen = openSignIn();
    if (!screen) return nullptr;
    press(*screen->googleButton());
    settle();
    auto view = googleView();
    if (!view || !until([&] { return view->webView()->links().size() == 2; })) return nullptr;
    settle(0.5);
    return view;
  }
  // A finger on a link of the page, found by its text as a person reads it.
  static bool tapPageText(const std::string& text) {
    auto shown = platform::ScreenText::find(text);
    if (!shown) return false;
    platform::Touches::tap(*shown->window, {shown->visibleFrame.midX(), shown->visibleFrame.midY()});
    return true;
  }
  std::string hrefOf(const KTGooglePlusAuthViewController& view, const std::string& text) {
    for (const auto& link : view.webView()->links())
      if (link.text == text) return link.href;
    return {};
  }
  static bool logged(const std::string& text) {
    for (const auto& line : platform::Log::breadcrumbs())
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
  // Real sockets and the screens' animations on the manual clock: both go on until the condition holds.
  static bool settleUntil(const std::function<bool()>& condition) {
    for (int round = 0; round < 100; ++round) {
      settle(0.1);
      if (support::runMainLoopUntil(condition, 0.1)) return true;
    }
    return false;
  }
  size_t tokenRequests() const { return fake.requestsTo("POST", "/o/oauth2/token").size(); }
  size_t loginRequests() const { return fake.requestsTo("POST", "/ua/v1/login/").size(); }
};

TEST_F(GoogleWebSignInTest, TheAuthorisationPageAsksForTheSettingsClientWithAFreshState) {
  auto view = openGooglePage();
  ASSERT_TRUE(view);
  auto client = session().googleWebClient();
  ASSERT_TRUE(client);
  const std::string address = view->webView()->requestURL();
  EXPECT_EQ(address.rfind(fake.baseURL() + "o/oauth2/auth?response_type=code&client_id=web-client-0001.apps.example", 0), 0u);
  EXPECT_NE(address.find("&state=" + client->state()), std::string::npos);
  EXPECT_EQ(address.find(kSecret), std::string::npos);
  EXPECT_EQ(accounts_test::barTitle(*view, false), platform::localizedString("DONE"));
  EXPECT_FALSE(view->navigationItem()->leftBarButtonItem());
  const std::string first = client->state();
  EXPECT_EQ(first.size(), 32u);

  accounts_test::pressBar(*view, false);
  settle();
  EXPECT_FALSE(googleView());
  press(*top<kestroval::SignInViewController>()->googleButton());
  settle();
  EXPECT_NE(session().googleWebClient()->state(), first);
}

// The code is exchanged only once the page has left: a sign-in that ends while the page is still sliding
// away would close the page again instead of the sign-in modal, and the person would stay on the sign-in
// screen, signed in.
TEST_F(GoogleWebSignInTest, TheFlowGoesOnOnlyOnceThePageHasLeft) {
  auto view = openGooglePage();
  ASSERT_TRUE(view);
  ASSERT_TRUE(tapPageText("Allow"));
  support::runMainLoopUntil([] { return false; }, 0.5);  // real time passes, the animation's clock does not
  EXPECT_EQ(tokenRequests(), 0u);
  EXPECT_TRUE(googleView());
  ASSERT_TRUE(settleUntil([&] { return session().doesUserExist(); }));
  settle();
  EXPECT_FALSE(googleView());
  EXPECT_FALSE(modal());
}

// How each attempt ends: what the person sees, what went over the wire, and that nothing is kept unless
// the service signed the person in.
TEST_F(GoogleWebSignInTest, EveryEndingOfTheFlow) {
  enum class Act { Allow, Deny, Done, ForgedState, RedirectElsewhere };
  struct Case {
    const char* name;
    std::function<void(fakeservice::FakeService&)> prepare;
    Act act;
    std::string alertTitle;  // empty: no alert
    size_t tokenRequests, loginRequests;
    bool signedIn, formShown, pageStays;
  };
  const std::string googleFailed = "Error authenticating with Google+";
  const Case cases[] = {
      {"allowed: signed in", nullptr, Act::Allow, "", 1, 1, true, false, false},
      {"closed with DONE: nothing told", nullptr, Act::Done, "", 0, 0, false, false, false},
      {"access denied on the page", nullptr, Act::Deny, googleFailed, 0, 0, false, false, false},
      {"a redirect with another state", nullptr, Act::ForgedState, googleFailed, 0, 0, false, false, false},
      {"a look-alike redirect is only a page", nullptr, Act::RedirectElsewhere, "", 0, 0, false, false, true},
      {"the token reply holds no token",
       [](fakeservice::FakeService& f) { f.setReply("POST", "/o/oauth2/token", fakeservice::FakeReply::json({{"token_type", "Bearer"}})); },
       Act::Allow, googleFailed, 1, 0, false, false, false},
      {"the token endpoint fails",
       [](fakeservice::FakeService& f) { f.addFault(fakeservice::FakeFault::failing("/o/oauth2/token", 500, R"({"error":"internal"})")); },
       Act::Allow, googleFailed, 1, 0, false, false, false},
      {"the token endpoint does not know the client's secret",
       [](fakeservice::FakeService& f) { fakeservice::addGoogleSignInClient(f, kClientID, "another-secret", kRedirect); },
       Act::Allow, googleFailed, 1, 0, false, false, false},
      {"the service refuses the Google token",
       [](fakeservice::FakeService& f) { f.addFault(fakeservice::FakeFault::failing("/ua/v1/login/", 401, R"({"code":1,"data":{}})")); },
       Act::Allow, platform::localizedString("INVALID_CREDENTIALS"), 1, 1, false, false, false},
      {"a Google account the service does not know opens the completion form",
       [](fakeservice::FakeService& f) { fakeservice::setGoogleSignInAccount(f, "ya29.someone-new", "New Person"); },
       Act::Allow, "", 1, 1, false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fake.clearRequests();
    fake.clearReplies();
    fake.clearFaults();
    fakeservice::addGoogleSignInClient(fake, kClientID, kSecret, kRedirect);
    fakeservice::setGoogleSignInAccount(fake, kGoogleToken, "Ann Lee");
    if (c.prepare) c.prepare(fake);
    platform::Log::clear();

    auto view = openGooglePage();
    ASSERT_TRUE(view);
    switch (c.act) {
      case Act::Allow: ASSERT_TRUE(tapPageText("Allow")); break;
      case Act::Deny: ASSERT_TRUE(tapPageText("Deny")); break;
      case Act::Done: accounts_test::pressBar(*view, false); break;
      case Act::ForgedState: {
        // The code of the page's own Allow, carried with a state this attempt did not make.
        std::string forged = hrefOf(*view, "Allow");
        forged.replace(forged.find("state=") + 6, session().googleWebClient()->state().size(), std::string(32, 'f'));
        view->webView()->tapLink(forged);
        break;
      }
      case Act::RedirectElsewhere: {
        std::string elsewhere = hrefOf(*view, "Allow");
        elsewhere.replace(0, std::string(kRedirect).size(), "com.kestroval.tests.example:/oauth2callback");
        view->webView()->tapLink(elsewhere);
        break;
      }
    }
    settleUntil([&] {
      if (c.act == Act::RedirectElsewhere) return !view->webView()->isLoading();
      return c.act == Act::Done || alertCount() > 0 || session().doesUserExist() || top<kestroval::UserFormViewController>();
    });
    settle();
    support::pumpMainLoop();

    EXPECT_EQ(tokenRequests(), c.tokenRequests);
    EXPECT_EQ(loginRequests(), c.loginRequests);
    EXPECT_EQ(session().doesUserExist(), c.signedIn);
    EXPECT_EQ(platform::KeychainStore::defaultStore().stringForKey("ktst").has_value(), c.signedIn);
    EXPECT_EQ(static_cast<bool>(top<kestroval::UserFormViewController>()), c.formShown);
    EXPECT_EQ(static_cast<bool>(googleView()), c.pageStays);
    if (c.alertTitle.empty()) {
      EXPECT_EQ(alertCount(), 0u);
    } else {
      ASSERT_TRUE(alert());
      EXPECT_EQ(alert()->title(), c.alertTitle);
      EXPECT_EQ(alert()->message(), platform::localizedString("TRY_AGAIN"));
      answer(alert()->buttonTitleAtIndex(alert()->cancelButtonIndex()));
    }
    if (c.signedIn) {
      EXPECT_FALSE(modal());  // the sign-in modal closed
      auto login = fakeservice::multipartFields(fake.requestsTo("POST", "/ua/v1/login/").at(0));
      EXPECT_EQ(login.find("provider")->second, "google");
      EXPECT_EQ(Value::parse(login.find("credentials")->second), Value({{"access_token", kGoogleToken}}));
      auto exchange = fake.requestsTo("POST", "/o/oauth2/token").at(0);
      EXPECT_EQ(exchange.formField("client_secret"), kSecret);
      EXPECT_EQ(exchange.formField("redirect_uri"), kRedirect);
    }
    if (c.formShown) {
      auto login = fakeservice::multipartFields(fake.requestsTo("POST", "/ua/v1/login/").at(0));
      EXPECT_EQ(Value::parse(login.find("credentials")->second), Value({{"access_token", "ya29.someone-new"}}));
    }
    EXPECT_FALSE(logged(kSecret));
    EXPECT_FALSE(logged("ya29."));

    // Back to a signed-out sign-in screen for the next case.
    if (session().doesUserExist()) session().completeUserLogout();
    if (auto page = googleView()) accounts_test::pressBar(*page, false);
    settle();
    if (modal()) nav->dismissViewControllerAnimatedCompletion(false);
    settle();
  }
}

}  // namespace
