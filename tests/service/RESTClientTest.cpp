#include <nlohmann/json.hpp>

#include "ServiceFixture.h"
#include "platform/foundation/JSON.h"
#include "service/KTServiceClient.h"
#include "service/KTSyncHTTPClient.h"
#include "service/KTUserUtilities.h"
#include "service/ParameterEncoding.h"

using kestroval::HTTPRequestOperation;
using kestroval::KTHTTPClient;
using kestroval::KTServiceClient;
using kestroval::KTSyncHTTPClient;
using kestroval::KTUserUtilities;
using platform::Value;

TEST(ParameterEncoding, PairsFollowCaseInsensitiveKeyOrderListsAndNesting) {
  Value params{{"b", "2"}, {"A", "1"}, {"tags", {"x", "y"}}, {"meta", {{"k", 1}}}, {"c d", "é&"}};
  EXPECT_EQ(kestroval::formEncodedString(params),
            "A=1&b=2&c%20d=%C3%A9%26&meta=%7B%22k%22%3A1%7D&tags%5B%5D=x&tags%5B%5D=y");
  EXPECT_EQ(kestroval::appendingQuery("http://h/p/", "a=1"), "http://h/p/?a=1");
  EXPECT_EQ(kestroval::appendingQuery("http://h/p/?x=1", "a=1"), "http://h/p/?x=1&a=1");
  EXPECT_EQ(kestroval::appendingQuery("http://h/p/", ""), "http://h/p/");
}

TEST(ParameterEncoding, MultipartPartsPerPair) {
  // Raw data with a NUL, a byte that is not UTF-8 and a line end travels byte for byte in a plain part.
  Value params{{"profile", {{"first", "Ann"}}}, {"avatar", Value::binary({0, 0xFF, 13, 10})}, {"gone", nullptr}, {"n", 5}};
  std::string body = kestroval::multipartFormBody(params, "BB");
  std::string expected =
      "--BB\r\nContent-Disposition: form-data; name=\"avatar\"\r\n\r\n" + std::string("\x00\xFF\r\n", 4) + "\r\n"
      "--BB\r\nContent-Disposition: form-data; name=\"gone\"\r\n\r\n\r\n"
      "--BB\r\nContent-Disposition: form-data; name=\"n\"\r\n\r\n5\r\n"
      "--BB\r\nContent-Disposition: form-data; name=\"profile\"\r\n\r\n{\n  \"first\": \"Ann\"\n}\r\n"
      "--BB--\r\n";
  EXPECT_EQ(body, expected);
  // A request without parts (the card delete) carries the closing delimiter alone.
  EXPECT_EQ(kestroval::multipartFormBody(Value::object(), "BB"), "--BB--\r\n");
}

TEST(HTTPClientAddresses, PathsJoinTheBaseOrItsRoot) {
  struct Case {
    std::string base, path, url;
  };
  const Case cases[] = {
      {"https://h.test/ua/v1/", "profile/", "https://h.test/ua/v1/profile/"},
      {"https://h.test/ua/v1", "profile/", "https://h.test/ua/v1/profile/"},
      {"https://h.test:8443/ua/v1/", "/ua/v2/todolists/", "https://h.test:8443/ua/v2/todolists/"},
      {"http://[::1]:8080/a/", "/b?x=1", "http://[::1]:8080/b?x=1"},
      // A path that looks like another host stays on the base host.
      {"https://h.test/a/", "//other.test/x", "https://h.test//other.test/x"},
      {"https://h.test/a/", "https://other.test/x", "https://other.test/x"},
      // A relative path never climbs out of the base, however its dots are spelled.
      {"https://h.test/ua/v1/", "connection/../profile/account/", ""},
      {"https://h.test/ua/v1/", "card/%2E%2e/", ""},
      {"https://h.test/ua/v1/", "../x", ""},
      {"https://h.test/ua/v1/", "a/./b", ""},
      {"https://h.test/ua/v1/", "..", ""},
      {"https://h.test/ua/v1/", "/ua/v2/../profile/", ""},
      {"https://h.test/ua/v1/", "card/.../", "https://h.test/ua/v1/card/.../"},
      {"https://h.test/ua/v1/", "card/?next=../x", "https://h.test/ua/v1/card/?next=../x"},
  };
  for (const auto& c : cases) {
    kestroval::HTTPClient client(c.base);
    EXPECT_EQ(client.URLForPath(c.path), c.url) << c.base << " + " << c.path;
  }
}

