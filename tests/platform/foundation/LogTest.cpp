#include "platform/foundation/Log.h"

#include <gtest/gtest.h>

namespace {

TEST(LogTest, OneFormWithFileFunctionAndLine) {
  platform::Log::clear();
  int line = __LINE__ + 1;
  KT_LOG("hello");
  auto lines = platform::Log::breadcrumbs();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "<LogTest.cpp:TestBody:" + std::to_string(line) + "> hello");
}

}  // namespace

namespace {

TEST(LogTest, SecretsAreRedacted) {
  struct Case {
    std::string message;
    std::string logged;
  };
  const Case cases[] = {
      {"GET https://h/ua/v1/profile/?ktst=SECRET", "GET https://h/ua/v1/profile/?ktst=<redacted>"},
      {"https://h/p?a=1&ktst=SECRET&ts=5", "https://h/p?a=1&ktst=<redacted>&ts=5"},
      {"ktst=SECRET#frag", "ktst=<redacted>#frag"},
      {"two ?ktst=ONE and &ktst=TWO end", "two ?ktst=<redacted> and &ktst=<redacted> end"},
      {"\"https://h/?ktst=SECRET\" failed", "\"https://h/?ktst=<redacted>\" failed"},
      // Other names that merely end in the same letters are left alone.
      {"?xktst=visible", "?xktst=visible"},
      {"no token here", "no token here"},
      // The token in a reply or request body.
      {R"({"ktst":"SECRET","ts":5})", R"({"ktst":"<redacted>","ts":5})"},
      {R"({"ktst" : "SEC\"RET", "a": 1})", R"({"ktst" : "<redacted>", "a": 1})"},
      {R"({"ktst":12345,"a":1})", R"({"ktst":<redacted>,"a":1})"},
      // An address escaped inside another.
      {"next=https%3A%2F%2Fh%2F%3Fktst%3DSECRET%26ts%3D5", "next=https%3A%2F%2Fh%2F%3Fktst%3D<redacted>%26ts%3D5"},
      {"r=%3fktst%3dSECRET end", "r=%3fktst%3d<redacted> end"},
      // Authorization header values, as a header line or in JSON.
      {"Authorization: Bearer abc.def\nAccept: */*", "Authorization: <redacted>\nAccept: */*"},
      {R"(Authorization: OAuth oauth_token="t", oauth_signature="s")", "Authorization: <redacted>"},
      {R"({"authorization": "TOKEN", "accept": "x"})", R"({"authorization": "<redacted>", "accept": "x"})"},
      {"Authorization was cancelled by user", "Authorization was cancelled by user"},
      {"Authorization failed: timed out", "Authorization failed: timed out"},
  };
  for (const auto& c : cases) {
    platform::Log::clear();
    KT_LOG(c.message);
    auto lines = platform::Log::breadcrumbs();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].substr(lines[0].find("> ") + 2), c.logged) << c.message;
  }
}

}  // namespace
