// A guide's document fetched one hop at a time: every address is judged before it is asked for. Two fake
// services stand for the web: "docs.example.org" (and "cdn.example.org"), inside the allowed domains, and
// "elsewhere.example.net", outside them; both answer on 127.0.0.1.
#include <gtest/gtest.h>

#include "app/RemoteDocumentFetch.h"
#include "fake-service/FakeService.h"
#include "platform/foundation/URLHostAliases.h"
#include "support/LocalTLSServer.h"
#include "support/ManualClockFixture.h"
#include "support/TempSandbox.h"

namespace {

using kestroval::RemoteDocumentFetch;
using kestroval::RemoteDocumentRule;
using Origin = RemoteDocumentRule::Origin;

// Each test scripts replies on the two services, fetches by host name, and then reads the request
// logs to see which addresses were really asked for. A refusal counts only if the log shows no
// request for the refused hop.
class RemoteDocumentFetchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(inside.start());
    ASSERT_TRUE(outside.start());
    // The alias supplies the port as well, so test addresses need none. Two names lead to the same
    // service, which keeps a walk from one host to the other in a single log, in order.
    platform::setURLHostAlias("docs.example.org", "127.0.0.1", inside.port());
    platform::setURLHostAlias("cdn.example.org", "127.0.0.1", inside.port());
    platform::setURLHostAlias("elsewhere.example.net", "127.0.0.1", outside.port());
    // A hop wrongly followed to this host would get a real document back, so it could not pass for
    // a refusal.
    outside.setReply("GET", "/doc", fakeservice::FakeReply::text("from elsewhere"));
  }
  void TearDown() override {
    // Aliases are set through free functions and are not owned by the fixture. Left in place, they
    // would send a later test to a stopped service.
    for (const char* host : {"docs.example.org", "cdn.example.org", "elsewhere.example.net"}) platform::removeURLHostAlias(host);
    inside.stop();
    outside.stop();
  }

  // The location goes into the header just as given, so it may be relative, absolute or malformed.
  static fakeservice::FakeReply redirectTo(const std::string& location, int status = 302) {
    auto reply = fakeservice::FakeReply::text("moved", status);
    reply.headers["Location"] = location;
    return reply;
  }
  // Naming "example.org" also admits the hosts below it, such as docs.example.org. With the
  // default origin, plain http is accepted.
  static RemoteDocumentRule guideRule(Origin origin = Origin::GuideMenu) {
    return RemoteDocumentRule(std::vector<std::string>{"example.org"}, origin);
  }

  struct Outcome {
    bool answered = false;
    // Unset means no document; an empty string is a document without content. The reason explains
    // an unset body.
    std::optional<std::string> body;
    std::string reason;
  };
  Outcome fetch(const std::string& url, const RemoteDocumentRule& rule, RemoteDocumentFetch::Limits limits = {}) {
    // Shared with the callback, so an answer that comes after the wait has given up still writes
    // into live memory.
    auto outcome = std::make_shared<Outcome>();
    RemoteDocumentFetch::fetchBody(url, rule, limits, [outcome](std::optional<std::string> body, std::string reason) {
      outcome->answered = true;
      outcome->body = std::move(body);
      outcome->reason = std::move(reason);
    });
    EXPECT_TRUE(support::runMainLoopUntil([&] { return outcome->answered; }));
    return *outcome;
  }
  // Paths come in the order asked and without their query: a request for /c?x=1 is listed as "/c".
  std::vector<std::string> pathsAskedOfInside() const {
    std::vector<std::string> paths;
    for (const auto& request : inside.requests()) paths.push_back(request.path);
    return paths;
  }

  // The sandbox and the clock are declared before the services, so they are built first and
  // outlive them.
  support::TempSandbox sandbox;
  support::ManualClockFixture time;
  fakeservice::FakeService inside;
  fakeservice::FakeService outside;
};

