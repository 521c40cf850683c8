// What a request may receive: a body cap, redirects followed or handed back, and host aliases.
#include "URLLoadingFixture.h"
#include "platform/foundation/URLConnection.h"
#include "platform/foundation/URLHostAliases.h"

using platform::URLConnection;
using platform::URLRequest;

namespace {

class URLRequestRulesTest : public URLLoadingFixture {
 protected:
  // The synchronous form and the connection form of one request: body or error of each.
  struct Outcome {
    std::optional<std::string> body;
    platform::Error error;
    std::string finalURL;
  };
  Outcome sendSynchronously(const URLRequest& request) {
    Outcome out;
    platform::URLResponse response;
    out.body = URLConnection::sendSynchronousRequest(request, &response, &out.error);
    out.finalURL = response.url;
    return out;
  }
  Outcome sendOverAConnection(const URLRequest& request) {
    struct Collector : platform::URLConnectionDelegate {
      Outcome out;
      std::string body;
      bool ended = false;
      void connectionDidReceiveResponse(URLConnection&, const platform::URLResponse& r) override { out.finalURL = r.url; }
      void connectionDidReceiveData(URLConnection&, const std::string& data) override { body += data; }
      void connectionDidFinishLoading(URLConnection&) override {
        out.body = body;
        ended = true;
      }
      void connectionDidFailWithError(URLConnection&, const platform::Error& e) override {
        out.error = e;
        ended = true;
      }
    };
    auto collector = std::make_shared<Collector>();
    auto connection = URLConnection::connectionWithRequest(request, collector);
    EXPECT_TRUE(support::runMainLoopUntil([&] { return collector->ended; }));
    return collector->out;
  }
  std::vector<Outcome> sendBothWays(const URLRequest& request) { return {sendSynchronously(request), sendOverAConnection(request)}; }

  static fakeservice::FakeReply redirectTo(const std::string& location) {
    auto reply = fakeservice::FakeReply::text("moved", 302);
    reply.headers["Location"] = location;
    return reply;
  }
};

TEST_F(URLRequestRulesTest, ABodyPastTheCapFailsWhetherItsLengthIsAnnouncedOrNot) {
  fake.setReply("GET", "/announced", fakeservice::FakeReply::text(patternBytes(5000)));
  // A coding the client does not undo: the announced length no longer counts what arrives.
  auto unannounced = fakeservice::FakeReply::text(patternBytes(5000));
  unannounced.headers["Content-Encoding"] = "x-opaque";
  fake.setReply("GET", "/unannounced", unannounced);
  fake.setReply("GET", "/fits", fakeservice::FakeReply::text(patternBytes(1000)));
  struct Case {
    std::string path;
    bool fits;
  };
  for (const auto& c : {Case{"announced", false}, Case{"unannounced", false}, Case{"fits", true}}) {
    SCOPED_TRACE(c.path);
    URLRequest request(url(c.path));
    request.setMaxBodyBytes(1000);
    for (const auto& outcome : sendBothWays(request)) {
      EXPECT_EQ(bool(outcome.body), c.fits);
      if (c.fits && outcome.body) {
        EXPECT_EQ(*outcome.body, patternBytes(1000));
      } else if (!c.fits) {
        EXPECT_EQ(outcome.error.code, platform::kURLErrorDataLengthExceedsMaximum);
      }
    }
  }
}

// A caller that judges each address before it is asked for walks the redirects itself: the redirect
// reaches it as the reply, and nothing more is asked for.
TEST_F(URLRequestRulesTest, ARequestThatFollowsNoRedirectHearsTheRedirectItself) {
  fake.setReply("GET", "/first", redirectTo("/second"));
  fake.setReply("GET", "/second", fakeservice::FakeReply::text("not asked for"));
  URLRequest request(url("first"));
  request.setFollowsRedirects(false);

  platform::URLResponse response;
  platform::Error error;
  auto body = URLConnection::sendSynchronousRequest(request, &response, &error);
  ASSERT_TRUE(body) << error.localizedDescription;
  EXPECT_EQ(*body, "moved");
  EXPECT_EQ(response.statusCode, 302);
  EXPECT_EQ(response.valueForHTTPHeaderField("Location"), "/second");
  EXPECT_EQ(response.url, url("first"));

  auto outcome = sendOverAConnection(request);
  ASSERT_TRUE(outcome.body) << outcome.error.localizedDescription;
  EXPECT_EQ(*outcome.body, "moved");
  EXPECT_EQ(outcome.finalURL, url("first"));
  EXPECT_TRUE(fake.requestsTo("GET", "/second").empty());
}

TEST_F(URLRequestRulesTest, ByDefaultRedirectsAreFollowed) {
  fake.setReply("GET", "/old", redirectTo("/new"));
  fake.setReply("GET", "/new", fakeservice::FakeReply::text("moved here"));
  for (const auto& outcome : sendBothWays(URLRequest(url("old")))) {
    ASSERT_TRUE(outcome.body);
    EXPECT_EQ(*outcome.body, "moved here");
    EXPECT_EQ(outcome.finalURL, url("new"));
  }
}

// A made-up host aliased to the fake service, in whatever case it is written: what the demo's feed host
// and the feed tests use. The request keeps its own address.
TEST_F(URLRequestRulesTest, AnAliasedHostIsReachedAtItsTarget) {
  platform::setURLHostAlias("Feeds.Aliased.Example", "127.0.0.1", fake.port());
  struct RemoveAlias {
    ~RemoveAlias() { platform::removeURLHostAlias("feeds.aliased.example"); }
  } removeAlias;
  fake.setReply("GET", "/a", redirectTo("http://FEEDS.aliased.example/b"));
  fake.setReply("GET", "/b", fakeservice::FakeReply::text("the feed"));
  for (const auto& outcome : sendBothWays(URLRequest("http://feeds.aliased.example/a"))) {
    ASSERT_TRUE(outcome.body) << outcome.error.localizedDescription;
    EXPECT_EQ(*outcome.body, "the feed");
  }
  EXPECT_EQ(fake.requestsTo("GET", "/b").size(), 2u);
}

}  // namespace

namespace {

// One list of redirect statuses serves the engine that follows redirects and the walks that judge each
// hop: a reply redirects when its status is one of them and it names where to go.
TEST(URLResponseRedirect, ARedirectIsARedirectStatusThatNamesALocation) {
  struct Case {
    int status;
    const char* location;
    bool redirects;
  };
  for (const auto& c : {Case{301, "/b", true}, Case{302, "/b", true}, Case{303, "/b", true}, Case{307, "/b", true},
                        Case{308, "/b", true}, Case{302, "", false}, Case{300, "/b", false}, Case{304, "/b", false},
                        Case{305, "/b", false}, Case{200, "/b", false}}) {
    SCOPED_TRACE(c.status);
    platform::URLResponse response;
    response.statusCode = c.status;
    if (*c.location) response.headers.emplace_back("location", c.location);
    EXPECT_EQ(response.isRedirect(), c.redirects);
    EXPECT_EQ(platform::isRedirectStatus(c.status), *c.location ? c.redirects : true);
  }
}

}  // namespace
