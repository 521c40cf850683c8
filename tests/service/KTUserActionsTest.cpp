#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "SessionFixture.h"
#include "service/KTServiceClient.h"
#include "service/KTUserActions.h"

namespace {

using platform::Value;
using kestroval::KTUserCard;
using kestroval::KTUserConnection;

class UserActionsTest : public SessionFixture {
 protected:
  void SetUp() override {
    SessionFixture::SetUp();
    signIn();
    support::runMainLoopUntil([&] { return !fake.requestsTo("GET", "/ua/v1/connection/").empty(); });
    support::pumpMainLoop();
  }
  kestroval::KTUserActions& actions() { return kestroval::KTUserActions::sharedActions(); }
  kestroval::SQLManager& sql() { return kestroval::SQLManager::sharedSQLManager(); }

  static KTUserCard card(const std::string& title) {
    KTUserCard c;
    c.cardID = "c1";
    c.userID = "u1";
    c.title = title;
    c.email = "ann@example.com";
    return c;
  }
  std::optional<KTUserCard> storedCard() { return sql().getCardWithIDUserID("c1", "u1"); }

  static KTUserConnection person(const std::string& id) {
    return KTUserConnection(Value{{"user", {{"user_id", id}, {"firstName", "Bo"}, {"lastName", "Ek"}}}, {"state", "inbound"}});
  }

