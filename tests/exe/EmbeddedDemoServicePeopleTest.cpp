// The demo service keeps the accounts people make, their sessions and their profile pictures in its folder
// of the home: a service started again on that folder knows them, and a session it refused stays refused.
// The folder is outside input: whatever lies there, the service starts.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>

#include "exe/EmbeddedDemoService.h"
#include "fake-service/FakeAccountStore.h"
#include "fake-service/FakePasswords.h"
#include "fake-service/FakeService.h"
#include "fake-service/FakeSessions.h"
#include "fake-service/FakeStoreFolder.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/URLConnection.h"
#include "platform/foundation/URLRequest.h"
#include "platform/foundation/URLResponse.h"
#include "service/ParameterEncoding.h"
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

Reply send(const std::string& url, const std::string& method = "GET", const std::string& form = "",
           const std::string& authorization = "") {
  platform::URLRequest request(url);
  request.setHTTPMethod(method);
  if (!authorization.empty()) request.setValueForHTTPHeaderField(authorization, "Authorization");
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
  // Sets the profile's avatar as the application sends it: a multipart form carrying the picture's bytes.
  static Reply setAvatar(EmbeddedDemoService& demo, const std::string& token, const std::string& bytes) {
    platform::URLRequest request(demo.serviceURL() + "ua/v1/profile/?ktst=" + encoded(token));
    request.setHTTPMethod("POST");
    request.setValueForHTTPHeaderField("multipart/form-data; boundary=picture-boundary", "Content-Type");
    request.setHTTPBody(kestroval::multipartFormBody(
        Value{{"avatar", Value::binary(std::vector<std::uint8_t>(bytes.begin(), bytes.end()))}}, "picture-boundary"));
    platform::URLResponse response;
    auto body = platform::URLConnection::sendSynchronousRequest(request, &response, nullptr);
    return {static_cast<int>(response.statusCode), body.value_or("")};
  }
  // The sync API takes the token as its Authorization header.
  static Reply todoLists(EmbeddedDemoService& demo, const std::string& token) {
    return send(demo.serviceURL() + "ua/v2/todolists/", "GET", "", token);
  }
  // Makes an e-mail account: its first session's token.
  static std::string signUp(EmbeddedDemoService& demo, const std::string& email, const std::string& password) {
    Value credentials{{"email", email}, {"password", password}};
    auto made = send(demo.serviceURL() + "ua/v1/user/", "POST",
                     "provider=kestroval&firstName=Nia&lastName=Ode&credentials=" + encoded(credentials.dump()));
    EXPECT_EQ(made.status, 200) << made.body;
    return made.json()["data"].value("ktst", "");
  }
  // Both of the account's routes and the sync API take the session (200) or refuse it as expired (401).
  static void expectSession(EmbeddedDemoService& demo, const std::string& token, int status) {
    SCOPED_TRACE(token);
    EXPECT_EQ(profile(demo, token).status, status);
    EXPECT_EQ(todoLists(demo, token).status, status);
  }
  // Each token with what the service answers it, in the run that is going on and in the next.
  void expectSessionsNowAndNextRun(std::unique_ptr<EmbeddedDemoService> demo,
                                   const std::vector<std::pair<std::string, int>>& sessions) {
    for (int run = 0; run < 2; ++run) {
      SCOPED_TRACE(run == 0 ? "this run" : "the next run");
      if (run == 1) {
        demo.reset();
        demo = startDemo();
      }
      for (const auto& [token, status] : sessions) expectSession(*demo, token, status);
    }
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

// Only a session the service issued ends: sign-outs with a token it never issued, or with none, add nothing
// to the ended sessions it holds, however many come, and a session signed out twice is held once.
TEST_F(KeptPeople, SignOutsEndOnlySessionsTheServiceIssued) {
  auto demo = startDemo();
  auto ended = [&] {
    const Value tokens = demo->service().state("revokedTokens");
    return tokens.is_array() ? tokens.size() : 0;
  };
  const std::string logout = demo->serviceURL() + "ua/v1/logout/";
  const std::string token = signIn(*demo, EmbeddedDemoService::kDemoAccountEmail, EmbeddedDemoService::kDemoAccountPassword);
  ASSERT_FALSE(token.empty());
  for (int i = 0; i < 20; ++i) {
    // One of the service's shape, never issued; one of another shape; an empty one; none at all.
    for (const std::string& query : {"?ktst=" + fakeservice::newSessionToken(), "?ktst=never-made-" + std::to_string(i),
                                     std::string("?ktst="), std::string()})
      ASSERT_EQ(send(logout + query, "POST", "x=1").status, 200) << query;
  }
  EXPECT_EQ(ended(), 0u) << demo->service().state("revokedTokens").dump();
  expectSession(*demo, token, 200);
  for (int i = 0; i < 2; ++i) ASSERT_EQ(send(logout + "?ktst=" + encoded(token), "POST", "x=1").status, 200);
  EXPECT_EQ(ended(), 1u);
  expectSession(*demo, token, 401);
}

// A profile picture as large as the store takes one travels in one request, is served and is kept.
TEST_F(KeptPeople, APictureAtTheStoresCapIsTakenAndKept) {
  const std::string bytes(FakeAccountStore::kMaxFileBytes, 'p');
  std::string token;
  {
    auto demo = startDemo();
    token = signUp(*demo, "nia@example.com", "fresh-pass1");
    auto changed = setAvatar(*demo, token, bytes);
    ASSERT_EQ(changed.status, 200) << changed.body.substr(0, 200);
    EXPECT_TRUE(send(changed.json()["data"]["user"].value("avatar", "")).body == bytes) << "served other bytes";
  }
  auto demo = startDemo();
  const std::string kept = profile(*demo, token).json()["data"]["user"].value("avatar", "");
  ASSERT_FALSE(kept.empty());
  EXPECT_TRUE(send(kept).body == bytes) << "kept other bytes";
}

// A session's token is 128 bits of the system's random source: nothing of the time or of the requests
// before it tells it.
TEST_F(KeptPeople, SessionTokensAre128RandomBits) {
  auto demo = startDemo();
  std::set<std::string> tokens;
  for (int i = 0; i < 4; ++i) {
    const std::string token =
        signIn(*demo, EmbeddedDemoService::kDemoAccountEmail, EmbeddedDemoService::kDemoAccountPassword);
    EXPECT_EQ(token.size(), 32u) << token;
    EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos) << token;
    tokens.insert(token);
  }
  tokens.insert(signUp(*demo, "nia@example.com", "fresh-pass1"));
  EXPECT_EQ(tokens.size(), 5u);
}

// Deleting an account ends every session of it, the one that deleted it and the others, in this run and
// the next, and an account made again with the same address starts with none of them.
TEST_F(KeptPeople, DeletingAnAccountEndsEverySessionOfIt) {
  auto demo = startDemo();
  const std::string deleting = signUp(*demo, "nia@example.com", "fresh-pass1");
  const std::string other = signIn(*demo, "nia@example.com", "fresh-pass1");
  expectSession(*demo, other, 200);
  ASSERT_EQ(send(demo->serviceURL() + "ua/v1/profile/?ktst=" + encoded(deleting), "DELETE", "x=1").status, 200);
  expectSession(*demo, other, 401);
  const std::string again = signUp(*demo, "nia@example.com", "fresh-pass2");
  expectSessionsNowAndNextRun(std::move(demo), {{again, 200}, {other, 401}, {deleting, 401}});
}

// Changing the password ends the account's other sessions; the device that changed it stays signed in.
TEST_F(KeptPeople, ChangingThePasswordEndsTheOtherSessions) {
  auto demo = startDemo();
  const std::string changing =
      signIn(*demo, EmbeddedDemoService::kDemoAccountEmail, EmbeddedDemoService::kDemoAccountPassword);
  const std::string other = signIn(*demo, EmbeddedDemoService::kDemoAccountEmail, EmbeddedDemoService::kDemoAccountPassword);
  const std::string elsewhere = signUp(*demo, "nia@example.com", "fresh-pass1");
  Value credentials{{"email", EmbeddedDemoService::kDemoAccountEmail},
                    {"password", EmbeddedDemoService::kDemoAccountPassword}};
  auto changed = send(demo->serviceURL() + "ua/v1/profile/account/kt/?ktst=" + encoded(changing), "POST",
                      "password=other-pass2&credentials=" + encoded(credentials.dump()));
  ASSERT_EQ(changed.status, 200) << changed.body;
  expectSessionsNowAndNextRun(std::move(demo), {{other, 401}, {changing, 200}, {elsewhere, 200}});
}

// A store file written by an older service still loads: its accounts sign in, but its sessions, whose
// tokens were guessable, are not taken.
TEST_F(KeptPeople, AnOlderStoreLoadsWithoutItsGuessableSessions) {
  fs::create_directories(kept);
  Value file{{"version", 1},
             {"accounts",
              {{"nia@example.com",
                {{"passwordDigest", fakeservice::saltedPasswordDigest("fresh-pass1")},
                 {"user", {{"user_id", "u-4-123"}, {"firstName", "Nia"}, {"accounts", Value::array()}}}}}}},
             {"sessions", {{"session-3-99", "nia@example.com"}}},
             {"providerTokens", Value::object()},
             {"pictures", Value::array()}};
  std::ofstream(kept / FakeAccountStore::kFileName) << file.dump();
  auto demo = startDemo();
  EXPECT_EQ(profile(*demo, "session-3-99").status, 401);
  const std::string token = signIn(*demo, "nia@example.com", "fresh-pass1");
  ASSERT_FALSE(token.empty());
  EXPECT_EQ(profile(*demo, token).json()["data"]["user"].value("firstName", ""), "Nia");
}

// A kept picture is read from the folder when it is asked for: the service holds no copy of it, neither
// in the run that kept it (once written) nor in the next.
TEST_F(KeptPeople, KeptPicturesAreReadOnlyWhenAskedFor) {
  std::string token;
  std::string avatar;
  const std::string bytes(300000, 'p');
  {
    auto demo = startDemo();
    token = signUp(*demo, "nia@example.com", "fresh-pass1");
    auto changed = send(demo->serviceURL() + "ua/v1/profile/?ktst=" + encoded(token), "POST", "avatar=" + encoded(bytes));
    ASSERT_EQ(changed.status, 200) << changed.body;
    avatar = changed.json()["data"]["user"].value("avatar", "");
    EXPECT_TRUE(demo->service().state("pictures").empty()) << "held in memory once kept";
    EXPECT_EQ(send(avatar).body, bytes);
  }
  auto demo = startDemo();
  EXPECT_TRUE(demo->service().state("pictures").empty()) << "read at the start";
  const std::string moved = profile(*demo, token).json()["data"]["user"].value("avatar", "");
  ASSERT_FALSE(moved.empty());
  EXPECT_EQ(send(moved).body, bytes);
}

// The store's own places are never reached through a link: a link at the folder's place, at the pictures'
// folder leaves what they point at untouched, and the service keeps its
// people in a fresh folder of its own.
TEST_F(KeptPeople, LinksAtTheStoresPlacesAreNotFollowed) {
  const fs::path outside = scratch.home() / "outside";
  struct Case {
    const char* name;
    std::function<void()> place;
  };
  const Case cases[] = {
      {"the folder a link", [&] { fs::create_directory_symlink(outside, kept); }},
      {"the pictures' folder a link",
       [&] {
         fs::create_directories(kept);
         fs::create_directory_symlink(outside, kept / FakeAccountStore::kPictureFolder);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(kept.parent_path());
    fs::remove_all(outside);
    fs::create_directories(outside);
    fs::create_directories(kept.parent_path());
    c.place();
    std::string token;
    {
      auto demo = startDemo();
      token = signUp(*demo, "nia@example.com", "fresh-pass1");
      auto changed = send(demo->serviceURL() + "ua/v1/profile/?ktst=" + encoded(token), "POST", "avatar=" + encoded("bytes"));
      ASSERT_EQ(changed.status, 200) << changed.body;
    }
    EXPECT_TRUE(fs::is_empty(outside));
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(kept)));
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(kept / FakeAccountStore::kPictureFolder)));
    auto demo = startDemo();
    EXPECT_EQ(profile(*demo, token).status, 200);
  }
}