TEST(HTTPClientAddresses, AnIdBecomesOneEscapedSegmentOrNone) {
  struct Case {
    std::string id;
    std::optional<std::string> segment;
  };
  const Case cases[] = {
      {"u1", "u1"},
      {"a b?c#d%", "a%20b%3Fc%23d%25"},
      {"%2e%2e", "%252e%252e"},
      {"...", "..."},
      {"x/../../profile/account", std::nullopt},
      {"..", std::nullopt},
      {".", std::nullopt},
      {"", std::nullopt},
      {"a\\b", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(kestroval::HTTPClient::pathSegment(c.id), c.segment) << c.id;
}

TEST(HTTPClientAddresses, ReachabilityFollowsTheBaseHost) {
  struct Case {
    std::string base, host;
  };
  const Case cases[] = {{"https://user@h.test:8443/ua/", "h.test"}, {"http://[::1]:8080/a/", "::1"}};
  for (const auto& c : cases) {
    platform::Reachability::setSimulatedStatus(platform::NetworkStatus::ReachableViaWiFi);
    platform::Reachability::setSimulatedStatusForHost(c.host, platform::NetworkStatus::NotReachable);
    kestroval::HTTPClient client(c.base);
    EXPECT_EQ(client.networkReachabilityStatus(), kestroval::HTTPClientNetworkStatus::NotReachable) << c.base;
    platform::Reachability::setSimulatedStatusForHost(c.host, std::nullopt);
    EXPECT_EQ(client.networkReachabilityStatus(), kestroval::HTTPClientNetworkStatus::ReachableViaWiFi) << c.base;
  }
  platform::Reachability::setSimulatedStatus(std::nullopt);
}

class RESTClientTest : public ServiceFixture {
 protected:
  void TearDown() override {
    KTHTTPClient::setSessionTokenProvider(nullptr);
    KTUserUtilities::setSessionHooks({});
    ServiceFixture::TearDown();
  }
  void signIn(const std::string& token) {
    KTHTTPClient::setSessionTokenProvider([token] { return std::optional<std::string>(token); });
  }
};

TEST_F(RESTClientTest, SessionTokenAppendedAfterQuestionMarkOrAmpersand) {
  KTServiceClient client;
  struct Case {
    std::string path;
    std::optional<double> timestamp;
    std::string expectedSuffix;
  };
  std::vector<Case> cases = {
      {"profile/", std::nullopt, "ua/v1/profile/?ktst=tok%2Fen"},
      {"connection/?since=5", std::nullopt, "ua/v1/connection/?since=5&ktst=tok%2Fen"},
      {"card/", 1700000000123.0, "ua/v1/card/?ktst=tok%2Fen&ts=1700000000123"},
  };
  signIn("tok/en");
  for (const auto& c : cases) {
    auto request = client.requestWithMethodPathParameters("GET", c.path, Value());
    if (c.timestamp) {
      client.attachSessionTokenAndTimestampToRequest(*c.timestamp, request);
    } else {
      client.attachSessionTokenToRequest(request);
    }
    EXPECT_EQ(request.url(), fake.baseURL() + c.expectedSuffix);
  }
  KTHTTPClient::setSessionTokenProvider(nullptr);
  auto bare = client.requestWithMethodPathParameters("GET", "profile/", Value());
  client.attachSessionTokenToRequest(bare);
  EXPECT_EQ(bare.url(), fake.baseURL() + "ua/v1/profile/");
}

TEST_F(RESTClientTest, PostWithUrlParamsPutsThemInTheQueryAndTheBodyFormEncoded) {
  KTServiceClient client;
  struct Case {
    std::string path;
    Value urlParams;
    Value bodyParams;
    std::string expectedSuffix;
    std::string expectedBody;
  };
  std::vector<Case> cases = {
      {"attendance/5/", Value{{"ts", 17}, {"ktst", "a b"}}, Value{{"attending", 1}, {"Note", "x&y"}},
       "ua/v1/attendance/5/?ktst=a%20b&ts=17", "attending=1&Note=x%26y"},
      {"connection/?since=4", Value{{"ts", 2}}, Value{{"action", "edit"}}, "ua/v1/connection/?since=4&ts=2",
       "action=edit"},
      {"card/", Value::object(), Value{{"a", "1"}}, "ua/v1/card/", "a=1"},
  };
  for (const auto& c : cases) {
    auto request = client.postRequestWithPathUrlParamsBodyParams(c.path, c.urlParams, c.bodyParams);
    EXPECT_EQ(request.httpMethod(), "POST") << c.path;
    EXPECT_EQ(request.url(), fake.baseURL() + c.expectedSuffix) << c.path;
    EXPECT_EQ(request.httpBody(), c.expectedBody) << c.path;
    EXPECT_EQ(request.valueForHTTPHeaderField("Content-Type"), "application/x-www-form-urlencoded; charset=utf-8");
  }

  // The service reads the same pairs back: query pairs from the address, fields from the body.
  fake.setReply("POST", "/ua/v1/attendance/5/", fakeservice::FakeReply::json({{"code", 0}}));
  bool done = false;
  client.enqueueHTTPRequestOperation(client.HTTPRequestOperationWithRequestSuccessFailure(
      client.postRequestWithPathUrlParamsBodyParams("attendance/5/", Value{{"ts", 17}}, Value{{"attending", "é 1"}}),
      [&](HTTPRequestOperation&, const Value&) { done = true; }, [&](HTTPRequestOperation&, const platform::Error&) {
        done = true;
      }));
  ASSERT_TRUE(support::runMainLoopUntil([&] { return done; }));
  auto got = fake.requestsTo("POST", "/ua/v1/attendance/5/");
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].param("ts"), "17");
  EXPECT_FALSE(got[0].hasParam("attending"));
  EXPECT_EQ(got[0].formField("attending"), "é 1");
}

