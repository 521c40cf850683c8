// The demo service answers every account of the machine without a session, and still no one takes
// more than a share of it: strangers make new accounts only at a bounded rate, a store they fill refuses
// only new accounts (the accounts it holds still sign in, now and at the next start), and one account's
// sessions are bounded, the oldest giving way.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "exe/EmbeddedDemoService.h"
#include "fake-service/FakeService.h"
#include "fake-service/FakeSessions.h"
#include "fake-service/FakeUserRoutes.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/URLConnection.h"
#include "platform/foundation/URLRequest.h"
#include "platform/foundation/URLResponse.h"
#include "support/ManualClockFixture.h"
#include "support/TempSandbox.h"

namespace {

using kestroval::EmbeddedDemoService;
using platform::Value;

struct ShareReply {
  int status = 0;
  std::string body;
  Value json() const { return Value::parse(body, nullptr, false); }
};

ShareReply post(const std::string& url, const std::string& form) {
  platform::URLRequest request(url);
  request.setHTTPMethod("POST");
  request.setHTTPBody(form);
  request.setValueForHTTPHeaderField("application/x-www-form-urlencoded", "Content-Type");
  platform::URLResponse response;
  auto body = platform::URLConnection::sendSynchronousRequest(request, &response, nullptr);
  return {static_cast<int>(response.statusCode), body.value_or("")};
}

ShareReply get(const std::string& url) {
  platform::URLRequest request(url);
  platform::URLResponse response;
  auto body = platform::URLConnection::sendSynchronousRequest(request, &response, nullptr);
  return {static_cast<int>(response.statusCode), body.value_or("")};
}

class DemoServiceFairShare : public ::testing::Test {
 protected:
  support::ManualClockFixture time;
  support::TempSandbox scratch;
  const std::filesystem::path kept = scratch.home() / "Library" / "DemoService";