  void setOnline(bool online) {
    platform::Reachability::setSimulatedStatus(online ? platform::NetworkStatus::ReachableViaWiFi
                                                      : platform::NetworkStatus::NotReachable);
    support::pumpMainLoop();
  }
};

TEST_F(UserActionsTest, CardEditedOfflineIsSentWhenTheNetworkReturns) {
  setOnline(false);
  bool done = false;
  actions().createOrUpdateCardCompletion(card("Offline title"), [&](const Value&, const platform::Error* e) {
    done = e == nullptr;
  });
  ASSERT_TRUE(storedCard());
  EXPECT_EQ(storedCard()->networkRequestStatus, 1);
  EXPECT_EQ(storedCard()->title, "Offline title");
  support::pumpMainLoop();
  EXPECT_TRUE(fake.requestsTo("POST", "/ua/v1/card/").empty());
  setOnline(true);
  ASSERT_TRUE(until([&] { return done; }));
  EXPECT_EQ(storedCard()->networkRequestStatus, 0);
  auto sent = fake.requestsTo("POST", "/ua/v1/card/");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_FALSE(sent[0].param("ts").empty());
  EXPECT_FALSE(sent[0].param("ktst").empty());
  auto parts = fakeservice::multipartFields(sent[0]);
  EXPECT_EQ(parts.find("title")->second, "Offline title");
  EXPECT_EQ(Value::parse(parts.find("details")->second)["email"], "ann@example.com");
}

TEST_F(UserActionsTest, StaleCardReplyDoesNotOverwriteANewerLocalChange) {
  fake.addFault(fakeservice::FakeFault::delaying("/ua/v1/card/", 0.3, 1));  // the first reply is slow
  int answered = 0;
  auto count = [&](const Value&, const platform::Error*) { ++answered; };
  actions().createOrUpdateCardCompletionTimestamp(card("First"), count, 1000);
  actions().createOrUpdateCardCompletionTimestamp(card("Second"), count, 2000);
  ASSERT_TRUE(until([&] { return answered == 2; }));
  ASSERT_TRUE(storedCard());
  EXPECT_EQ(storedCard()->title, "Second");
  EXPECT_EQ(storedCard()->networkRequestStatus, 0);
  EXPECT_EQ(storedCard()->timestamp, 2000);
}

TEST_F(UserActionsTest, FailedCardIsMarkedAndResentEvery120Seconds) {
  fake.addFault(fakeservice::FakeFault::failing("/ua/v1/card/", 500, "{}", 1));
  bool failed = false;
  actions().createOrUpdateCardCompletion(card("Retry me"), [&](const Value&, const platform::Error* e) { failed = e; });
  ASSERT_TRUE(until([&] { return failed; }));
  EXPECT_EQ(storedCard()->networkRequestStatus, 2);
  ASSERT_TRUE(actions().isRetryTimerValid());  // started at sign-in, 120 s
  actions().beginNetworkRetryTimer();          // a second start keeps the one timer
  support::runMainLoopFor(119);
  EXPECT_EQ(fake.requestsTo("POST", "/ua/v1/card/").size(), 1u);
  support::runMainLoopFor(1);
  ASSERT_TRUE(until([&] { return storedCard() && storedCard()->networkRequestStatus == 0; }));
  EXPECT_EQ(fake.requestsTo("POST", "/ua/v1/card/").size(), 2u);
  EXPECT_EQ(storedCard()->title, "Retry me");
}

TEST_F(UserActionsTest, CardFailureAfterANewerLocalEditLeavesTheStoredCard) {
  fake.addFault(fakeservice::FakeFault::failing("/ua/v1/card/", 500, "{}", 1));
  fake.addFault(fakeservice::FakeFault::delaying("/ua/v1/card/", 0.3, 1));
  int answered = 0;
  actions().createOrUpdateCardCompletionTimestamp(card("Old"), [&](const Value&, const platform::Error*) { ++answered; }, 1000);
  actions().createOrUpdateCardCompletionTimestamp(card("New"), [&](const Value&, const platform::Error*) { ++answered; }, 2000);
  ASSERT_TRUE(until([&] { return answered == 2; }));
  EXPECT_EQ(storedCard()->title, "New");
  EXPECT_EQ(storedCard()->networkRequestStatus, 0);
}

TEST_F(UserActionsTest, CardDeleteOutcomes) {
  struct Case {
    const char* name;
    std::optional<fakeservice::FakeFault> fault;
    bool stored;
    const char* title;
  };
  const Case cases[] = {
      {"confirmed", std::nullopt, false, nullptr},
      {"unknown to the service", fakeservice::FakeFault::failing("/ua/v1/card/c1/", 404, R"({"code": 10})"), false, nullptr},
      {"service holds a newer card", fakeservice::FakeFault::failing("/ua/v1/card/c1/", 409,
                                                                     R"({"code": 10, "data": {"card_id": "c1", "user_id": "u1", "title": "Theirs", "modified": 4102444800000}})"),
       true, "Theirs"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fake.clearFaults();
    fake.updateState([](Value& s) { s["cards"]["c1"] = {{"card_id", "c1"}}; });
    sql().updateOrCreateCard(card("Mine"));
    if (c.fault) fake.addFault(*c.fault);
    bool done = false;
    actions().deleteCardCompletion(card("Mine"), [&](const Value&, const platform::Error*) { done = true; });
    EXPECT_EQ(storedCard()->pendingState, KTUserCard::kPendingDelete);
    ASSERT_TRUE(until([&] { return done; }));
    ASSERT_EQ(storedCard().has_value(), c.stored);
    if (c.stored) {
      EXPECT_EQ(storedCard()->title, c.title);
      EXPECT_EQ(storedCard()->networkRequestStatus, 0);
      EXPECT_EQ(storedCard()->pendingState, 0);
    }
  }
}

TEST_F(UserActionsTest, ConnectionActionsFollowTheServiceAnswer) {
  std::vector<std::string> changed;
  auto token = platform::NotificationCenter::defaultCenter().addObserver(
      "ConnectionsChangedNotification", &actions(), [&](const platform::Notification& n) { changed.push_back(n.name); });
  // Accept: stored as pending first, then as the service's active connection.
  sql().updateOrCreateUserConnections({person("p1")});
  Value result;
  bool done = false;
  actions().acceptConnectionWithCardIDCompletion(person("p1"), "c1", [&](const Value& r, const platform::Error* e) {
    result = r;
    done = !e;
  });
  EXPECT_EQ(sql().getUserConnectionWithID("p1")->networkRequestStatus, 1);
  ASSERT_TRUE(until([&] { return done; }));
  EXPECT_EQ(sql().getUserConnectionWithID("p1")->state, KTUserConnection::kStateActive);
  EXPECT_EQ(sql().getUserConnectionWithID("p1")->networkRequestStatus, 0);
  EXPECT_EQ(result["user"]["user_id"], "p1");
  EXPECT_EQ(changed.size(), 1u);

  // Accepting again: 409 with the service's connection completes without an error.
  done = false;
  const platform::Error* error = nullptr;
  actions().acceptConnectionWithCardIDCompletion(person("p1"), "c1", [&](const Value&, const platform::Error* e) {
    error = e;
    done = true;
  });
  ASSERT_TRUE(until([&] { return done; }));
  EXPECT_EQ(error, nullptr);
  EXPECT_EQ(sql().getUserConnectionWithID("p1")->networkRequestStatus, 0);

  // Ignoring someone the service does not know: 404, the row is gone, the error still reported.
  sql().updateOrCreateUserConnections({person("p2")});
  done = false;
  bool errored = false;
  actions().ignoreConnectionCompletion(person("p2"), [&](const Value&, const platform::Error* e) {
    errored = e != nullptr;
    done = true;
  });
  ASSERT_TRUE(until([&] { return done; }));
  EXPECT_TRUE(errored);
  EXPECT_FALSE(sql().getUserConnectionWithID("p2"));
}

// The row of an accepted request, or of an attendee asked to connect, keeps the person's name: the
// service answers with the person it knows (their request, or a guide's attendee), never a made-up one.
TEST_F(UserActionsTest, AnAnsweredOrSentRequestKeepsThePersonsName) {
  fake.updateState([](Value& s) {
    s["connections"]["p7"] = {
        {"record", {{"user", {{"user_id", "p7"}, {"firstName", "Lucas"}, {"lastName", "Moreau"}}}, {"state", "inbound"}}},
        {"stamp", 1}};
    s["attendees"]["7"] = Value::array({{{"record", {{"a", 1}, {"usr", {{"uid", "p8"}, {"f", "Mei"}, {"l", "Chen"}}}}}, {"stamp", 1}}});
  });
  auto lucas = KTUserConnection(Value{{"user", {{"user_id", "p7"}, {"firstName", "Lucas"}, {"lastName", "Moreau"}}}, {"state", "inbound"}});
  sql().updateOrCreateUserConnections({lucas});
  bool accepted = false;
  actions().acceptConnectionWithCardIDCompletion(lucas, "c1", [&](const Value&, const platform::Error* e) { accepted = !e; });
  ASSERT_TRUE(until([&] { return accepted; }));
  EXPECT_EQ(sql().getUserConnectionWithID("p7")->firstName + " " + sql().getUserConnectionWithID("p7")->lastName, "Lucas Moreau");
  EXPECT_EQ(sql().getUserConnectionWithID("p7")->state, KTUserConnection::kStateActive);

  KTUserConnection mei;
  mei.userID = "p8";
  mei.firstName = "Mei";
  mei.lastName = "Chen";
  bool sent = false;
  actions().addOutboundConnectionShareCardIDAtEventIDCompletion(mei, "c1", "7", [&](const Value&, const platform::Error* e) { sent = !e; });
  ASSERT_TRUE(until([&] { return sent; }));
  EXPECT_EQ(sql().getUserConnectionWithID("p8")->firstName + " " + sql().getUserConnectionWithID("p8")->lastName, "Mei Chen");
  EXPECT_EQ(sql().getUserConnectionWithID("p8")->state, KTUserConnection::kStateOutbound);
}

TEST_F(UserActionsTest, PendingConnectionsAreResentOnActivationButNeverPendingState2) {
  setOnline(false);
  actions().addOutboundConnectionShareCardIDAtEventIDCompletion(person("p3"), "c1", "42", nullptr);
  auto stuck = person("p4");
  stuck.pendingState = 2;
  stuck.networkRequestStatus = 1;
  sql().updateOrCreateUserConnections({stuck});
  // The process ends before the request leaves: the row keeps status 1.
  kestroval::KTServiceClient::sharedClient().operationQueue().cancelAllOperations();
  setOnline(true);
  support::pumpMainLoop();
  EXPECT_EQ(sql().getUserConnectionWithID("p3")->networkRequestStatus, 1);
  actions().resendPendingRequests();
  ASSERT_TRUE(until([&] { return sql().getUserConnectionWithID("p3")->networkRequestStatus == 0; }));
  auto sent = fake.requestsTo("POST", "/ua/v1/connection/");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].formField("guide_id"), "42");
  EXPECT_EQ(sent[0].formField("card_id"), "c1");
  EXPECT_EQ(sql().getUserConnectionWithID("p4")->networkRequestStatus, 1);
}