TEST_F(RESTClientTest, TimestampRoundsToWholeMilliseconds) {
  time.clock().set(1800000000.1234);
  EXPECT_EQ(KTServiceClient::getTimestamp(), 1800000000123.0);
  time.clock().set(1800000000.1236);
  EXPECT_EQ(KTServiceClient::getTimestamp(), 1800000000124.0);
}

TEST_F(RESTClientTest, SyncClientCarriesTokenInAuthorizationOnlyWhenSignedIn) {
  KTSyncHTTPClient client;
  auto anonymous = client.requestWithMethodPathParameters("GET", "ua/v2/todolists/", Value());
  client.attachSessionTokenToRequest(anonymous);
  EXPECT_EQ(anonymous.valueForHTTPHeaderField("Authorization"), "");
  signIn("abc");
  auto request = client.requestWithMethodPathParameters("PATCH", "ua/v2/todolists/", Value{{"objects", Value::array()}});
  client.attachSessionTokenToRequest(request);
  EXPECT_EQ(request.valueForHTTPHeaderField("Authorization"), "abc");
  EXPECT_EQ(request.httpBody(), "{\"objects\":[]}");
  EXPECT_EQ(request.url(), fake.baseURL() + "ua/v2/todolists/");
}

TEST_F(RESTClientTest, AccountCallReachesServiceWithTokenAndHeaders) {
  fake.addSessionToken("good");
  fake.setState("profile", {{"first_name", "Ann"}});
  signIn("good");
  KTServiceClient client;
  auto request = client.requestWithMethodPathParameters("GET", "profile/", Value());
  client.attachSessionTokenToRequest(request);
  std::optional<Value> result;
  client.enqueueHTTPRequestOperation(client.HTTPRequestOperationWithRequestSuccessFailure(
      request, [&](HTTPRequestOperation&, const Value& v) { result = v; },
      [&](HTTPRequestOperation&, const platform::Error&) { result = Value("failed"); }));
  ASSERT_TRUE(support::runMainLoopUntil([&] { return result.has_value(); }));
  EXPECT_EQ(*result, (Value{{"first_name", "Ann"}}));
  auto got = fake.requestsTo("GET", "/ua/v1/profile/");
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].param("ktst"), "good");
  EXPECT_EQ(got[0].header("Accept"), "application/json");
  EXPECT_EQ(got[0].header("X-KT-SUID").size(), 40u);
}