// An existing store folder is closed to others; a store file of another user is not taken (it is moved
// aside) and the service starts with its own people.
TEST_F(KeptPeople, AnExistingFolderIsMadePrivateAndAnotherUsersFileIsNotTaken) {
  fs::create_directories(kept);
  fs::permissions(kept, fs::perms(0755));
  std::string token;
  {
    auto demo = startDemo();
    EXPECT_EQ(fs::status(kept).permissions() & fs::perms::all, fs::perms::owner_all);
    token = signUp(*demo, "nia@example.com", "fresh-pass1");
  }
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  const fs::path file = kept / FakeAccountStore::kFileName;
  ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
  auto demo = startDemo();
  EXPECT_EQ(profile(*demo, token).status, 401);
  EXPECT_TRUE(signIn(*demo, "nia@example.com", "fresh-pass1").empty());
  EXPECT_FALSE(signIn(*demo, EmbeddedDemoService::kDemoAccountEmail, EmbeddedDemoService::kDemoAccountPassword).empty());
  struct stat info {};
  ASSERT_EQ(::lstat((kept / FakeAccountStore::kSetAsideName).c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 65534u);
  // The service's own store took its place.
  ASSERT_EQ(::lstat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, ::geteuid());
}

// The pictures kept together stay within the store's cap: one that would pass it is served while the
// service runs, but the folder does not hold it and the kept profile does not name it.
TEST(KeptPeopleCap, APictureThatWouldPassTheCapIsServedButNotKept) {
  support::TempSandbox scratch;
  const fs::path kept = scratch.home() / "DemoService";
  const std::string avatarBytes(600, 'a');
  const std::string coverBytes(600, 'c');
  auto run = [&](const std::function<void(fakeservice::FakeService&)>& steps) {
    fakeservice::FakeService service;
    ASSERT_TRUE(service.start(0));
    auto store = FakeAccountStore::keep(service, kept, 1000);
    steps(service);
  };
  std::string token;
  run([&](fakeservice::FakeService& service) {
    Value credentials{{"email", "nia@example.com"}, {"password", "fresh-pass1"}};
    auto made = send(service.baseURL() + "ua/v1/user/", "POST", "provider=kestroval&credentials=" + encoded(credentials.dump()));
    token = made.json()["data"].value("ktst", "");
    const std::string profile = service.baseURL() + "ua/v1/profile/?ktst=" + encoded(token);
    ASSERT_EQ(send(profile, "POST", "avatar=" + encoded(avatarBytes)).status, 200);
    auto changed = send(profile, "POST", "cover=" + encoded(coverBytes));
    ASSERT_EQ(changed.status, 200);
    EXPECT_EQ(send(changed.json()["data"]["user"].value("cover", "")).body, coverBytes);
  });
  size_t files = 0;
  for (const auto& entry : fs::directory_iterator(kept / FakeAccountStore::kPictureFolder)) files += entry.is_regular_file();
  EXPECT_EQ(files, 1u);
  run([&](fakeservice::FakeService& service) {
    Value user = send(service.baseURL() + "ua/v1/profile/?ktst=" + encoded(token)).json()["data"]["user"];
    EXPECT_EQ(user.value("cover", "?"), "");
    EXPECT_EQ(send(user.value("avatar", "")).body, avatarBytes);
  });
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
      {"a hard link to a file elsewhere",
       [&] {
         std::ofstream(outside) << R"({"version": 1, "accounts": {}})";
         fs::create_hard_link(outside, file);
       }},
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

// A store file set aside never replaces one set aside before: each unreadable store, and each thing that lay
// at the store folder's place, is kept under a name of its own.
TEST_F(KeptPeople, EveryStoreSetAsideIsKept) {
  const fs::path file = kept / FakeAccountStore::kFileName;
  fs::create_directories(kept);
  for (const char* text : {"the first unreadable store", "the second unreadable store"}) {
    std::ofstream(file) << text;
    auto demo = startDemo();
  }
  EXPECT_EQ(readAll(kept / FakeAccountStore::kSetAsideName), "the first unreadable store");
  EXPECT_EQ(readAll(kept / (std::string(FakeAccountStore::kSetAsideName) + "-2")), "the second unreadable store");

  const fs::path folder = kept.string() + fakeservice::FakeStoreFolder::kSetAsideSuffix;
  for (const char* text : {"a file at the folder's place", "another file at the folder's place"}) {
    fs::remove_all(kept);
    std::ofstream(kept) << text;
    auto demo = startDemo();
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(kept)));
  }
  EXPECT_EQ(readAll(folder), "a file at the folder's place");
  EXPECT_EQ(readAll(folder.string() + "-2"), "another file at the folder's place");
}