TEST_F(RemoteDocumentFetchTest, RedirectsInsideTheRuleAreWalkedAndEachHopAskedForOnce) {
  // Each hop uses another form of location: a path, a full address with a query and capitals in
  // the host, then a bare name. "d" is resolved against /c and gives /d. The statuses vary too:
  // 302, 301 and 307.
  inside.setReply("GET", "/a", redirectTo("/b"));
  inside.setReply("GET", "/b", redirectTo("http://CDN.example.org/c?x=1", 301));
  inside.setReply("GET", "/c", redirectTo("d", 307));
  inside.setReply("GET", "/d", fakeservice::FakeReply::text("the document"));
  auto outcome = fetch("http://docs.example.org/a", guideRule());
  ASSERT_TRUE(outcome.body) << outcome.reason;
  EXPECT_EQ(*outcome.body, "the document");
  EXPECT_EQ(pathsAskedOfInside(), (std::vector<std::string>{"/a", "/b", "/c", "/d"}));
  // The host is matched against the allowed domains regardless of case, but is sent as the
  // redirect spelled it.
  EXPECT_EQ(inside.requests()[2].header("host"), "CDN.example.org");
  EXPECT_TRUE(outside.requests().empty());
}

// A hop the rule refuses ends the fetch before it is asked for: the host outside sees nothing.
TEST_F(RemoteDocumentFetchTest, AHopTheRuleRefusesIsNeverAskedFor) {
  // Several of these contain an allowed name without leading to it. What stands before an @ is
  // user information, so the host there is elsewhere.example.net;
  // example.org.elsewhere.example.net merely begins with the allowed name. The file and ftp
  // addresses fail by their scheme, the latter even on an allowed host.
  for (const std::string location : {"http://elsewhere.example.net/doc", "//elsewhere.example.net/doc",
                                     "http://docs.example.org@elsewhere.example.net/doc",
                                     "http://example.org.elsewhere.example.net/doc", "file:///etc/passwd",
                                     "ftp://docs.example.org/doc", "http://docs.example.org\\@elsewhere.example.net/doc"}) {
    SCOPED_TRACE(location);
    inside.setReply("GET", "/away", redirectTo(location));
    // Cleared on every round, so the log must hold just the one request for /away. The outside log
    // is never cleared and is checked once for all the locations.
    inside.clearRequests();
    auto outcome = fetch("http://docs.example.org/away", guideRule());
    EXPECT_FALSE(outcome.body);
    EXPECT_NE(outcome.reason.find("redirect refused"), std::string::npos) << outcome.reason;
    EXPECT_EQ(pathsAskedOfInside(), std::vector<std::string>{"/away"});
  }
  EXPECT_TRUE(outside.requests().empty());
}

