// What an OAuth 2 sign-in acts on: only the redirect address itself, only with the attempt's state, and
// only a token reply that holds a token.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/social/OAuth2Redirect.h"
#include "platform/social/OAuth2TokenReply.h"

namespace {

using platform::OAuth2Redirect;
using Kind = platform::OAuth2RedirectAnswer::Kind;

TEST(OAuth2RedirectTest, OnlyTheRedirectAddressItselfIsTheRedirect) {
  struct Case {
    const char* redirect;
    const char* url;
    bool caught;
  };
  const Case cases[] = {
      {"com.kestroval.app:/oauth2callback", "com.kestroval.app:/oauth2callback?state=s&code=c", true},
      {"com.kestroval.app:/oauth2callback", "COM.Kestroval.App:/oauth2callback?code=c", true},
      {"com.kestroval.app:/oauth2callback", "com.kestroval.app:/oauth2callback#code=c", true},
      {"com.kestroval.app:/oauth2callback", "com.kestroval.app:/oauth2callback2?code=c", false},
      {"com.kestroval.app:/oauth2callback", "com.kestroval.app:/oauth2callback/more?code=c", false},
      {"com.kestroval.app:/oauth2callback", "com.kestroval.app.evil:/oauth2callback?code=c", false},
      {"com.kestroval.app:/oauth2callback", "https://accounts.example/o/oauth2/auth?redirect_uri=com.kestroval.app:/oauth2callback", false},
      {"https://app.example.com/", "https://app.example.com/?code=c", true},
      {"https://app.example.com/", "https://app.example.com/other?code=c", false},
      {"https://app.example.com/", "https://app.example.com.evil.example/?code=c", false},
      {"https://app.example.com/", "https://app.example.com:8443/?code=c", false},
      {"https://app.example.com/", "https://user@app.example.com/?code=c", false},
      {"https://app.example.com/", "http://app.example.com/?code=c", false},
      {"", "https://app.example.com/?code=c", false},
      {"https://app.example.com/", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.redirect) + " <- " + c.url);
    EXPECT_EQ(OAuth2Redirect::isRedirect(c.url, c.redirect), c.caught);
  }
}

TEST(OAuth2RedirectTest, TheRedirectIsReadOnlyWithTheAttemptsState) {
  struct Case {
    const char* url;
    const char* expectedState;
    Kind kind;
    const char* code;
    const char* error;
  };
  const Case cases[] = {
      {"x:/cb?state=s1&code=4%2F0Ab", "s1", Kind::Code, "4/0Ab", ""},
      {"x:/cb?code=c&state=s1&state=s2", "s1", Kind::Code, "c", ""},
      {"x:/cb?code=c&state=forged", "s1", Kind::WrongState, "", ""},
      {"x:/cb?code=c", "s1", Kind::WrongState, "", ""},
      {"x:/cb?code=c&state=", "", Kind::WrongState, "", ""},
      {"x:/cb?error=access_denied&state=s1", "s1", Kind::ProviderError, "", "access_denied"},
      {"x:/cb?error=access_denied", "s1", Kind::WrongState, "", ""},
      {"x:/cb?error=access_denied&code=c&state=s1", "s1", Kind::ProviderError, "", "access_denied"},
      {"x:/cb?state=s1", "s1", Kind::NoCode, "", ""},
      {"x:/cb?state=s1&code=", "s1", Kind::NoCode, "", ""},
      {"x:/cb?state=s%201&code=a+b", "s 1", Kind::Code, "a b", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    auto answer = OAuth2Redirect::read(c.url, c.expectedState);
    EXPECT_EQ(answer.kind, c.kind);
    EXPECT_EQ(answer.code, c.code);
    EXPECT_EQ(answer.error, c.error);
  }
}

TEST(OAuth2TokenReplyTest, OnlyAReplyWithATokenIsAToken) {
  struct Case {
    const char* body;
    bool token;
  };
  const Case cases[] = {
      {R"({"access_token":"ya29.a","token_type":"Bearer","expires_in":3600,"id_token":"x"})", true},
      {R"({"access_token":"li-token","expires_in":5184000})", true},
      {R"({"access_token":"t"})", true},
      {R"({"access_token":""})", false},
      {R"({"access_token":42})", false},
      {R"({"access_token":null})", false},
      {R"({"token_type":"Bearer"})", false},
      {R"({"access_token":"t","token_type":7})", false},
      {R"({"access_token":"t","expires_in":"soon"})", false},
      {R"(["access_token","t"])", false},
      {R"("t")", false},
      {"<html>Sign in</html>", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    auto data = platform::OAuth2TokenReply::read(c.body);
    EXPECT_EQ(data.has_value(), c.token);
    if (data) {
      EXPECT_FALSE((*data)["access_token"].get<std::string>().empty());
      EXPECT_FALSE(data->contains("id_token"));
    }
  }
}

}  // namespace