TEST_F(UserActionsTest, NoteReplyAfterANewerEditWritesNothing) {
  fake.updateState([](Value& s) {
    s["connections"]["p5"] = {{"record", {{"user", {{"user_id", "p5"}}}, {"state", "active"}}}, {"stamp", 1}};
  });
  auto connection = person("p5");
  connection.state = 1;
  sql().updateOrCreateUserConnections({connection});
  fake.addFault(fakeservice::FakeFault::delaying("/ua/v1/connection/p5/", 0.3, 1));
  int answered = 0;
  connection.note = "first";
  actions().updateConnectionNoteCompletionTimestamp(connection, [&](const Value&, const platform::Error*) { ++answered; }, 1000);
  connection.note = "second";
  actions().updateConnectionNoteCompletionTimestamp(connection, [&](const Value&, const platform::Error*) { ++answered; }, 2000);
  ASSERT_TRUE(until([&] { return answered == 2; }));
  EXPECT_EQ(sql().getUserConnectionWithID("p5")->note, "second");
  EXPECT_EQ(sql().getUserConnectionWithID("p5")->networkRequestStatus, 0);
}

TEST_F(UserActionsTest, ExpiredSessionOnAnActionSignsOut) {
  fake.addFault(fakeservice::FakeFault::failing("/ua/v1/card/", 401, R"({"code": 3, "data": {}})"));
  bool called = false;
  actions().createOrUpdateCardCompletion(card("x"), [&](const Value&, const platform::Error*) { called = true; });
  ASSERT_TRUE(until([&] { return !session().doesUserExist(); }));
  support::pumpMainLoop();
  EXPECT_FALSE(called);
}