// Values from a link from outside are held to https: a plain http hop is refused even inside the domains,
// the first and every one a redirect leads to. A server of the test's own answers over TLS as
// "secure.example.org": its redirect to another https address is walked, its redirect to a plain one
// refused before anything is asked of it.
TEST_F(RemoteDocumentFetchTest, AnAddressFromOutsideIsHeldToHttpsAtEveryHop) {
  std::string reason;
  // The first address is judged inside start() itself, which returns nothing and fills in the
  // reason. The host is allowed here, so only the plain http can be the cause.
  EXPECT_FALSE(RemoteDocumentFetch::start("http://docs.example.org/a", guideRule(Origin::OutsideLink), {}, {}, &reason));
  EXPECT_NE(reason, "");
  support::LocalTLSServer secure("secure.example.org");
  ASSERT_TRUE(secure.start());
  secure.setReplyHead("/onward", "HTTP/1.1 302 Found\r\nLocation: https://secure.example.org/final");
  secure.setReplyHead("/final", "HTTP/1.1 200 OK");
  secure.setReplyHead("/plain", "HTTP/1.1 302 Found\r\nLocation: http://docs.example.org/doc");
  auto walked = fetch(secure.baseURL() + "onward", guideRule(Origin::OutsideLink));
  // /final answers with a head and no content, so success shows as an empty string rather than an
  // unset body.
  EXPECT_EQ(walked.body, std::optional<std::string>("")) << walked.reason;
  auto refused = fetch(secure.baseURL() + "plain", guideRule(Origin::OutsideLink));
  EXPECT_FALSE(refused.body);
  EXPECT_NE(refused.reason.find("redirect refused"), std::string::npos) << refused.reason;
  EXPECT_EQ(secure.paths(), (std::vector<std::string>{"/onward", "/final", "/plain"}));
  EXPECT_TRUE(inside.requests().empty()) << "the plain hop was asked for";
  inside.setReply("GET", "/plain", redirectTo("http://docs.example.org/doc"));
  // The menu's rule lets the same plain address through.
  auto outcome = fetch("http://docs.example.org/plain", guideRule());
  // Nothing is scripted for /doc on this service, and its 404 is the proof wanted: the hop was let
  // through and asked for.
  EXPECT_EQ(outcome.reason, "status 404");
  EXPECT_EQ(pathsAskedOfInside(), (std::vector<std::string>{"/plain", "/doc"}));
}

TEST_F(RemoteDocumentFetchTest, AFirstAddressTheRuleRefusesIsNeverAskedFor) {
  // The service's own base address is refused as well, although the same service answers under
  // docs.example.org: the name in the address is judged, not where it leads.
  for (const std::string& url : {std::string("http://elsewhere.example.net/doc"), std::string("file:///etc/passwd"),
                                 std::string("ftp://docs.example.org/doc"), inside.baseURL() + "doc",
                                 std::string("not an address")}) {
    SCOPED_TRACE(url);
    bool heard = false;
    RemoteDocumentFetch::Client client;
    // A refusal at the start is told through the return value and the reason alone; no callback of
    // the client may run for it.
    client.didFail = [&](const platform::Error&) { heard = true; };
    client.didFinish = [&] { heard = true; };
    std::string reason;
    EXPECT_FALSE(RemoteDocumentFetch::start(url, guideRule(), {}, client, &reason));
    EXPECT_NE(reason, "");
    auto outcome = fetch(url, guideRule());
    EXPECT_FALSE(outcome.body);
    // fetchBody hands the same reason to its completion, so its callers hear of the refusal there.
    EXPECT_EQ(outcome.reason, reason);
    EXPECT_FALSE(heard);
  }
  EXPECT_TRUE(inside.requests().empty());
  EXPECT_TRUE(outside.requests().empty());
}

// A guide that names no allowed domains lets its own menu's documents come from any host, hop after hop.
TEST_F(RemoteDocumentFetchTest, WithoutAllowedDomainsTheMenusDocumentsComeFromAnyHost) {
  inside.setReply("GET", "/doc", redirectTo(outside.baseURL() + "doc"));
  // The domains are std::nullopt here, meaning that the guide names none. Both services are
  // reached by their base addresses, with no alias involved.
  auto outcome = fetch(inside.baseURL() + "doc", RemoteDocumentRule(std::nullopt, Origin::GuideMenu));
  ASSERT_TRUE(outcome.body) << outcome.reason;
  EXPECT_EQ(*outcome.body, "from elsewhere");
  EXPECT_EQ(outside.requestsTo("GET", "/doc").size(), 1u);
}

