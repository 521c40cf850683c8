#include <gtest/gtest.h>

#include <optional>

#include "FakeAuthorizationPage.h"
#include "fake-service/FakeService.h"
#include "fake-service/FakeUserRoutes.h"
#include "platform/social/LinkedInOAuth2Client.h"
#include "support/ManualClockFixture.h"
#include "support/TempSandbox.h"

namespace {

using platform::Value;

class LinkedInOAuth2ClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fake.start());
    page = std::make_shared<FakeAuthorizationPage>();
    client = std::make_shared<platform::LinkedInOAuth2Client>(
        platform::LinkedInApplication{"https://app.example.com/", "clientid0001", "secret-16-chars!", "r_fullprofile",
                                      fake.baseURL() + "oauth/authorization", fake.baseURL() + "oauth/accessToken"},
        page);
  }

  struct Outcome {
    std::optional<std::string> code;
    bool cancelled = false;
    std::optional<platform::Error> error;
  };
  Outcome authorise(const std::function<void()>& answer) {
    Outcome outcome;
    client->getAuthorizationCode([&](const std::string& code) { outcome.code = code; },
                                 [&] { outcome.cancelled = true; },
                                 [&](const platform::Error& e) { outcome.error = e; });
    answer();
    return outcome;
  }

  support::TempSandbox sandbox;
  support::ManualClockFixture time;
  fakeservice::FakeService fake;
  std::shared_ptr<FakeAuthorizationPage> page;
  std::shared_ptr<platform::LinkedInOAuth2Client> client;
};

TEST_F(LinkedInOAuth2ClientTest, AuthorisationPageCarriesTheApplicationAndAFreshStateEachTime) {
  authorise([] {});
  EXPECT_EQ(page->loaded.rfind(fake.baseURL() + "oauth/authorization?response_type=code", 0), 0u);
  EXPECT_EQ(page->loadedParam("client_id"), "clientid0001");
  EXPECT_EQ(page->loadedParam("scope"), "r_fullprofile");
  EXPECT_EQ(page->loadedParam("redirect_uri"), "https%3A%2F%2Fapp.example.com%2F");
  EXPECT_EQ(page->loaded.find("secret"), std::string::npos);
  const std::string first = client->state();
  EXPECT_EQ(first.size(), 32u);
  authorise([] {});
  EXPECT_NE(client->state(), first);
}

TEST_F(LinkedInOAuth2ClientTest, RedirectIsCaughtAndJudgedByItsState) {
  struct Case {
    const char* name;
    std::function<std::string(const std::string& state)> redirect;
    bool expectCode, expectCancel, expectError;
  };
  const Case cases[] = {
      {"matching state gives the code", [](const std::string& s) { return "https://app.example.com/?code=abc&state=" + s; },
       true, false, false},
      {"foreign state is refused", [](const std::string&) { return std::string("https://app.example.com/?code=abc&state=forged"); },
       false, false, true},
      {"missing state is refused", [](const std::string&) { return std::string("https://app.example.com/?code=abc"); }, false,
       false, true},
      {"user cancelled", [](const std::string& s) { return "https://app.example.com/?error=user_cancelled_login&state=" + s; },
       false, true, false},
      {"provider error", [](const std::string& s) { return "https://app.example.com/?error=server_error&state=" + s; }, false,
       false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bool followed = true;
    auto outcome = authorise([&] {
      EXPECT_TRUE(page->navigate("https://www.linkedin.example/login?next=1"));  // ordinary pages load
      followed = page->navigate(c.redirect(client->state()));
    });
    EXPECT_FALSE(followed);
    EXPECT_FALSE(page->isOpen);
    EXPECT_EQ(outcome.code.has_value(), c.expectCode);
    if (c.expectCode) {
      EXPECT_EQ(*outcome.code, "abc");
    }
    EXPECT_EQ(outcome.cancelled, c.expectCancel);
    EXPECT_EQ(outcome.error.has_value(), c.expectError);
  }
}

TEST_F(LinkedInOAuth2ClientTest, ClosingThePageCancels) {
  auto outcome = authorise([&] { page->closeByUser(); });
  EXPECT_TRUE(outcome.cancelled);
  EXPECT_FALSE(outcome.code);
}

TEST_F(LinkedInOAuth2ClientTest, CodeIsExchangedForTheTokenOverHTTP) {
  fakeservice::addLinkedInCode(fake, "abc", "li-token", "secret-16-chars!");
  std::optional<Value> token;
  std::optional<platform::Error> error;
  client->getAccessToken("abc", [&](const Value& t) { token = t; }, [&](const platform::Error& e) { error = e; });
  ASSERT_TRUE(support::runMainLoopUntil([&] { return token || error; }));
  ASSERT_TRUE(token);
  EXPECT_EQ((*token)["access_token"], "li-token");
  auto sent = fake.requestsTo("POST", "/oauth/accessToken");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].formField("grant_type"), "authorization_code");
  EXPECT_EQ(sent[0].formField("redirect_uri"), "https://app.example.com/");
  EXPECT_EQ(sent[0].formField("client_id"), "clientid0001");
}

TEST_F(LinkedInOAuth2ClientTest, FailedExchangeReportsAnError) {
  fakeservice::addLinkedInCode(fake, "abc", "li-token", "another-secret");
  bool succeeded = false;
  std::optional<platform::Error> error;
  client->getAccessToken("abc", [&](const Value&) { succeeded = true; }, [&](const platform::Error& e) { error = e; });
  ASSERT_TRUE(support::runMainLoopUntil([&] { return succeeded || error; }));
  EXPECT_FALSE(succeeded);
  EXPECT_EQ(error->statusCode, 400);
}

}  // namespace
