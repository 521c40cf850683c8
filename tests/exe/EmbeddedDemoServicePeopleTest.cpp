// The demo service keeps the accounts people make, their sessions and their profile pictures in its folder
// of the home: a service started again on that folder knows them, and a session it refused stays refused.
// The folder is outside input: whatever lies there, the service starts.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "exe/EmbeddedDemoService.h"
#include "fake-service/FakeAccountStore.h"
#include "fake-service/FakePasswords.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/URLConnection.h"
#include "platform/foundation/URLRequest.h"
#include "platform/foundation/URLResponse.h"
#include "support/TempSandbox.h"

namespace fs = std::filesystem;

namespace {

using fakeservice::FakeAccountStore;
using kestroval::EmbeddedDemoService;
using platform::Value;

struct Reply {
  int status = 0;
  std::string body;
  Value json() const { return Value::parse(body, nullptr, false); }
};

Reply send(const std::string& url, const std::string& method = "GET", const std::string& form = "") {
  platform::URLRequest request(url);
  request.setHTTPMethod(method);
  if (!form.empty()) {
    request.setHTTPBody(form);
    request.setValueForHTTPHeaderField("application/x-www-form-urlencoded", "Content-Type");
  }
  platform::URLResponse response;
  auto body = platform::URLConnection::sendSynchronousRequest(request, &response, nullptr);
  return {static_cast<int>(response.statusCode), body.value_or("")};
}

std::string encoded(const std::string& text) { return platform::percentEncodeUnreserved(text); }

std::string readAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class KeptPeople : public ::testing::Test {
 protected:
  support::TempSandbox scratch;
  const fs::path guides = scratch.home() / "demo-service";
  const fs::path kept = scratch.home() / "Library" / "DemoService";

  std::unique_ptr<EmbeddedDemoService> startDemo() {
    auto demo = std::make_unique<EmbeddedDemoService>();
    demo->keepPeopleIn(kept);
    std::string error;
    EXPECT_TRUE(demo->start(guides, &error)) << error;
    demo->waitUntilServing();
    return demo;
  }
  // Signs in with e-mail and password: the session token, or "" when refused.
  static std::string signIn(EmbeddedDemoService& demo, const std::string& email, const std::string& password) {
    Value credentials{{"email", email}, {"password", password}};
    auto reply = send(demo.serviceURL() + "ua/v1/login/", "POST",
                      "provider=kestroval&credentials=" + encoded(credentials.dump()));
    if (reply.status != 200) return "";
    return reply.json()["data"].value("ktst", "");
  }
  static Reply profile(EmbeddedDemoService& demo, const std::string& token) {
    return send(demo.serviceURL() + "ua/v1/profile/?ktst=" + encoded(token));
  }
};

TEST_F(KeptPeople, AnAccountItsSessionAndItsPictureOutlastTheService) {
  std::string token;
  std::string avatar;
  {
    auto demo = startDemo();
    Value credentials{{"email", "nia@example.com"}, {"password", "fresh-pass1"}};
    auto made = send(demo->serviceURL() + "ua/v1/user/", "POST",
                     "provider=kestroval&firstName=Nia&lastName=Ode&credentials=" + encoded(credentials.dump()));
    ASSERT_EQ(made.status, 200) << made.body;
    token = made.json()["data"].value("ktst", "");
    auto changed = send(demo->serviceURL() + "ua/v1/profile/?ktst=" + encoded(token), "POST",
                        "avatar=" + encoded("picture bytes"));
    ASSERT_EQ(changed.status, 200) << changed.body;
    avatar = changed.json()["data"]["user"].value("avatar", "");
    ASSERT_EQ(avatar.rfind(demo->serviceURL(), 0), 0u) << avatar;
  }
  // Written for the owner alone, and no password in the clear.
  const fs::path file = kept / FakeAccountStore::kFileName;
  ASSERT_TRUE(fs::is_regular_file(file));
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(fs::status(kept).permissions() & fs::perms::all, fs::perms::owner_all);
  const std::string text = readAll(file);
  EXPECT_EQ(text.find("fresh-pass1"), std::string::npos);
  EXPECT_EQ(text.find(EmbeddedDemoService::kDemoAccountPassword), std::string::npos);

  auto demo = startDemo();
  auto again = profile(*demo, token);
  ASSERT_EQ(again.status, 200) << again.body;
  Value user = again.json()["data"]["user"];
  EXPECT_EQ(user.value("firstName", ""), "Nia");
  // The picture is served by the new run, at its own address.
  const std::string moved = user.value("avatar", "");
  ASSERT_EQ(moved.rfind(demo->serviceURL() + "ua/v1/media/", 0), 0u) << moved;
  auto picture = send(moved);
  EXPECT_EQ(picture.status, 200);
  EXPECT_EQ(picture.body, "picture bytes");
  // The password still signs in; a wrong one does not.
  EXPECT_FALSE(signIn(*demo, "nia@example.com", "fresh-pass1").empty());
  EXPECT_TRUE(signIn(*demo, "nia@example.com", "fresh-pass2").empty());
  EXPECT_FALSE(signIn(*demo, EmbeddedDemoService::kDemoAccountEmail, EmbeddedDemoService::kDemoAccountPassword).empty());
}

TEST_F(KeptPeople, ASignedOutSessionAndAChangedPasswordStayAsTheServiceLeftThem) {
  std::string signedOut;
  std::string stillSignedIn;
  {
    auto demo = startDemo();
    signedOut = signIn(*demo, EmbeddedDemoService::kDemoAccountEmail, EmbeddedDemoService::kDemoAccountPassword);
    stillSignedIn = signIn(*demo, EmbeddedDemoService::kDemoAccountEmail, EmbeddedDemoService::kDemoAccountPassword);
    ASSERT_FALSE(signedOut.empty());
    ASSERT_EQ(send(demo->serviceURL() + "ua/v1/logout/?ktst=" + encoded(signedOut), "POST", "x=1").status, 200);
    Value credentials{{"email", EmbeddedDemoService::kDemoAccountEmail}, {"password", EmbeddedDemoService::kDemoAccountPassword}};
    auto changed = send(demo->serviceURL() + "ua/v1/profile/account/kt/?ktst=" + encoded(stillSignedIn), "POST",
                        "password=other-pass2&credentials=" + encoded(credentials.dump()));
    ASSERT_EQ(changed.status, 200) << changed.body;
  }
  auto demo = startDemo();
  EXPECT_EQ(profile(*demo, signedOut).status, 401);
  EXPECT_EQ(profile(*demo, stillSignedIn).status, 200);
  EXPECT_EQ(profile(*demo, "never-made").status, 401);
  EXPECT_TRUE(signIn(*demo, EmbeddedDemoService::kDemoAccountEmail, EmbeddedDemoService::kDemoAccountPassword).empty());
  EXPECT_FALSE(signIn(*demo, EmbeddedDemoService::kDemoAccountEmail, "other-pass2").empty());
}

// Whatever lies at the store's place, the service starts with its own people, and what lay there is moved
// aside (a link as the link: what it points at is left alone).
TEST_F(KeptPeople, AStoreThatCannotBeReadIsMovedAsideAndTheServiceStarts) {
  const fs::path file = kept / FakeAccountStore::kFileName;
  const fs::path aside = kept / FakeAccountStore::kSetAsideName;
  const fs::path outside = scratch.home() / "outside.json";
  struct Case {
    const char* name;
    std::function<void()> place;
  };
  const Case cases[] = {
      {"not JSON", [&] { std::ofstream(file) << "{\"version\": 1, \"accounts\": "; }},
      {"not a store", [&] { std::ofstream(file) << "[1, 2, 3]"; }},
      {"another version", [&] { std::ofstream(file) << R"({"version": 2, "accounts": {}})"; }},
      {"text that is not UTF-8", [&] { std::ofstream(file) << "{\"version\": 1, \"x\": \"\xff\xfe\"}"; }},
      {"nested too deep", [&] { std::ofstream(file) << std::string(100000, '[') << std::string(100000, ']'); }},
      {"larger than the cap",
       [&] {
         std::ofstream(file) << "{}";
         fs::resize_file(file, FakeAccountStore::kMaxFileBytes + 1);
       }},
      {"a folder", [&] { fs::create_directories(file / "inside"); }},
      {"a link elsewhere",
       [&] {
         std::ofstream(outside) << R"({"version": 1, "accounts": {}})";
         fs::create_symlink(outside, file);
       }},
      {"a pipe", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(kept);
    fs::create_directories(kept);
    c.place();
    {
      auto demo = startDemo();
      EXPECT_FALSE(signIn(*demo, EmbeddedDemoService::kDemoAccountEmail, EmbeddedDemoService::kDemoAccountPassword).empty());
    }
    EXPECT_TRUE(fs::exists(fs::symlink_status(aside)));
    // The next change writes a fresh store in its place.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
    EXPECT_TRUE(FakeAccountStore::parse(readAll(file)).has_value());
  }
  EXPECT_EQ(readAll(outside), R"({"version": 1, "accounts": {}})");
}

// Element by element: what has the wrong shape is skipped and the rest kept.
TEST(KeptPeopleFile, KeepsTheWellFormedEntriesAndSkipsTheOthers) {
  const Value digest = fakeservice::saltedPasswordDigest("pass-1");
  const Value user{{"user_id", "u1"}, {"firstName", "Ann"}};
  Value file{{"version", 1},
             {"accounts",
              {{"ann@example.com", {{"passwordDigest", digest}, {"user", user}}},
               {"facebook:tok", {{"password", ""}, {"user", user}}},
               {"clear@example.com", {{"password", "in the clear"}, {"user", user}}},
               {"bad-digest@example.com", {{"passwordDigest", {{"salt", "zz"}, {"sha256", "00"}}}, {"user", user}}},
               {"no-user@example.com", {{"passwordDigest", digest}}},
               {"", {{"passwordDigest", digest}, {"user", user}}},
               {"list@example.com", Value::array()}}},
             {"sessions", {{"t1", "ann@example.com"}, {"t2", "clear@example.com"}, {"t3", 5}, {"", "ann@example.com"}}},
             {"providerTokens", {{"facebook:tok", "facebook:tok"}, {"google:x", "nobody"}}},
             {"pictures", {"avatar-u1-3-5.jpg", "../../etc/passwd", "", 7, ".."}}};
  auto kept = FakeAccountStore::parse(file.dump());
  ASSERT_TRUE(kept);
  std::vector<std::string> accounts;
  for (const auto& [key, account] : (*kept)["accounts"].items()) accounts.push_back(key);
  EXPECT_EQ(accounts, (std::vector<std::string>{"ann@example.com", "facebook:tok"}));
  EXPECT_TRUE(fakeservice::passwordMatches((*kept)["accounts"]["ann@example.com"], "pass-1"));
  EXPECT_FALSE(fakeservice::passwordMatches((*kept)["accounts"]["ann@example.com"], "pass-2"));
  EXPECT_EQ((*kept)["sessions"], (Value{{"t1", "ann@example.com"}}));
  EXPECT_EQ((*kept)["providerTokens"], (Value{{"facebook:tok", "facebook:tok"}}));
  EXPECT_EQ((*kept)["pictures"], Value::array({"avatar-u1-3-5.jpg"}));
  // What is kept reads back as itself.
  EXPECT_EQ(FakeAccountStore::parse(kept->dump()), kept);
}

}  // namespace