// The store never writes what it would not read back: with the file near its cap, a change that would take it
// past is refused, nothing of it is kept, and the next start still finds every account kept before.
TEST_F(KeptPeople, AChangePastTheStoresCapIsRefusedAndTheKeptAccountsStay) {
  const fs::path file = kept / FakeAccountStore::kFileName;
  std::string token;
  {
    auto demo = startDemo();
    token = signUp(*demo, "nia@example.com", "fresh-pass1");
    // Other people's records, as one large one, fill the file to 200 bytes short of the cap.
    auto fill = [&](std::size_t bytes) {
      demo->service().updateState([&](Value& state) {
        state["accounts"]["others@example.com"] = {{"passwordDigest", fakeservice::saltedPasswordDigest("others-pass1")},
                                                   {"user", {{"user_id", "u-others"}, {"firstName", std::string(bytes, 'o')}}}};
      });
      // Any change of the service writes the store.
      ASSERT_EQ(send(demo->serviceURL() + "ua/v1/logout/", "POST", "x=1").status, 200);
    };
    fill(1000);
    const std::uintmax_t partly = fs::file_size(file);
    fill(1000 + FakeAccountStore::kMaxFileBytes - 200 - partly);
    ASSERT_EQ(fs::file_size(file), FakeAccountStore::kMaxFileBytes - 200);
    const std::string before = readAll(file);

    Value credentials{{"email", "ode@example.com"}, {"password", "fresh-pass2"}};
    auto made = send(demo->serviceURL() + "ua/v1/user/", "POST",
                     "provider=kestroval&firstName=Ode&lastName=Ode&credentials=" + encoded(credentials.dump()));
    EXPECT_EQ(made.status, 507) << made.body.substr(0, 300);
    EXPECT_FALSE(made.json().value("message", "").empty()) << made.body.substr(0, 300);
    auto renamed = send(demo->serviceURL() + "ua/v1/profile/?ktst=" + encoded(token), "POST",
                        "firstName=" + std::string(400, 'N'));
    EXPECT_EQ(renamed.status, 507) << renamed.body.substr(0, 300);
    EXPECT_EQ(readAll(file), before);
    EXPECT_TRUE(signIn(*demo, "ode@example.com", "fresh-pass2").empty());
    EXPECT_EQ(profile(*demo, token).json()["data"]["user"].value("firstName", ""), "Nia");
  }
  auto demo = startDemo();
  EXPECT_FALSE(fs::exists(fs::symlink_status(kept / FakeAccountStore::kSetAsideName)));
  auto again = profile(*demo, token);
  ASSERT_EQ(again.status, 200) << again.body.substr(0, 300);
  EXPECT_EQ(again.json()["data"]["user"].value("firstName", ""), "Nia");
  EXPECT_TRUE(signIn(*demo, "ode@example.com", "fresh-pass2").empty());
}

