/*
 * Checks what a signed-in user's data does between the fake service, the local database and the
 * caller: connection fetches, profile updates, timed refresh, event attendance, account calls and
 * picked images. Most tests set up service state or a fault, make one call, wait for its
 * completion, and then compare the requests sent with what was kept locally. Several calls answer
 * from the cache first and from the network later, so the tests count answers as well as reading
 * them. The sign-up test uses the plain fixture, because it has to start signed out.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "SessionFixture.h"
#include "platform/foundation/UserDefaults.h"
#include "service/EventStoreManager.h"
#include "service/KTUserActions.h"
#include "service/KTUserStore.h"
#include "platform/graphics/Image.h"

namespace {

using platform::Value;
using kestroval::KTUserConnection;

// Each test starts signed in, with the refresh timer stopped and an empty request list, so counts
// and indexes refer to its own calls only.
class UserStoreTest : public SessionFixture {
 protected:
  void SetUp() override {
    SessionFixture::SetUp();
    signIn();
    // The sign-in's own connection fetch and timers are done with before each test looks.
    until([&] { return !fake.requestsTo("GET", "/ua/v1/connection/").empty(); });
    // The condition is never true, so this simply runs the loop for 0.2 seconds. Other tests use
    // the same form to give an unwanted second answer time to appear.
    support::runMainLoopUntil([] { return false; }, 0.2);
    // Stopped before the list is cleared, since a refresh in between could add requests the test
    // did not make.
    kestroval::KTUserStore::sharedStore().invalidateTimer();
    fake.clearRequests();
  }
  kestroval::KTUserStore& store() { return kestroval::KTUserStore::sharedStore(); }
  kestroval::SQLManager& sql() { return kestroval::SQLManager::sharedSQLManager(); }

  // Writes a connection into the fake service's state as if the service had changed it at the
  // given stamp.
  void serviceConnection(const std::string& id, const std::string& state, int64_t stamp) {
    fake.updateState([&](Value& s) {
      s["connections"][id] = {{"record", {{"user", {{"user_id", id}, {"firstName", "F" + id}}}, {"state", state}}}, {"stamp", stamp}};
      // The service clock only moves forward: a stamp of 10 on a clock at 1500 leaves it at 1500.
      s["serverClock"] = std::max<int64_t>(s.value("serverClock", int64_t{0}), stamp);
    });
  }
  // Fetches connections and waits for the fresh answer (or the failure).
  void fetch() {
    int answers = 0;
    bool finished = false;
    store().getUserConnectionsCompletion(Value::object(), [&](const Value& r, const platform::Error* e) {
      ++answers;
      // A cached answer may come first and is marked as such. Only an unmarked answer or an error
      // ends the wait, so callers of fetch() look at the database after the network has answered.
      if (!r.contains("cached") || e) finished = true;
    });
    ASSERT_TRUE(until([&] { return finished; }));
  }
  double connectionStamp() { return platform::UserDefaults::standardUserDefaults().doubleForKey("UserConnectionsTimestamp"); }
};

// Four fetches show the rule. The first asks since 0 and stores 1500, and the second asks since
// 1500. The third also asks since 1500 but fails, which puts the stored value back to 0, so the
// fourth asks for everything again.
TEST_F(UserStoreTest, ConnectionFetchAsksSinceTheLastSuccessAndFromZeroAfterAFailure) {
  serviceConnection("a", "active", 1500);
  fetch();
  EXPECT_EQ(connectionStamp(), 1500);
  fetch();
  // The count of 1 limits the fault to a single request, so the fetch after it is answered
  // normally.
  fake.addFault(fakeservice::FakeFault::failing("/ua/v1/connection/", 500, "{}", 1));
  fetch();
  EXPECT_EQ(connectionStamp(), 0);
  fetch();
  auto gets = fake.requestsTo("GET", "/ua/v1/connection/");
  ASSERT_EQ(gets.size(), 4u);
  EXPECT_EQ(gets[0].param("since"), "0");
  EXPECT_EQ(gets[1].param("since"), "1500");
  EXPECT_EQ(gets[2].param("since"), "1500");
  EXPECT_EQ(gets[3].param("since"), "0");
}

// Four records cover the outcomes: "pending" keeps its local row, "blocked" is removed, "inbound"
// is stored, and "odd" is left out without spoiling the rest of the reply.
TEST_F(UserStoreTest, FetchedConnectionsAreStoredRemovedOrLeftToThePendingLocalChange) {
  auto local = KTUserConnection(Value{{"user", {{"user_id", "pending"}, {"firstName", "Mine"}}}, {"state", "inbound"}});
  // These two fields mark a local change that is still under way. As long as they are set, the
  // service's "deleted" must not remove the row, and the name stays "Mine".
  local.networkRequestStatus = 1;
  local.pendingState = 1;
  sql().updateOrCreateUserConnections({local});
  sql().updateOrCreateUserConnections({KTUserConnection(Value{{"user", {{"user_id", "blocked"}}}, {"state", "active"}})});
  serviceConnection("pending", "deleted", 10);
  serviceConnection("blocked", "blocked", 11);
  serviceConnection("inbound", "inbound", 12);
  serviceConnection("odd", "active", 13);
  // The state is turned into a number where the other records have a string, so this record cannot
  // be read as a connection and is not stored.
  fake.updateState([](Value& s) { s["connections"]["odd"]["record"]["state"] = 9; });
  fetch();
  ASSERT_TRUE(sql().getUserConnectionWithID("pending"));
  EXPECT_EQ(sql().getUserConnectionWithID("pending")->firstName, "Mine");
  EXPECT_FALSE(sql().getUserConnectionWithID("blocked"));
  ASSERT_TRUE(sql().getUserConnectionWithID("inbound"));
  EXPECT_EQ(sql().getUserConnectionWithID("inbound")->state, KTUserConnection::kStateInbound);
  EXPECT_FALSE(sql().getUserConnectionWithID("odd"));
}

// With cache_only there is a single answer, marked as cached, and the network is left alone even
// though the user is signed in.
TEST_F(UserStoreTest, CacheOnlyAnswersOnceAndSendsNothing) {
  int answers = 0;
  Value answer;
  store().getUserConnectionsCompletion({{"cache_only", true}}, [&](const Value& r, const platform::Error*) {
    ++answers;
    answer = r;
  });
  support::runMainLoopUntil([] { return false; }, 0.2);
  EXPECT_EQ(answers, 1);
  EXPECT_EQ(answer["cached"], true);
  EXPECT_EQ(fake.requestCount(), 0u);
}

TEST_F(UserStoreTest, ProfileUpdateCompletesOnceWithTheRealOutcome) {
  struct Case {
    const char* name;
    bool online;
    std::optional<fakeservice::FakeFault> fault;
    bool expectError;
    // Also decides what stays on the device. An update that was sent keeps the edit and posts one
    // refresh even if the service refuses it with 500, while an offline one does neither.
    bool sent;
  };
  const Case cases[] = {
      {"accepted", true, std::nullopt, false, true},
      {"refused", true, fakeservice::FakeFault::failing("/ua/v1/profile/", 500, "{}", 1), true, true},
      {"offline", false, std::nullopt, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fake.clearRequests();
    if (c.fault) fake.addFault(*c.fault);
    platform::Reachability::setSimulatedStatus(c.online ? platform::NetworkStatus::ReachableViaWiFi
                                                        : platform::NetworkStatus::NotReachable);
    support::pumpMainLoop();
    int refreshed = 0;
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        "RefreshContextMenu", nullptr, [&](const platform::Notification&) { ++refreshed; });
    // Works on a copy, so the session's own user stays as it was until the update itself changes
    // it.
    auto user = *session().currentUser();
    user.firstName = std::string("Edited ") + c.name;
    int answers = 0;
    bool hadError = false;
    store().updateKTUserAccountCompletion(user, [&](const Value&, const platform::Error* e) {
      ++answers;
      hadError = e != nullptr;
    });
    ASSERT_TRUE(until([&] { return answers > 0; }));
    // Waits a little longer after the first answer, so that a second completion would be counted.
    support::runMainLoopUntil([] { return false; }, 0.2);
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(hadError, c.expectError);
    EXPECT_EQ(refreshed, c.sent ? 1 : 0);
    EXPECT_EQ(fake.requestsTo("POST", "/ua/v1/profile/").size(), c.sent ? 1u : 0u);
    // Forces the next read to come from storage, which shows whether the edit was really kept or
    // only remembered.
    session().clearCurrentUserMemoryCache();
    EXPECT_EQ(session().currentUser()->firstName == user.firstName, c.sent);
  }
  // The last case ends offline, so the network is switched back on.
  platform::Reachability::setSimulatedStatus(platform::NetworkStatus::ReachableViaWiFi);
}

TEST_F(UserStoreTest, RefreshFiresEvery120SecondsWhileSignedIn) {
  store().setRefreshInterval(120);
  store().beginRefreshDataTimer();
  // Started twice on purpose. Exactly one request of each kind after one interval shows that a
  // second start does not add a second timer.
  store().beginRefreshDataTimer();
  support::runMainLoopFor(120);
  ASSERT_TRUE(until([&] { return fake.requestsTo("GET", "/ua/v1/connection/").size() == 1 &&
                                 fake.requestsTo("GET", "/ua/v1/profile/").size() == 1; }));
  session().completeUserLogout();
  EXPECT_FALSE(store().isRefreshTimerValid());
}

// The attendance list of a guide is asked for with an Authorization header, while the count for a
// single event goes out without one. A wait here ends only on success, because done is set only
// when there is no error.
TEST_F(UserStoreTest, EventAttendanceCalls) {
  fake.setState("scheduleConnections", Value::array({{{"id", 5}, {"registered_users", 2}}}));
  Value result;
  bool done = false;
  kestroval::EventStoreManager::sharedManager().getEventAttendanceInfoForGuideIDWithCompletion(
      42, [&](const Value& r, const platform::Error* e) {
        result = r;
        done = !e;
      });
  ASSERT_TRUE(until([&] { return done; }));
  EXPECT_EQ(result[0]["id"], 5);
  auto info = fake.requestsTo("GET", "/ua/v2/schedule_connections/").at(0);
  EXPECT_EQ(info.param("guide"), "42");
  EXPECT_FALSE(info.header("Authorization").empty());

  fakeservice::setLimitedEvent(fake, 7, 3, 10, false, true);
  done = false;
  kestroval::EventStoreManager::sharedManager().getEventAttendanceCountForEventIDWithCompletion(
      7, [&](const Value& r, const platform::Error* e) {
        result = r;
        done = !e;
      });
  ASSERT_TRUE(until([&] { return done; }));
  EXPECT_EQ(result["max_capacity"], 10);
  EXPECT_FALSE(fake.requestsTo("GET", "/ua/v2/limited_event/7/").at(0).hasHeader("Authorization"));

  // The service now answers with an object where a list is expected. The call still completes
  // without an error, but with a null result, so callers have to check for null.
  fake.setReply("GET", "/ua/v2/schedule_connections/", fakeservice::FakeReply::json(Value::object()));
  done = false;
  kestroval::EventStoreManager::sharedManager().getEventAttendanceInfoForGuideIDWithCompletion(
      42, [&](const Value& r, const platform::Error* e) {
        result = r;
        done = !e;
      });
  ASSERT_TRUE(until([&] { return done; }));
  EXPECT_TRUE(result.is_null());
}

TEST_F(UserStoreTest, AccountCalls) {
  auto& actions = kestroval::KTUserActions::sharedActions();
  // Attendance completes once with the real outcome.
  int answers = 0;
  bool failed = false;
  // The path is a pattern because the address ends in a number, and the fault has to match
  // whichever one is used.
  fake.addFault(fakeservice::FakeFault::failing("/ua/v1/attendance/[0-9]+/", 500, "{}", 1));
  actions.changeAttendanceCompletion(true, [&](const Value&, const platform::Error* e) {
    ++answers;
    failed = e != nullptr;
  });
  ASSERT_TRUE(until([&] { return answers == 1; }));
  EXPECT_TRUE(failed);
  EXPECT_EQ(fake.requests().back().param("attending"), "true");
  actions.changeAttendanceCompletion(false, nullptr);  // no completion is fine
  ASSERT_TRUE(until([&] { return fake.requests().back().param("attending") == "false"; }));

  // Unlinking removes the stored account of that uuid and provider, whatever the reply holds.
  kestroval::KTAccountProvider twitter(Value{{"name", "@ann"}, {"uuid", "tw-1"}, {"provider", "twitter"}, {"url", ""}});
  // Saved locally first, so that its removal after the unlinking can be seen.
  sql().saveAccountProvider(twitter);
  bool unlinked = false;
  actions.unlinkAccountCompletion(twitter, [&](const Value&, const platform::Error* e) { unlinked = !e; });
  ASSERT_TRUE(until([&] { return unlinked; }));
  for (const auto& account : sql().getAccounts()) EXPECT_NE(account.uuid, "tw-1");
  auto unlink = fake.requestsTo("DELETE", "/ua/v1/profile/account/").at(0);
  EXPECT_EQ(unlink.param("uuid"), "tw-1");
  EXPECT_EQ(unlink.param("provider"), "twitter");

  // Offline: the planner status check neither alerts nor completes; sign-out completes at once.
  platform::Reachability::setSimulatedStatus(platform::NetworkStatus::NotReachable);
  support::pumpMainLoop();
  bool checked = false;
  actions.checkSyncStatusCompletion(Value::object(), [&](kestroval::HTTPRequestOperation&) { checked = true; });
  bool loggedOut = false;
  // Offline there is no reply to wait for, so the completion runs inside this call and without an
  // error. The flag is checked before the loop runs again.
  actions.logoutWithCompletion([&](const Value&, const platform::Error* e) { loggedOut = !e; });
  EXPECT_TRUE(loggedOut);
  support::pumpMainLoop();
  EXPECT_FALSE(checked);
  EXPECT_TRUE(alerts.empty());
}

// A 401 with code 3 ends the session here too. The sign-out takes the place of the completion, so
// a caller must not rely on the completion to learn that the deletion failed.
TEST_F(UserStoreTest, ExpiredSessionOnAccountDeletionSignsOutWithoutCompleting) {
  fake.addFault(fakeservice::FakeFault::failing("/ua/v1/profile/", 401, R"({"code": 3})"));
  bool called = false;
  kestroval::KTUserActions::sharedActions().deleteAccountWithCompletion(
      [&](const Value&, const platform::Error*) { called = true; });
  ASSERT_TRUE(until([&] { return !session().doesUserExist(); }));
  support::pumpMainLoop();
  EXPECT_FALSE(called);
}

}  // namespace

namespace {

// Builds a single-colour image with one value for each pixel, so 6 by 4 needs a vector of 24.
std::shared_ptr<platform::Image> picked(int width, int height) {
  return std::make_shared<platform::Image>(width, height, std::vector<uint32_t>(width * height, 0xff336699));
}

// The part's bytes as an image: JPEG (not PNG, not text) of the picked size.
void expectJPEGOf(const std::string& bytes, int width, int height) {
  // Protects the two reads below. A failed ASSERT leaves only this helper, and the calling test
  // goes on.
  ASSERT_GE(bytes.size(), 2u);
  // A JPEG begins with the bytes FF D8, which tells it apart from a PNG or from text.
  EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xFF);
  EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xD8);
  auto image = platform::Image::imageWithData(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->pixelWidth(), width);
  EXPECT_EQ(image->pixelHeight(), height);
}

TEST_F(SessionFixture, SignUpSendsThePickedAvatarAsOneJPEGFileAndShowsItAtOnce) {
  for (bool withAvatar : {false, true}) {
    SCOPED_TRACE(withAvatar);
    fake.clearRequests();
    // A stray "avatar" entry of the form never travels as text.
    Value params{{"provider", "kestroval"},
                 {"bundle", "com.example.app"},
                 {"credentials", {{"email", withAvatar ? "b@example.com" : "a@example.com"}, {"password", "pw-12345"}}},
                 {"firstName", "Bo"},
                 {"avatar", "not-an-image"}};
    session().createKTAccountWithParams(params, withAvatar ? picked(6, 4) : nullptr);
    // Checked before any wait, so the picked image has to be cached inside the call and not when
    // the reply arrives.
    EXPECT_EQ(kestroval::KTUser::hasCachedProfileImage(), withAvatar);
    ASSERT_TRUE(until([&] { return session().doesUserExist(); }));
    const auto request = fake.requestsTo("POST", "/ua/v1/user/").at(0);
    const std::string& body = request.body;
    size_t files = 0;
    // Counts the parts that carry a file name, which must be one with a picked image and none
    // without.
    for (size_t at = body.find("filename="); at != std::string::npos; at = body.find("filename=", at + 1)) ++files;
    EXPECT_EQ(files, withAvatar ? 1u : 0u);
    EXPECT_EQ(body.find("not-an-image"), std::string::npos);
    if (withAvatar) {
      EXPECT_NE(body.find("name=\"avatar\"; filename=\"avatar.jpg\"\r\nContent-Type: image/jpeg"), std::string::npos);
      auto parts = fakeservice::multipartFields(request);
      ASSERT_EQ(parts.count("avatar"), 1u);
      expectJPEGOf(parts.find("avatar")->second, 6, 4);
      auto cached = platform::Image::imageWithContentsOfFile(kestroval::KTUser::profileImageCachePath());
      ASSERT_TRUE(cached);
      EXPECT_EQ(cached->pixelWidth(), 6);
    }
    // Signs out so that the next round can sign up again, and shows that the cached picture goes
    // with the user.
    session().completeUserLogout();
    EXPECT_FALSE(kestroval::KTUser::hasCachedProfileImage());
  }
}

// The avatar part is always there: as a JPEG file when a new image was picked, otherwise as the
// text of the existing URL. A cover is expected as a file only when one was picked.
TEST_F(UserStoreTest, ProfileUpdateSendsOnlyNewlyPickedImagesAsJPEGFiles) {
  auto user = *session().currentUser();
  user.profileImageURL = "https://media.example.invalid/old-avatar.png";
  struct Case {
    const char* name;
    bool avatar, cover;
  };
  for (const Case& c : {Case{"none", false, false}, Case{"avatar", true, false}, Case{"both", true, true}}) {
    SCOPED_TRACE(c.name);
    fake.clearRequests();
    // Each case starts from the untouched user, so images picked in one round do not carry over
    // into the next.
    auto edited = user;
    if (c.avatar) edited.setProfileImage(picked(5, 5));
    if (c.cover) edited.setCoverImage(picked(8, 3));
    bool done = false;
    store().updateKTUserAccountCompletion(edited, [&](const Value&, const platform::Error*) { done = true; });
    ASSERT_TRUE(until([&] { return done; }));
    const auto request = fake.requestsTo("POST", "/ua/v1/profile/").at(0);
    auto parts = fakeservice::multipartFields(request);
    ASSERT_EQ(parts.count("avatar"), 1u);
    if (c.avatar) {
      expectJPEGOf(parts.find("avatar")->second, 5, 5);
    } else {
      EXPECT_EQ(parts.find("avatar")->second, user.profileImageURL);
    }
    if (c.cover) expectJPEGOf(parts.find("cover")->second, 8, 3);
    EXPECT_EQ(request.body.find("filename=\"cover.jpg\"") != std::string::npos, c.cover);
  }
}

}  // namespace