  std::unique_ptr<EmbeddedDemoService> startDemo() {
    auto demo = std::make_unique<EmbeddedDemoService>();
    demo->keepPeopleIn(kept);
    std::string error;
    EXPECT_TRUE(demo->start(scratch.home() / "demo-service", &error)) << error;
    demo->waitUntilServing();
    return demo;
  }
  static std::string encoded(const std::string& text) { return platform::percentEncodeUnreserved(text); }
  // A sign-up as the flood made them: a Twitter account with a long credential and long names.
  static ShareReply strangersSignUp(EmbeddedDemoService& demo, int n) {
    const std::string token = std::to_string(n) + "-" + std::string(16 * 1024 - 8, 't');
    const std::string name(1000, 'n');
    return post(demo.serviceURL() + "ua/v1/user/", "provider=twitter&firstName=" + name + "&lastName=" + name +
                                                       "&credentials=" + encoded(Value{{"access_token", token}}.dump()));
  }
  static ShareReply emailSignUp(EmbeddedDemoService& demo, const std::string& email) {
    Value credentials{{"email", email}, {"password", "fresh-pass1"}};
    return post(demo.serviceURL() + "ua/v1/user/",
                "provider=kestroval&firstName=Nia&lastName=Ode&credentials=" + encoded(credentials.dump()));
  }
  static ShareReply signIn(EmbeddedDemoService& demo, const std::string& email) {
    Value credentials{{"email", email}, {"password", "fresh-pass1"}};
    return post(demo.serviceURL() + "ua/v1/login/", "provider=kestroval&credentials=" + encoded(credentials.dump()));
  }
  static int profileStatus(EmbeddedDemoService& demo, const std::string& token) {
    return get(demo.serviceURL() + "ua/v1/profile/?ktst=" + encoded(token)).status;
  }
};

// Past the burst, a new account waits for the rate: 429 with what the service says, and one more may be
// made each time the rate allows another.
TEST_F(DemoServiceFairShare, SignUpsPastTheRateAreRefusedUntilTimeAllowsAnother) {
  auto demo = startDemo();
  for (int n = 0; n < fakeservice::kSignUpBurst; ++n) ASSERT_EQ(strangersSignUp(*demo, n).status, 200) << n;
  auto refused = strangersSignUp(*demo, 1000);
  EXPECT_EQ(refused.status, 429) << refused.body.substr(0, 300);
  EXPECT_FALSE(refused.json().value("message", "").empty()) << refused.body.substr(0, 300);
  EXPECT_EQ(emailSignUp(*demo, "late@example.com").status, 429);

  time.clock().advance(60.0 / fakeservice::kSignUpsPerMinute);
  EXPECT_EQ(emailSignUp(*demo, "late@example.com").status, 200);
  EXPECT_EQ(strangersSignUp(*demo, 1001).status, 429);
  // Signing in is never rate-bound.
  for (int n = 0; n < 3; ++n) EXPECT_EQ(signIn(*demo, "late@example.com").status, 200);
}

// Strangers fill the store (a small one here, as the 16 MB one fills with more of the same): new accounts are
// refused with 507, the account made before them still signs in, and so it does after a restart.
TEST_F(DemoServiceFairShare, AStoreFilledByStrangersStillLetsItsAccountsSignIn) {
  constexpr std::uintmax_t kSmallStore = std::uintmax_t{1} << 20;
  {
    auto demo = startDemo();
    demo->service().setStoreFileLimit(kSmallStore);
    ASSERT_EQ(emailSignUp(*demo, "nia@example.com").status, 200);
    int made = 0;
    ShareReply last;
    for (int n = 0; n < 100; ++n) {
      // The rate allows the flood its time: only the store's room is asked for here.
      time.clock().advance(60);
      last = strangersSignUp(*demo, n);
      if (last.status != 200) break;
      ++made;
    }
    ASSERT_EQ(last.status, 507) << last.body.substr(0, 300);
    EXPECT_GT(made, 1);
    EXPECT_FALSE(last.json().value("message", "").empty());
    // Then small ones take what room is left.
    int small = 0;
    do {
      time.clock().advance(60);
      last = emailSignUp(*demo, "stranger" + std::to_string(small) + "@example.com");
    } while (last.status == 200 && ++small < 1000);
    ASSERT_EQ(last.status, 507) << last.body.substr(0, 300);
    time.clock().advance(60);
    EXPECT_EQ(emailSignUp(*demo, "ode@example.com").status, 507);
    // Every sign-in of the account kept before the flood fits, more than its bound of sessions too.
    for (std::size_t n = 0; n < fakeservice::kMaxSessionsPerAccount + 2; ++n) {
      auto again = signIn(*demo, "nia@example.com");
      ASSERT_EQ(again.status, 200) << n << " " << again.body.substr(0, 300);
    }
    EXPECT_LE(std::filesystem::file_size(kept / "accounts.json"), kSmallStore);
  }
  auto demo = startDemo();
  demo->service().setStoreFileLimit(kSmallStore);
  auto next = signIn(*demo, "nia@example.com");
  ASSERT_EQ(next.status, 200) << next.body.substr(0, 300);
  EXPECT_EQ(profileStatus(*demo, next.json()["data"].value("ktst", "")), 200);
  time.clock().advance(60);
  EXPECT_EQ(emailSignUp(*demo, "ode@example.com").status, 507);
}

// An account holds its bound of sessions: each sign-in past it ends the oldest, in this run and, as the store
// keeps their order, in the next.
TEST_F(DemoServiceFairShare, SessionsPastTheBoundEndTheOldest) {
  std::vector<std::string> tokens;
  {
    auto demo = startDemo();
    auto made = emailSignUp(*demo, "nia@example.com");
    ASSERT_EQ(made.status, 200);
    tokens.push_back(made.json()["data"].value("ktst", ""));
    for (std::size_t n = 1; n < fakeservice::kMaxSessionsPerAccount; ++n)
      tokens.push_back(signIn(*demo, "nia@example.com").json()["data"].value("ktst", ""));
    for (const auto& token : tokens) EXPECT_EQ(profileStatus(*demo, token), 200);
    tokens.push_back(signIn(*demo, "nia@example.com").json()["data"].value("ktst", ""));
    EXPECT_EQ(profileStatus(*demo, tokens[0]), 401);
    for (std::size_t n = 1; n < tokens.size(); ++n) EXPECT_EQ(profileStatus(*demo, tokens[n]), 200) << n;
  }
  auto demo = startDemo();
  tokens.push_back(signIn(*demo, "nia@example.com").json()["data"].value("ktst", ""));
  EXPECT_EQ(profileStatus(*demo, tokens[0]), 401);
  EXPECT_EQ(profileStatus(*demo, tokens[1]), 401);
  for (std::size_t n = 2; n < tokens.size(); ++n) EXPECT_EQ(profileStatus(*demo, tokens[n]), 200) << n;
}

// A peer signing in and out without end holds nothing past its open sessions: each ended session leaves the
// accepted tokens and the accounts' sessions, and the list of ended ones keeps only the latest.
TEST_F(DemoServiceFairShare, SigningInAndOutAgainAndAgainHoldsNothingMore) {
  auto demo = startDemo();
  ASSERT_EQ(emailSignUp(*demo, "nia@example.com").status, 200);
  const std::size_t held = demo->service().sessionTokenCount();
  std::string last;
  for (int n = 0; n < 40; ++n) {
    last = signIn(*demo, "nia@example.com").json()["data"].value("ktst", "");
    ASSERT_FALSE(last.empty()) << n;
    ASSERT_EQ(post(demo->serviceURL() + "ua/v1/logout/?ktst=" + encoded(last), "x=1").status, 200) << n;
  }
  EXPECT_EQ(profileStatus(*demo, last), 401);
  EXPECT_EQ(demo->service().sessionTokenCount(), held);
  const Value sessions = demo->service().state("sessionAccounts");
  EXPECT_EQ(sessions.size(), held) << sessions.dump();
}

// However many sessions have ended, the state remembers the latest of them only.
TEST(EndedSessions, TheListKeepsTheLatestWithinItsBound) {
  Value state;
  std::vector<std::string> tokens;
  for (std::size_t n = 0; n < fakeservice::kMaxRememberedEndedSessions + 20; ++n) {
    tokens.push_back(fakeservice::newSessionToken());
    fakeservice::startSession(state, tokens.back(), "nia@example.com");
    fakeservice::revokeToken(state, tokens.back());
  }
  const Value& ended = state["revokedTokens"];
  ASSERT_EQ(ended.size(), fakeservice::kMaxRememberedEndedSessions);
  EXPECT_EQ(ended.back(), tokens.back());
  EXPECT_EQ(ended.front(), tokens[20]);
  EXPECT_TRUE(state["sessionAccounts"].empty()) << state["sessionAccounts"].size();
}

}  // namespace