TEST_F(RemoteDocumentFetchTest, NoMoreRedirectsThanTheLimitAreTaken) {
  // /r0 leads through /r1, /r2 and /r3 to /r4, which makes four redirects and five requests.
  for (int i = 0; i < 4; ++i) inside.setReply("GET", "/r" + std::to_string(i), redirectTo("/r" + std::to_string(i + 1)));
  inside.setReply("GET", "/r4", fakeservice::FakeReply::text("at last"));
  struct Case {
    int limit;
    bool arrives;
    size_t asked;
  };
  // A limit of 4 reaches the document with 5 requests. With 3, /r0 to /r3 are asked for and the
  // fourth redirect is not taken. With 0, only the first address is asked for.
  for (const auto& c : {Case{4, true, 5}, Case{3, false, 4}, Case{0, false, 1}}) {
    SCOPED_TRACE(c.limit);
    inside.clearRequests();
    // The last field is the redirect limit. The middle one is the cap on the body, and at 0 it
    // still lets the document of the first case through.
    auto outcome = fetch("http://docs.example.org/r0", guideRule(), {5, 0, c.limit});
    EXPECT_EQ(bool(outcome.body), c.arrives) << outcome.reason;
    EXPECT_EQ(inside.requests().size(), c.asked);
  }
}

TEST_F(RemoteDocumentFetchTest, ABodyPastTheCapAndAnErrorStatusGiveNoDocument) {
  inside.setReply("GET", "/big", fakeservice::FakeReply::text(std::string(5000, 'x')));
  inside.setReply("GET", "/gone", fakeservice::FakeReply::text("gone", 410));
  inside.setReply("GET", "/small", fakeservice::FakeReply::text(std::string(100, 'x')));
  // The cap is 1000 bytes here: 5000 give no document at all, not a shortened one, while 100
  // arrive whole.
  EXPECT_FALSE(fetch("http://docs.example.org/big", guideRule(), {5, 1000, 3}).body);
  EXPECT_EQ(fetch("http://docs.example.org/gone", guideRule(), {5, 1000, 3}).reason, "status 410");
  EXPECT_EQ(fetch("http://docs.example.org/small", guideRule(), {5, 1000, 3}).body, std::string(100, 'x'));
}

TEST_F(RemoteDocumentFetchTest, ACancelledFetchTellsNothingMore) {
  inside.setReply("GET", "/slow", fakeservice::FakeReply::text("late"));
  // The reply is held back so that cancel() comes while the request is still under way.
  inside.addFault(fakeservice::FakeFault::delaying("/slow", 0.5));
  bool heard = false;
  RemoteDocumentFetch::Client client;
  client.didReceiveResponse = [&](const platform::URLResponse&) { heard = true; };
  client.didFinish = [&] { heard = true; };
  client.didFail = [&](const platform::Error&) { heard = true; };
  auto running = RemoteDocumentFetch::start("http://docs.example.org/slow", guideRule(), {}, client);
  ASSERT_TRUE(running);
  running->cancel();
  // The condition is never true, so the loop runs for the full 1, well past the delay of 0.5,
  // giving a late reply every chance to be heard.
  support::runMainLoopUntil([] { return false; }, 1);
  EXPECT_FALSE(heard);
}

// Resolving is plain text work on two addresses, so no fixture or service is needed.
TEST(RemoteDocumentFetchRedirects, TargetsResolveAgainstTheAddressThatAnswered) {
  struct Case {
    const char* location;
    std::optional<std::string> target;
  };
  // The base is /feeds/a: a bare name replaces the "a", "../up" climbs out of feeds, and
  // "//cdn..." takes over only the scheme. An empty location or one with a space has no target. A
  // host outside the domains still resolves, because no rule is consulted at this step.
  for (const auto& c : {Case{"/b", "http://docs.example.org/b"}, Case{"b?x=1", "http://docs.example.org/feeds/b?x=1"},
                        Case{"../up", "http://docs.example.org/up"},
                        Case{"//cdn.example.org/c", "http://cdn.example.org/c"},
                        Case{"https://other.example.net/d", "https://other.example.net/d"},
                        Case{"", std::nullopt}, Case{"a b", std::nullopt}}) {
    EXPECT_EQ(RemoteDocumentFetch::redirectTarget("http://docs.example.org/feeds/a", c.location), c.target) << c.location;
  }
}

}  // namespace
