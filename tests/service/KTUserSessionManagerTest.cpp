/*
 * Drives sign-in, sign-out, account linking and the outside providers through the shared session
 * against a fake service, then checks what was sent, stored, posted and shown. A test usually
 * arranges faults, settings or fake clients, starts a flow, lets the main loop run until the reply
 * is handled, and then reads the recorded requests, alerts and notifications. For the outside
 * providers the test plays the other side itself, by calling the handler the fake client kept or
 * by navigating the fake authorisation page. Settings and the session shell are reached through
 * statics, so what one step sets is still in force for the next step of the same test.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>

#include "support/FakeSignInClients.h"
#include "SessionFixture.h"
#include "SyncTestHelpers.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/system/KeychainStore.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/social/LinkedInOAuth2Client.h"
#include "service/KTUserActions.h"
#include "service/KTUserStore.h"
#include "service/KTUserUtilities.h"
#include "../platform/social/FakeAuthorizationPage.h"

namespace {

using platform::Value;

// Adds small shorthands to the shared fixture, which supplies the session, the fake service and
// the recorded alerts and notifications. The LinkedIn and Google web classes below derive from it
// to add their pages and settings.
class SessionTest : public SessionFixture {
 protected:
  // A missing token reads as an empty string, so one check for non-empty covers both a token that
  // is absent and one that is blank.
  std::string token() { return session().sessionToken().value_or(""); }
  // Overrides only the keys it is given and leaves earlier overrides alone. The provider table
  // further down relies on this when a row changes a single setting.
  static void useSettings(std::initializer_list<std::pair<std::string, std::string>> settings) {
    for (const auto& [key, value] : settings) kestroval::KTSignInSettings::setOverride(key, value);
  }
  // Searches by substring, so a secret is found even in the middle of a longer line. An empty text
  // would match the first line there is, so callers must pass something non-empty.
  static bool logged(const std::string& text) {
    for (const auto& line : platform::Log::breadcrumbs()) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }
};

// Follows one sign-in through each of its effects: the notification, the keychain entry, the
// stored user, the running timers, the first list fetch and the hidden HUD. The wire format and
// the log are checked last.
TEST_F(SessionTest, SignInKeepsTokenAndUserAndStartsTheUserWork) {
  // Recording has to start before the sign-in, because posted is compared as a whole and must hold
  // exactly this one name.
  record("KTUserLoggedIn");
  signIn();
  EXPECT_EQ(posted, std::vector<std::string>{"KTUserLoggedIn"});
  const std::string ktst = token();
  // Stops the test here on an empty token, which would otherwise make the log search at the end
  // meaningless.
  ASSERT_FALSE(ktst.empty());
  EXPECT_EQ(platform::KeychainStore::defaultStore().stringForKey("ktst"), ktst);
  // With the memory caches dropped, the user read below has to come from storage. A sign-in that
  // kept Ann only in memory would fail here.
  session().clearMemoryCaches();
  ASSERT_TRUE(session().currentUser());
  EXPECT_EQ(session().currentUser()->firstName, "Ann");
  EXPECT_TRUE(data().isSyncTimerValid());
  EXPECT_TRUE(kestroval::KTUserActions::sharedActions().isRetryTimerValid());
  EXPECT_TRUE(kestroval::KTUserStore::sharedStore().isRefreshTimerValid());
  EXPECT_FALSE(fake.requestsTo("GET", "/ua/v2/todolists/").empty());
  EXPECT_FALSE(hudShown);
  // The body travels as multipart with the credentials as one JSON part.
  auto login = fake.requestsTo("POST", "/ua/v1/login/").at(0);
  auto parts = fakeservice::multipartFields(login);
  EXPECT_EQ(parts.find("provider")->second, "kestroval");
  EXPECT_EQ(Value::parse(parts.find("credentials")->second)["email"], "ann@example.com");
  // Requests carrying the token as "ktst" went out; the token is in no log line.
  support::runMainLoopUntil([&] { return !fake.requestsTo("GET", "/ua/v1/connection/").empty(); });
  EXPECT_FALSE(logged(ktst));
}

// Of these replies only the 404 is handed to the caller, with an error and with the service's data
// joined to the provider and credentials just tried, so that a sign-up can go on from there. The
// others end in an alert and leave the completion uncalled. In no case may a user exist afterwards
// or the HUD stay up.
TEST_F(SessionTest, SignInFailuresAreHandledByStatus) {
  struct Case {
    const char* name;
    int status;
    std::string body;
    bool completes;
    const char* alertTitle;  // localised key, or null
  };
  // 400 and 401 share the invalid credentials title, while 500 and 429 get the general one. A 200
  // without a token also counts as a failure, although it names a user.
  const Case cases[] = {
      {"no account yet", 404, R"({"code": 4, "data": {"firstName": "Zoe"}})", true, nullptr},
      {"wrong password", 401, R"({"code": 1})", false, "INVALID_CREDENTIALS"},
      {"bad request", 400, "{}", false, "INVALID_CREDENTIALS"},
      {"server error", 500, "{}", false, "AUTHENTICATION_ERROR"},
      {"too many sign-ups", 429, R"({"code": 13, "message": "Too many."})", false, "AUTHENTICATION_ERROR"},
      {"reply without token", 200, R"({"data": {"user": {"user_id": "u1"}}})", false, "AUTHENTICATION_ERROR"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    alerts.clear();
    // The cases all fail the same path, so the previous case's fault is removed to keep it from
    // answering this case.
    fake.clearFaults();
    fake.addFault(fakeservice::FakeFault::failing("/ua/v1/login/", c.status, c.body));
    bool completed = false;
    Value result;
    bool hadError = false;
    // Requests pile up over the loop, so arrival is judged by growth. In the third case the count
    // is already 2, and the wait needs it to reach 3.
    const size_t before = fake.requestsTo("POST", "/ua/v1/login/").size();
    session().loginKestrovalWithCredentialsCompletion({{"email", "zoe@example.com"}, {"password", "pw-12345"}},
                                                      [&](const Value& r, const platform::Error* e) {
                                                        completed = true;
                                                        result = r;
                                                        hadError = e != nullptr;
                                                      });
    // A recorded request only shows that the call went out. Waiting for the HUD to go as well
    // makes sure the reply has been dealt with before the alerts are counted.
    ASSERT_TRUE(until([&] { return fake.requestsTo("POST", "/ua/v1/login/").size() > before && !hudShown; }));
    // One more turn of the loop lets a late completion or a second alert show itself before the
    // exact counts are checked.
    support::pumpMainLoop();
    EXPECT_EQ(completed, c.completes);
    if (c.completes) {
      EXPECT_TRUE(hadError);
      // The name comes from the reply's data, while the provider and the email checked next come
      // from the attempt itself.
      EXPECT_EQ(result["firstName"], "Zoe");
      EXPECT_EQ(result["provider"], "kestroval");
      EXPECT_EQ(result["credentials"]["email"], "zoe@example.com");
    }
    // This must stop the test on a mismatch, since the first alert is read by index right after
    // it.
    ASSERT_EQ(alerts.size(), c.alertTitle ? 1u : 0u);
    if (c.alertTitle) {
      EXPECT_EQ(alerts[0].title, platform::localizedString(c.alertTitle));
      EXPECT_EQ(alerts[0].button, "OK");
    }
    EXPECT_FALSE(session().doesUserExist());
    EXPECT_FALSE(hudShown);
  }
}

// Offline, the alert is the whole outcome. The completion is not called, so a caller cannot count
// on it to end a waiting state, and the request count of 0 shows that the call is stopped before
// it is sent.
TEST_F(SessionTest, SignInWhileOfflineShowsTheNetworkAlertOnly) {
  platform::Reachability::setSimulatedStatus(platform::NetworkStatus::NotReachable);
  // Gives the change of network status a chance to be delivered before the sign-in is tried.
  support::pumpMainLoop();
  bool completed = false;
  session().loginKestrovalWithCredentialsCompletion({{"email", "ann@example.com"}, {"password", "secret-1"}},
                                                    [&](const Value&, const platform::Error*) { completed = true; });
  support::pumpMainLoop();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].title, "No Network Connection");
  EXPECT_EQ(alerts[0].message, "This action requires internet access");
  EXPECT_EQ(alerts[0].button, "OK");
  EXPECT_FALSE(completed);
  EXPECT_EQ(fake.requestCount(), 0u);
}

// Walks through neither, token only, user only and both. Only the last may answer true, so a
// leftover of either kind does not pass for a signed-in user.
TEST_F(SessionTest, UserExistsOnlyWithBothTokenAndUser) {
  EXPECT_FALSE(session().doesUserExist());
  session().setSessionToken("t1");
  EXPECT_FALSE(session().doesUserExist());
  session().removeSessionToken();
  // The user is written straight to the database, past the session. The caches are cleared next so
  // that the session has to look again instead of remembering that there was no user.
  kestroval::SQLManager::sharedSQLManager().saveUser(kestroval::KTUser(user()));
  session().clearMemoryCaches();
  EXPECT_FALSE(session().doesUserExist());
  session().setSessionToken("t1");
  EXPECT_TRUE(session().doesUserExist());
}

// Every row stores a user, so the rows differ only in the token and the number of cards. The last
// row has two cards and still answers false, because without a token nobody is signed in.
TEST_F(SessionTest, CurrentUserHasCardsOnlyWhenSignedInWithOne) {
  struct Case { const char* name; bool token; int cards; bool has; };
  const Case cases[] = {{"no user", false, 0, false}, {"user without cards", true, 0, false},
                        {"user with a card", true, 1, true}, {"cards but no token", false, 2, false}};
  for (const auto& c : cases) {
    kestroval::KTUser stored(user());
    // Card IDs count from 1, so a row with two cards gets the IDs "1" and "2", and a row with 0
    // skips the loop and stores an empty list.
    for (int i = 0; i < c.cards; ++i) stored.cards.emplace_back().cardID = std::to_string(i + 1);
    session().setCurrentUser(stored);
    if (c.token) {
      session().setSessionToken("t1");
    } else {
      session().removeSessionToken();
    }
    EXPECT_EQ(session().doesCurrentUserHaveCards(), c.has) << c.name;
  }
}

// Sign-out has two halves. The local one is finished when logout() returns, and the network one
// runs afterwards, sending the unsent changes and then the sign-out request, even though the local
// copies are already gone.
TEST_F(SessionTest, SignOutSendsUnsentChangesFirstThenClearsEverythingLocally) {
  signIn();
  const std::string ktst = token();
  // One to-do and one schedule item are left unsent, so the last upload has to cover both kinds of
  // record and not just the first.
  synctest::addTodo("unsent milk");
  synctest::setScheduleItem(300, 1);
  record("KTUserLoggedOut");
  record("ConnectionsChangedNotification");
  // The loop is not run between this call and the timer checks below, so all of that clearing has
  // to happen inside logout() itself. Moving part of it into a callback would break these checks.
  session().logout();

  // Local sign-out happened at once.
  EXPECT_EQ(posted, (std::vector<std::string>{"KTUserLoggedOut", "ConnectionsChangedNotification"}));
  EXPECT_FALSE(session().doesUserExist());
  EXPECT_FALSE(platform::KeychainStore::defaultStore().stringForKey("ktst"));
  EXPECT_TRUE(synctest::snapshot().todos.empty());
  EXPECT_TRUE(synctest::snapshot().schedule.empty());
  EXPECT_EQ(data().todoSyncManager()->status().syncedUp(), 0);
  EXPECT_EQ(data().todoSyncManager()->status().syncedDown(), 0);
  EXPECT_FALSE(data().isSyncTimerValid());
  EXPECT_FALSE(kestroval::KTUserActions::sharedActions().isRetryTimerValid());
  EXPECT_FALSE(kestroval::KTUserStore::sharedStore().isRefreshTimerValid());

  // The changes reached the service before the sign-out request did.
  ASSERT_TRUE(until([&] { return !fake.requestsTo("POST", "/ua/v1/logout/").empty(); }));
  auto all = fake.requests();
  // Each index ends on its last match. Without any PATCH lastPatch would stay 0 and the comparison
  // could still hold, so it is the record checks at the end that prove the changes arrived.
  size_t lastPatch = 0, logout = 0;
  for (size_t i = 0; i < all.size(); ++i) {
    if (all[i].method == "PATCH") lastPatch = i;
    if (all[i].path == "/ua/v1/logout/") logout = i;
  }
  EXPECT_LT(lastPatch, logout);
  // The keychain entry is already gone at this point, yet the request must carry the old token.
  // The token therefore has to be taken before the local clearing.
  EXPECT_EQ(all[logout].param("ktst"), ktst);
  auto todos = fakeservice::syncRecords(fake, "todolists");
  ASSERT_EQ(todos.size(), 1u);
  EXPECT_EQ(todos.begin().value()["todos"][0]["content"]["title"], "unsent milk");
  EXPECT_EQ(fakeservice::syncRecords(fake, "tolvanescheduleitems").size(), 1u);
}

// Guards against anything of the first session living on: the second sign-in must make its own
// login request, receive a different token, replace the keychain entry and start the timers again.
TEST_F(SessionTest, SecondSignInAfterSignOutStartsFresh) {
  signIn();
  const std::string first = token();
  synctest::addTodo("from the first session");
  session().logout();
  ASSERT_TRUE(until([&] { return !fake.requestsTo("POST", "/ua/v1/logout/").empty(); }));
  // The first session's last upload must be over before the second sign-in. Otherwise a late
  // request with the old token could land after the second login and fail the final loop.
  waitForSync();
  ASSERT_FALSE(session().doesUserExist());

  // The first sign-in is still in the request list, so the second is shown by the count going up
  // by exactly one.
  const size_t loginsBefore = fake.requestsTo("POST", "/ua/v1/login/").size();
  signIn();
  EXPECT_EQ(fake.requestsTo("POST", "/ua/v1/login/").size(), loginsBefore + 1);
  const std::string second = token();
  ASSERT_FALSE(second.empty());
  EXPECT_NE(second, first);
  EXPECT_EQ(platform::KeychainStore::defaultStore().stringForKey("ktst"), second);
  EXPECT_EQ(session().currentUser()->firstName, "Ann");
  EXPECT_TRUE(data().isSyncTimerValid());
  EXPECT_TRUE(kestroval::KTUserStore::sharedStore().isRefreshTimerValid());
  // The second session's requests carry its own token, never the first one's.
  ASSERT_TRUE(until([&] {
    // The first session fetched connections too, so finding such a request is not enough. Only one
    // that carries the second token ends the wait.
    for (const auto& r : fake.requestsTo("GET", "/ua/v1/connection/"))
      if (r.param("ktst") == second) return true;
    return false;
  }));
  auto all = fake.requests();
  size_t secondLogin = 0;
  // Keeps the index of the last login, which is the second one. The first session's requests lie
  // before it and may carry the first token.
  for (size_t i = 0; i < all.size(); ++i)
    if (all[i].path == "/ua/v1/login/") secondLogin = i;
  // Requests that carry no token pass as well, since only a match with the old one is a failure.
  for (size_t i = secondLogin + 1; i < all.size(); ++i) EXPECT_NE(all[i].param("ktst"), first) << all[i].path;
}

// Signing out must not depend on the network. The user and the to-dos go at once, and neither the
// unsent to-do nor the sign-out call is sent while the device is offline.
TEST_F(SessionTest, SignOutWhileOfflineIsNotBlocked) {
  signIn();
  // The sign-in's own reads may still be on the wire; let them arrive so they are not taken for the sign-out's.
  ASSERT_TRUE(until([&] { return !fake.requestsTo("GET", "/ua/v1/connection/").empty(); }));
  synctest::addTodo("stays local");
  platform::Reachability::setSimulatedStatus(platform::NetworkStatus::NotReachable);
  support::pumpMainLoop();
  // Cleared after the switch to offline, so the list holds only what leaves from here on.
  fake.clearRequests();
  session().logout();
  EXPECT_FALSE(session().doesUserExist());
  EXPECT_TRUE(synctest::snapshot().todos.empty());
  support::pumpMainLoop();
  // Nothing the sign-out itself would send (its call, the last changes) leaves while offline.
  for (const auto& request : fake.requests()) EXPECT_EQ(request.method, "GET") << request.path;
  EXPECT_TRUE(fake.requestsTo("POST", "/ua/v1/logout/").empty());
}

// A 401 with code 3 means the session has ended, unlike the 401 with code 1 in the sign-in table,
// which means wrong credentials. The session signs itself out and the caller hears nothing of the
// failed fetch.
TEST_F(SessionTest, ExpiredSessionSignsOutLocallyWithoutReachingTheCaller) {
  signIn();
  fake.addFault(fakeservice::FakeFault::failing("/ua/v1/profile/", 401, R"({"code": 3, "data": {}})"));
  record("KTUserLoggedOut");
  int answers = 0;
  bool failed = false;
  // The completion first runs inside this call with the cached user, which is why the count is
  // already 1 on the next check. The network reply would be the second answer, and it is swallowed
  // here.
  kestroval::KTUserStore::sharedStore().getCurrentUserWithCompletion([&](const Value&, const platform::Error* e) {
    ++answers;
    // The flag is only ever switched on, so an error in an early answer is not hidden by a later
    // good one.
    failed |= e != nullptr;
  });
  EXPECT_EQ(answers, 1);  // the cached answer
  // The recorded sign-out marks the moment the 401 was handled. Counting answers before that would
  // prove nothing.
  ASSERT_TRUE(until([&] { return !posted.empty(); }));
  EXPECT_FALSE(session().doesUserExist());
  support::pumpMainLoop();
  EXPECT_EQ(answers, 1);
  EXPECT_FALSE(failed);
}

TEST_F(SessionTest, AccountUtilities) {
  using U = kestroval::KTUserUtilities;
  // The rejected rows each break one rule: no dot in the domain, nothing before the at sign, a
  // domain starting with a hyphen, and a space in the name.
  const std::pair<const char*, bool> emails[] = {{"ann@example.com", true}, {"A.B+c%d@sub.example.co", true},
                                                 {"ann@example", false},     {"@example.com", false},
                                                 {"ann@-example.com", false}, {"ann example@x.com", false}};
  for (auto [email, valid] : emails) EXPECT_EQ(U::isValidEmail(email), valid) << email;
  // Eight letters alone or eight digits alone fail, and "abcdefg1" with both passes. A space or a
  // length of 2 fails as well. The last row has no digit and passes, so a digit is not the only
  // way to meet the rule.
  const std::pair<const char*, bool> passwords[] = {{"abcdefgh", false}, {"abcdefg1", true}, {"abc def1", false},
                                                    {"a1", false},       {"12345678", false}, {"pässwörd", true}};
  for (auto [password, valid] : passwords) EXPECT_EQ(U::isValidPassword(password), valid) << password;
  EXPECT_FALSE(U::isValidUserName(" \t "));
  EXPECT_TRUE(U::isValidUserName(" a "));
  EXPECT_EQ(U::getFullNameForFirstNameLastName("Ann", "Lee"), "Ann Lee");
  // A name in Chinese characters is joined family name first and without a space, while "Ann" and
  // "Lee" keep their order and get one.
  EXPECT_EQ(U::getFullNameForFirstNameLastName("太郎", "山田"), "山田太郎");
  // With one part missing the other stands alone, with no stray space around it.
  EXPECT_EQ(U::getFullNameForFirstNameLastName("Ann", std::nullopt), "Ann");
  EXPECT_EQ(U::getFullNameForFirstNameLastName(std::nullopt, "Lee"), "Lee");
  // A gender that is not specified falls back to the male placeholder.
  EXPECT_EQ(U::profilePlaceholderForGender("not_specified"), "avatar-male-200");
  EXPECT_EQ(U::profilePlaceholderForGender("female"), "avatar-female-200");
  EXPECT_EQ(U::generateGUID().size(), 36u);
}

// ---- outside providers

TEST_F(SessionTest, FacebookOpenSessionSignsInOrLinks) {
  // The fake keeps the handler it is given, so the test decides when the Facebook session opens or
  // closes and in which state.
  auto facebook = std::make_shared<FakeFacebookClient>();
  session().setFacebookClient(facebook);
  // The fake service must know this provider token beforehand, so that a login carrying it leads
  // to Ann's account.
  fakeservice::addProviderToken(fake, "facebook", "fb-token", "ann@example.com");
  session().loginFacebookAndLinkCompletion(false, nullptr);
  EXPECT_TRUE(hudShown);
  EXPECT_EQ(facebook->readPermissions, (std::vector<std::string>{"public_profile", "user_friends"}));
  facebook->handler(platform::FacebookSessionState::Open, nullptr);
  ASSERT_TRUE(until([&] { return session().doesUserExist(); }));

  // With true the same opened session is used for linking. It goes to the account address, and the
  // login count below must stay at 1.
  session().loginFacebookAndLinkCompletion(true, nullptr);
  facebook->handler(platform::FacebookSessionState::Open, nullptr);
  ASSERT_TRUE(until([&] { return !fake.requestsTo("POST", "/ua/v1/profile/account/").empty(); }));
  auto link = fake.requestsTo("POST", "/ua/v1/profile/account/")[0];
  EXPECT_EQ(fakeservice::multipartFields(link).find("provider")->second, "facebook");
  EXPECT_EQ(fake.requestsTo("POST", "/ua/v1/login/").size(), 1u);

  // Earlier steps may have closed the client too, so only an increase is checked.
  const int closedBefore = facebook->closed;
  platform::FacebookError cancelled{platform::FacebookErrorCategory::UserCancelled, false, ""};
  // Cancelling is the person's own choice, so the client is closed and no alert is shown.
  facebook->handler(platform::FacebookSessionState::ClosedLoginFailed, &cancelled);
  EXPECT_GT(facebook->closed, closedBefore);
  EXPECT_TRUE(alerts.empty());
}

TEST_F(SessionTest, GoogleAnswersByErrorCodeAndSharingAuthorisationIsAnnounced) {
  // The override comes before the client is set, because the client is expected to hold the ID as
  // soon as it is handed over, before any sign-in starts.
  kestroval::KTSignInSettings::setOverride("GooglePlusNativeLogin", "12345678901.apps.example");
  auto google = std::make_shared<FakeGoogleClient>();
  session().setGoogleSignInClient(google);
  EXPECT_EQ(google->clientID, "12345678901.apps.example");
  bool completed = false;
  session().loginGooglePlusAndLinkCompletion(false, [&](const Value&, const platform::Error*) { completed = true; });
  // The window-closed code ends the attempt in silence, with neither an alert nor a completion.
  // The code 5 used further down stands for other errors, which are told.
  platform::Error closed{"GoogleSignIn", platform::kGoogleSignInWindowClosedError, "closed"};
  google->handler(nullptr, &closed);
  EXPECT_TRUE(alerts.empty());
  EXPECT_FALSE(completed);

  session().loginGooglePlusAndLinkCompletion(false, nullptr);
  platform::Error other{"GoogleSignIn", 5, "failed"};
  google->handler(nullptr, &other);
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].title, "Error authenticating with Google+");

  record("GoogleShareAuthComplete");
  const std::string token = "g-token";
  session().finishedWithAuthError(&token, nullptr);  // no sign-in pending: it was for sharing
  EXPECT_EQ(posted, std::vector<std::string>{"GoogleShareAuthComplete"});
  support::pumpMainLoop();
  // The token given for sharing must not be taken for a sign-in, so nothing goes to the service.
  EXPECT_EQ(fake.requestCount(), 0u);
}

// A provider this build has no way to sign in with (no client on the device, no keys in the build) says so
// at the tap, for a sign-in and for linking, and asks nothing of anyone; one it has starts its sign-in.
TEST_F(SessionTest, AProviderThisBuildCannotUseSaysSoAtTheTap) {
  // The fakes live outside the table because several rows use them. They never answer in this
  // test, so an available provider stays waiting and sends nothing.
  auto facebook = std::make_shared<FakeFacebookClient>();
  auto twitter = std::make_shared<FakeTwitterClient>();
  auto page = std::make_shared<FakeAuthorizationPage>();
  struct Case {
    const char* name;
    const char* provider;
    std::function<void()> arrange;
    bool available;
  };
  // The order of the rows matters, since each builds on the settings and clients left by those
  // before it. The last Twitter row sets only the key and uses the client from the row above, and
  // the last LinkedIn row adds only the page.
  const Case cases[] = {
      {"no Facebook client", "Facebook", [&] { session().setFacebookClient(nullptr); }, false},
      {"a Facebook client", "Facebook", [&] { session().setFacebookClient(facebook); }, true},
      {"no Twitter client", "Twitter",
       [&] {
         // The key is filled in here so that the missing client is the only reason for the
         // refusal.
         session().setTwitterClient(nullptr);
         useSettings({{"KTTwitterConsumerKey", "consumer-key-22-chars"}});
       },
       false},
      {"a Twitter client without the build's key", "Twitter",
       [&] {
         session().setTwitterClient(twitter);
         useSettings({{"KTTwitterConsumerKey", ""}});
       },
       false},
      {"a Twitter client and the build's key", "Twitter",
       [&] { useSettings({{"KTTwitterConsumerKey", "consumer-key-22-chars"}}); }, true},
      {"no LinkedIn keys", "LinkedIn",
       [&] {
         // The page is made available first, which leaves the empty client ID as the one thing
         // missing.
         kestroval::KTSessionShell::shared().makeAuthorizationPage = [&] { return page; };
         useSettings({{"KTLinkedInClientID", ""}, {"KTLinkedInRedirectURL", "https://app.example.com/"}});
       },
       false},
      {"no LinkedIn redirect", "LinkedIn",
       [&] { useSettings({{"KTLinkedInClientID", "clientid0001"}, {"KTLinkedInRedirectURL", ""}}); }, false},
      {"no authorisation page", "LinkedIn",
       [&] {
         useSettings({{"KTLinkedInRedirectURL", "https://app.example.com/"},
                      {"KTLinkedInAuthorizationURL", fake.baseURL() + "oauth/authorization"}});
         kestroval::KTSessionShell::shared().makeAuthorizationPage = nullptr;
       },
       false},
      {"LinkedIn's keys and page", "LinkedIn",
       [&] { kestroval::KTSessionShell::shared().makeAuthorizationPage = [&] { return page; }; }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    for (const bool link : {false, true}) {
      alerts.clear();
      // Reset by hand because an available provider that never answers may leave the HUD up, and
      // that would spoil the check in the next round.
      hudShown = false;
      const std::string provider = c.provider;
      if (provider == "Facebook") session().loginFacebookAndLinkCompletion(link, nullptr);
      if (provider == "Twitter") session().loginTwitterAndLinkCompletion(link, nullptr);
      if (provider == "LinkedIn") session().loginLinkedInAndLinkCompletion(link, nullptr);
      if (c.available) {
        EXPECT_TRUE(alerts.empty());
        // For an available provider the absence of an alert is all that is checked, since its fake
        // gives no answer to follow.
        continue;
      }
      ASSERT_EQ(alerts.size(), 1u);
      EXPECT_EQ(alerts[0].title, provider);
      EXPECT_EQ(alerts[0].message, link ? "This build cannot link a " + provider + " account."
                                        : "This build cannot sign in with " + provider + ".");
      EXPECT_FALSE(hudShown);
    }
  }
  EXPECT_EQ(fake.requestCount(), 0u);
}

// Each error code leads to its own alert, except 105, which stays silent. Code 1 has no alert of
// its own and gets the general one. The sign-in at the end shows that failed attempts do not block
// a later good one.
TEST_F(SessionTest, TwitterFailuresShowTheirAlerts) {
  auto twitter = std::make_shared<FakeTwitterClient>();
  session().setTwitterClient(twitter);
  kestroval::KTSignInSettings::setOverride("KTTwitterConsumerKey", "consumer-key-22-chars");
  struct Case {
    int code;
    const char* title;
  };
  for (const Case& c : {Case{104, "NO_TWITTER_ACCOUNTS"}, Case{106, "TWITTER_ACCOUNT_DENIED"}, Case{105, nullptr},
                        Case{1, "AUTHENTICATION_ERROR"}}) {
    SCOPED_TRACE(c.code);
    alerts.clear();
    session().loginTwitterAndLinkCompletion(false, nullptr);
    // Checked in every round, so the key has to reach the client before its handler can answer.
    EXPECT_EQ(twitter->consumerKey, "consumer-key-22-chars");
    platform::Error error{"TwitterReverseAuth", c.code, ""};
    twitter->handler(nullptr, &error);
    ASSERT_EQ(alerts.size(), c.title ? 1u : 0u);
    if (c.title) {
      EXPECT_EQ(alerts[0].title, platform::localizedString(c.title));
      EXPECT_EQ(alerts[0].button, "OK");
    }
  }
  fakeservice::addProviderToken(fake, "twitter", "tw-token", "ann@example.com");
  session().loginTwitterAndLinkCompletion(false, nullptr);
  platform::TwitterCredentials credentials{"tw-token", "tw-secret"};
  twitter->handler(&credentials, nullptr);
  ASSERT_TRUE(until([&] { return session().doesUserExist(); }));
  auto login = fakeservice::multipartFields(fake.requestsTo("POST", "/ua/v1/login/").at(0));
  // The token secret travels inside the JSON of the credentials part and not as a part of its own.
  EXPECT_EQ(Value::parse(login.find("credentials")->second)["oauth_token_secret"], "tw-secret");
}

// Runs the LinkedIn flow with both of its addresses pointing at the fake service. The test and the
// session share one page, so the test can play the person who is being redirected.
class LinkedInSessionTest : public SessionTest {
 protected:
  void SetUp() override {
    // GoogleTest calls only the most derived SetUp, so the base one has to be called explicitly,
    // and before anything here touches the fake service.
    SessionTest::SetUp();
    page = std::make_shared<FakeAuthorizationPage>();
    kestroval::KTSessionShell::shared().makeAuthorizationPage = [this] { return page; };
    useSettings({{"KTLinkedInClientID", "clientid0001"},
                 {"KTLinkedInClientSecret", "secret-16-chars!"},
                 {"KTLinkedInRedirectURL", "https://app.example.com/"},
                 {"KTLinkedInAuthorizationURL", fake.baseURL() + "oauth/authorization"},
                 {"KTLinkedInTokenURL", fake.baseURL() + "oauth/accessToken"}});
    fakeservice::addProviderToken(fake, "linkedin", "li-token", "ann@example.com");
  }
  std::shared_ptr<FakeAuthorizationPage> page;
};

// The path is: redirect with code "abc", exchange for "li-token", then a login with provider
// "linkedin" and that token as access_token. The client secret serves only the exchange and must
// not show up in the log.
TEST_F(LinkedInSessionTest, CodeFromTheRedirectIsExchangedAndSignsIn) {
  fakeservice::addLinkedInCode(fake, "abc", "li-token", "secret-16-chars!");
  session().loginLinkedInAndLinkCompletion(false, nullptr);
  ASSERT_TRUE(session().linkedInClient());
  // The client exists only once the sign-in has started, so its state can be read no earlier than
  // here. The redirect has to repeat that state to be accepted.
  EXPECT_FALSE(page->navigate("https://app.example.com/?code=abc&state=" + session().linkedInClient()->state()));
  ASSERT_TRUE(until([&] { return session().doesUserExist(); }));
  auto login = fakeservice::multipartFields(fake.requestsTo("POST", "/ua/v1/login/").at(0));
  EXPECT_EQ(login.find("provider")->second, "linkedin");
  EXPECT_EQ(Value::parse(login.find("credentials")->second)["access_token"], "li-token");
  EXPECT_FALSE(logged("secret-16-chars!"));
}

TEST_F(LinkedInSessionTest, ForgedStateOrFailedExchangeSendsNothingAndShowsNothing) {
  session().loginLinkedInAndLinkCompletion(false, nullptr);
  // A state that is not the client's own ends the matter before the exchange, which is why no
  // request for a token is expected.
  page->navigate("https://app.example.com/?code=abc&state=forged");
  support::pumpMainLoop();
  EXPECT_TRUE(fake.requestsTo("POST", "/oauth/accessToken").empty());

  // A new attempt is started so that the state can be right this time and only the code is wrong.
  // The exchange is then sent and fails, and unlike a failed Google web exchange it shows no
  // alert.
  session().loginLinkedInAndLinkCompletion(false, nullptr);  // no such code on the service
  page->navigate("https://app.example.com/?code=unknown&state=" + session().linkedInClient()->state());
  ASSERT_TRUE(until([&] { return !fake.requestsTo("POST", "/oauth/accessToken").empty() && !hudShown; }));
  support::pumpMainLoop();
  EXPECT_TRUE(alerts.empty());
  EXPECT_TRUE(fake.requestsTo("POST", "/ua/v1/login/").empty());
  EXPECT_FALSE(session().doesUserExist());
}

}  // namespace

namespace {

// The Google web sign-in as the session runs it, with a page driven by the test.
class GoogleWebSessionTest : public SessionTest {
 protected:
  // Google has a page factory of its own in the shell, separate from the one LinkedIn uses, so
  // setting this one leaves the other alone.
  void SetUp() override {
    SessionTest::SetUp();
    page = std::make_shared<FakeAuthorizationPage>();
    kestroval::KTSessionShell::shared().makeGoogleAuthorizationPage = [this] { return page; };
    useSettings({{"KTGoogleWebClientID", "web-client-0001"},
                 {"KTGoogleWebClientSecret", "web-secret-24-characters"},
                 {"KTGoogleWebRedirectURL", "com.kestroval.tests:/oauth2callback"},
                 {"KTGoogleAuthorizationURL", fake.baseURL() + "o/oauth2/auth"},
                 {"KTGoogleTokenURL", fake.baseURL() + "o/oauth2/token"}});
  }
  std::shared_ptr<FakeAuthorizationPage> page;
};

// A build without a web client, or without a page to show, tells the person instead of doing nothing.
TEST_F(GoogleWebSessionTest, ASignInThatCannotStartSaysSo) {
  for (bool withPage : {true, false}) {
    SCOPED_TRACE(withPage ? "no client id" : "no page");
    alerts.clear();
    if (withPage) {
      kestroval::KTSignInSettings::setOverride("KTGoogleWebClientID", "");
    } else {
      kestroval::KTSessionShell::shared().makeGoogleAuthorizationPage = nullptr;
    }
    session().loginGooglePlusAndLinkCompletion(false, nullptr);
    // Nothing may have been loaded into the page, so the missing piece has to be noticed before
    // the flow begins.
    EXPECT_TRUE(page->loaded.empty());
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, "Error authenticating with Google+");
  }
}

// Only the person's closing of the view is silent: a transport failure of the exchange whose code happens
// to be the same number as "closed" is still told.
TEST_F(GoogleWebSessionTest, AnExchangeThatCannotBeSentIsToldEvenWithTheClosedCode) {
  // The unclosed bracket makes this no valid URL, so the exchange fails on the device instead of
  // being refused by the service.
  kestroval::KTSignInSettings::setOverride("KTGoogleTokenURL", "http://[bad");
  session().loginGooglePlusAndLinkCompletion(false, nullptr);
  ASSERT_TRUE(session().googleWebClient());
  // The redirect carries the right state, which leaves the exchange as the only step that can
  // fail.
  EXPECT_FALSE(page->navigate("com.kestroval.tests:/oauth2callback?code=c&state=" + session().googleWebClient()->state()));
  ASSERT_TRUE(until([&] { return !alerts.empty(); }));
  EXPECT_EQ(alerts[0].title, "Error authenticating with Google+");
  EXPECT_FALSE(hudShown);
  EXPECT_FALSE(session().doesUserExist());

  // The second half closes the view instead, with the alert list emptied so that the earlier alert
  // cannot be mistaken for a new one.
  alerts.clear();
  session().loginGooglePlusAndLinkCompletion(false, nullptr);
  page->closeByUser();
  support::pumpMainLoop();
  EXPECT_TRUE(alerts.empty());
}

}  // namespace
