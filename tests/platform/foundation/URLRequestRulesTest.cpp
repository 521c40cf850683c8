// What a request may receive: a body cap, and a check that every redirect passes before it is followed.
#include <mutex>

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

TEST_F(URLRequestRulesTest, EveryRedirectIsPutToTheCheckBeforeItIsFollowed) {
  fake.setReply("GET", "/first", redirectTo("/second"));
  fake.setReply("GET", "/second", redirectTo(url("inside/third")));
  fake.setReply("GET", "/inside/third", fakeservice::FakeReply::text("the document"));
  fake.setReply("GET", "/elsewhere", redirectTo(url("private")));
  fake.setReply("GET", "/private", fakeservice::FakeReply::text("not for this request"));

  auto asked = std::make_shared<std::vector<std::string>>();
  auto mutex = std::make_shared<std::mutex>();
  URLRequest::RedirectCheck check = [asked, mutex, refused = url("private")](const std::string& target) {
    std::lock_guard lock(*mutex);
    asked->push_back(target);
    return target != refused;
  };

  URLRequest followed(url("first"));
  followed.setRedirectCheck(check);
  for (const auto& outcome : sendBothWays(followed)) {
    ASSERT_TRUE(outcome.body);
    EXPECT_EQ(*outcome.body, "the document");
    EXPECT_EQ(outcome.finalURL, url("inside/third"));
  }
  EXPECT_EQ(*asked, (std::vector<std::string>{url("second"), url("inside/third"), url("second"), url("inside/third")}));

  URLRequest refused(url("elsewhere"));
  refused.setRedirectCheck(check);
  for (const auto& outcome : sendBothWays(refused)) {
    EXPECT_FALSE(outcome.body);
    EXPECT_EQ(outcome.error.code, platform::kURLErrorRedirectRefused);
  }
  // The refused address was never asked for.
  EXPECT_TRUE(fake.requestsTo("GET", "/private").empty());
}

TEST_F(URLRequestRulesTest, WithoutACheckRedirectsAreFollowed) {
  fake.setReply("GET", "/old", redirectTo("/new"));
  fake.setReply("GET", "/new", fakeservice::FakeReply::text("moved here"));
  for (const auto& outcome : sendBothWays(URLRequest(url("old")))) {
    ASSERT_TRUE(outcome.body);
    EXPECT_EQ(*outcome.body, "moved here");
  }
}

// A made-up https host aliased to the fake service, which speaks plain http: what the demo and the tests
// of feeds use. Redirects stay on the alias's transport; every check and the reply see https addresses.
TEST_F(URLRequestRulesTest, AnAliasedHostsHttpsAddressIsSpokenAsPlainHttpToItsTarget) {
  const std::string host = "https://feeds.aliased.example";
  platform::setURLHostAlias("feeds.aliased.example", "127.0.0.1", fake.port());
  struct RemoveAlias {
    ~RemoveAlias() { platform::removeURLHostAlias("feeds.aliased.example"); }
  } removeAlias;
  fake.setReply("GET", "/a", redirectTo("/b"));                // libcurl follows on the same transport
  fake.setReply("GET", "/b", redirectTo(host + "/c"));         // an absolute https address: the engine asks itself
  fake.setReply("GET", "/c", fakeservice::FakeReply::text("the feed"));
  fake.setReply("GET", "/plain", redirectTo("http://feeds.aliased.example/c"));  // really plain http
  fake.setReply("GET", "/loop", redirectTo(host + "/loop"));

  auto asked = std::make_shared<std::vector<std::string>>();
  auto mutex = std::make_shared<std::mutex>();
  URLRequest::RedirectCheck check = [asked, mutex](const std::string& target) {
    std::lock_guard lock(*mutex);
    asked->push_back(target);
    return target.rfind("https://", 0) == 0;
  };
  URLRequest request(host + "/a");
  request.setRedirectCheck(check);
  for (const auto& outcome : sendBothWays(request)) {
    ASSERT_TRUE(outcome.body) << outcome.error.localizedDescription;
    EXPECT_EQ(*outcome.body, "the feed");
    EXPECT_EQ(outcome.finalURL, host + "/c");
  }
  EXPECT_EQ(*asked, (std::vector<std::string>{host + "/b", host + "/c", host + "/b", host + "/c"}));
  EXPECT_EQ(fake.requestsTo("GET", "/c").size(), 2u);

  asked->clear();
  URLRequest plain(host + "/plain");
  plain.setRedirectCheck(check);
  for (const auto& outcome : sendBothWays(plain)) EXPECT_EQ(outcome.error.code, platform::kURLErrorRedirectRefused);
  EXPECT_EQ(*asked, (std::vector<std::string>{"http://feeds.aliased.example/c", "http://feeds.aliased.example/c"}));
  EXPECT_EQ(fake.requestsTo("GET", "/c").size(), 2u);

  // Hops the engine asks for itself count against the same limit as libcurl's own.
  for (const auto& outcome : sendBothWays(URLRequest(host + "/loop"))) EXPECT_FALSE(outcome.body);
  EXPECT_LE(fake.requestsTo("GET", "/loop").size(), 22u);
}

}  // namespace