TEST_F(RESTClientTest, ExpiredSessionSignsOutOnlyFor401WithCode3) {
  struct Case {
    int status;
    std::string body;
    bool signedIn;
    bool expectSignOut;
  };
  std::vector<Case> cases = {
      {401, R"({"code": 3, "data": {}})", true, true},
      {401, R"({"code": 3, "data": {}})", false, false},
      {401, R"({"code": 2, "data": {}})", true, false},
      {500, R"({"code": 3})", true, false},
      {401, "not json", true, false},
      // Nested deeper than any reply of the service: not read at all.
      {401, R"({"code": 3, "data": )" + std::string(600, '[') + std::string(600, ']') + "}", true, false},
  };
  KTServiceClient client;
  for (const auto& c : cases) {
    fake.clearFaults();
    fake.addFault(fakeservice::FakeFault::failing("/ua/v1/profile/", c.status, c.body));
    int signOuts = 0, hides = 0;
    KTUserUtilities::setSessionHooks({[&] { ++hides; }, [&] { return c.signedIn; }, [&] { ++signOuts; }});
    bool callerHeard = false, done = false;
    platform::Error seen;
    auto failure = KTUserUtilities::errorResponseBlock([&](HTTPRequestOperation&, const platform::Error& e) {
      callerHeard = true;
      seen = e;
    });
    auto op = client.HTTPRequestOperationWithRequestSuccessFailure(
        client.requestWithMethodPathParameters("GET", "profile/", Value()), nullptr,
        [&](HTTPRequestOperation& o, const platform::Error& e) {
          failure(o, e);
          done = true;
        });
    client.enqueueHTTPRequestOperation(op);
    ASSERT_TRUE(support::runMainLoopUntil([&] { return done; }));
    EXPECT_EQ(signOuts, c.expectSignOut ? 1 : 0) << c.status << " " << c.body;
    EXPECT_EQ(callerHeard, !c.expectSignOut) << c.status << " " << c.body;
    if (callerHeard) {
      EXPECT_EQ(seen.statusCode, c.status);
      EXPECT_EQ(seen.recoverySuggestion, c.body);
    }
  }
}

TEST_F(RESTClientTest, RepliesNestedDeeperThanTheLimitAreNotJSON) {
  struct Case {
    int depth;
    bool read;
  };
  const Case cases[] = {{platform::kMaxJSONDepth, true}, {platform::kMaxJSONDepth + 1, false}, {200000, false}};
  KTServiceClient client;
  for (const auto& c : cases) {
    fake.clearFaults();
    fake.addFault(fakeservice::FakeFault::failing("/ua/v1/profile/", 200, std::string(c.depth, '[') + std::string(c.depth, ']')));
    std::optional<bool> succeeded;
    int code = 0;
    client.enqueueHTTPRequestOperation(client.HTTPRequestOperationWithRequestSuccessFailure(
        client.requestWithMethodPathParameters("GET", "profile/", Value()),
        [&](HTTPRequestOperation&, const Value& v) { succeeded = v.is_array(); },
        [&](HTTPRequestOperation&, const platform::Error& e) {
          succeeded = false;
          code = e.code;
        }));
    ASSERT_TRUE(support::runMainLoopUntil([&] { return succeeded.has_value(); }));
    EXPECT_EQ(*succeeded, c.read) << c.depth;
    if (!c.read) {
      EXPECT_EQ(code, -1016) << c.depth;
    }
  }
}

TEST_F(RESTClientTest, QueueWaitsWhileOfflineAndRunsWhenOnline) {
  KTSyncHTTPClient client;
  EXPECT_TRUE(client.isNetworkReachable());
  platform::Reachability::setSimulatedStatus(platform::NetworkStatus::NotReachable);
  support::pumpMainLoop();
  EXPECT_FALSE(client.isNetworkReachable());
  EXPECT_TRUE(client.operationQueue().isSuspended());
  fake.addSessionToken("t");
  signIn("t");
  auto request = client.requestWithMethodPathParameters("GET", "ua/v2/todolists/", Value());
  client.attachSessionTokenToRequest(request);
  bool done = false;
  client.enqueueHTTPRequestOperation(client.HTTPRequestOperationWithRequestSuccessFailure(
      request, [&](HTTPRequestOperation&, const Value&) { done = true; }, nullptr));
  support::runMainLoopUntil([] { return false; }, 0.3);
  EXPECT_EQ(fake.requestCount(), 0u);
  platform::Reachability::setSimulatedStatus(platform::NetworkStatus::ReachableViaWWAN);
  ASSERT_TRUE(support::runMainLoopUntil([&] { return done; }));
  EXPECT_EQ(fake.requestCount(), 1u);
}