// Ids come from replies: one that would name another path is never sent, and the change fails instead.
TEST_F(UserActionsTest, AnIdThatWouldLeaveItsEndpointIsNeverSent) {
  const std::string hostile[] = {"x/../../profile/account", "../profile", "..", ".", "a\\b"};
  for (const auto& id : hostile) {
    SCOPED_TRACE(id);
    const size_t before = fake.requests().size();
    int failures = 0;
    auto count = [&](const Value&, const platform::Error* e) { failures += e != nullptr; };
    auto connection = person(id);
    connection.state = 1;
    sql().updateOrCreateUserConnections({connection});
    actions().ignoreConnectionCompletion(connection, count);
    actions().updateConnectionNoteCompletion(connection, count);
    KTUserCard doomed = card("Mine");
    doomed.cardID = id;
    sql().updateOrCreateCard(doomed);
    actions().deleteCardCompletion(doomed, count);
    ASSERT_TRUE(until([&] { return failures == 3; }));
    support::pumpMainLoop();
    EXPECT_EQ(fake.requests().size(), before);
    EXPECT_EQ(sql().getUserConnectionWithID(id)->networkRequestStatus, 2);
    ASSERT_TRUE(sql().getCardWithIDUserID(id, "u1"));
  }
}

// Ids that are safe but need escaping reach the service as one segment.
TEST_F(UserActionsTest, AnIdIsSentAsOneEscapedSegment) {
  auto connection = person("p 6?#%");
  connection.state = 1;
  sql().updateOrCreateUserConnections({connection});
  bool done = false;
  actions().ignoreConnectionCompletion(connection, [&](const Value&, const platform::Error*) { done = true; });
  ASSERT_TRUE(until([&] { return done; }));
  auto sent = fake.requestsTo("POST", "/ua/v1/connection/p 6?#%/");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].param("action"), "delete");
}

}  // namespace
