// What the demo service keeps is bounded in all, whatever a runaway client of the person sends it: an
// account's sessions stay within their bound however the account is changed between sign-ins.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "fake-service/FakeAccountStore.h"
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

namespace fs = std::filesystem;
using platform::Value;

struct BoundReply {
  int status = 0;
  std::string body;
  Value json() const { return Value::parse(body, nullptr, false); }
};

std::string encodedText(const std::string& text) { return platform::percentEncodeUnreserved(text); }

class FakeServiceStoreBounds : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(service.start());
    store = fakeservice::FakeAccountStore::keep(service, folder);
  }

  BoundReply send(const std::string& method, const std::string& path, const std::string& body = "",
                  const std::string& contentType = "application/x-www-form-urlencoded") {
    platform::URLRequest request(service.baseURL() + path);
    request.setHTTPMethod(method);
    if (!body.empty()) {
      request.setHTTPBody(body);
      request.setValueForHTTPHeaderField(contentType, "Content-Type");
    }
    platform::URLResponse response;
    auto answer = platform::URLConnection::sendSynchronousRequest(request, &response, nullptr);
    return {static_cast<int>(response.statusCode), answer.value_or("")};
  }
  static std::string credentials(const std::string& email, const std::string& password) {
    return "credentials=" + encodedText(Value{{"email", email}, {"password", password}}.dump());
  }
  std::string signUp(const std::string& email) {
    auto made = send("POST", "ua/v1/user/", "provider=kestroval&firstName=Nia&lastName=Ode&" + credentials(email, "nia-pass1"));
    EXPECT_EQ(made.status, 200) << made.body.substr(0, 300);
    return made.json()["data"].value("ktst", "");
  }
  std::string signIn(const std::string& email, const std::string& password = "nia-pass1") {
    auto in = send("POST", "ua/v1/login/", "provider=kestroval&" + credentials(email, password));
    EXPECT_EQ(in.status, 200) << in.body.substr(0, 300);
    return in.json()["data"].value("ktst", "");
  }
  int profileStatus(const std::string& token) { return send("GET", "ua/v1/profile/?ktst=" + encodedText(token)).status; }
  // The sessions of the account `key` the service holds open.
  std::size_t openSessionsOf(const std::string& key) {
    std::size_t open = 0;
    service.readState([&](const Value& state) {
      if (auto sessions = state.find("sessionAccounts"); sessions != state.end() && sessions->is_object())
        for (const auto& [token, owner] : sessions->items())
          if (owner == key) ++open;
    });
    return open;
  }

  support::ManualClockFixture time;
  support::TempSandbox scratch;
  const fs::path folder = scratch.home() / "DemoService";
  fakeservice::FakeService service;
  std::shared_ptr<fakeservice::FakeAccountStore> store;
};

// However the account changed between its sign-ins, its open sessions stay within the bound, and every
// token the service still accepts is one of them.
TEST_F(FakeServiceStoreBounds, AnAccountsSessionsStayWithinTheBoundWhateverChangedBetweenSignIns) {
  struct Change {
    const char* name;
    int emailChanges;
    bool passwordChange;
  };
  const Change changes[] = {
      {"sign-ins alone", 0, false},
      {"an e-mail change", 1, false},
      {"three e-mail changes", 3, false},
      {"a password change", 0, true},
  };
  for (const auto& change : changes) {
    SCOPED_TRACE(change.name);
    time.clock().advance(600);
    std::string email = std::string("nia-") + std::to_string(&change - changes) + "@example.com";
    std::string password = "nia-pass1";
    std::vector<std::string> tokens{signUp(email)};
    for (int round = 0; round <= change.emailChanges; ++round) {
      for (std::size_t n = 0; n < fakeservice::kMaxSessionsPerAccount; ++n) tokens.push_back(signIn(email, password));
      if (round == change.emailChanges) break;
      const std::string moved = "moved-" + std::to_string(round) + "-" + email;
      auto changed = send("POST", "ua/v1/profile/account/kt/?ktst=" + encodedText(tokens.back()),
                          credentials(email, password) + "&email=" + encodedText(moved));
      ASSERT_EQ(changed.status, 200) << changed.body.substr(0, 300);
      email = moved;
    }
    if (change.passwordChange) {
      auto changed = send("POST", "ua/v1/profile/account/kt/?ktst=" + encodedText(tokens.back()),
                          credentials(email, password) + "&password=nia-pass2");
      ASSERT_EQ(changed.status, 200) << changed.body.substr(0, 300);
      password = "nia-pass2";
      for (std::size_t n = 0; n < fakeservice::kMaxSessionsPerAccount; ++n) tokens.push_back(signIn(email, password));
    }
    EXPECT_EQ(openSessionsOf(email), fakeservice::kMaxSessionsPerAccount);
    std::size_t accepted = 0;
    for (const auto& token : tokens) accepted += profileStatus(token) == 200;
    EXPECT_EQ(accepted, fakeservice::kMaxSessionsPerAccount);
    // The newest ones are those still open.
    for (std::size_t n = tokens.size() - fakeservice::kMaxSessionsPerAccount; n < tokens.size(); ++n)
      EXPECT_EQ(profileStatus(tokens[n]), 200) << n;
  }
}

}  // namespace
