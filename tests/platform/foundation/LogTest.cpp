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

TEST(LogTest, SessionTokenInAnAddressIsRedacted) {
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
