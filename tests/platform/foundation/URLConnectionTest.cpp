#include "platform/foundation/URLConnection.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include "URLLoadingFixture.h"
#include "platform/foundation/RunLoop.h"

using platform::URLConnection;
using platform::URLRequest;

namespace {

// Records the callbacks in the order they arrive, and the thread they arrive on.
struct ConnectionRecorder : platform::URLConnectionDelegate {
  std::vector<std::string> events;
  std::string body;
  int status = 0;
  std::string contentEncoding;
  platform::Error error;
  std::vector<int64_t> sentTotals;
  int64_t sentSum = 0;
  bool offThread = false;
  std::thread::id thread = std::this_thread::get_id();

  void note(const std::string& event) {
    if (std::this_thread::get_id() != thread) offThread = true;
    // Runs of data and upload progress are kept as one entry each.
    if ((event == "data" || event == "sent") && !events.empty() && events.back() == event) return;
    events.push_back(event);
  }
  void connectionDidReceiveResponse(URLConnection&, const platform::URLResponse& r) override {
    status = r.statusCode;
    contentEncoding = r.valueForHTTPHeaderField("Content-Encoding");
    note("response");
  }
  void connectionDidReceiveData(URLConnection&, const std::string& data) override {
    body += data;
    note("data");
  }
  void connectionDidSendBodyData(URLConnection&, int64_t written, int64_t total, int64_t) override {
    sentSum += written;
    sentTotals.push_back(total);
    note("sent");
  }
  void connectionDidFinishLoading(URLConnection&) override { note("finish"); }
  void connectionDidFailWithError(URLConnection&, const platform::Error& e) override {
    error = e;
    note("fail");
  }
  bool ended() const { return !events.empty() && (events.back() == "finish" || events.back() == "fail"); }
};

class URLConnectionTest : public URLLoadingFixture {};

TEST_F(URLConnectionTest, ResponseThenDataThenFinishOnTheStartingThread) {
  std::string body = patternBytes(300 * 1024);
  fake.setReply("GET", "/big", fakeservice::FakeReply::text(body));
  auto rec = std::make_shared<ConnectionRecorder>();
  auto connection = URLConnection::connectionWithRequest(URLRequest(url("big")), rec);
  ASSERT_TRUE(support::runMainLoopUntil([&] { return rec->ended(); }));
  support::pumpMainLoop();
  EXPECT_EQ(rec->events, (std::vector<std::string>{"response", "data", "finish"}));
  EXPECT_EQ(rec->status, 200);
  EXPECT_EQ(rec->body, body);
  EXPECT_FALSE(rec->offThread);
}

TEST_F(URLConnectionTest, AsksForRepliesUncompressed) {
  platform::Value items = platform::Value::array();
  for (int i = 0; i < 2000; ++i) items.push_back({{"id", i}, {"title", "Keynote in the main hall"}});
  fake.setReply("GET", "/items", fakeservice::FakeReply::json({{"items", items}}));
  auto rec = std::make_shared<ConnectionRecorder>();
  auto connection = URLConnection::connectionWithRequest(URLRequest(url("items")), rec);
  ASSERT_TRUE(support::runMainLoopUntil([&] { return rec->ended(); }));
  ASSERT_EQ(fake.requests().size(), 1u);
  // Packing costs the server and the client more on small replies than it saves.
  EXPECT_FALSE(fake.requests()[0].hasHeader("Accept-Encoding")) << fake.requests()[0].header("Accept-Encoding");
  EXPECT_EQ(rec->contentEncoding, "");
  EXPECT_EQ(platform::Value::parse(rec->body), (platform::Value{{"items", items}}));
}

TEST_F(URLConnectionTest, ErrorStatusIsAReplyNotAFailure) {
  fake.setReply("GET", "/gone", fakeservice::FakeReply::json({{"code", 9}}, 500));
  auto rec = std::make_shared<ConnectionRecorder>();
  auto connection = URLConnection::connectionWithRequest(URLRequest(url("gone")), rec);
  ASSERT_TRUE(support::runMainLoopUntil([&] { return rec->ended(); }));
  EXPECT_EQ(rec->events, (std::vector<std::string>{"response", "data", "finish"}));
  EXPECT_EQ(rec->status, 500);
  EXPECT_EQ(rec->body, R"({"code":9})");
}

TEST_F(URLConnectionTest, BodyUploadProgressComesBeforeTheResponse) {
  std::string upload = patternBytes(512 * 1024);
  fake.setReply("POST", "/upload", fakeservice::FakeReply::json({{"ok", true}}));
  URLRequest request(url("upload"));
  request.setHTTPMethod("POST");
  request.setValueForHTTPHeaderField("application/octet-stream", "Content-Type");
  request.setHTTPBody(upload);
  auto rec = std::make_shared<ConnectionRecorder>();
  auto connection = URLConnection::connectionWithRequest(request, rec);
  ASSERT_TRUE(support::runMainLoopUntil([&] { return rec->ended(); }));
  EXPECT_EQ(rec->events, (std::vector<std::string>{"sent", "response", "data", "finish"}));
  ASSERT_FALSE(rec->sentTotals.empty());
  EXPECT_TRUE(std::is_sorted(rec->sentTotals.begin(), rec->sentTotals.end()));
  EXPECT_EQ(rec->sentTotals.back(), int64_t(upload.size()));
  EXPECT_EQ(rec->sentSum, int64_t(upload.size()));
  ASSERT_EQ(fake.requestsTo("POST", "/upload").size(), 1u);
  EXPECT_EQ(fake.requestsTo("POST", "/upload")[0].body, upload);
}

// Transfers one after another share easy handles: nothing of a request may carry over to the next.
TEST_F(URLConnectionTest, ARequestAfterAnotherCarriesNothingOfIt) {
  fake.setReply("PUT", "/first", fakeservice::FakeReply::json({{"ok", true}}));
  fake.setReply("GET", "/second", fakeservice::FakeReply::json({{"ok", true}}));
  URLRequest first(url("first"));
  first.setHTTPMethod("PUT");
  first.setValueForHTTPHeaderField("application/json", "Content-Type");
  first.setValueForHTTPHeaderField("first-only", "X-First");
  first.setHTTPBody(R"({"n":1})");
  for (const URLRequest& request : {first, URLRequest(url("second"))}) {
    auto rec = std::make_shared<ConnectionRecorder>();
    auto connection = URLConnection::connectionWithRequest(request, rec);
    ASSERT_TRUE(support::runMainLoopUntil([&] { return rec->ended(); }));
    ASSERT_EQ(rec->status, 200) << request.url();
  }
  ASSERT_EQ(fake.requestsTo("PUT", "/first").size(), 1u);
  EXPECT_EQ(fake.requestsTo("PUT", "/first")[0].body, R"({"n":1})");
  ASSERT_EQ(fake.requestsTo("GET", "/second").size(), 1u);
  const auto second = fake.requestsTo("GET", "/second")[0];  // a copy: the list is a temporary
  EXPECT_EQ(second.body, "");
  EXPECT_FALSE(second.hasHeader("X-First"));
  EXPECT_FALSE(second.hasHeader("Content-Type"));
  EXPECT_FALSE(second.hasHeader("Content-Length"));
}

TEST_F(URLConnectionTest, TransportFailuresEndWithOneFailure) {
  fake.addFault(fakeservice::FakeFault::delaying("/slow", 30));
  fake.setReply("GET", "/stall", fakeservice::FakeReply::text(patternBytes(4096)));
  fake.addFault(fakeservice::FakeFault::stalling("/stall", 100));
  fake.addFault(fakeservice::FakeFault::dropping("/drop"));
  struct Case {
    std::string name;
    std::string url;
    double timeout;
    std::vector<std::string> events;
    int code;
  };
  const Case cases[] = {
      {"refused port", refusedURL(), 5, {"fail"}, platform::kURLErrorCannotConnectToHost},
      // Time-outs are real socket time; kept short.
      {"no reply in time", url("slow"), 0.2, {"fail"}, platform::kURLErrorTimedOut},
      {"reply stalls mid-body", url("stall"), 0.2, {"response", "data", "fail"}, platform::kURLErrorTimedOut},
      {"connection dropped mid-body", url("drop"), 5, {"response", "fail"}, platform::kURLErrorNetworkConnectionLost},
      {"not an http address", "ftp://127.0.0.1/x", 5, {"fail"}, platform::kURLErrorUnsupportedURL},
  };
  for (const auto& c : cases) {
    auto rec = std::make_shared<ConnectionRecorder>();
    auto connection = URLConnection::connectionWithRequest(URLRequest(c.url, c.timeout), rec);
    ASSERT_TRUE(support::runMainLoopUntil([&] { return rec->ended(); }, 5)) << c.name;
    support::pumpMainLoop();
    EXPECT_EQ(rec->events, c.events) << c.name;
    EXPECT_EQ(rec->error.domain, platform::kURLErrorDomain) << c.name;
    EXPECT_EQ(rec->error.code, c.code) << c.name << ": " << rec->error.localizedDescription;
  }
}

TEST_F(URLConnectionTest, CancelledConnectionStaysSilentAndLetsGoOfItsDelegate) {
  fake.setReply("GET", "/stall", fakeservice::FakeReply::text(patternBytes(4096)));
  fake.addFault(fakeservice::FakeFault::stalling("/stall", 100));
  fake.setReply("GET", "/quick", fakeservice::FakeReply::text("quick"));

  // Cancelled before any callback could run, and cancelled after the response arrived.
  auto early = std::make_shared<ConnectionRecorder>();
  auto earlyConnection = URLConnection::connectionWithRequest(URLRequest(url("quick")), early);
  earlyConnection->cancel();
  EXPECT_EQ(early.use_count(), 1);

  auto late = std::make_shared<ConnectionRecorder>();
  auto lateConnection = URLConnection::connectionWithRequest(URLRequest(url("stall"), 0.3), late);
  ASSERT_TRUE(support::runMainLoopUntil([&] { return !late->events.empty(); }));
  lateConnection->cancel();
  lateConnection->cancel();  // a second cancel changes nothing
  std::vector<std::string> heard = late->events;

  // A later connection on the same loop finishing, beyond the stalled one's time-out, shows the earlier
  // ones have nothing more to say.
  fake.addFault(fakeservice::FakeFault::delaying("/quick", 0.4, 1));
  auto sentinel = std::make_shared<ConnectionRecorder>();
  auto sentinelConnection = URLConnection::connectionWithRequest(URLRequest(url("quick")), sentinel);
  ASSERT_TRUE(support::runMainLoopUntil([&] { return sentinel->ended(); }));
  support::pumpMainLoop();
  EXPECT_TRUE(early->events.empty());
  EXPECT_EQ(late->events, heard);
  EXPECT_EQ(late.use_count(), 1);
}

// A delegate that keeps its own connection, as the service's requests do: only the connection's last
// call breaks that cycle.
struct KeepsItsConnection : platform::URLConnectionDelegate {
  std::shared_ptr<URLConnection> connection;
};

// Work posted to the main loop, noticed on the posting thread.
struct PostWatch {
  std::mutex mutex;
  std::condition_variable posted;
  bool seen = false;
};

TEST_F(URLConnectionTest, ConnectionWhoseCallsTheLoopDropsUnrunLetsGoOfItsDelegate) {
  fake.setReply("GET", "/quick", fakeservice::FakeReply::text("quick"));
  auto watch = std::make_shared<PostWatch>();
  platform::RunLoop::main().setWakeHandler([watch] {
    std::lock_guard lock(watch->mutex);
    watch->seen = true;
    watch->posted.notify_all();
  });
  std::weak_ptr<KeepsItsConnection> watched;
  {
    auto delegate = std::make_shared<KeepsItsConnection>();
    delegate->connection = URLConnection::connectionWithRequest(URLRequest(url("quick")), delegate);
    watched = delegate;
  }
  {
    std::unique_lock lock(watch->mutex);
    ASSERT_TRUE(watch->posted.wait_for(lock, std::chrono::seconds(10), [&] { return watch->seen; }));
  }
  platform::RunLoop::main().setWakeHandler(nullptr);
  ASSERT_FALSE(watched.expired());

  // The loop is reset (between tests, or the loop of a thread that ends) with the reply's calls queued.
  platform::RunLoop::main().reset();
  EXPECT_TRUE(watched.expired());
}

TEST_F(URLConnectionTest, SynchronousRequestAnswersBodyOrError) {
  fake.setReply("GET", "/sync", fakeservice::FakeReply::json({{"a", 1}}, 201));
  platform::URLResponse response;
  platform::Error error;
  auto body = URLConnection::sendSynchronousRequest(URLRequest(url("sync")), &response, &error);
  ASSERT_TRUE(body);
  EXPECT_EQ(*body, R"({"a":1})");
  EXPECT_EQ(response.statusCode, 201);
  EXPECT_EQ(response.valueForHTTPHeaderField("content-type"), "application/json");

  body = URLConnection::sendSynchronousRequest(URLRequest(refusedURL()), &response, &error);
  EXPECT_FALSE(body);
  EXPECT_EQ(error.code, platform::kURLErrorCannotConnectToHost);
}

}  // namespace