// Element by element: what has the wrong shape is skipped and the rest kept.
TEST(KeptPeopleFile, KeepsTheWellFormedEntriesAndSkipsTheOthers) {
  const std::string kToken1 = "0123456789abcdef0123456789abcdef";
  const std::string kToken2 = "fedcba9876543210fedcba9876543210";
  const std::string kToken3 = "00000000000000000000000000000003";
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
             {"sessions",
              {{kToken1, "ann@example.com"}, {kToken2, "clear@example.com"}, {kToken3, 5}, {"", "ann@example.com"},
               {"session-3-99", "ann@example.com"}}},
             {"providerTokens", {{"facebook:tok", "facebook:tok"}, {"google:x", "nobody"}}},
             {"pictures", {"avatar-u1-3-5.jpg", "../../etc/passwd", "", 7, ".."}}};
  auto kept = FakeAccountStore::parse(file.dump());
  ASSERT_TRUE(kept);
  std::vector<std::string> accounts;
  for (const auto& [key, account] : (*kept)["accounts"].items()) accounts.push_back(key);
  EXPECT_EQ(accounts, (std::vector<std::string>{"ann@example.com", "facebook:tok"}));
  EXPECT_TRUE(fakeservice::passwordMatches((*kept)["accounts"]["ann@example.com"], "pass-1"));
  EXPECT_FALSE(fakeservice::passwordMatches((*kept)["accounts"]["ann@example.com"], "pass-2"));
  EXPECT_EQ((*kept)["sessions"], (Value{{kToken1, "ann@example.com"}}));
  EXPECT_EQ((*kept)["providerTokens"], (Value{{"facebook:tok", "facebook:tok"}}));
  EXPECT_EQ((*kept)["pictures"], Value::array({"avatar-u1-3-5.jpg"}));
  // What is kept reads back as itself.
  EXPECT_EQ(FakeAccountStore::parse(kept->dump()), kept);
}

}  // namespace
